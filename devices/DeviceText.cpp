/*
 * Copies and converts names into fixed buffers, cutting them only between characters. Conversions
 * go through a full-length temporary, so the cut is made on finished text.
 */
#include "DeviceText.h"

#include <string.h>

#include <string>

void CopyAnsiBounded(char* dst, int cbDst, const char* src) {
    if (!dst || cbDst <= 0) return;
    dst[0] = 0;
    if (!src) return;
    int n = 0;
    while (src[n] && n < cbDst - 1) {
        // A double-byte character is copied whole or not at all.
        if (IsDBCSLeadByte((BYTE)src[n])) {
            // One byte is kept for the terminator: with cbDst 4, two single bytes and then a
            // double-byte character stop at n = 2. A lead byte at the end of the text is dropped
            // too.
            if (!src[n + 1] || n + 2 > cbDst - 1) break;
            n += 2;
        } else {
            n++;
        }
    }
    memcpy(dst, src, n);
    dst[n] = 0;
}

void AnsiFromWide(char* dst, int cbDst, const WCHAR* src) {
    if (!dst || cbDst <= 0) return;
    dst[0] = 0;
    if (!src) return;
    int cb = WideCharToMultiByte(CP_ACP, 0, src, -1, NULL, 0, NULL, NULL);
    if (cb <= 0) return;
    // The size includes the terminator, because the source length was given as -1.
    std::string text(cb, '\0');
    WideCharToMultiByte(CP_ACP, 0, src, -1, &text[0], cb, NULL, NULL);
    CopyAnsiBounded(dst, cbDst, text.c_str());
}

void WideFromAnsi(WCHAR* dst, int cchDst, const char* src) {
    if (!dst || cchDst <= 0) return;
    dst[0] = 0;
    if (!src) return;
    int cch = MultiByteToWideChar(CP_ACP, 0, src, -1, NULL, 0);
    if (cch <= 0) return;
    std::wstring text(cch, L'\0');
    MultiByteToWideChar(CP_ACP, 0, src, -1, &text[0], cch);
    int n = (int)wcslen(text.c_str());
    if (n > cchDst - 1) {
        n = cchDst - 1;
        // A cut after the first half of a surrogate pair drops that half as well.
        if (n > 0 && IS_HIGH_SURROGATE(text[n - 1])) n--;
    }
    wmemcpy(dst, text.c_str(), n);
    dst[n] = 0;
}
