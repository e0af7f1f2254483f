/*
 * Carries I2C, EEPROM, register and pin transfers to USB bridges as vendor requests through the
 * filter's IKsPropertySet. Request puts an 8-byte setup packet before the data, and Transfer hands
 * the result over with Set and fetches the reply with Get. CUsbVendorBusA and CUsbVendorBusB call
 * Request directly, while CUsbVendorBusC goes through a CUsbVendorRequest member.
 * CUsbVendorRequest takes no lock itself; the buses hold m_csBus in their byte and block
 * transfers, so that one caller's Set is not followed by another's Get.
 */
#include "UsbVendorBus.h"

#include "contracts/UsbVendorDriver.h"
#include "NamedMutex.h"

#include <string.h>

namespace usbvendor {

namespace {

// The payload starts at 24 and its length is a DWORD at 44. That leaves 20 bytes for the payload,
// so kPayloadMax and kReplyArea must not exceed 20 or they run into the length.
const ULONG kBlockSize = 48, kPayloadOffset = 24, kLengthOffset = 44;

// Clearing the block first leaves the property id and flags at 0 and removes the previous payload,
// which matters when Transfer reuses the block for Get.
void FillHeader(BYTE* pBlock) {
    memset(pBlock, 0, kBlockSize);
    memcpy(pBlock, &KSPROPSETID_UsbVendorRequest, sizeof(GUID));
    // property id 0 at 16
}

}  // namespace

// The words of a USB setup packet go low byte first: value 0x10A0 becomes p[2] = 0xA0 and p[3] =
// 0x10.
void FillSetup(BYTE* p, BYTE type, BYTE request, WORD value, WORD index, WORD length) {
    p[0] = type;
    p[1] = request;
    p[2] = BYTE(value);
    p[3] = BYTE(value >> 8);
    p[4] = BYTE(index);
    p[5] = BYTE(index >> 8);
    p[6] = BYTE(length);
    p[7] = BYTE(length >> 8);
}

// *pLength is the payload size going in and the reply size coming out, and pPayload is overwritten
// by the reply. If Set or Get fails, both keep what the caller put in.
HRESULT Transfer(IKsPropertySet* pSet, BYTE* pPayload, int* pLength, int capacity) {
    if (!pSet) return E_FAIL;
    if (!pPayload || !pLength || *pLength < 0 || *pLength > kPayloadMax) return E_INVALIDARG;
    BYTE block[kBlockSize];
    FillHeader(block);
    memcpy(block + kPayloadOffset, pPayload, *pLength);
    DWORD length = DWORD(*pLength);
    memcpy(block + kLengthOffset, &length, 4);
    HRESULT hr = pSet->Set(KSPROPSETID_UsbVendorRequest, 0, block, kBlockSize, block, kBlockSize);
    if (FAILED(hr)) return hr;

    BYTE reply[kBlockSize] = {};
    FillHeader(block);
    DWORD cbReturned = 0;
    hr = pSet->Get(KSPROPSETID_UsbVendorRequest, 0, block, kBlockSize, reply, kBlockSize, &cbReturned);
    if (FAILED(hr)) return hr;
    // The reply's length is the driver's: never copy more than the reply
    // area holds or the caller's buffer takes.
    DWORD replyLength = 0;
    memcpy(&replyLength, reply + kLengthOffset, 4);
    // Compared while still unsigned: a length of 0xFFFFFFFF becomes kReplyArea, where a cast to
    // int first would give -1 and pass both limits.
    int n = int(replyLength > DWORD(kReplyArea) ? DWORD(kReplyArea) : replyLength);
    if (n > capacity) n = capacity;
    memcpy(pPayload, reply + kPayloadOffset, n);
    *pLength = n;
    return hr;
}

// Pins 0 to 3 are port 1, bits 1 to 4; pin 6 is port 3, bit 4. Above 7 the result is false and the
// outputs stay unset, so callers must test it before using them.
bool PinToPortBit(DWORD pin, BYTE* pPort, BYTE* pBit) {
    static const BYTE kPort[8] = {1, 1, 1, 1, 3, 3, 3, 3};
    static const BYTE kBit[8] = {1, 2, 3, 4, 0, 1, 4, 5};
    if (pin > 7) return false;
    *pPort = kPort[pin];
    *pBit = kBit[pin];
    return true;
}

// One vendor request with an optional data stage out (pOut) or in (pIn).
static HRESULT Request(IKsPropertySet* pSet, BYTE type, BYTE request, WORD value, WORD index, const BYTE* pOut,
                       int outCount, BYTE* pIn, int inCount) {
    // One buffer holds the request and then the reply, and in both the data starts after
    // kSetupSize bytes.
    BYTE payload[kReplyArea] = {};
    int length = kSetupSize + outCount;
    if (outCount < 0 || inCount < 0 || length > kPayloadMax || inCount > kReplyArea - kSetupSize) return E_INVALIDARG;
    // The length word is the number of bytes wanted for a read and the number sent for a write,
    // which is 0 for requests that carry their value in index.
    FillSetup(payload, type, request, value, index, WORD(type == kTypeIn ? inCount : outCount));
    if (outCount) memcpy(payload + kSetupSize, pOut, outCount);
    HRESULT hr = Transfer(pSet, payload, &length, sizeof(payload));
    if (FAILED(hr)) return hr;
    if (inCount) {
        // A reply without the data asked for is a failed read.
        if (length < kSetupSize + inCount) return E_FAIL;
        memcpy(pIn, payload + kSetupSize, inCount);
    }
    return hr;
}

}  // namespace usbvendor

using namespace usbvendor;

static WORD AddressAndSub(BYTE address, BYTE sub) { return WORD(address | (sub << 8)); }

// ---------------------------------------------------------------------------
// CUsbVendorRequest

CUsbVendorRequest::CUsbVendorRequest() : m_pPropertySet(NULL) {}

CUsbVendorRequest::~CUsbVendorRequest() { Close(); }

HRESULT CUsbVendorRequest::Open(IUnknown* pFilter) {
    Close();
    if (!pFilter) return E_POINTER;
    return pFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pPropertySet));
}

void CUsbVendorRequest::Close() {
    if (m_pPropertySet) {
        m_pPropertySet->Release();
        m_pPropertySet = NULL;
    }
}

HRESULT CUsbVendorRequest::Transfer(BYTE* pPayload, int* pLength, int capacity) {
    if (!m_pPropertySet) return E_INVALIDARG;
    return usbvendor::Transfer(m_pPropertySet, pPayload, pLength, capacity);
}

HRESULT CUsbVendorRequest::I2cRead(BYTE address, BYTE subAddress, BYTE* pData, int count) {
    if (!m_pPropertySet) return E_INVALIDARG;
    return Request(m_pPropertySet, kTypeIn, kRequestI2c, AddressAndSub(address, subAddress), 0, NULL, 0, pData, count);
}

HRESULT CUsbVendorRequest::I2cWrite(BYTE address, BYTE subAddress, const BYTE* pData, int count) {
    if (!m_pPropertySet) return E_INVALIDARG;
    return Request(m_pPropertySet, kTypeOut, kRequestI2c, AddressAndSub(address, subAddress), 0, pData, count, NULL, 0);
}

HRESULT CUsbVendorRequest::I2cReadByte(BYTE address, BYTE* pValue) {
    if (!m_pPropertySet) return E_INVALIDARG;
    return Request(m_pPropertySet, kTypeIn, kRequestI2cByte, address, 0, NULL, 0, pValue, 1);
}

// Unlike the I2C requests, the EEPROM form keeps the address alone in value and puts the
// sub-address in index.
HRESULT CUsbVendorRequest::EepromRead(BYTE address, BYTE subAddress, BYTE* pValue) {
    if (!m_pPropertySet) return E_INVALIDARG;
    return Request(m_pPropertySet, kTypeIn, kRequestEeprom, address, subAddress, NULL, 0, pValue, 1);
}

HRESULT CUsbVendorRequest::EepromWrite(BYTE address, BYTE subAddress, BYTE value) {
    if (!m_pPropertySet) return E_INVALIDARG;
    return Request(m_pPropertySet, kTypeOut, kRequestEeprom, address, subAddress, &value, 1, NULL, 0);
}

HRESULT CUsbVendorRequest::RegisterRead(BYTE reg, BYTE* pValue) {
    if (!m_pPropertySet) return E_INVALIDARG;
    return Request(m_pPropertySet, kTypeIn, kRequestRegister, reg, 0, NULL, 0, pValue, 1);
}

// The byte to write travels in index, so there is no data stage.
HRESULT CUsbVendorRequest::RegisterWrite(BYTE reg, BYTE value) {
    if (!m_pPropertySet) return E_INVALIDARG;
    return Request(m_pPropertySet, kTypeOut, kRequestRegister, reg, value, NULL, 0, NULL, 0);
}

HRESULT CUsbVendorRequest::PinWrite(DWORD pin, BOOL bLevel) {
    BYTE port, bit;
    if (!PinToPortBit(pin, &port, &bit)) return E_INVALIDARG;
    if (!m_pPropertySet) return E_INVALIDARG;
    // Bit number low, port high: pin 6 gives 0x0304, with the level in index.
    return Request(m_pPropertySet, kTypeOut, kRequestGpio, WORD(bit | (port << 8)), bLevel ? 1 : 0, NULL, 0, NULL, 0);
}

HRESULT CUsbVendorRequest::PinRead(DWORD pin, BOOL* pLevel) {
    BYTE port, bit;
    // Pin 0 can be written but not read through this class. The request returns the whole port,
    // from which the pin's bit is taken.
    if (pin < 1 || !PinToPortBit(pin, &port, &bit)) return E_INVALIDARG;
    if (!m_pPropertySet) return E_INVALIDARG;
    BYTE value = 0;
    HRESULT hr = Request(m_pPropertySet, kTypeIn, kRequestGpio, WORD(port << 8), 0, NULL, 0, &value, 1);
    if (SUCCEEDED(hr)) *pLevel = (value >> bit) & 1;
    return hr;
}

// ---------------------------------------------------------------------------
// CUsbVendorBusA

CUsbVendorBusA::CUsbVendorBusA() : m_pPropertySet(NULL) {}

CUsbVendorBusA::~CUsbVendorBusA() {
    if (m_pPropertySet) m_pPropertySet->Release();
}

HRESULT CUsbVendorBusA::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    CCriticalSectionLock lock(&m_csBus);
    // The reference to the previous filter is dropped before the new one is checked, so a failed
    // Attach leaves the bus detached and its transfers return E_FAIL.
    if (m_pPropertySet) {
        m_pPropertySet->Release();
        m_pPropertySet = NULL;
    }
    if (!pCaptureFilter) return E_POINTER;
    return pCaptureFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pPropertySet));
}

HRESULT CUsbVendorBusA::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (!pValue) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    // Bit 0, the I2C read flag, is cleared because kTypeIn already gives the direction: 0xC3 goes
    // out as 0xC2.
    return Request(m_pPropertySet, kTypeIn, kRequestI2c, AddressAndSub(address & 0xFE, BYTE(subAddress)), 0, NULL, 0,
                   pValue, 1);
}

// Takes no lock; WriteByte and WriteBytes hold m_csBus when they call it.
HRESULT CUsbVendorBusA::I2cWrite(BYTE address, BYTE subAddress, const BYTE* pData, int count) {
    if (count < 1 || count > 10) return E_INVALIDARG;
    return Request(m_pPropertySet, kTypeOut, kRequestI2c, AddressAndSub(address, subAddress), 0, pData, count, NULL, 0);
}

HRESULT CUsbVendorBusA::WriteByte(BYTE address, int subAddress, BYTE value) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (subAddress < 0) return E_INVALIDARG;
    return I2cWrite(address, BYTE(subAddress), &value, 1);
}

HRESULT CUsbVendorBusA::ReadBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    if (count != 1) return E_INVALIDARG;
    return Request(m_pPropertySet, kTypeIn, kRequestI2cByte, pBuffer[0] & 0xFE, 0, NULL, 0, pBuffer, 1);
}

HRESULT CUsbVendorBusA::WriteBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    if (count < 3 || count > 12) return E_INVALIDARG;
    HRESULT hr = I2cWrite(pBuffer[0], pBuffer[1], pBuffer + 2, count - 2);
    // The pause follows failed writes too, and runs under the lock, so the next transfer on this
    // bus waits for it.
    Sleep(5);
    return hr;
}

HRESULT CUsbVendorBusA::PinWrite(DWORD pin, BOOL bLevel) {
    CCriticalSectionLock lock(&m_csBus);
    BYTE port, bit;
    if (!PinToPortBit(pin, &port, &bit)) return E_INVALIDARG;
    if (!m_pPropertySet) return E_FAIL;
    return Request(m_pPropertySet, kTypeOut, kRequestGpio, WORD(bit | (port << 8)), bLevel ? 1 : 0, NULL, 0, NULL, 0);
}

// mask is a pin number here, not a bit mask: GpioWrite(1, 0) sets pin 0 high.
HRESULT CUsbVendorBusA::GpioWrite(DWORD value, DWORD mask) { return PinWrite(mask & 0xFF, value != 0); }

// Pin 0 is driven with the inverse level, so the tuner's ResetChip, FALSE then TRUE, comes out as
// a high pulse.
HRESULT CUsbVendorBusA::SetResetLine(BOOL bLevel) { return PinWrite(0, !bLevel); }

HRESULT CUsbVendorBusA::WriteBridgeRegister(DWORD reg, DWORD value) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    return Request(m_pPropertySet, kTypeOut, kRequestRegister, BYTE(reg), BYTE(value), NULL, 0, NULL, 0);
}

HRESULT CUsbVendorBusA::ReadBridgeRegister(DWORD reg, BYTE* pValue) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (!pValue) return E_POINTER;
    return Request(m_pPropertySet, kTypeIn, kRequestRegister, BYTE(reg), 0, NULL, 0, pValue, 1);
}

// ---------------------------------------------------------------------------
// CUsbVendorBusB

HRESULT CUsbVendorBusB::WriteByte(BYTE address, int subAddress, BYTE value) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (subAddress < 0) return E_INVALIDARG;
    // The value goes in index with no data stage, where CUsbVendorBusA sends it as a data byte.
    return Request(m_pPropertySet, kTypeOut, kRequestI2c, AddressAndSub(address, BYTE(subAddress)), value, NULL, 0,
                   NULL, 0);
}

HRESULT CUsbVendorBusB::ReadBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    // count includes the address and sub-address in pBuffer, but the data is returned from
    // pBuffer[0] on: a count of 4 yields 2 bytes, and pBuffer[2] and pBuffer[3] keep their values.
    // The limit of 12 matches the 10 bytes of data.
    if (count < 3 || count > 12) return E_INVALIDARG;
    BYTE data[10];
    HRESULT hr = Request(m_pPropertySet, kTypeIn, kRequestI2c, AddressAndSub(pBuffer[0], pBuffer[1]), 0, NULL, 0, data,
                         count - 2);
    if (SUCCEEDED(hr)) memcpy(pBuffer, data, count - 2);
    return hr;
}

// Writes data bytes to one sub-address: one request for fewer than 10
// bytes, else 8-byte chunks 2 ms apart and the rest in a last request.
static HRESULT ChunkedWrite(IKsPropertySet* pSet, BYTE address, BYTE sub, const BYTE* pData, int n) {
    // 9 bytes still go as one request; 63 go as seven chunks of 8 and a last one of 7, and 16
    // leave nothing for a last request.
    if (n < 10)
        return Request(pSet, kTypeOut, kRequestI2c, AddressAndSub(address, sub), 0, pData, n, NULL, 0);
    HRESULT hr = S_OK;
    int offset = 0;
    for (; n - offset >= CUsbVendorBusB::kChunk; offset += CUsbVendorBusB::kChunk) {
        // The sub-address is repeated and not advanced by offset, which suits firmware records,
        // where one register byte heads a long run of data.
        hr = Request(pSet, kTypeOut, kRequestI2c, AddressAndSub(address, sub), 0, pData + offset,
                     CUsbVendorBusB::kChunk, NULL, 0);
        if (FAILED(hr)) return hr;
        Sleep(CUsbVendorBusB::kChunkGapMs);
    }
    if (offset < n) hr = Request(pSet, kTypeOut, kRequestI2c, AddressAndSub(address, sub), 0, pData + offset,
                                 n - offset, NULL, 0);
    return hr;
}

HRESULT CUsbVendorBusB::WriteBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    if (count < 2) return E_INVALIDARG;
    // The lock is held across all chunks and pauses, so no other transfer that takes it can fall
    // between them. A count of 2 sends a request without data.
    return ChunkedWrite(m_pPropertySet, pBuffer[0], pBuffer[1], pBuffer + 2, count - 2);
}

HRESULT CUsbVendorBusB::ReadVendorRegister(BYTE a, BYTE b, BYTE* pValue) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    if (!pValue) return E_POINTER;
    return Request(m_pPropertySet, kTypeIn, kRequestI2c, AddressAndSub(a, b), 0, NULL, 0, pValue, 1);
}

HRESULT CUsbVendorBusB::WriteVendorRegister(BYTE a, BYTE b, BYTE value) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_pPropertySet) return E_FAIL;
    return Request(m_pPropertySet, kTypeOut, kRequestI2c, AddressAndSub(a, b), 0, &value, 1, NULL, 0);
}

// ---------------------------------------------------------------------------
// CUsbVendorBusC

HRESULT CUsbVendorBusC::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    HRESULT hr = m_request.Open(pCaptureFilter);
    // Runs only on an opened interface, and writes to the EEPROM at each successful Attach whose
    // first EEPROM read works.
    if (SUCCEEDED(hr)) m_bEepromForm = ProbeEeprom();
    return hr;
}

BYTE CUsbVendorBusC::ProbeEeprom() {
    // Tells whether the EEPROM form of the device ignores the sub-address:
    // 0x99 written to sub-address 0 then shows at 1 and 16 as well. Only a
    // byte that was read is ever written back, so a failed read cannot put
    // garbage into the card's EEPROM.
    const BYTE kDevice = 0xA0, kMark = 0x99;
    BYTE savedE = 0, savedR = 0, b1 = 0, b16 = 0;
    // Without the old byte there is nothing to restore, so the probe stops before it writes.
    if (FAILED(m_request.EepromRead(kDevice, 0, &savedE))) return 0;
    BOOL bHaveR = SUCCEEDED(m_request.I2cRead(kDevice, 0, &savedR, 1));
    m_request.EepromWrite(kDevice, 0, kMark);
    // Gives the device time to finish the write before it is read back.
    Sleep(100);
    BYTE result = 0;
    // Both places must show the mark; one alone could hold 0x99 by chance.
    if (SUCCEEDED(m_request.EepromRead(kDevice, 1, &b1)) && b1 == kMark &&
        SUCCEEDED(m_request.EepromRead(kDevice, 16, &b16)) && b16 == kMark) {
        if (bHaveR) m_request.I2cWrite(kDevice, 0, &savedR, 1);
        result = 1;
    }
    // Reached on each path that wrote the mark, whatever the probe found.
    m_request.EepromWrite(kDevice, 0, savedE);
    return result;
}

HRESULT CUsbVendorBusC::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_request.IsOpen()) return E_FAIL;
    if (!pValue) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    if (UseEepromForm(address)) return m_request.EepromRead(address, BYTE(subAddress), pValue);
    return m_request.I2cRead(address & 0xFE, BYTE(subAddress), pValue, 1);
}

HRESULT CUsbVendorBusC::WriteByte(BYTE address, int subAddress, BYTE value) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_request.IsOpen()) return E_FAIL;
    if (subAddress < 0) return E_INVALIDARG;
    if (UseEepromForm(address)) return m_request.EepromWrite(address, BYTE(subAddress), value);
    return m_request.I2cWrite(address, BYTE(subAddress), &value, 1);
}

HRESULT CUsbVendorBusC::ReadBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_request.IsOpen()) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    // The tuner's status byte: one byte into buffer[0] whatever the count.
    if (pBuffer[0] == 0xC0 || pBuffer[0] == 0xC1) return m_request.I2cReadByte(pBuffer[0], pBuffer);
    if (count < 3 || count > 12) return E_INVALIDARG;
    BYTE data[10];
    // Read into data first, so pBuffer still holds the address and sub-address if the request
    // fails.
    HRESULT hr = m_request.I2cRead(pBuffer[0], pBuffer[1], data, count - 2);
    if (SUCCEEDED(hr)) memcpy(pBuffer, data, count - 2);
    return hr;
}

HRESULT CUsbVendorBusC::WriteBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_request.IsOpen()) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    if (count < 2) return E_INVALIDARG;
    int n = count - 2;
    // Same split as ChunkedWrite, sent through m_request: loader C's 7 data bytes go as one
    // request, loader A's 63 as eight.
    if (n < 10) return m_request.I2cWrite(pBuffer[0], pBuffer[1], pBuffer + 2, n);
    HRESULT hr = S_OK;
    int offset = 0;
    for (; n - offset >= CUsbVendorBusB::kChunk; offset += CUsbVendorBusB::kChunk) {
        hr = m_request.I2cWrite(pBuffer[0], pBuffer[1], pBuffer + 2 + offset, CUsbVendorBusB::kChunk);
        if (FAILED(hr)) return hr;
        Sleep(CUsbVendorBusB::kChunkGapMs);
    }
    if (offset < n) hr = m_request.I2cWrite(pBuffer[0], pBuffer[1], pBuffer + 2 + offset, n - offset);
    return hr;
}

HRESULT CUsbVendorBusC::GpioRead(DWORD* pValue) {
    if (!pValue) return E_POINTER;
    if (!m_request.IsOpen()) return E_FAIL;
    DWORD result = 0;
    HRESULT hr = S_OK;
    // Stops at 1 because PinRead refuses pin 0, so bit 0 of the result stays 0. Pins 1 and 3 high
    // give 0x0A.
    for (DWORD pin = 7; pin >= 1; --pin) {
        BOOL bLevel = FALSE;
        hr = m_request.PinRead(pin, &bLevel);
        // A pin that could not be read leaves the whole value unknown.
        if (FAILED(hr)) return hr;
        if (bLevel) result |= 1u << pin;
    }
    *pValue = result;
    return hr;
}

HRESULT CUsbVendorBusC::GpioWrite(DWORD value, DWORD mask) {
    // The low byte of mask is a pin number from 0 to 7.
    if ((mask & 0xFF) > 7) return E_INVALIDARG;
    if (!m_request.IsOpen()) return E_FAIL;
    return m_request.PinWrite(mask & 0xFF, value != 0);
}

// Pin 1 with the level as given, where CUsbVendorBusA uses pin 0 inverted.
HRESULT CUsbVendorBusC::SetResetLine(BOOL bLevel) { return GpioWrite(bLevel, 1); }

HRESULT CUsbVendorBusC::WriteBridgeRegister(DWORD reg, DWORD value) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_request.IsOpen()) return E_FAIL;
    return m_request.RegisterWrite(BYTE(reg), BYTE(value));
}

HRESULT CUsbVendorBusC::ReadBridgeRegister(DWORD reg, BYTE* pValue) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_request.IsOpen()) return E_FAIL;
    if (!pValue) return E_POINTER;
    return m_request.RegisterRead(BYTE(reg), pValue);
}
