// Buses of the USB capture devices that take raw USB vendor control requests
// through one kernel-streaming property: the transfer, the requests, the
// request object and the three bus variants.
#pragma once

#include "BusAccess.h"

struct IKsPropertySet;

namespace usbvendor {

enum { kPayloadMax = 18, kReplyArea = 20, kSetupSize = 8 };
enum : BYTE { kTypeOut = 0x40, kTypeIn = 0xC0 };
enum : BYTE { kRequestI2c = 0x10, kRequestI2cByte = 0x09, kRequestEeprom = 0x0E, kRequestRegister = 0x07,
              kRequestGpio = 0x03 };

// Fills the 8-byte setup packet at the start of pPayload.
void FillSetup(BYTE* pPayload, BYTE type, BYTE request, WORD value, WORD index, WORD length);

// One request: set property 0 with the payload, get the reply back into
// pPayload. *pLength is the payload length on entry and the reply's length
// on return; the reply never fills more than `capacity` bytes.
HRESULT Transfer(IKsPropertySet* pSet, BYTE* pPayload, int* pLength, int capacity);

// (port, bit) of GPIO pins 0 to 7; false for other pins.
bool PinToPortBit(DWORD pin, BYTE* pPort, BYTE* pBit);

}  // namespace usbvendor

// The request object of bus C: its own interface pointer and the requests.
class CUsbVendorRequest {
public:
    CUsbVendorRequest();
    virtual ~CUsbVendorRequest();

    HRESULT Open(IUnknown* pFilter);
    void Close();
    BOOL IsOpen() const { return m_pPropertySet != NULL; }

    HRESULT Transfer(BYTE* pPayload, int* pLength, int capacity);
    HRESULT I2cRead(BYTE address, BYTE subAddress, BYTE* pData, int count);
    HRESULT I2cWrite(BYTE address, BYTE subAddress, const BYTE* pData, int count);
    HRESULT I2cReadByte(BYTE address, BYTE* pValue);
    HRESULT EepromRead(BYTE address, BYTE subAddress, BYTE* pValue);
    HRESULT EepromWrite(BYTE address, BYTE subAddress, BYTE value);
    HRESULT RegisterRead(BYTE reg, BYTE* pValue);
    HRESULT RegisterWrite(BYTE reg, BYTE value);
    HRESULT PinWrite(DWORD pin, BOOL bLevel);
    HRESULT PinRead(DWORD pin, BOOL* pLevel);

private:
    IKsPropertySet* m_pPropertySet;
};

// Bus A (TridVid devices).
class CUsbVendorBusA : public CBusAccess {
public:
    CUsbVendorBusA();
    ~CUsbVendorBusA() override;

    HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) override;
    HRESULT Enable(BYTE bOn) override { return 0; }
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE value) override { return E_NOTIMPL; }
    HRESULT GpioRead(DWORD* pValue) override { return E_NOTIMPL; }
    HRESULT GpioWrite(DWORD value, DWORD mask) override;
    HRESULT SetResetLine(BOOL bLevel) override;
    HRESULT WriteBridgeRegister(DWORD reg, DWORD value) override;
    HRESULT ReadBridgeRegister(DWORD reg, BYTE* pValue) override;

    HRESULT ReadI2cByte(BYTE address, int subAddress, BYTE* pValue) { return ReadByte(address, subAddress, pValue); }

protected:
    HRESULT I2cWrite(BYTE address, BYTE subAddress, const BYTE* pData, int count);
    HRESULT PinWrite(DWORD pin, BOOL bLevel);

    IKsPropertySet* m_pPropertySet;
};

// Bus B (Trident devices).
class CUsbVendorBusB : public CUsbVendorBusA {
public:
    enum { kChunk = 8, kChunkGapMs = 2 };

    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetResetLine(BOOL bLevel) override { return PinWrite(1, bLevel); }
    HRESULT SetAuxResetLine(BOOL bLevel) override { return PinWrite(0, bLevel); }

    HRESULT ReadVendorRegister(BYTE a, BYTE b, BYTE* pValue);
    HRESULT WriteVendorRegister(BYTE a, BYTE b, BYTE value);
};

// Bus C (Drabel and Lisomar boxes), over a CUsbVendorRequest.
class CUsbVendorBusC : public CBusAccess {
public:
    CUsbVendorBusC() : m_bEepromForm(0) {}

    HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) override;
    HRESULT Enable(BYTE bOn) override { return 0; }
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE value) override { return 0; }
    HRESULT GpioRead(DWORD* pValue) override;
    HRESULT GpioWrite(DWORD value, DWORD mask) override;
    HRESULT SetResetLine(BOOL bLevel) override;
    HRESULT WriteBridgeRegister(DWORD reg, DWORD value) override;
    HRESULT ReadBridgeRegister(DWORD reg, BYTE* pValue) override;

    BYTE EepromFormFlag() const { return m_bEepromForm; }

protected:
    // 1 when the EEPROM form of the device ignores its sub-address.
    BYTE ProbeEeprom();
    BOOL UseEepromForm(BYTE address) const { return !m_bEepromForm && (address & 0xA0); }

    CUsbVendorRequest m_request;
    BYTE m_bEepromForm;
};
