// Whether a modal box is open on the calling (user-interface) thread: while
// one is, the frame's shortcuts and remote keys do not run and an exit waits
// for it, as Windows keeps an owner's accelerators from a modal box it owns.
#pragma once

#include <windows.h>

// A dialog of the program in its modal loop (DoModal), or a box of the
// system shown by this thread (a message box, a file or folder dialog).
BOOL IsModalBoxOpen();
// A key while a modal box is open: the box's own dialog keys alone, for a
// key to one of its windows; a key to another window (queued before the box
// opened) goes on to that window without the frame's shortcuts or
// accelerators. TRUE when the box took it.
BOOL PreTranslateModalBoxKey(MSG* pMsg);
