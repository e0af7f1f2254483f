// The USB 28xx bridge behind its filter's private interface: a register
// file (register 8 drives the GPIO port, register 9 reads it) and the I2C
// bus, each reached by an address word and a data value.
#pragma once

#include "SimLock.h"
#include "SimCaptureFilter.h"
#include "SimDevices.h"

namespace simhw {

struct BridgeValueAccess {
    ULONG id;
    bool get;
    DWORD word;                // address words
    std::vector<BYTE> bytes;   // data moved by 0x1006/0x1008
};

class CSimUsbBridge : public CSimBridgeValues {
public:
    explicit CSimUsbBridge(CSimI2cBus& bus);

    HRESULT SetValue(ULONG nId, void* pValue) override;
    HRESULT GetValue(ULONG nId, void* pValue) override;

    std::vector<BridgeValueAccess> Log() const;
    void ClearLog();
    BYTE Register(BYTE reg) const { return m_regs[reg]; }
    void SetRegister(BYTE reg, BYTE value) { m_regs[reg] = value; }
    // Levels the port reads back (register 9).
    void SetGpioInput(BYTE value) { m_regs[9] = value; }
    DWORD RegisterWord() const { return m_dwRegisterWord; }
    DWORD I2cWord() const { return m_dwI2cWord; }
    // The next `times` requests of value `id` are refused with hr.
    void FailValue(ULONG id, HRESULT hr, int times = 1) { m_failId = id; m_failHr = hr; m_failTimes = times; }

private:
    bool TakeFailure(ULONG id, HRESULT* phr);

    mutable simhw::CLock m_lock;
    CSimI2cBus& m_bus;
    BYTE m_regs[256] = {};
    DWORD m_dwRegisterWord = 0;
    DWORD m_dwI2cWord = 0;
    std::vector<BridgeValueAccess> m_log;
    ULONG m_failId = 0;
    HRESULT m_failHr = S_OK;
    int m_failTimes = 0;
};

}  // namespace simhw
