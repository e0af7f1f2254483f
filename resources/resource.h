// Resource ids of the main program that code refers to by name.
// Skin bitmaps are addressed by their numbers (see README.md for the map).
#pragma once

#define IDR_MAINFRAME          128   // program icon

#define IDD_MESSAGE_DIALOG     232
#define IDC_MSG_CLOSE          3
#define IDC_MSG_ICON           1181
#define IDC_MSG_TEXT           1182
#define IDC_MSG_TITLE          1183

#define IDS_FONT_FACE          5
#define IDS_PROGRAM_TITLE      40
#define IDS_DISK_FULL_NEXT     70
#define IDS_ADVANCED_SETTINGS  35003
#define IDS_RECORD_SETTINGS    35004
#define IDS_NO_DEVICE          35147

#define IDB_MSG_BACKGROUND     620

// ---- Main window: document template, view, video window, full-screen bar
#define IDR_DOC_TEMPLATE       128   // frame title string, menu and accelerators
#define IDD_PLENARBOX_FORM     101   // the main view's form
#define IDD_FULLSCREEN_BAR     307
#define IDD_VIDEO_WINDOW       308
#define IDR_PLAY_MENU          139   // context menu of the video window and the view

// The framework's standard commands (the same values as platform/afx).
#ifndef ID_FILE_NEW
#define ID_FILE_NEW            0xE100
#define ID_FILE_OPEN           0xE101
#define ID_FILE_SAVE           0xE103
#define ID_APP_ABOUT           0xE140
#define ID_APP_EXIT            0xE141
#endif
#ifndef ID_EDIT_COPY
#define ID_EDIT_COPY           0xE122
#define ID_EDIT_CUT            0xE123
#define ID_EDIT_PASTE          0xE125
#define ID_NEXT_PANE           0xE150
#define ID_PREV_PANE           0xE151
#endif

#define IDS_SNAPSHOT_DONE      6
#define IDS_OSD_RECORD_FAILED  7
#define IDS_OSD_RECORDING      8
#define IDS_SETTINGS_FIRST_PAGE 9
#define IDS_STOP_RECORDING_ASK 53
#define IDS_NO_TAPE            68

// Caption, borders and caption buttons of the main frame (normal, hover, pressed)
#define IDB_CAPTION_LOGO       165
#define IDB_CAPTION_MIDDLE     166
#define IDB_CAPTION_LEFT       167
#define IDB_CAPTION_RIGHT      168
#define IDB_CLOSE_PRESSED      169
#define IDB_CLOSE_HOVER        170
#define IDB_CLOSE_NORMAL       171
#define IDB_MIN_PRESSED        173
#define IDB_MIN_HOVER          174
#define IDB_MIN_NORMAL         175
#define IDB_BORDER_RIGHT       177
#define IDB_BORDER_BOTTOM      178
#define IDB_BORDER_LEFT        179
#define IDB_HELP_PRESSED       180
#define IDB_HELP_HOVER         181
#define IDB_HELP_NORMAL        182

// Controls of the main view's form (101)
#define IDC_VIEW_VIDEO_SURFACE 1009
#define IDC_VIEW_VIDEO_PLACE   1010
#define IDC_VIEW_PICTURE       1011
#define IDC_VIEW_TIME_TEXT     4053
#define IDC_VIEW_PLAY_SLIDER   4054
#define IDC_VIEW_SEARCH        4163
#define IDC_VIEW_TIMESHIFT     4172

// Commands of the transport bars, the video window's menu and the accelerators
#define ID_RECORD              1035
#define ID_SLOW_BACK           4079
#define ID_FAST_BACK           4080
#define ID_FRAME_BACK          4081
#define ID_PAUSE               4082
#define ID_PLAY                4083
#define ID_SNAPSHOT            4085
#define ID_STOP                4086
#define ID_FRAME_FORWARD       4087
#define ID_FAST_FORWARD        4088
#define ID_SLOW_FORWARD        4089
#define ID_CHANNEL_UP          4090
#define ID_CHANNEL_DOWN        4091
#define ID_CHANNEL_SEARCH      4092
#define ID_FULL_SCREEN         32777
#define ID_TIMESHIFT_STOP      36779
#define ID_TIMESHIFT_PAUSE     36780
#define ID_TIMESHIFT_START     36781
#define ID_HELP_FILE           36792
#define ID_EDIT_REDO_CMD       4013
#define ID_EDIT_UNDO_CMD       4014

// Controls of the full-screen bar (307) beside the transport buttons above
#define IDC_FS_CPU             4075
#define IDC_FS_MEMORY          4076
#define IDC_FS_CPU_CAPTION     4077
#define IDC_FS_MEMORY_CAPTION  4078
#define IDC_FS_CHANNEL         4093
