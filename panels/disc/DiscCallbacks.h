// What the disc libraries call back: the process-wide window that receives
// the disc job's events, the resolvers through which the libraries fetch the
// program's callbacks by name, and the burner's progress callback. Texts the
// libraries format are cut at 1024 characters and reach the window as
// DISC_EVENT_TEXT; progress as DISC_EVENT_BURN_PROGRESS and
// DISC_EVENT_AUTHOR_PROGRESS.
#pragma once

#include "DiscEvents.h"

// The window of the burn dialog (NULL: none); set when the dialog opens and
// cleared when it goes.
void SetDiscNotifyWindow(HWND hWnd);
HWND GetDiscNotifyWindow();
// SendMessage of WM_BURNER_EVENT to the notify window; nothing without one
// (or when it is no longer a window).
void SendDiscEvent(int nCode, LPARAM lValue = 0);

// The length of the libraries' texts, with the terminator.
const int DISC_TEXT_BUFFER = 1024;

void* __cdecl ResolveBurnerCallback(const char* pszName);
void* __cdecl ResolveAuthorCallback(const char* pszName);
int __cdecl BurnerProgressCallback(int nPhase, int nPercent);

// Blocks the authoring library holds through its "malloc" now.
LONG GetAuthorLiveBlocks();
