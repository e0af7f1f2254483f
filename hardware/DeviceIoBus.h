// Buses that reach the hardware through I/O controls: the device-I/O bus
// (buffered controls on a device interface found with SetupAPI) and the
// IOCTL bus (bit-level I2C commands sent to the capture filter's kernel
// object with IOCTL_KS_PROPERTY). Both go through CDeviceControlPort.
#pragma once

#include "BusAccess.h"

class CDeviceIoBus : public CBusAccess {
public:
    enum { kReadInputSize = 253, kWriteInputSize = 252, kWriteMax = 250, kReadMax = 255 };

    CDeviceIoBus();
    ~CDeviceIoBus() override;

    // pOwner carries the device index (0-255; bit 0 the channel, the rest
    // the position among the present interfaces); a larger index is ignored.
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

    int DeviceIndex() const { return m_nIndex; }
    BOOL IsOpen() const { return m_hDevice != INVALID_HANDLE_VALUE; }

protected:
    BOOL OddChannel() const { return (m_nIndex & 1) != 0; }
    HRESULT Control(DWORD code, void* pIn, DWORD cbIn, void* pOut, DWORD cbOut);
    void CloseDevice();

    HANDLE m_hDevice;
    int m_nIndex;
};

class CKsIoctlBus : public CBusAccess {
public:
    enum : DWORD {
        kCmdStart = 0x1100000B, kCmdStop = 0x1100000C, kCmdRead = 0x1100000D, kCmdWrite = 0x1100000E,
        kCmdAck = 0x11000010, kCmdControl = 0x11000018, kCmdSetMode = 2, kCmdGetMode = 0x10000002,
        kCmdWriteBlock = 10, kCmdReadBlock = 0x1000000A, kCmdReadStatus = 0x1000000C
    };
    enum { kByteCommandSize = 120, kBlockCommandSize = 328, kMsPerByte = 200 };

    CKsIoctlBus();

    HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) override;
    HRESULT Enable(BYTE bOn) override;
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE value) override;
    HRESULT GpioRead(DWORD* pValue) override;
    HRESULT GpioWrite(DWORD value, DWORD mask) override;

protected:
    // One byte command (SET, then GET); pByte is sent at 50 and receives the reply.
    HRESULT ByteCommand(DWORD command, BYTE* pByte);
    // One block command; pBlock is the 328-byte request, filled from byte 24.
    HRESULT BlockCommand(BYTE* pBlock);
    HRESULT Send(BYTE* pBuffer, ULONG cbBuffer, ULONG nId);
    HRESULT Start() { return ByteCommand(kCmdStart, NULL); }
    HRESULT Stop() { return ByteCommand(kCmdStop, NULL); }
    HRESULT WriteOne(BYTE value) { return ByteCommand(kCmdWrite, &value); }
    HRESULT GetMode(DWORD* pMode);
    HRESULT SetMode(DWORD mode);

    HANDLE m_hObject;
};
