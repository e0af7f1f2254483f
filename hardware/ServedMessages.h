// What a wait inside a command's handler serves (a worker thread's stop, a
// graph's state change): the thread's windows keep being painted and get
// their sent and posted messages and timers, while the user's input waits
// in the queue for the main loop: the keyboard and the mouse, the remote
// control's keys and the commands posted to a window (menu and system
// commands, a close). Handled inside the wait, a second key would run a
// whole command inside the first, which then finishes on a state that no
// longer holds.
#pragma once

#include <windows.h>

// The wake mask of such a wait (MsgWaitForMultipleObjects).
const DWORD c_dwServedQueue = QS_SENDMESSAGE | QS_PAINT | QS_POSTMESSAGE | QS_TIMER;

// Removes the next message such a wait serves; FALSE when none is queued.
// WM_QUIT comes with the posted messages.
BOOL PeekServedMessage(MSG* pMsg);
