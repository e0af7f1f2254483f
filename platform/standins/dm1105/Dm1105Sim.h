// Test exports of the stand-in DM1105.dll. A test keeps its own reference to
// the library (LoadLibrary) so that the image and the counts outlive the
// wrapper that loads and frees it.
#pragma once

#include <windows.h>

struct Dm1105Counts {
    LONG reads;        // ReadEEPROM calls
    LONG writes;       // WriteEEPROM calls
    LONG unregisters;  // UnregIRkeyCallback calls
    LONG lastLength;   // length argument of the last EEPROM call
};

typedef void(WINAPI* PFN_DM1105SIM_IMAGE)(BYTE* pImage256);         // Dm1105Sim_GetImage / _SetImage
typedef void(WINAPI* PFN_DM1105SIM_FAIL)(int address, BOOL bWrite);  // the next call on that address fails
typedef void(WINAPI* PFN_DM1105SIM_RESET)();                         // image 0xFF, counts 0, no failures
typedef void(WINAPI* PFN_DM1105SIM_COUNTS)(Dm1105Counts* pCounts);
