// Resource ids of the schedule pages (ScheduleDialogs.rc): the list of timed
// recordings (305) and the page that edits one of them (303). Their templates
// and titles are IDD_PAGE_SCHEDULE_* and IDS_PAGE_SCHEDULE_* of
// SettingsResource.h.
#pragma once

// ---- schedule item page (303)
#define IDC_SCH_PAGE_OK            1
#define IDC_SCH_PAGE_CANCEL        2
#define IDC_SCH_FOLDER             1012
#define IDC_SCH_NAME               1014
#define IDC_SCH_DATE               1017
#define IDC_SCH_TIME               1018
#define IDC_SCH_LENGTH             1019
#define IDC_SCH_CHANNEL            1070
#define IDC_SCH_CHANNEL_LABEL      4147
#define IDC_SCH_WEEKDAYS           1074
#define IDC_SCH_SHUTDOWN           1075
#define IDC_SCH_SOURCE             1109
#define IDC_SCH_FORMAT             1110
#define IDC_SCH_ONE_TIME           1161

// ---- schedule list page (305)
#define IDC_SCH_LIST               14004

// ---- texts
#define IDS_SCH_COLUMN_NAME        29
#define IDS_SCH_COLUMN_WEEKDAYS    30
#define IDS_SCH_COLUMN_START       31
#define IDS_SCH_COLUMN_LENGTH      32
#define IDS_SCH_COLUMN_SOURCE      33
#define IDS_SCH_COLUMN_FORMAT      34
#define IDS_SCH_COLUMN_ONE_TIME    35
#define IDS_SCH_COLUMN_SHUTDOWN    36
#define IDS_SCH_COLUMN_FOLDER      37
#define IDS_SCH_NO_WEEKDAY         73
#define IDS_SCH_COLUMN_CHANNEL     35080
#define IDS_SCH_SOURCE_MISSING     35095
// Faults mended in the timed recordings (texts of their own)
#define IDS_SCH_NOT_SCHEDULED      35210
#define IDS_SCH_STORE_DAMAGED      35214
