// The DVB-C card on the DM1105 chip ("DVBC TS Capture"): the driver's DVB
// control interface on the capture filter, and the chip maker's library
// DM1105.dll with the card's EEPROM and the end of its remote-key notice.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {9B21A661-29BB-4ED3-B125-54B409677B59}
static const GUID IID_IDvbcControl = {0x9b21a661, 0x29bb, 0x4ed3, {0xb1, 0x25, 0x54, 0xb4, 0x09, 0x67, 0x7b, 0x59}};

// The program only asks the capture filter for the interface; the methods
// are the driver's (tuning of a cable channel and its lock).
struct IDvbcControl : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetChannel(DWORD frequencyKHz, DWORD symbolRate, DWORD modulation) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLockStatus(BOOL* pLocked) = 0;
};

#define DM1105_LIBRARY "DM1105.dll"
// Exports of DM1105.dll (standard calling convention, names undecorated).
typedef BOOL(WINAPI* PFN_DM1105_EEPROM)(BYTE address, BYTE* pData, int length);  // ReadEEPROM, WriteEEPROM
typedef void(WINAPI* PFN_DM1105_UNREG)();                                        // UnregIRkeyCallback
