// The events the disc job reports to its notify window while it erases,
// burns or authors.
#pragma once

#include <windows.h>

// Sent by the disc job (SendMessage) to its notify window: wParam the code,
// lParam its value. Codes are phase + step.
#define WM_BURNER_EVENT (WM_USER + 150)

enum DiscEventCode {
    DISC_EVENT_ERASE_START = 0x11,
    DISC_EVENT_ERASE_PROGRESS = 0x12,
    DISC_EVENT_ERASE_DONE = 0x13,
    DISC_EVENT_ERASE_ABORTED = 0x14,
    DISC_EVENT_ERASE_FAILED = 0x15,       // value: DiscEventDetail
    DISC_EVENT_BURN_START = 0x21,
    DISC_EVENT_BURN_PROGRESS = 0x22,      // value: percent
    DISC_EVENT_BURN_DONE = 0x23,
    DISC_EVENT_BURN_ABORTED = 0x24,
    DISC_EVENT_BURN_FAILED = 0x25,        // value: DiscEventDetail
    DISC_EVENT_AUTHOR_START = 0x81,
    DISC_EVENT_AUTHOR_PROGRESS = 0x82,    // value: percent
    DISC_EVENT_AUTHOR_DONE = 0x83,
    DISC_EVENT_AUTHOR_ABORTED = 0x84,
    DISC_EVENT_AUTHOR_FAILED = 0x85,      // value: DiscEventDetail
    DISC_EVENT_DISC_READY = 0x90,         // a disc came after a wait
    DISC_EVENT_DISC_NOT_RESPONDING = 0x91,  // the burn waits for a disc; it can be cancelled
    DISC_EVENT_TEXT = 0x92                // value: const char*, valid while the message is handled
};

enum DiscEventDetail {
    DISC_DETAIL_NONE = 0,
    DISC_DETAIL_NO_RECORDER = 1,
    DISC_DETAIL_NO_REWRITABLE_DISC = 2,
    DISC_DETAIL_DISC_NOT_BLANK = 3,
    DISC_DETAIL_DISC_NOT_ERASABLE = 4,
    DISC_DETAIL_DISC_NOT_USABLE = 5,
    DISC_DETAIL_ADD_FILES_FAILED = 6,
    DISC_DETAIL_NO_VIDEO_FILE = 7,
    DISC_DETAIL_NO_MENU_FILE = 8,
    DISC_DETAIL_CREATION_CODE_FAILED = 9
};
