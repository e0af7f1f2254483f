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
