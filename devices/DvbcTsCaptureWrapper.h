// "DVBC TS Capture": the DVB-C card on the DM1105 chip. Its driver offers no
// I2C or GPIO path (the bus does nothing); the EEPROM is reached through the
// chip maker's library DM1105.dll, loaded when the wrapper is made.
#pragma once

#include "CaptureWrapper.h"
#include "CrossbarWrapper.h"
#include "CardClassDefinitions.h"
#include "contracts/DvbcInterfaces.h"

class CDvbcTsCaptureWrapper : public CCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CDvbcTsCaptureWrapper);
    ~CDvbcTsCaptureWrapper() override;

    // FALSE when the capture filter has no DVB control interface.
    BOOL Init() override;
    HRESULT OpenHardwareAccess() override;
    // One library call per byte at address (offset + i) & 255. S_OK with
    // nothing done for a count below 1; E_INVALIDARG for no data or count, or
    // a first address above 127; E_FAIL when the library is missing or a byte
    // failed (*pCount: bytes done).
    HRESULT WriteEepromBytes(const BYTE* pData, int nOffset, int* pCount, DWORD dwDelayMs) override;
    HRESULT ReadEepromBytes(BYTE* pData, int nOffset, int* pCount) override;

    enum { kHighestFirstAddress = 127 };

    IDvbcControl* m_pDvbControl;  // one reference
    HMODULE m_hDm1105;
    PFN_DM1105_EEPROM m_pfnReadEeprom;
    PFN_DM1105_EEPROM m_pfnWriteEeprom;
    PFN_DM1105_UNREG m_pfnUnregIrKeyCallback;

private:
    void ClearDvbcFields();
    void LoadLibraryExports();
    static HRESULT CheckRange(const void* pData, int nOffset, const int* pCount);
};
