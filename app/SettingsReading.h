// How the settings file is read beyond the profile functions: whether its
// bytes are text at all, and its numbers: the digits as StrToInt takes them
// (a leading minus sign, then the digits up to the first other character),
// never wrapped past 32 bits, and each key the pages give a range held in
// it: a number outside its key's range reads as the key's default.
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
    int nMin, nMax;
    int nDefault;  // the value of the default settings file (the frame takes
                   // its own default lines first: [Video] differs by card)
};

struct SettingFloatRange {
    const char* pszKey;  // in each of the four DVD sections
    float fMax;          // from 0 on
    float fDefault;
};

// The range of a key (section and key without regard to case), or NULL for a
// key that takes any 32-bit number (flags, and keys whose readers replace
// what they do not take).
const SettingNumberRange* FindSettingNumberRange(LPCSTR pszSection, LPCSTR pszKey);
const SettingFloatRange* FindSettingFloatRange(LPCSTR pszSection, LPCSTR pszKey);
// The keys with a range, for the checks of the whole table.
const SettingNumberRange* SettingNumberRanges(int& nCount);

// The number of a value as StrToInt reads it ("bmp" 0, "9.8" 9), held at the
// ends of the 32-bit range; FALSE when it had to be held there.
BOOL ParseSettingNumber(LPCSTR pszText, int& nValue);
// The key's value: the number read, or the key's default when the number is
// outside the key's range or past 32 bits (an empty value reads 0, as a
// missing key does); *pbDefault tells whether the default was taken.
int SettingNumberOf(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszText, BOOL* pbDefault = NULL);
// The same for the DVD sections' rates ("%f" text read with atof): outside
// 0..the maximum, or not a number, gives the default.
float SettingFloatOf(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszText);
