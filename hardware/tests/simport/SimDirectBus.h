// A CBusAccess straight onto a simulated I2C bus, with the raw-buffer
// conventions of the bus interface: byte 0 of a raw buffer names the device;
// a raw write sends bytes 1..count-1, a raw read fills bytes 0..count-1.
// GPIO, reset lines and the bridge status register are plain state that tests
// read and set. Used by tests of the tuners and of the device models.
#pragma once

#include <functional>
#include <vector>

#include "BusAccess.h"
#include "NamedMutex.h"
#include "SimI2c.h"

namespace simhw {

typedef CCriticalSectionLock CCriticalSectionLockSim;

class CSimDirectBus : public CBusAccess {
public:
    explicit CSimDirectBus(CSimI2cBus* pBus) : m_pBus(pBus) {}

    HRESULT Attach(IUnknown*, void*) override { return S_OK; }
    HRESULT Enable(BYTE) override { return S_OK; }
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE) override { return S_OK; }
    HRESULT GpioRead(DWORD* pValue) override;
    HRESULT GpioWrite(DWORD value, DWORD mask) override;
    HRESULT SetResetLine(BOOL bLevel) override;
    HRESULT SetAuxResetLine(BOOL bLevel) override;
    HRESULT ReadBridgeRegister(DWORD reg, BYTE* pValue) override;

    // Test state.
    std::vector<std::pair<DWORD, DWORD>> m_gpioWrites;  // (value, mask)
    std::vector<BYTE> m_rawWriteAddresses;              // byte 0 of every raw write, as given
    std::vector<BOOL> m_resetLine, m_auxResetLine;
    std::function<void(BOOL)> m_onReset;                // called on each reset-line change
    std::function<BYTE()> m_bridgeStatus;               // register 0x3A; none: E_FAIL
    HRESULT m_resetResult = S_OK;
    int m_nFailWrites = 0;                              // fail the next n raw/register writes
    HRESULT m_writeFailure = E_FAIL;
    // Non-zero: raw transfers go to this address and carry the whole buffer,
    // as on the transports that reach one fixed tuner address.
    BYTE m_fixedAddress = 0;

private:
    CSimI2cBus* m_pBus;
    DWORD m_gpio = 0;
};

}  // namespace simhw
