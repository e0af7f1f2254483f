// Resource identifiers of the framework tests.
#pragma once

// Windows stores strings in blocks of sixteen ids, so 101 to 103 share the block 96 to 111 while
// 117 falls in the next one, 112 to 127; renumbering can move a string between blocks.
#define IDS_TEST_CAPTURE 101
#define IDS_TEST_FORMAT 102
#define IDS_TEST_EMPTYSLOT 103
#define IDS_TEST_INSERTS 117

#define IDD_TEST_DDX 200
#define IDD_TEST_BAR 201
#define IDD_TEST_MODELESS 202
#define IDR_TEST_FRAME 300
#define IDR_TEST_POPUP 301

#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_RATE 1003
#define IDC_FLAG 1004
#define IDC_R1 1005
#define IDC_R2 1006
#define IDC_R3 1007
#define IDC_KIND 1008
#define IDC_BAR_GO 1101
#define IDC_BAR_NOHANDLER 1102
#define IDC_BAR_CHECK 1103
#define IDC_FIRST_EDIT 1201
#define IDC_SECOND_EDIT 1202

#define ID_CMD_A 40001
#define ID_CMD_B 40002
#define ID_CMD_C 40003
#define ID_CMD_NOHANDLER 40004
