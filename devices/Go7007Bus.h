// CGo7007Bus: the bus of the GO7007 capture device, over the I2C interface
// of its capture filter. Register transfers take an 8- or 16-bit
// sub-address; the GPIO operations do nothing (the chip has none for us).
#pragma once

#include "BusAccess.h"
#include "contracts/Go7007Interfaces.h"

class CGo7007Bus : public CBusAccess {
public:
    CGo7007Bus();
    ~CGo7007Bus() override;

    HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) override;
    HRESULT Enable(BYTE bOn) override { return 0; }
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    // Reads one byte from the device at pBuffer[0] into pBuffer[0] whatever
    // the count: the interface has no multi-byte read.
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE value) override { return 0; }
    HRESULT GpioRead(DWORD* pValue) override { return 0; }
    HRESULT GpioWrite(DWORD value, DWORD mask) override { return 0; }

    // Register transfers with the caller's width and flags; the write sends
    // the header {address, sub-address} and then the value.
    HRESULT ReadByteEx(BYTE address, DWORD width, int subAddress, BYTE* pValue, DWORD flags);
    HRESULT WriteByteEx(BYTE address, DWORD width, int subAddress, BYTE value, DWORD flags);

    // Sub-address width of a register: 16 when any of bits 8-15 is set.
    static DWORD WidthOf(int subAddress) { return (subAddress & 0xFF00) ? 16 : 8; }

private:
    IGo7007I2c* m_pI2c;  // one reference
};
