/*
 * Reaches I2C devices and 32-bit chip registers through the property set of a capture filter.
 * Attach has to succeed first, since Request returns E_POINTER while no interface is held. I2C
 * traffic travels in fixed 19-byte blocks: mode, address, length, then up to 16 bytes of data. A
 * read takes two requests, a write that sets the sub-address and a read that fetches the answer,
 * and m_csBus keeps such sequences together. GPIO access is put together from 32-bit register
 * transfers.
 */
#include "KsTransferBus.h"

#include "contracts/Cx23418Driver.h"
#include "NamedMutex.h"

#include <string.h>

namespace {
const ULONG kPropWrite = 0, kPropRead = 1, kPropRegisterRead = 5, kPropRegisterWrite = 6;
const BYTE kRemoteAddress = 0xBA, kRemoteReadAddress = 0xBB;

// ModeOf would give 0xBA mode 1, because 0xBA & 0xA0 is 0xA0. These two registers go through
// SpecialRead instead, which uses mode 3 and a separate read address.
bool IsRemoteKeyRegister(BYTE address, int sub) { return address == kRemoteAddress && (sub == 0xAA || sub == 0xAB); }
}  // namespace

CKsTransferBus::CKsTransferBus() : m_pPropertySet(NULL) {}

CKsTransferBus::~CKsTransferBus() {
    if (m_pPropertySet) m_pPropertySet->Release();
}

// QueryInterface hands over a reference that the destructor or the next Attach releases. The old
// interface goes before the query, so a failed Attach leaves the bus detached.
HRESULT CKsTransferBus::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    if (!pCaptureFilter) return E_POINTER;
    if (m_pPropertySet) {
        m_pPropertySet->Release();
        m_pPropertySet = NULL;
    }
    return pCaptureFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pPropertySet));
}

// Nothing to switch on this driver: 1 while the interface is held, else 0.
HRESULT CKsTransferBus::Enable(BYTE bOn) { return m_pPropertySet ? 1 : 0; }

// The same memory is passed as instance and as data, so a Get overwrites the block in place and
// callers pick the answer out of it.
HRESULT CKsTransferBus::Request(ULONG nId, BOOL bGet, BYTE* pBuffer, ULONG cbBuffer) {
    if (!m_pPropertySet) return E_POINTER;
    DWORD support = 0;
    HRESULT hr = m_pPropertySet->QuerySupported(KSPROPSETID_TransferBlock, nId, &support);
    // A property can be readable but not writable, or the reverse, so the bit for the wanted
    // direction is tested as well as the result of the query.
    if (FAILED(hr) || !(support & (bGet ? KSPROPERTY_SUPPORT_GET : KSPROPERTY_SUPPORT_SET))) return E_FAIL;
    if (bGet) {
        DWORD cbReturned = 0;
        return m_pPropertySet->Get(KSPROPSETID_TransferBlock, nId, pBuffer, cbBuffer, pBuffer, cbBuffer, &cbReturned);
    }
    return m_pPropertySet->Set(KSPROPSETID_TransferBlock, nId, pBuffer, cbBuffer, pBuffer, cbBuffer);
}

// Takes no lock itself. ReadByte and WriteByte hold m_csBus around it, so no other locked transfer
// falls between the two requests.
HRESULT CKsTransferBus::SpecialRead(BYTE sub, BYTE* pValue) {
    // The remote receiver takes its register pointer at 0xBA and answers
    // the read at 0xBB.
    BYTE block[kBlockSize] = {3, kRemoteAddress, 1, sub};
    HRESULT hr = Request(kPropWrite, FALSE, block, kBlockSize);
    if (FAILED(hr)) return hr;
    block[1] = kRemoteReadAddress;
    hr = Request(kPropRead, TRUE, block, kBlockSize);
    // pValue is NULL when the call comes from WriteByte; the answer is then dropped.
    if (SUCCEEDED(hr) && pValue) *pValue = block[3];
    return hr;
}

HRESULT CKsTransferBus::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    if (!pValue) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    CCriticalSectionLock lock(&m_csBus);
    if (IsRemoteKeyRegister(address, subAddress)) return SpecialRead(BYTE(subAddress), pValue);
    BYTE block[kBlockSize] = {ModeOf(address), address, 1, BYTE(subAddress)};
    HRESULT hr = Request(kPropWrite, FALSE, block, kBlockSize);
    if (FAILED(hr)) return hr;
    // Length 1 is still in the block and now asks for one byte. The answer lands at byte 3, where
    // the sub-address was.
    hr = Request(kPropRead, TRUE, block, kBlockSize);
    if (SUCCEEDED(hr)) *pValue = block[3];
    return hr;
}

HRESULT CKsTransferBus::WriteByte(BYTE address, int subAddress, BYTE value) {
    if (subAddress < 0) return E_INVALIDARG;
    CCriticalSectionLock lock(&m_csBus);
    if (IsRemoteKeyRegister(address, subAddress)) return SpecialRead(BYTE(subAddress), NULL);
    // The length counts sub-address and value. Writing 0x55 to register 0x10 of device 0x88 sends
    // 2, 0x88, 2, 0x10, 0x55 and then zeros.
    BYTE block[kBlockSize] = {ModeOf(address), address, 2, BYTE(subAddress), value};
    return Request(kPropWrite, FALSE, block, kBlockSize);
}

// The buffer works both ways: its first byte gives the address on entry, and a successful read
// overwrites it from that byte on. The limit of 16 is the room behind the three header bytes.
HRESULT CKsTransferBus::ReadBytes(BYTE* pBuffer, int count) {
    if (!pBuffer) return E_POINTER;
    if (count < 1 || count > kBlockData) return E_INVALIDARG;
    CCriticalSectionLock lock(&m_csBus);
    BYTE block[kBlockSize] = {ModeOf(pBuffer[0]), pBuffer[0], 1, pBuffer[0]};
    HRESULT hr = Request(kPropWrite, FALSE, block, kBlockSize);
    if (FAILED(hr)) return hr;
    Sleep(kChunkGapMs);
    block[2] = BYTE(count);
    hr = Request(kPropRead, TRUE, block, kBlockSize);
    if (SUCCEEDED(hr)) memcpy(pBuffer, block + 3, count);
    return hr;
}

HRESULT CKsTransferBus::WriteBytes(BYTE* pBuffer, int count) {
    if (!pBuffer) return E_POINTER;
    if (count < 2) return E_INVALIDARG;
    CCriticalSectionLock lock(&m_csBus);
    BYTE address = pBuffer[0], sub = pBuffer[1];
    const BYTE* pData = pBuffer + 2;
    int n = count - 2;
    // The length includes the sub-address. With count 17 there are 15 data bytes, the length is
    // 16, and 3 + 16 exactly fills the block.
    if (n <= kChunkData) {
        BYTE block[kBlockSize] = {2, address, BYTE(count - 1)};
        memcpy(block + 3, pBuffer + 1, count - 1);
        return Request(kPropWrite, FALSE, block, kBlockSize);
    }
    HRESULT hr = S_OK;
    int offset = 0;
    // Each chunk repeats the same sub-address. Count 42 means 40 data bytes, sent as 15, 15 and
    // 10. A failure stops the loop with the earlier chunks already written.
    for (; n - offset >= kChunkData; offset += kChunkData) {
        BYTE block[kBlockSize] = {2, address, kChunkData + 1, sub};
        memcpy(block + 4, pData + offset, kChunkData);
        hr = Request(kPropWrite, FALSE, block, kBlockSize);
        if (FAILED(hr)) return hr;
        Sleep(kChunkGapMs);
    }
    if (offset < n) {
        BYTE block[kBlockSize] = {2, address, BYTE(n - offset + 1), sub};
        memcpy(block + 4, pData + offset, n - offset);
        hr = Request(kPropWrite, FALSE, block, kBlockSize);
    }
    return hr;
}

// The buffer is the register number followed by the value. The incoming *pValue is sent to the
// driver too, so it must be initialised.
HRESULT CKsTransferBus::RegisterRead(DWORD reg, DWORD* pValue) {
    if (!pValue) return E_POINTER;
    BYTE buffer[8];
    memcpy(buffer, &reg, 4);
    memcpy(buffer + 4, pValue, 4);
    HRESULT hr = Request(kPropRegisterRead, TRUE, buffer, sizeof(buffer));
    if (SUCCEEDED(hr)) memcpy(pValue, buffer + 4, 4);
    return hr;
}

HRESULT CKsTransferBus::RegisterWrite(DWORD reg, DWORD value) {
    BYTE buffer[8];
    memcpy(buffer, &reg, 4);
    memcpy(buffer + 4, &value, 4);
    return Request(kPropRegisterWrite, FALSE, buffer, sizeof(buffer));
}

HRESULT CKsTransferBus::GpioRead(DWORD* pValue) {
    if (!pValue) return E_POINTER;
    CCriticalSectionLock lock(&m_csBus);
    DWORD a = 0, b = 0;
    HRESULT hr = RegisterRead(kGpioLevelsLow, &a);
    if (FAILED(hr)) return hr;
    hr = RegisterRead(kGpioLevelsHigh, &b);
    if (FAILED(hr)) return hr;
    *pValue = a | (b >> 16);
    return hr;
}

HRESULT CKsTransferBus::GpioWrite(DWORD value, DWORD mask) {
    CCriticalSectionLock lock(&m_csBus);
    const DWORD regs[4] = {kGpioEnableLow, kGpioEnableHigh, kGpioLevelsLow, kGpioLevelsHigh};
    // The upper half of each level register takes mask bits, the lower half the levels. Value 2
    // with mask 2 gives 0x00020000, 0, 0x00020002 and 0.
    const DWORD values[4] = {mask << 16, mask & 0xFFFF0000, (value & 0xFFFF) | (mask << 16),
                             (value >> 16) | (mask & 0xFFFF0000)};
    HRESULT hr = S_OK;
    for (int i = 0; i < 4; ++i) {
        hr = RegisterWrite(regs[i], values[i]);
        if (FAILED(hr)) return hr;
    }
    return hr;
}

HRESULT CKsTransferBus::SetResetLine(BOOL bLevel) {
    // A low pulse on GPIO 1; the lock is kept for the whole pulse.
    CCriticalSectionLock lock(&m_csBus);
    // GpioWrite takes m_csBus again on the same thread, so the lock must allow re-entry.
    HRESULT hr = GpioWrite(0, 2);
    if (FAILED(hr)) return hr;
    Sleep(kResetPulseMs);
    hr = GpioWrite(2, 2);
    // The lock is still held here, so the next locked transfer starts at least 20 ms after the
    // line goes high.
    Sleep(kResetPulseMs);
    return hr;
}
