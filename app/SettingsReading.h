// How the settings file is read beyond the profile functions: whether its
// bytes are text at all, and its numbers: the digits as StrToInt takes them
// (a leading minus sign, then the digits up to the first other character),
// each as written unless it does not fit 32 bits or its use would overflow
// or wrap (a few keys' limits below): then the key's default applies.
#pragma once

#include <windows.h>

#include <cstddef>

// Whether the bytes are text, read as they stand: UTF-16 after its
// byte-order mark, or any bytes without a NUL or another control character
// than tab, CR, LF and the end-of-file mark (bytes that are no character of
// code page 936, UTF-8 without its mark, a file cut inside a character are
// text).
BOOL IsSettingsText(const char* pBytes, size_t cb);

struct SettingNumberRange {
    const char* pszSection;
    const char* pszKey;
    int nMin, nMax;  // the numbers whose use stays inside 32 bits
    int nDefault;    // the value of the default settings file (the frame takes
                     // its own default lines first: [Video] differs by card)
};

// The limits of a key (section and key without regard to case), or NULL for
// a key whose use takes any 32-bit number.
const SettingNumberRange* FindSettingNumberRange(LPCSTR pszSection, LPCSTR pszKey);
// The keys with limits, for the checks of the whole table.
const SettingNumberRange* SettingNumberRanges(int& nCount);

// The number of a value as StrToInt reads it ("bmp" 0, "9.8" 9), held at the
// ends of the 32-bit range; FALSE when it had to be held there.
BOOL ParseSettingNumber(LPCSTR pszText, int& nValue);
// The key's value: the number read, or, past 32 bits or outside the key's
// limits, *pbDefault set and the key's default from the table (0 for a key
// without limits; the frame takes the default line). An empty value reads 0,
// as a missing key does.
int SettingNumberOf(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszText, BOOL* pbDefault = NULL);
// A fraction ("%f" text) read with atof as single precision; a number past
// the single-precision range sets *pbDefault and reads 0.
float SettingFloatOf(LPCSTR pszText, BOOL* pbDefault = NULL);
