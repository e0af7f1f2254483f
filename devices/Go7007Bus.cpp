/*
 * Carries register and block transfers to the GO7007 through the I2C interface that its capture
 * filter exposes. Attach has to succeed first, since every transfer returns E_FAIL while m_pI2c is
 * NULL. Attach and the transfers all take m_csBus, so the interface cannot be replaced in the
 * middle of a transfer.
 */
#include "Go7007Bus.h"

#include "NamedMutex.h"

CGo7007Bus::CGo7007Bus() : m_pI2c(NULL) {}

CGo7007Bus::~CGo7007Bus() {
    if (m_pI2c) m_pI2c->Release();
    m_pI2c = NULL;
}

HRESULT CGo7007Bus::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    CCriticalSectionLock lock(&m_csBus);
    if (!pCaptureFilter) return E_FAIL;
    IGo7007I2c* pI2c = NULL;
    if (FAILED(pCaptureFilter->QueryInterface(IID_IGo7007I2c, reinterpret_cast<void**>(&pI2c))) || !pI2c)
        return E_FAIL;
    // The old interface is released only once the new one is in hand, so a failed Attach leaves an
    // earlier attachment working.
    if (m_pI2c) m_pI2c->Release();
    m_pI2c = pI2c;
    return S_OK;
}

HRESULT CGo7007Bus::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pI2c || !pValue) return E_FAIL;
    // The width follows from the sub-address: 0x12 goes out as 8 bits, 0x0112 as 16. ReadByteEx
    // lets the caller set the width instead.
    return m_pI2c->ReadRegister(address, WidthOf(subAddress), DWORD(subAddress), pValue, GO7007_I2C_FLAGS);
}

HRESULT CGo7007Bus::WriteByte(BYTE address, int subAddress, BYTE value) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pI2c) return E_FAIL;
    return m_pI2c->WriteRegister(address, WidthOf(subAddress), DWORD(subAddress), value, GO7007_I2C_FLAGS);
}

HRESULT CGo7007Bus::ReadBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pI2c || !pBuffer || count < 1) return E_FAIL;
    return m_pI2c->ReadRegister(pBuffer[0], 8, 0, pBuffer, GO7007_I2C_FLAGS);
}

HRESULT CGo7007Bus::WriteBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pI2c || !pBuffer || count < 1) return E_FAIL;
    // The first byte of the buffer is the device address and the rest is data, so a count of 3
    // sends 2 data bytes from pBuffer + 1.
    return m_pI2c->WriteBlock(pBuffer[0], 0, 0, DWORD(count - 1), pBuffer + 1, GO7007_I2C_FLAGS);
}

HRESULT CGo7007Bus::ReadByteEx(BYTE address, DWORD width, int subAddress, BYTE* pValue, DWORD flags) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pI2c || !pValue) return E_FAIL;
    return m_pI2c->ReadRegister(address, width, DWORD(subAddress), pValue, flags);
}

HRESULT CGo7007Bus::WriteByteEx(BYTE address, DWORD width, int subAddress, BYTE value, DWORD flags) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pI2c) return E_FAIL;
    // Only the low 8 bits of the sub-address fit into the header.
    const BYTE header[2] = {address, BYTE(subAddress)};
    return m_pI2c->WriteAfterHeader(2, header, 1, &value, flags);
}
