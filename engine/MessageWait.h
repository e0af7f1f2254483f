// Waiting on the user-interface thread without stopping its windows: the
// renderers of a graph paint through windows of the thread that built the
// graph, so that thread keeps dispatching its messages while it waits.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <control.h>

// Waits until the handle is signalled, dispatching this thread's messages
// but for the user's input (mouse, keys, remote keys, posted commands),
// which waits until it is over (ServedMessages.h).
void WaitDispatchingMessages(HANDLE hObject);
// The same for at most dwTimeoutMs; FALSE when the time ran out first.
BOOL WaitDispatchingMessages(HANDLE hObject, DWORD dwTimeoutMs);

// Changes the graph's state (0 stop, 1 pause, 2 run) on a helper thread while
// this thread dispatches its messages; the state call's result. A stop that
// hangs in a splitter gets its streaming threads woken (SplitterWakeUp.h).
HRESULT ChangeGraphState(IMediaControl* pControl, int nState);
