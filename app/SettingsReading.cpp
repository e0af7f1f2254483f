#include "SettingsReading.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The numbers whose use would overflow or wrap outside these limits (every
// other key takes any 32-bit number as written: the pages' ranges are the
// pages'). The default is the default file's line.
const int c_nColourLimit = INT_MAX - 2 * 10000 - 128;  // the cards' mappings move a value by up to 20128
const SettingNumberRange c_ranges[] = {
    {"Disk", "MaxLength", -INT_MAX / 60000, INT_MAX / 60000, 120},  // minutes x 60000 ms
    {"Record", "nTimeShiftLengthSel", -1, INT_MAX / 600 - 1, 0},   // (n + 1) x 600 s, unsigned
    {"StreamProp", "VolumnData", 100 - INT_MAX / 65535, 100, 50},  // (100 - n) x 65535, unsigned
    {"Format 0", "Length", 0, 86399, 3600},                        // seconds, a time of day on the page
    {"Video", "Brightness", -c_nColourLimit, c_nColourLimit, 114},
    {"Video", "Contrast", -c_nColourLimit, c_nColourLimit, 62},
    {"Video", "Hue", -c_nColourLimit, c_nColourLimit, 0},
    {"Video", "Saturation", -c_nColourLimit, c_nColourLimit, 66},
    {"Video", "Sharpness", -c_nColourLimit, c_nColourLimit, 8},
};

}  // namespace

BOOL IsSettingsText(const char* pBytes, size_t cb) {
    if (cb == 0) return TRUE;
    if (pBytes == NULL || cb > 0x7FFFFFFF) return FALSE;
    const unsigned char* p = (const unsigned char*)pBytes;
    // UTF-16 with its mark: the profile functions read it as such.
    if (cb >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) return TRUE;
    // Anything else is text unless a control byte other than the tab, the
    // line ends and the DOS end-of-file mark is in it. Bytes that are no
    // character of the code page (a file saved as UTF-8 without its mark, a
    // character cut short) are read and kept as they stand.
    for (size_t i = 0; i < cb; ++i)
        if (p[i] < 0x20 && p[i] != '\t' && p[i] != '\r' && p[i] != '\n' && p[i] != 0x1A) return FALSE;
    return TRUE;
}

const SettingNumberRange* FindSettingNumberRange(LPCSTR pszSection, LPCSTR pszKey) {
    if (pszSection == NULL || pszKey == NULL) return NULL;
    for (const SettingNumberRange& r : c_ranges)
        if (_stricmp(r.pszSection, pszSection) == 0 && _stricmp(r.pszKey, pszKey) == 0) return &r;
    return NULL;
}

const SettingNumberRange* SettingNumberRanges(int& nCount) {
    nCount = (int)(sizeof(c_ranges) / sizeof(c_ranges[0]));
    return c_ranges;
}

BOOL ParseSettingNumber(LPCSTR pszText, int& nValue) {
    nValue = 0;
    if (pszText == NULL) return TRUE;
    const char* p = pszText;
    const BOOL bNegative = *p == '-';
    if (bNegative) ++p;
    if (!bNegative && !(*p >= '0' && *p <= '9')) return TRUE;  // StrToInt reads 0
    // Counted in 64 bits and held once past the 32-bit range.
    const LONGLONG llLimit = bNegative ? -(LONGLONG)INT_MIN : (LONGLONG)INT_MAX;
    LONGLONG llValue = 0;
    BOOL bHeld = FALSE;
    for (; *p >= '0' && *p <= '9'; ++p) {
        llValue = llValue * 10 + (*p - '0');
        if (llValue > llLimit) {
            llValue = llLimit;
            bHeld = TRUE;
        }
    }
    nValue = bNegative ? (int)-llValue : (int)llValue;
    return !bHeld;
}

int SettingNumberOf(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszText, BOOL* pbDefault) {
    if (pbDefault != NULL) *pbDefault = FALSE;
    int nValue = 0;
    const BOOL bWhole = ParseSettingNumber(pszText, nValue);
    if (pszText == NULL || *pszText == 0) return 0;
    const SettingNumberRange* pRange = FindSettingNumberRange(pszSection, pszKey);
    if (bWhole && (pRange == NULL || (nValue >= pRange->nMin && nValue <= pRange->nMax))) return nValue;
    if (pbDefault != NULL) *pbDefault = TRUE;
    return pRange != NULL ? pRange->nDefault : 0;
}

float SettingFloatOf(LPCSTR pszText, BOOL* pbDefault) {
    if (pbDefault != NULL) *pbDefault = FALSE;
    if (pszText == NULL || *pszText == 0) return 0.0f;
    const double dValue = atof(pszText);
    if (std::isfinite(dValue) && std::fabs(dValue) <= FLT_MAX) return (float)dValue;
    if (pbDefault != NULL) *pbDefault = TRUE;
    return 0.0f;
}
