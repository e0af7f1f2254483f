// Process-wide facts about the card found, the frame modes and the window
// messages of the main window.
#pragma once

#include <windows.h>

// Set when the engines are made (CBaseMainFrame::StartEngines).
extern BOOL g_bHalCard;      // the card has a hardware MPEG encoder
extern BOOL g_bHasTuner;     // the card has a TV tuner
extern int g_nHalChipType;   // KSHALTPYE of the card; 4 = none

enum FrameMode { FrameMode_Capture = 0, FrameMode_Edit = 1, FrameMode_Disc = 2 };

// Asks the tray program (window "托盘程序") to end.
#define WM_TRAY_QUIT 0x803
// The frame's own messages.
#define WM_RESTORE_VIDEO_WINDOW (WM_USER + 110)
#define WM_SHOW_VIDEO_WINDOW (WM_USER + 111)
#define WM_REFRESH_OSD_STATE (WM_USER + 112)
// The scheduling library could not read its whole store (posted at its opening).
#define WM_SCHEDULE_STORE_DAMAGED (WM_USER + 118)
// The camcorder's tape: HIWORD(wParam) 1 no tape, 2 VCR (LOWORD the state,
// lParam the time code's bytes h, m, s, f from the lowest), 3 camera.
#define WM_DV_TAPE_STATUS 0x3982

// Exit code of a start that found no capture device.
const int c_nExitNoDevice = 2;
