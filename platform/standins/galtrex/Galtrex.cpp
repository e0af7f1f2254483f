// Galtrex.dll stand-in: the XviD encoder's settings library. Every call is
// appended to the log file named by HKCU\Software\KavStandins\Galtrex
// "LogFile" as "XD_SetEncodingMode 1", "XD_SetQuantizer 7", ...; the values
// are checked as the library would (mode 1 or 2, quantizer 1..31, a positive
// bit rate) and the result says whether it took them. What it takes it keeps
// where the XviD codec reads it (GALTREX_XVID_KEY, Galtrex.h): the codec's
// stand-in compresses with it.
#include "contracts/Galtrex.h"
#include "StandinSettings.h"

namespace {

// Logs the call; a value taken is kept for the codec under its name.
int Take(const char* pszCall, const char* pszValue, int nValue, bool bTaken) {
    CStandinSettings("Galtrex").AppendLog("%s %d", pszCall, nValue);
    if (!bTaken) return 0;
    const DWORD dwValue = DWORD(nValue);
    RegSetKeyValueA(HKEY_CURRENT_USER, GALTREX_XVID_KEY, pszValue, REG_DWORD, &dwValue, sizeof(dwValue));
    return 1;
}

}  // namespace

extern "C" {

int __cdecl XD_SetEncodingMode(int nMode) {
    return Take("XD_SetEncodingMode", GALTREX_XVID_MODE, nMode,
                nMode == GALTREX_MODE_QUANTIZER || nMode == GALTREX_MODE_BITRATE);
}

int __cdecl XD_SetQuantizer(int nQuantizer) {
    return Take("XD_SetQuantizer", GALTREX_XVID_QUANTIZER, nQuantizer, nQuantizer >= 1 && nQuantizer <= 31);
}

int __cdecl XD_SetBitrate(int nKbps) { return Take("XD_SetBitrate", GALTREX_XVID_BITRATE, nKbps, nKbps > 0); }

}  // extern "C"
