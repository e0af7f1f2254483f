// The bus of the Conexant 2388x cards with the IO board: the locked
// property bus whose GPIO writes always drive the audio lines 12-14, keeping
// their current state (0 when it cannot be read) unless the caller's mask
// names them.
#pragma once

#include "KsPropertyBus.h"

class CConexant2388xBus : public CLockedKsPropertyBus {
public:
    enum : DWORD { kAudioLines = 0x7000 };

    HRESULT GpioWrite(DWORD value, DWORD mask) override;
    HRESULT GpioWriteDelayed(DWORD value, DWORD mask, DWORD delayMs) override;
    HRESULT WriteBridgeRegister(DWORD reg, DWORD value) override { return E_FAIL; }
    HRESULT ReadBridgeRegister(DWORD reg, BYTE* pValue) override { return E_FAIL; }

protected:
    // Read, merge and write under "GPIO_LOCK"; sleeps delayMs after the write.
    HRESULT MergedGpioWrite(DWORD value, DWORD mask, DWORD delayMs);
};
