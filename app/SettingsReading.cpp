#include "SettingsReading.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The ranges the pages and the program's lists accept. Keys whose reader
// spells out what it does with other values (Country, AVStreamSize,
// AudioCtrlPort, InputSource, Source, VideoRate, VideoVBR) and flags (any
// number but 0, or 1 alone) take any number read without wrapping.
const SettingNumberRange c_ranges[] = {
    {"Record", "Mpeg4Size", 0, 2, 2},               // the encoder page's three sizes
    {"Record", "nTimeShiftLengthSel", 0, 5, 0},     // the six time-shift lengths
    {"Snap", "Quality", 0, 100, 85},                // JPEG quality slider
    {"Disk", "ReservedSpace", 0, INT_MAX, 600},     // MB kept free
    {"Disk", "MaxLength", 0, 120, 120},             // minutes; 0 leaves recordings whole
    {"Disk", "nDisk", 0, 25, 0},                    // a disk of the list
    {"StreamProp", "DVStreamSize", 0, 3, 1},        // the four DV sizes
    {"StreamProp", "Noise", 0, 10, 8},              // noise slider
    {"StreamProp", "VolumnData", 0, 100, 50},       // volume slider
    {"StreamProp", "AudioRecdDev", 0, INT_MAX, 0},  // list indexes
    {"StreamProp", "AudioRecdPort", -1, INT_MAX, -1},
    {"StreamProp", "AudioCtrlDev", 0, INT_MAX, 0},
    {"TVSet", "City", 0, INT_MAX, 0},
    {"TVSet", "Mode", 0, 2, 2},                     // NTSC, PAL, automatic
    {"TVSet", "channel", -1, INT_MAX, -1},          // -1: none
    {"MPEG4", "VARBIT", 1, 10000, 7},               // quantizer 1..31 or bit rate 1..10000
    {"VideoSet", "Noise", 0, 10, 0},
    // The colour values: every card's slider range lies well inside; the
    // default is the card's default line.
    {"Video", "Brightness", -100000, 100000, 114},
    {"Video", "Contrast", -100000, 100000, 62},
    {"Video", "Hue", -100000, 100000, 0},
    {"Video", "Saturation", -100000, 100000, 66},
    {"Video", "Sharpness", -100000, 100000, 8},
    {"Format 0", "nFormat", 0, 7, 6},               // the schedule page's formats
    {"Format 0", "nsource", 0, 3, 2},               // and sources
    {"Format 0", "Length", 0, 86399, 3600},         // seconds, a time of day on the page
    {"DVD", "nAudioMode", 0, 2, 0},   {"DVD", "nAudioBit", 0, 4, 1},   {"DVD", "nAudioSMBit", 0, 2, 0},
    {"DVD", "nVideoBit", 0, 12, 5},   {"DVDS", "nAudioMode", 0, 2, 0}, {"DVDS", "nAudioBit", 0, 4, 1},
    {"DVDS", "nAudioSMBit", 0, 2, 0}, {"DVDS", "nVideoBit", 0, 12, 5}, {"DVDM", "nAudioMode", 0, 2, 0},
    {"DVDM", "nAudioBit", 0, 4, 1},   {"DVDM", "nAudioSMBit", 0, 2, 0}, {"DVDM", "nVideoBit", 0, 12, 5},
    {"DVDV", "nAudioMode", 0, 2, 0},  {"DVDV", "nAudioBit", 0, 4, 1},   {"DVDV", "nAudioSMBit", 0, 2, 0},
    {"DVDV", "nVideoBit", 0, 12, 5},
};

// The DVD parameters page's rates (MB/s).
const SettingFloatRange c_floatRanges[] = {{"fMuxData", 1e19f, 0.0f}, {"fPeakData", 1e19f, 9.8f}};

BOOL IsDvdSection(LPCSTR pszSection) {
    for (const char* psz : {"DVD", "DVDS", "DVDM", "DVDV"})
        if (_stricmp(pszSection, psz) == 0) return TRUE;
    return FALSE;
}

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

const SettingFloatRange* FindSettingFloatRange(LPCSTR pszSection, LPCSTR pszKey) {
    if (pszSection == NULL || pszKey == NULL || !IsDvdSection(pszSection)) return NULL;
    for (const SettingFloatRange& r : c_floatRanges)
        if (_stricmp(r.pszKey, pszKey) == 0) return &r;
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
    if (pRange == NULL || (bWhole && nValue >= pRange->nMin && nValue <= pRange->nMax)) return nValue;
    if (pbDefault != NULL) *pbDefault = TRUE;
    return pRange->nDefault;
}

float SettingFloatOf(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszText) {
    if (pszText == NULL || *pszText == 0) return 0.0f;
    const double dValue = atof(pszText);
    const SettingFloatRange* pRange = FindSettingFloatRange(pszSection, pszKey);
    if (pRange != NULL && !(std::isfinite(dValue) && dValue >= 0.0 && dValue <= pRange->fMax)) return pRange->fDefault;
    return (float)dValue;
}
