// Resource ids of the disc mode: the disc bar's menu, the burn progress
// dialog, the disc settings page and their texts.
#pragma once

#include "SettingsResource.h"
#include "editing_resource.h"

// The disc bar's menu: "Record1" (an item selected), "Record2" (none).
#define IDR_DISC_MENU              667
// Menu commands arrive in the low word of WM_COMMAND's wParam. They are above 32767, so compare
// them unsigned: 36789 in a signed 16-bit variable is -28747.
#define ID_DISC_REMOVE_ITEM        36789
#define ID_DISC_REMOVE_ALL         36790
#define ID_DISC_PROPERTIES         36791

// Burn progress dialog (modeless); the bar, status, time and button share
// the export dialog's ids.
#define IDD_BURN_PROGRESS          665
#define IDC_BURN_LIST              1042
#define IDC_BURN_DETAIL            4200
#define IDC_BURN_LABEL             4233
#define IDC_BURN_STANDARD          4269
#define IDC_BURN_EDIT_FIRST        4129
// The same number as IDR_DISC_MENU does no harm, because menus and bitmaps are separate resource
// types.
#define IDB_BURN_PROGRESS_BG       667
#define IDB_BURN_PROGRESS_FILL     668
#define IDB_BURN_BACKGROUND        243

// Disc settings page (IDD_PAGE_DISC).
#define IDC_DISC_RECORDERS         1002
#define IDC_DISC_PAL               4102
#define IDC_DISC_NTSC              4103
#define IDC_DISC_TYPES             4104
#define IDC_DISC_SPEEDS            4105
#define IDC_DISC_AUTO              4106
#define IDC_DISC_BUFFER            4193
#define IDC_DISC_BACKGROUND        4194
#define IDC_DISC_BROWSE_BUFFER     4195
#define IDC_DISC_BROWSE_BACKGROUND 4196
// 4200 is the detail control in the burn dialog, whose own label is 4233, so the two label ids are
// not interchangeable.
#define IDC_DISC_LABEL             4200
#define IDC_DISC_BURN              4259
#define IDC_DISC_MENU              4260

// Texts.
#define IDS_DISC_CHOOSE_BUFFER     35109
#define IDS_DISC_CHOOSE_BACKGROUND 35110
#define IDS_DISC_FILE_TOO_BIG      35113
#define IDS_DISC_BUFFER_TOO_SMALL  35114
#define IDS_BURN_OK                35119
#define IDS_BURN_CANCEL            35120
// The outcomes are not in the same order for each job. Erase and transcode run running, done,
// aborted, failed; burn and author run running, done, failed, aborted. Adding 3 to the running
// text gives failed for erase (35125) but aborted for burn (35129), so choose each text by name.
#define IDS_ERASE_RUNNING          35122
#define IDS_ERASE_DONE             35123
#define IDS_ERASE_ABORTED          35124
#define IDS_ERASE_FAILED           35125
#define IDS_BURN_RUNNING           35126
#define IDS_BURN_DONE              35127
#define IDS_BURN_FAILED            35128
#define IDS_BURN_ABORTED           35129
#define IDS_AUTHOR_RUNNING         35130
#define IDS_AUTHOR_DONE            35131
#define IDS_AUTHOR_FAILED          35132
#define IDS_AUTHOR_ABORTED         35133
#define IDS_TRANSCODE_RUNNING      35134
#define IDS_TRANSCODE_DONE         35135
#define IDS_TRANSCODE_ABORTED      35136
#define IDS_TRANSCODE_FAILED       35137
#define IDS_DISC_READY             35138
#define IDS_DISC_NOT_RESPONDING    35139
#define IDS_DISC_NONE_IN_RECORDER  35143
#define IDS_DISC_NO_ROOM           35144
#define IDS_DETAIL_NO_RECORDER     35148
#define IDS_DETAIL_NO_REWRITABLE   35149
#define IDS_DETAIL_NOT_BLANK       35150
#define IDS_DETAIL_NOT_ERASABLE    35151
#define IDS_DETAIL_NOT_USABLE      35152
#define IDS_DETAIL_ADD_FAILED      35153
#define IDS_DETAIL_NO_MENU_FILE    35154
#define IDS_DETAIL_CREATION_CODE   35155
#define IDS_DETAIL_NO_VIDEO_FILE   35156
// Back to the texts named IDS_DISC_*: the IDS_DETAIL_* run is 35148 to 35156, and a further detail
// text needs a number beyond 35160.
#define IDS_DISC_MIXED_TYPES       35157
#define IDS_DISC_WRONG_TYPE        35158
#define IDS_DISC_TYPE_AUTO         35159
#define IDS_DISC_UNSUITED          35160
