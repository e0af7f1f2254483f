// Bounded text helpers of the wrappers: names kept by the wrappers are 8-bit
// text of the system code page in fixed buffers; DirectShow takes UTF-16.
#pragma once

#include <windows.h>

// Copies src into dst (cbDst bytes), cut on a character boundary, always
// terminated. A null src gives an empty text.
void CopyAnsiBounded(char* dst, int cbDst, const char* src);
// Converts UTF-16 text into the system code page in dst (cbDst bytes); text
// that does not fit is cut on a character boundary. Always terminated.
void AnsiFromWide(char* dst, int cbDst, const WCHAR* src);
// Converts system code page text into UTF-16 (cchDst characters), cut and
// terminated like the above.
void WideFromAnsi(WCHAR* dst, int cchDst, const char* src);
