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

// ---- Dialog bars of the main window (their controls are skinned by code)
#define IDD_DISK_STATUS_BAR        103   // left
#define IDD_MEDIA_BROWSER_BAR      104   // right
#define IDD_CAPTURE_BAR            105   // bottom, capture mode
#define IDD_PLAYBACK_BAR           106   // above the bottom bars
#define IDD_DISC_BAR               498   // bottom, disc mode
#define IDD_EDIT_BAR               499   // bottom, edit mode

// capture control bar
#define IDC_CAP_STATUS_PANEL       4093
#define IDC_CAP_FREQUENCY          4094
#define IDC_CAP_KHZ                4095
#define IDC_CAP_FINE_TUNE          4096
#define IDC_CAP_STORE_TUNING       4097
#define IDC_CAP_FAVOURITES         4098
#define IDC_CAP_TUNING_PANEL       4099
#define IDC_CAP_LOGO               4100
#define IDC_CAP_FORMAT_DVD         4101
#define IDC_CAP_FORMAT_VCD         4102
#define IDC_CAP_FORMAT_SVCD        4103
#define IDC_CAP_FORMAT_MPEG4       4104
#define IDC_CAP_FORMAT_CUSTOM      4105
#define IDC_CAP_STANDARD_SLIDER    4107
#define IDC_CAP_STANDARD_AUTO      4108
#define IDC_CAP_STANDARD_PAL       4109
#define IDC_CAP_STANDARD_NTSC      4110
#define IDC_CAP_SOURCE_SVIDEO      4111
#define IDC_CAP_SOURCE_VIDEO       4112
#define IDC_CAP_SOURCE_DV          4113
#define IDC_CAP_SOURCE_TV          4114
#define IDC_CAP_BRIGHTNESS         4120
#define IDC_CAP_HUE                4121
#define IDC_CAP_CONTRAST           4122
#define IDC_CAP_SATURATION         4123
#define IDC_CAP_SHARPNESS          4124
#define IDC_CAP_COLOUR_DEFAULT     4125
#define IDC_CAP_COLOUR_PANEL       4126
#define IDC_CAP_VOLUME             4128
#define IDC_CAP_VOLUME_PANEL       4130
#define IDC_CAP_STATUS_LIST        4131
#define IDC_CAP_VOLUME_NUMBER      4233
#define IDC_CAP_MUTE               4235
#define IDC_CAP_FORMAT_SLIDER      4236
#define IDC_CAP_FORMAT_PANEL       4237

// edit bar and disc bar (the clip strip and its buttons share their ids)
#define IDC_STRIP_LIST             4176
#define IDC_STRIP_LEFT             4177
#define IDC_STRIP_RIGHT            4178
#define IDC_DISC_EJECT             4179
#define IDC_STRIP_SCROLL           4180
#define IDC_EDIT_CUT               4181
#define IDC_EDIT_JOIN              4182
#define IDC_EDIT_SPLIT             4183
#define IDC_EDIT_ZOOM_OUT          4184
#define IDC_EDIT_ZOOM_IN           4185
#define IDC_EDIT_RULER             4186

// disk status bar (the navigation buttons 4002-4018 are shown by mode)
#define IDC_DISK_DIAL_FRAME        4000
#define IDC_DISK_DIAL              4001
#define IDC_NAV_VIDEO              4002
#define IDC_NAV_ADVANCED           4003
#define IDC_NAV_RECORD_FORMAT      4004
#define IDC_NAV_DISK_POLICY        4005
#define IDC_NAV_SCHEDULE           4006
#define IDC_NAV_CHANNELS           4007
#define IDC_NAV_CREATE_FILE        4008
#define IDC_DISK_FREE              4009
#define IDC_DISK_TOTAL             4010
#define IDC_DISK_TIME              4011
#define IDC_NAV_BURN_TO_DISC       4012
#define IDC_NAV_REDO               4013
#define IDC_NAV_UNDO               4014
#define IDC_NAV_BURN_SETTINGS      4015
#define IDC_NAV_ERASE              4016
#define IDC_NAV_BURN               4018

// playback bar (its buttons are the frame's commands)
#define IDC_PLAY_RECORD            1035
#define IDC_PLAY_CPU               4075
#define IDC_PLAY_MEMORY            4076
#define IDC_PLAY_CPU_CAPTION       4077
#define IDC_PLAY_MEMORY_CAPTION    4078
#define IDC_PLAY_SLOW_BACK         4079
#define IDC_PLAY_FAST_BACK         4080
#define IDC_PLAY_FRAME_BACK        4081
#define IDC_PLAY_PAUSE             4082
#define IDC_PLAY_PLAY              4083
#define IDC_PLAY_SNAPSHOT          4085
#define IDC_PLAY_STOP              4086
#define IDC_PLAY_FRAME_FORWARD     4087
#define IDC_PLAY_FAST_FORWARD      4088
#define IDC_PLAY_SLOW_FORWARD      4089
#define IDC_PLAY_CHANNEL_UP        4090
#define IDC_PLAY_CHANNEL_DOWN      4091
#define IDC_PLAY_CHANNEL_SEARCH    4092

// media browser bar
#define IDC_MEDIA_CHANNELS         2054
#define IDC_MEDIA_SCROLL           4027
#define IDC_MEDIA_UP               4029
#define IDC_MEDIA_DOWN             4030
#define IDC_MEDIA_FOLDER           4031
#define IDC_MEDIA_PICTURES         4032
#define IDC_MEDIA_VIDEOS           4033
#define IDC_MEDIA_TITLE            4232

// ---- About box and the video window's floating close button
#define IDD_ABOUTBOX               100
#define IDC_ABOUT_MAIL             1028
#define IDC_ABOUT_PRODUCT          1029
#define IDC_ABOUT_INFO             1030
#define IDC_ABOUT_WEB              4100
#define IDD_FLOATING_CLOSE         491
#define IDC_FLOATING_CLOSE         4300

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
#define IDS_OSD_RECORD_STOPPED 67
#define IDS_DV_NO_SVCD         35094
#define IDS_SNAPSHOT_FAILED    35097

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
#include "editing_resource.h"
