// Resource ids of the edit and media-browser modes: the edit bar's menus,
// the progress and file-properties dialogs and their texts.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC                 (-1)
#endif

// Progress dialog of an export (modeless).
#define IDD_PROGRESS_DIALOG        674
#define IDC_PROGRESS_BAR           4196
#define IDC_PROGRESS_STATUS        4197
#define IDC_PROGRESS_ELAPSED       4198
#define IDC_PROGRESS_BUTTON        4199

// File properties dialog (modal).
#define IDD_FILE_PROPERTIES        663
#define IDC_PROP_FILE_NAME         4108
#define IDC_PROP_SIZE              4203
#define IDC_PROP_TYPE              4204
#define IDC_PROP_LENGTH            4205
#define IDC_PROP_FRAME_SIZE        4206
#define IDC_PROP_FRAME_RATE        4207
#define IDC_PROP_AUDIO_TYPE        4260
#define IDC_PROP_CHANNELS          4261
#define IDC_PROP_SAMPLE_RATE       4262
#define IDC_PROP_BIT_RATE          4263

// The edit bar's menus and their commands.
#define IDR_EDIT_CUT_MENU          660   // "Cut": the ruler's segment menu
#define IDR_EDIT_JOIN_MENU         666   // "Unite1" (a row), "Unite2" (no row)
#define ID_EDIT_DELETE             36783
#define ID_EDIT_EXPORT_SEGMENT     36784
#define ID_EDIT_EXPORT_ALL         36785
#define ID_EDIT_REMOVE_ITEM        36786
#define ID_EDIT_START_CUT          36787
#define ID_EDIT_REMOVE_ALL         36788
#define ID_EDIT_PROPERTIES         36791
#define ID_EDIT_CREATE_FILE        4008

// Texts.
#define IDS_CHOOSE_FOLDER          42
#define IDS_MEDIA_PICTURES         35001
#define IDS_MEDIA_VIDEOS           35002
#define IDS_MEDIA_CHANNELS         35082
#define IDS_TIP_MEDIA              35012
#define IDS_TIP_MEDIA_UP           35013
#define IDS_TIP_MEDIA_DOWN         35014
#define IDS_TIP_MEDIA_FOLDER       35015
#define IDS_ADD_FILE_FAILED        35106
#define IDS_CANNOT_JOIN            35107
#define IDS_FRAME_RATE_FORMAT      35115
#define IDS_HOURS_FORMAT           35116
#define IDS_MINUTES_FORMAT         35117
#define IDS_SECONDS_FORMAT         35118
#define IDS_EXPORT_DONE            35140
#define IDS_EXPORT_FAILED          35141
#define IDS_DRIVE_SPACE_LOW        35142
#define IDS_EXPORT_START           35145
#define IDS_EXPORT_RUNNING         35146
#define IDS_FILE_NOT_FOUND         35056
