/*
 * Carries I2C bytes, GPIO levels and a reset line to capture hardware through I/O controls, on two
 * separate transports. CDeviceIoBus opens a device of its own and packs a whole transfer into one
 * buffered request. CKsIoctlBus borrows the capture filter's kernel handle and builds each
 * transfer from start, write, read and stop commands, every one sent as a SET followed by a GET.
 * Attach must come first on both, because without a handle the commands fail. The transfer methods
 * hold m_csBus from start to finish, so two threads cannot mix their steps.
 */
#include "DeviceIoBus.h"

#include "DeviceControlPort.h"
#include "contracts/DeviceIoDriver.h"
#include "contracts/KsI2cBitDriver.h"
#include "NamedMutex.h"

#include <string.h>

// ---------------------------------------------------------------------------
// CDeviceIoBus

CDeviceIoBus::CDeviceIoBus() : m_hDevice(INVALID_HANDLE_VALUE), m_nIndex(0) {}

// The handle is closed through whichever port is current at that moment, so a port should not be
// swapped while a bus still holds a device opened by the previous one.
CDeviceIoBus::~CDeviceIoBus() { CloseDevice(); }

// Resetting the member makes a second call harmless; both Attach and the destructor rely on that.
void CDeviceIoBus::CloseDevice() {
    if (m_hDevice != INVALID_HANDLE_VALUE) {
        CDeviceControlPort::Current()->CloseDevice(m_hDevice);
        m_hDevice = INVALID_HANDLE_VALUE;
    }
}

// The owner pointer is a small number, not an address. Index 5, for example, opens the interface
// at position 2 (5 >> 1) and selects the odd channel (5 & 1). An index above 255 leaves the
// earlier one in force, and the device is reopened with that.
HRESULT CDeviceIoBus::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    CCriticalSectionLock lock(&m_csBus);
    UINT_PTR index = reinterpret_cast<UINT_PTR>(pOwner);
    if (index <= 255) m_nIndex = int(index);
    // Close before opening, so that attaching again does not leak the handle of the first attach.
    CloseDevice();
    DWORD error = 0;
    m_hDevice = CDeviceControlPort::Current()->OpenDeviceInterface(GUID_DeviceIoCardInterface, DWORD(m_nIndex >> 1), &error);
    // Without the device the bus stays unattached (S_FALSE): its controls fail.
    return m_hDevice != INVALID_HANDLE_VALUE ? S_OK : S_FALSE;
}

HRESULT CDeviceIoBus::Control(DWORD code, void* pIn, DWORD cbIn, void* pOut, DWORD cbOut) {
    if (m_hDevice == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);
    DWORD cbReturned = 0;
    if (CDeviceControlPort::Current()->DeviceControl(m_hDevice, code, pIn, cbIn, pOut, cbOut, &cbReturned)) return S_OK;
    // The error is fetched straight after the call, before another API call can replace it. A zero
    // code must become E_FAIL, since HRESULT_FROM_WIN32(0) is S_OK and would report a failed
    // control as done.
    DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

HRESULT CDeviceIoBus::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    CCriticalSectionLock lock(&m_csBus);
    if (!pValue) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    // Read request: device address, a 1, the number of bytes wanted, then the sub-address. The
    // rest of the 253 bytes is zero, and the full size is sent whatever the transfer length.
    BYTE input[kReadInputSize] = {address, 1, 1, BYTE(subAddress)};
    BYTE output[2] = {};
    HRESULT hr = Control(IOCTL_CARD_I2C_READ, input, sizeof(input), output, sizeof(output));
    // The value is the second byte of the two-byte reply. The caller's variable stays untouched
    // when the control fails.
    if (SUCCEEDED(hr)) *pValue = output[1];
    return hr;
}

HRESULT CDeviceIoBus::WriteByte(BYTE address, int subAddress, BYTE value) {
    CCriticalSectionLock lock(&m_csBus);
    if (subAddress < 0) return E_INVALIDARG;
    // Write request: device address, the number of bytes that follow (here 2), then those bytes.
    BYTE input[kWriteInputSize] = {address, 2, BYTE(subAddress), value};
    return Control(IOCTL_CARD_I2C_WRITE, input, sizeof(input), NULL, 0);
}

HRESULT CDeviceIoBus::ReadBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!pBuffer) return E_POINTER;
    if (count < 1 || count > kReadMax) return E_INVALIDARG;
    // The device address comes from the channel, not from pBuffer[0] as in CKsIoctlBus; the buffer
    // is output only. A count up to 255 still fits the one-byte length field.
    BYTE input[kReadInputSize] = {BYTE(OddChannel() ? 0xC9 : 0xC3), 1, BYTE(count)};
    return Control(IOCTL_CARD_I2C_READ, input, sizeof(input), pBuffer, DWORD(count));
}

HRESULT CDeviceIoBus::WriteBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!pBuffer) return E_POINTER;
    // Two header bytes and at most 250 data bytes fit the input.
    if (count < 1 || count > kWriteMax) return E_INVALIDARG;
    // These are the read addresses with bit 0 clear. Every byte of pBuffer is data here, so a full
    // write uses 2 + 250 = 252 bytes, exactly the input size.
    BYTE input[kWriteInputSize] = {BYTE(OddChannel() ? 0xC8 : 0xC2), BYTE(count)};
    memcpy(input + 2, pBuffer, count);
    return Control(IOCTL_CARD_I2C_WRITE, input, sizeof(input), NULL, 0);
}

HRESULT CDeviceIoBus::GpioWrite(DWORD value, DWORD mask) {
    // The first byte names the channel's line, 4 for odd and 3 for even. Only the low byte of the
    // value travels and the mask is not sent, which is why SetResetLine can pass 0 for it.
    BYTE input[2] = {BYTE(OddChannel() ? 4 : 3), BYTE(value)};
    return Control(IOCTL_CARD_GPIO_WRITE, input, sizeof(input), NULL, 0);
}

HRESULT CDeviceIoBus::SetResetLine(BOOL bLevel) { return GpioWrite(bLevel ? 1 : 0, 0); }

// ---------------------------------------------------------------------------
// CKsIoctlBus

namespace {
// Property ids: one for the 120-byte byte command, one for the 328-byte block command.
const ULONG kPropByte = 4, kPropBlock = 2;
const ULONG kFlagSet = 2, kFlagGet = 1;
}  // namespace

CKsIoctlBus::CKsIoctlBus() : m_hObject(NULL) {}

// The handle is borrowed: it is not closed here and no reference to the filter is kept, so the
// filter must outlive the use of this bus. The owner must be non-null but is not otherwise used.
HRESULT CKsIoctlBus::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    if (!pCaptureFilter || !pOwner) return E_POINTER;
    CCriticalSectionLock lock(&m_csBus);
    m_hObject = NULL;
    // A filter without a kernel object leaves the bus without a handle: every
    // command fails, the attach still answers S_OK.
    IKsObject* pObject = NULL;
    if (SUCCEEDED(pCaptureFilter->QueryInterface(IID_IKsObject, reinterpret_cast<void**>(&pObject))) && pObject) {
        m_hObject = pObject->KsGetObjectHandle();
        // Both "no handle" values are folded into NULL, the only one Send tests for.
        if (m_hObject == INVALID_HANDLE_VALUE) m_hObject = NULL;
        pObject->Release();
    }
    return S_OK;
}

// Runs one command as two controls on the same buffer: SET hands over the command, GET fetches the
// reply. The header takes bytes 0-23 (set GUID, id at 16, flags at 20), so callers fill in from
// byte 24. The caller must hold m_csBus.
HRESULT CKsIoctlBus::Send(BYTE* pBuffer, ULONG cbBuffer, ULONG nId) {
    if (!m_hObject) return E_FAIL;
    ULONG flags = kFlagSet;
    memcpy(pBuffer, &KSPROPSETID_I2cBitCommand, sizeof(GUID));
    memcpy(pBuffer + 16, &nId, 4);
    memcpy(pBuffer + 20, &flags, 4);
    ULONG cbReturned = 0;
    CDeviceControlPort* pPort = CDeviceControlPort::Current();
    HRESULT hr = pPort->KsDeviceControl(m_hObject, IOCTL_KS_PROPERTY_CODE, pBuffer, cbBuffer, pBuffer, cbBuffer, &cbReturned);
    if (FAILED(hr)) return hr;
    // The header is written again in full because the SET used this buffer for its output too and
    // may have changed it.
    flags = kFlagGet;
    memcpy(pBuffer, &KSPROPSETID_I2cBitCommand, sizeof(GUID));
    memcpy(pBuffer + 16, &nId, 4);
    memcpy(pBuffer + 20, &flags, 4);
    hr = pPort->KsDeviceControl(m_hObject, IOCTL_KS_PROPERTY_CODE, pBuffer, cbBuffer, pBuffer, cbBuffer, &cbReturned);
    return FAILED(hr) ? hr : S_OK;
}

// With a null pByte, byte 50 goes out as zero and the reply is dropped, as for start, stop and
// acknowledge.
HRESULT CKsIoctlBus::ByteCommand(DWORD command, BYTE* pByte) {
    BYTE buffer[kByteCommandSize] = {};
    memcpy(buffer + 24, &command, 4);
    if (pByte) buffer[50] = *pByte;
    HRESULT hr = Send(buffer, sizeof(buffer), kPropByte);
    if (SUCCEEDED(hr) && pByte) *pByte = buffer[50];
    return hr;
}

HRESULT CKsIoctlBus::BlockCommand(BYTE* pBlock) { return Send(pBlock, kBlockCommandSize, kPropBlock); }

// The reply carries the mode at byte 28, while SetMode sends it at byte 36.
HRESULT CKsIoctlBus::GetMode(DWORD* pMode) {
    BYTE block[kBlockCommandSize] = {};
    DWORD command = kCmdGetMode;
    memcpy(block + 24, &command, 4);
    HRESULT hr = BlockCommand(block);
    if (SUCCEEDED(hr)) memcpy(pMode, block + 28, 4);
    return hr;
}

HRESULT CKsIoctlBus::SetMode(DWORD mode) {
    BYTE block[kBlockCommandSize] = {};
    DWORD command = kCmdSetMode;
    memcpy(block + 24, &command, 4);
    memcpy(block + 36, &mode, 4);
    return BlockCommand(block);
}

// Switching off sends nothing. Switching on sends one control command whose result is not passed
// on.
HRESULT CKsIoctlBus::Enable(BYTE bOn) {
    if (!bOn) return 0;
    CCriticalSectionLock lock(&m_csBus);
    BYTE data = 0;
    ByteCommand(kCmdControl, &data);
    return 0;
}

// Each step's failure ends the sequence; a started transaction is always
// closed with a stop condition so the bus is never left held.
#define STEP(expr)             \
    do {                       \
        hr = (expr);           \
        if (FAILED(hr)) {      \
            Stop();            \
            return hr;         \
        }                      \
    } while (0)

// Register read with a repeated start. For address 0x88 the bus carries start, 0x88, the
// sub-address, start again, 0x89, then the read and the stop. The caller's value is stored before
// the stop, so it may be set even when a failing stop makes the call fail.
HRESULT CKsIoctlBus::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    if (!pValue) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    CCriticalSectionLock lock(&m_csBus);
    HRESULT hr = Start();
    // A failed first start returns directly; STEP, with its closing stop, applies only from here
    // on.
    if (FAILED(hr)) return hr;
    STEP(WriteOne(address & 0xFE));
    STEP(WriteOne(BYTE(subAddress)));
    STEP(Start());
    STEP(WriteOne(address | 1));
    BYTE value = 0;
    STEP(ByteCommand(kCmdRead, &value));
    *pValue = value;
    return Stop();
}

HRESULT CKsIoctlBus::WriteByte(BYTE address, int subAddress, BYTE value) {
    if (subAddress < 0) return E_INVALIDARG;
    CCriticalSectionLock lock(&m_csBus);
    HRESULT hr = Start();
    if (FAILED(hr)) return hr;
    STEP(WriteOne(address & 0xFE));
    STEP(WriteOne(BYTE(subAddress)));
    STEP(WriteOne(value));
    return Stop();
}

// pBuffer[0] is the device address on entry and is overwritten by the first byte read, so it must
// be set anew before each call.
HRESULT CKsIoctlBus::ReadBytes(BYTE* pBuffer, int count) {
    if (!pBuffer) return E_POINTER;
    if (count < 1) return E_INVALIDARG;
    CCriticalSectionLock lock(&m_csBus);
    // Taken after the lock is held, so time spent waiting for another thread does not count
    // against the transfer.
    DWORD start = GetTickCount();
    HRESULT hr = Start();
    if (FAILED(hr)) return hr;
    STEP(WriteOne(pBuffer[0] | 1));
    for (int i = 0; i < count; ++i) {
        BYTE value = 0;
        STEP(ByteCommand(kCmdRead, &value));
        pBuffer[i] = value;
        STEP(ByteCommand(kCmdAck, NULL));
    }
    hr = Stop();
    if (FAILED(hr)) return hr;
    // A transfer slower than 200 ms a byte counts as failed.
    if (GetTickCount() - start > DWORD(count) * kMsPerByte) return E_FAIL;
    return S_OK;
}

HRESULT CKsIoctlBus::WriteBytes(BYTE* pBuffer, int count) {
    if (!pBuffer) return E_POINTER;
    // The first byte is the device address, sent as given, so at least one data byte must follow.
    if (count < 2) return E_INVALIDARG;
    CCriticalSectionLock lock(&m_csBus);
    HRESULT hr = Start();
    if (FAILED(hr)) return hr;
    for (int i = 0; i < count; ++i) STEP(WriteOne(pBuffer[i]));
    hr = Stop();
    return FAILED(hr) ? hr : S_OK;
}

#undef STEP

HRESULT CKsIoctlBus::SetControl(BYTE value) {
    CCriticalSectionLock lock(&m_csBus);
    BYTE block[kBlockCommandSize] = {};
    DWORD command = kCmdReadStatus;
    memcpy(block + 24, &command, 4);
    BlockCommand(block);
    return 0;
}

// Borrows mode 0 for the read and then puts the earlier mode back, even when the read fails. The
// word count goes at byte 40 and the data comes back at byte 72. The result is that of the read,
// not of the restore.
HRESULT CKsIoctlBus::GpioRead(DWORD* pValue) {
    if (!pValue) return E_POINTER;
    CCriticalSectionLock lock(&m_csBus);
    DWORD mode = 0;
    HRESULT hr = GetMode(&mode);
    if (FAILED(hr)) return hr;
    hr = SetMode(0);
    if (FAILED(hr)) return hr;
    BYTE block[kBlockCommandSize] = {};
    DWORD command = kCmdReadBlock, words = 1;
    memcpy(block + 24, &command, 4);
    memcpy(block + 40, &words, 4);
    hr = BlockCommand(block);
    if (SUCCEEDED(hr)) memcpy(pValue, block + 72, 4);
    SetMode(mode);
    return hr;
}

// Follows the same save, mode 0 and restore pattern as GpioRead, with the value at byte 72 and the
// mask beside it at 76. The lock spans all four commands, so no other transfer runs in the
// borrowed mode.
HRESULT CKsIoctlBus::GpioWrite(DWORD value, DWORD mask) {
    CCriticalSectionLock lock(&m_csBus);
    DWORD mode = 0;
    HRESULT hr = GetMode(&mode);
    if (FAILED(hr)) return hr;
    hr = SetMode(0);
    if (FAILED(hr)) return hr;
    BYTE block[kBlockCommandSize] = {};
    DWORD command = kCmdWriteBlock, one = 1;
    memcpy(block + 24, &command, 4);
    memcpy(block + 48, &one, 4);
    memcpy(block + 52, &one, 4);
    memcpy(block + 72, &value, 4);
    memcpy(block + 76, &mask, 4);
    hr = BlockCommand(block);
    SetMode(mode);
    return hr;
}
