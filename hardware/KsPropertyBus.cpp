/*
 * Reaches I2C devices, GPIO lines and bridge registers of capture cards through a driver property
 * set. Each Send helper of the base class lays out one zeroed block and passes it to Request,
 * which uses it as both instance and data; the bus classes add argument checks, locking and
 * multi-step sequences. Attach obtains the interface and must come first, since Request answers
 * E_FAIL without it. The classes differ in the property set, in the lock they use (critical
 * section or named mutex) and in how they drive GPIO. CNullBus sends no requests and only
 * remembers a pointer.
 */
#include "KsPropertyBus.h"

#include "contracts/CardBusDriver.h"

#include <string.h>

namespace {

// Property ids within the set. The helpers below each build the block that belongs to one of them,
// and SendValue serves the three that carry a single DWORD.
const ULONG kPropIds = 0, kPropEnable = 1, kPropRegister = 2, kPropControl = 3, kPropGpio = 4,
            kPropBridge = 5, kPropRawBlock = 6, kPropNotifyEvent = 7, kPropNotifyStart = 8,
            kPropNotifyStop = 9, kPropNotifyOption = 10;
// Fields start at byte 24 of every block. The bytes before them are left zero by the helpers.
const ULONG kFieldOffset = 24;
// The count follows the 256 data bytes: 24 + 256 = 280.
const ULONG kRawCountOffset = 280;

// Copying through memcpy avoids unaligned and type-punned access to the byte blocks.
void PutDword(BYTE* p, DWORD v) { memcpy(p, &v, 4); }
DWORD GetDword(const BYTE* p) { DWORD v; memcpy(&v, p, 4); return v; }

}  // namespace

// ---------------------------------------------------------------------------
// Shared request helpers

CKsPropertyBusBase::CKsPropertyBusBase(const GUID& set) : m_pPropertySet(NULL), m_guidSet(set) {}

CKsPropertyBusBase::~CKsPropertyBusBase() { ReleaseBinding(); }

// Clearing the pointer lets Attach and the destructor call this in any state without releasing
// twice.
void CKsPropertyBusBase::ReleaseBinding() {
    if (m_pPropertySet) {
        m_pPropertySet->Release();
        m_pPropertySet = NULL;
    }
}

// A null filter is turned away before the old binding is dropped, so that binding survives. Once
// past the check the old interface is gone, even if the new filter does not offer one.
HRESULT CKsPropertyBusBase::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    if (!pCaptureFilter) return E_POINTER;
    ReleaseBinding();
    return pCaptureFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pPropertySet));
}

// The same block serves as instance and as data, and the data length is always 24 more than the
// instance length. A caller's block must therefore hold at least nInstance + 24 bytes: 48 for an
// instance of 24, 56 for 32, 304 for 280. On a GET the reply overwrites the block.
HRESULT CKsPropertyBusBase::Request(ULONG nId, BOOL bGet, BYTE* pBlock, ULONG nInstance) {
    if (!m_pPropertySet) return E_FAIL;
    if (bGet) {
        DWORD cbReturned = 0;
        return m_pPropertySet->Get(m_guidSet, nId, pBlock, nInstance, pBlock, nInstance + kFieldOffset, &cbReturned);
    }
    return m_pPropertySet->Set(m_guidSet, nId, pBlock, nInstance, pBlock, nInstance + kFieldOffset);
}

HRESULT CKsPropertyBusBase::SendEnable(BYTE bOn) {
    BYTE block[48] = {};
    block[24] = bOn;
    return Request(kPropEnable, FALSE, block, 24);
}

// Address at 24, sub-address at 28, value at 32. The output is written only on success, and other
// success codes are reduced to S_OK.
HRESULT CKsPropertyBusBase::SendRegisterRead(BYTE address, int subAddress, BYTE* pValue) {
    BYTE block[56] = {};
    block[24] = address;
    PutDword(block + 28, DWORD(subAddress));
    HRESULT hr = Request(kPropRegister, TRUE, block, 32);
    if (SUCCEEDED(hr)) {
        *pValue = block[32];
        return S_OK;
    }
    return hr;
}

HRESULT CKsPropertyBusBase::SendRegisterWrite(BYTE address, int subAddress, BYTE value) {
    BYTE block[56] = {};
    block[24] = address;
    PutDword(block + 28, DWORD(subAddress));
    block[32] = value;
    return Request(kPropRegister, FALSE, block, 32);
}

// Callers must pass a non-null buffer and a positive count; only the upper limit is checked here.
// The buffer is copied in for reads as well, because its first byte tells the driver which device
// to address.
HRESULT CKsPropertyBusBase::SendRawBlock(BOOL bGet, BYTE* pBuffer, int count) {
    // The block holds 256 bytes; a larger count would overrun it.
    if (count > kRawBlockMax) return E_INVALIDARG;
    BYTE block[304] = {};
    memcpy(block + kFieldOffset, pBuffer, count);
    PutDword(block + kRawCountOffset, DWORD(count));
    HRESULT hr = Request(kPropRawBlock, bGet, block, 280);
    // The data comes back over the bytes that were sent, so a read replaces the address byte too.
    if (bGet && SUCCEEDED(hr)) memcpy(pBuffer, block + kFieldOffset, count);
    return hr;
}

HRESULT CKsPropertyBusBase::SendControl(BYTE value) {
    BYTE block[48] = {};
    block[24] = value;
    return Request(kPropControl, FALSE, block, 24);
}

// Mask at 24, value at 28. For a SET, pValue is input and must be valid; for a GET, zero is sent
// and pValue is written only on success.
HRESULT CKsPropertyBusBase::SendGpio(BOOL bGet, DWORD mask, DWORD* pValue) {
    BYTE block[48] = {};
    PutDword(block + 24, mask);
    PutDword(block + 28, bGet ? 0 : *pValue);
    HRESULT hr = Request(kPropGpio, bGet, block, 24);
    if (bGet && SUCCEEDED(hr)) *pValue = GetDword(block + 28);
    return hr;
}

// Has the layout of SendGpio, with a register number in place of the mask. Register writes also
// take a pointer, so callers keep a local variable for the value.
HRESULT CKsPropertyBusBase::SendBridge(BOOL bGet, DWORD reg, DWORD* pValue) {
    BYTE block[48] = {};
    PutDword(block + 24, reg);
    PutDword(block + 28, bGet ? 0 : *pValue);
    HRESULT hr = Request(kPropBridge, bGet, block, 24);
    if (bGet && SUCCEEDED(hr)) *pValue = GetDword(block + 28);
    return hr;
}

HRESULT CKsPropertyBusBase::SendValue(ULONG nId, DWORD value) {
    BYTE block[48] = {};
    PutDword(block + 24, value);
    return Request(nId, FALSE, block, 24);
}

// This request has no fields, hence the smaller block: an instance of 16 and 40 bytes in all.
HRESULT CKsPropertyBusBase::SendNotifyStop() {
    BYTE block[40] = {};
    return Request(kPropNotifyStop, FALSE, block, 16);
}

// One reply holds two 16-bit ids, at 24 and 26. Either pointer may be null when that id is not
// wanted.
HRESULT CKsPropertyBusBase::SendDeviceIds(WORD* pFirst, WORD* pSecond) {
    BYTE block[48] = {};
    HRESULT hr = Request(kPropIds, TRUE, block, 24);
    if (SUCCEEDED(hr)) {
        if (pFirst) memcpy(pFirst, block + 24, 2);
        if (pSecond) memcpy(pSecond, block + 26, 2);
    }
    return hr;
}

// ---------------------------------------------------------------------------
// CKsPropertyBusA

CKsPropertyBusA::CKsPropertyBusA() : CKsPropertyBusBase(KSPROPSETID_CardBus) {}

HRESULT CKsPropertyBusA::Enable(BYTE bOn) { return SendEnable(bOn); }

// The checks run under the lock, so the binding test and the request belong to one uninterrupted
// step.
HRESULT CKsPropertyBusA::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (!pValue) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    return SendRegisterRead(address, subAddress, pValue);
}

HRESULT CKsPropertyBusA::WriteByte(BYTE address, int subAddress, BYTE value) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (subAddress < 0) return E_INVALIDARG;
    return SendRegisterWrite(address, subAddress, value);
}

HRESULT CKsPropertyBusA::ReadBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    if (count < 1 || count > kRawBlockMax) return E_INVALIDARG;
    // Bit 0 of the address byte marks a read, and it is set in the caller's own buffer. After a
    // successful call that byte holds the first data byte instead.
    pBuffer[0] |= 1;
    return SendRawBlock(TRUE, pBuffer, count);
}

HRESULT CKsPropertyBusA::WriteBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    // A write needs the address and at least one more byte, while a read can do with the address
    // alone.
    if (count < 2 || count > kRawBlockMax) return E_INVALIDARG;
    // Clears the read bit in the caller's buffer, so the address byte may differ after the call.
    pBuffer[0] &= 0xFE;
    return SendRawBlock(FALSE, pBuffer, count);
}

HRESULT CKsPropertyBusA::SetControl(BYTE value) { return SendControl(value); }

// Two writes to the mode register, the second with the idle mode, must come before the data
// register is read. The lock keeps the three requests together, and the first failure ends the
// sequence.
HRESULT CKsPropertyBusA::GpioRead(DWORD* pValue) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (!pValue) return E_POINTER;
    DWORD mode = 0x00003000;
    HRESULT hr = SendBridge(FALSE, kGpioModeRegister, &mode);
    if (FAILED(hr)) return hr;
    mode = kGpioIdleMode;
    hr = SendBridge(FALSE, kGpioModeRegister, &mode);
    if (FAILED(hr)) return hr;
    return SendBridge(TRUE, kGpioDataRegister, pValue);
}

// Writes the mask to the mode register, then the mask with bit 31 set, then the value, and finally
// the idle mode. A mask of 0x10 gives mode writes of 0x10 and 0x80000010. The value goes to the
// data register as it is, without the mask applied.
HRESULT CKsPropertyBusA::GpioWriteSequence(DWORD value, DWORD mask, DWORD delayMs) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    DWORD mode = mask;
    HRESULT hr = SendBridge(FALSE, kGpioModeRegister, &mode);
    if (FAILED(hr)) return hr;
    mode = mask | 0x80000000;
    hr = SendBridge(FALSE, kGpioModeRegister, &mode);
    if (FAILED(hr)) return hr;
    hr = SendBridge(FALSE, kGpioDataRegister, &value);
    if (FAILED(hr)) return hr;
    // The delay lies between the data and the idle mode, so the new level is held that long. The
    // bus lock is kept during the sleep and other locked calls wait.
    if (delayMs) Sleep(delayMs);
    mode = kGpioIdleMode;
    return SendBridge(FALSE, kGpioModeRegister, &mode);
}

HRESULT CKsPropertyBusA::GpioWrite(DWORD value, DWORD mask) { return GpioWriteSequence(value, mask, 0); }

HRESULT CKsPropertyBusA::GpioWriteDelayed(DWORD value, DWORD mask, DWORD delayMs) {
    return GpioWriteSequence(value, mask, delayMs);
}

HRESULT CKsPropertyBusA::SetNotifyEvent(HANDLE hEvent) {
    // No binding check is needed here or in the other notify methods, since Request itself answers
    // E_FAIL on an unattached bus.
    CCriticalSectionLock lock(&m_csBus);
    // The driver takes the handle in a 32-bit field.
    return SendValue(kPropNotifyEvent, DWORD(HandleToLong(hEvent)));
}

HRESULT CKsPropertyBusA::EnableNotify(DWORD value) {
    CCriticalSectionLock lock(&m_csBus);
    return SendValue(kPropNotifyStart, value);
}

HRESULT CKsPropertyBusA::DisableNotify() {
    CCriticalSectionLock lock(&m_csBus);
    return SendNotifyStop();
}

HRESULT CKsPropertyBusA::SetNotifyOption(DWORD value) {
    CCriticalSectionLock lock(&m_csBus);
    return SendValue(kPropNotifyOption, value);
}

HRESULT CKsPropertyBusA::ResetLineSequence(BOOL bLevel) {
    // A read-modify-write of both GPIO registers: one lock for all of it, so
    // that a GPIO operation of another thread cannot come in between.
    CCriticalSectionLock lock(&m_csBus);
    DWORD mode = 0, data = 0;
    HRESULT hr = SendBridge(TRUE, kGpioModeRegister, &mode);
    if (FAILED(hr)) return hr;
    hr = SendBridge(TRUE, kGpioDataRegister, &data);
    if (FAILED(hr)) return hr;
    // The bit is set in the mode register before the data register is changed. Both registers are
    // written back with their other bits as read, so the remaining lines keep their state.
    mode |= kResetLineBit;
    hr = SendBridge(FALSE, kGpioModeRegister, &mode);
    if (FAILED(hr)) return hr;
    data = bLevel ? (data | kResetLineBit) : (data & ~kResetLineBit);
    return SendBridge(FALSE, kGpioDataRegister, &data);
}

HRESULT CKsPropertyBusA::SetResetLine(BOOL bLevel) { return ResetLineSequence(bLevel); }

// Registers are read as aligned 32-bit words and the wanted byte is shifted out. For reg 0x13 the
// word at 0x10 is read and shifted right by 24, which gives its highest byte.
HRESULT CKsPropertyBusA::ReadBridgeRegister(DWORD reg, BYTE* pValue) {
    if (!pValue) return E_POINTER;
    DWORD value = 0;
    HRESULT hr = SendBridge(TRUE, reg & ~3u, &value);
    if (SUCCEEDED(hr)) *pValue = BYTE(value >> (8 * (reg & 3)));
    return hr;
}

// ---------------------------------------------------------------------------
// CKsPropertyBusB / C

HRESULT CKsPropertyBusB::GpioWrite(DWORD value, DWORD mask) { return GpioWriteSequence(value, mask, kGpioSettleMs); }

// Reuses the read-modify-write of the reset bit, and with it the lock taken there.
HRESULT CKsPropertyBusC::SetResetLine(BOOL bLevel) { return ResetLineSequence(bLevel); }

// ---------------------------------------------------------------------------
// CLockedKsPropertyBus

CLockedKsPropertyBus::CLockedKsPropertyBus() : CKsPropertyBusBase(KSPROPSETID_CardBus), m_mutexGpio("GPIO_LOCK") {}

CLockedKsPropertyBus::~CLockedKsPropertyBus() { m_mutexGpio.Close(); }

// Unlike the base class, this drops the old binding even for a null filter, so a failed attach
// always leaves the bus unattached.
HRESULT CLockedKsPropertyBus::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    ReleaseBinding();
    if (!pCaptureFilter) return E_POINTER;
    return pCaptureFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pPropertySet));
}

// Runs one request under "GPIO_LOCK"; E_FAIL (nothing sent) when the mutex
// is not obtained within its wait.
#define LOCKED_REQUEST(expr)                     \
    do {                                         \
        if (!m_mutexGpio.Lock()) return E_FAIL;  \
        HRESULT hrLocked = (expr);               \
        m_mutexGpio.Unlock();                    \
        return hrLocked;                         \
    } while (0)

// LOCKED_REQUEST returns from the method, so nothing placed after it would run. The argument
// checks come first, so a bad call fails without waiting for the mutex.
HRESULT CLockedKsPropertyBus::Enable(BYTE bOn) {
    if (!m_pPropertySet) return E_FAIL;
    LOCKED_REQUEST(SendEnable(bOn));
}

HRESULT CLockedKsPropertyBus::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    if (!m_pPropertySet) return E_FAIL;
    if (!pValue) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    LOCKED_REQUEST(SendRegisterRead(address, subAddress, pValue));
}

HRESULT CLockedKsPropertyBus::WriteByte(BYTE address, int subAddress, BYTE value) {
    if (!m_pPropertySet) return E_FAIL;
    if (subAddress < 0) return E_INVALIDARG;
    LOCKED_REQUEST(SendRegisterWrite(address, subAddress, value));
}

HRESULT CLockedKsPropertyBus::ReadBytes(BYTE* pBuffer, int count) {
    if (!m_pPropertySet) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    if (count < 1 || count > kRawBlockMax) return E_INVALIDARG;
    // The address byte is sent as the caller gave it; the read bit is not added here as it is in
    // CKsPropertyBusA.
    LOCKED_REQUEST(SendRawBlock(TRUE, pBuffer, count));
}

HRESULT CLockedKsPropertyBus::WriteBytes(BYTE* pBuffer, int count) {
    if (!m_pPropertySet) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    if (count < 2 || count > kRawBlockMax) return E_INVALIDARG;
    // This changes the caller's buffer before the mutex is requested, so the read bit is cleared
    // even if the lock then fails.
    pBuffer[0] &= 0xFE;
    LOCKED_REQUEST(SendRawBlock(FALSE, pBuffer, count));
}

HRESULT CLockedKsPropertyBus::SetControl(BYTE value) {
    if (!m_pPropertySet) return E_FAIL;
    LOCKED_REQUEST(SendControl(value));
}

HRESULT CLockedKsPropertyBus::GpioRead(DWORD* pValue) {
    if (!pValue) return E_POINTER;
    if (!m_pPropertySet) return E_FAIL;
    // The driver does the read as one GPIO request, without the mode register steps of
    // CKsPropertyBusA.
    LOCKED_REQUEST(SendGpio(TRUE, kGpioReadMask, pValue));
}

// Written out instead of using LOCKED_REQUEST because the settling time must pass before the mutex
// is released. Another holder of the mutex then cannot touch the lines while they settle.
HRESULT CLockedKsPropertyBus::GpioWrite(DWORD value, DWORD mask) {
    if (!m_pPropertySet) return E_FAIL;
    if (!m_mutexGpio.Lock()) return E_FAIL;
    HRESULT hr = SendGpio(FALSE, mask, &value);
    Sleep(kGpioSettleMs);
    m_mutexGpio.Unlock();
    return hr;
}

HRESULT CLockedKsPropertyBus::GetDeviceIds(WORD* pFirst, WORD* pSecond) {
    if (!m_pPropertySet) return E_FAIL;
    LOCKED_REQUEST(SendDeviceIds(pFirst, pSecond));
}

#undef LOCKED_REQUEST

// ---------------------------------------------------------------------------
// CAltKsPropertyBus

CAltKsPropertyBus::CAltKsPropertyBus() : CKsPropertyBusBase(KSPROPSETID_AltCardBus) {}

// Success requires the property set as well as the interface, so the result tells whether this bus
// suits the driver. When the set check fails the interface stays held, and the next Attach or the
// destructor releases it.
HRESULT CAltKsPropertyBus::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    ReleaseBinding();
    if (!pCaptureFilter) return E_POINTER;
    HRESULT hr = pCaptureFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pPropertySet));
    if (FAILED(hr)) return hr;
    // A driver without the set fails here although the interface exists.
    DWORD support = 0;
    return m_pPropertySet->QuerySupported(m_guidSet, kPropIds, &support);
}

HRESULT CAltKsPropertyBus::Enable(BYTE bOn) {
    if (!m_pPropertySet) return E_FAIL;
    return SendEnable(bOn);
}

HRESULT CAltKsPropertyBus::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    if (!m_pPropertySet) return E_FAIL;
    if (!pValue) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    return SendRegisterRead(address, subAddress, pValue);
}

HRESULT CAltKsPropertyBus::WriteByte(BYTE address, int subAddress, BYTE value) {
    if (!m_pPropertySet) return E_FAIL;
    if (subAddress < 0) return E_INVALIDARG;
    return SendRegisterWrite(address, subAddress, value);
}

HRESULT CAltKsPropertyBus::ReadBytes(BYTE* pBuffer, int count) {
    if (!m_pPropertySet) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    if (count < 1 || count > kRawBlockMax) return E_INVALIDARG;
    return SendRawBlock(TRUE, pBuffer, count);
}

HRESULT CAltKsPropertyBus::WriteBytes(BYTE* pBuffer, int count) {
    if (!m_pPropertySet) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    if (count < 2 || count > kRawBlockMax) return E_INVALIDARG;
    // Marks the transfer as a write in the caller's own buffer, as the other property buses do.
    pBuffer[0] &= 0xFE;
    return SendRawBlock(FALSE, pBuffer, count);
}

HRESULT CAltKsPropertyBus::SetControl(BYTE value) {
    if (!m_pPropertySet) return E_FAIL;
    return SendControl(value);
}

// Uses the same read mask as CLockedKsPropertyBus but guards the request with the bus's critical
// section instead of the named mutex.
HRESULT CAltKsPropertyBus::GpioRead(DWORD* pValue) {
    if (!pValue) return E_POINTER;
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    return SendGpio(TRUE, CLockedKsPropertyBus::kGpioReadMask, pValue);
}

HRESULT CAltKsPropertyBus::GpioWrite(DWORD value, DWORD mask) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    HRESULT hr = SendGpio(FALSE, mask, &value);
    // The lock is held through the settling time, also after a failed request, so the next GPIO
    // call on this bus starts only afterwards.
    Sleep(kGpioSettleMs);
    return hr;
}

HRESULT CAltKsPropertyBus::GetDeviceIds(WORD* pFirst, WORD* pSecond) {
    if (!m_pPropertySet) return E_FAIL;
    return SendDeviceIds(pFirst, pSecond);
}

// ---------------------------------------------------------------------------
// CNullBus

HRESULT CNullBus::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    // The first non-null owner is kept and later calls do not replace it. Attach fails only while
    // no such pointer has been given, and the filter plays no part.
    if (!m_pValue) m_pValue = pOwner;
    return m_pValue ? S_OK : E_FAIL;
}
