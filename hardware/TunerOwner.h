// What a tuner and the remote-key poller take from the capture wrapper that
// owns them. The capture wrapper implements it; tests give a small fake.
#pragma once

#include <windows.h>

class CBusAccess;
class CTunerBase;

class CTunerOwner {
public:
    // Horizontal lock of the video decoder; a non-negative result is success.
    virtual HRESULT IsSignalLocked(DWORD* pLocked) = 0;
    // Card family number (0 when none was recorded).
    virtual long GetHardwareType() = 0;
    // The bus the tuners of this wrapper are made on (may be null).
    virtual CBusAccess* GetBus() = 0;
    // Whether a device answers at the tuner's read address (FALSE for null).
    virtual BOOL ProbeTuner(CTunerBase* pTuner) = 0;
    // Scans the bus and picks the tuner's addresses (the tuner may be null);
    // FALSE when nothing but the EEPROM answers.
    virtual BOOL ProbeTunerAddress(CTunerBase* pTuner) = 0;

protected:
    virtual ~CTunerOwner() {}
};
