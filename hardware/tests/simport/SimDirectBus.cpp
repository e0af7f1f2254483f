/*
 * Turns bus-access calls into transfers on the simulated I2C bus and keeps GPIO and reset state in
 * plain members. Transfers hold m_csBus; GPIO and reset calls do not take it. Scripted write
 * failures are shared by register and raw writes and are consumed before anything reaches the bus.
 */
#include "SimDirectBus.h"

namespace simhw {

HRESULT CSimDirectBus::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    if (!pValue) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    CCriticalSectionLockSim lock(&m_csBus);
    // Only the low byte is sent, so 0x105 reads register 0x05.
    BYTE sub = BYTE(subAddress);
    return m_pBus->WriteRead(address, &sub, 1, pValue, 1) ? S_OK : E_FAIL;
}

HRESULT CSimDirectBus::WriteByte(BYTE address, int subAddress, BYTE value) {
    if (subAddress < 0) return E_INVALIDARG;
    CCriticalSectionLockSim lock(&m_csBus);
    if (m_nFailWrites > 0) {
        --m_nFailWrites;
        return m_writeFailure;
    }
    BYTE data[2] = {BYTE(subAddress), value};
    return m_pBus->Write(address, data, 2) ? S_OK : E_FAIL;
}

HRESULT CSimDirectBus::ReadBytes(BYTE* pBuffer, int count) {
    if (!pBuffer) return E_POINTER;
    if (count < 1 || count > 256) return E_INVALIDARG;
    CCriticalSectionLockSim lock(&m_csBus);
    // The address must be picked up before the read, which overwrites byte 0.
    BYTE address = m_fixedAddress ? m_fixedAddress : pBuffer[0];
    return m_pBus->Read(address, pBuffer, count) ? S_OK : E_FAIL;
}

HRESULT CSimDirectBus::WriteBytes(BYTE* pBuffer, int count) {
    if (!pBuffer) return E_POINTER;
    if (count < 1 || count > 256) return E_INVALIDARG;
    CCriticalSectionLockSim lock(&m_csBus);
    // Recorded ahead of the failure check, so writes made to fail are listed too.
    m_rawWriteAddresses.push_back(pBuffer[0]);
    if (m_nFailWrites > 0) {
        --m_nFailWrites;
        return m_writeFailure;
    }
    if (m_fixedAddress) return m_pBus->Write(m_fixedAddress, pBuffer, count) ? S_OK : E_FAIL;
    // With a count of 1 only the address remains and the data length is 0.
    return m_pBus->Write(pBuffer[0], pBuffer + 1, count - 1) ? S_OK : E_FAIL;
}

HRESULT CSimDirectBus::GpioRead(DWORD* pValue) {
    if (!pValue) return E_POINTER;
    *pValue = m_gpio;
    return S_OK;
}

HRESULT CSimDirectBus::GpioWrite(DWORD value, DWORD mask) {
    m_gpioWrites.push_back({value, mask});
    // Bits outside the mask keep their level: 0x0F written with value 0xF0 and mask 0x3C becomes
    // 0x33.
    m_gpio = (m_gpio & ~mask) | (value & mask);
    return S_OK;
}

HRESULT CSimDirectBus::SetResetLine(BOOL bLevel) {
    // The level is stored before the callback runs, so the callback already finds it in the
    // history.
    m_resetLine.push_back(bLevel);
    if (m_onReset) m_onReset(bLevel);
    return m_resetResult;
}

HRESULT CSimDirectBus::SetAuxResetLine(BOOL bLevel) {
    m_auxResetLine.push_back(bLevel);
    return S_OK;
}

HRESULT CSimDirectBus::ReadBridgeRegister(DWORD reg, BYTE* pValue) {
    if (!pValue) return E_POINTER;
    if (reg != 0x3A || !m_bridgeStatus) return E_FAIL;
    *pValue = m_bridgeStatus();
    return S_OK;
}

}  // namespace simhw
