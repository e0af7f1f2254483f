// DebugTrace: printf-style diagnostics of the capture graphs. Each message is
// shown in a running viewer window titled "DebugHelper " and appended, with a
// time stamp, to "<program path>.log". Always returns 1.
#pragma once

int DebugTrace(const char* pszFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(gnu_printf, 1, 2)))
#endif
    ;
