// Galtrex.dll stand-in: the XviD encoder's settings library. Every call is
// appended to the log file named by HKCU\Software\KavStandins\Galtrex
// "LogFile" as "XD_SetEncodingMode 1", "XD_SetQuantizer 7", ...; the values
// are checked as the library would (mode 1 or 2, quantizer 1..31, a positive
// bit rate) and the result says whether it took them.
#include "contracts/Galtrex.h"
#include "StandinSettings.h"

namespace {

int Log(const char* pszCall, int nValue, bool bTaken) {
    CStandinSettings("Galtrex").AppendLog("%s %d", pszCall, nValue);
    return bTaken ? 1 : 0;
}

}  // namespace

extern "C" {

int __cdecl XD_SetEncodingMode(int nMode) {
    return Log("XD_SetEncodingMode", nMode, nMode == GALTREX_MODE_QUANTIZER || nMode == GALTREX_MODE_BITRATE);
}

int __cdecl XD_SetQuantizer(int nQuantizer) { return Log("XD_SetQuantizer", nQuantizer, nQuantizer >= 1 && nQuantizer <= 31); }

int __cdecl XD_SetBitrate(int nKbps) { return Log("XD_SetBitrate", nKbps, nKbps > 0); }

}  // extern "C"
