// USB 28xx bridge sticks: the bridge filter's private interface, found by
// the friendly name of its video-input device, and the bus built on it.
#pragma once

#include "BusAccess.h"

struct IUsbBridgeProperty;

class CUsbBridgeAccess {
public:
    CUsbBridgeAccess();
    virtual ~CUsbBridgeAccess();

    // Finds the video-input device whose friendly name begins with pszName
    // (else the first of the built-in names that is present) and keeps its
    // private interface. Null when none was found or it lacks the interface.
    IUsbBridgeProperty* Open(LPCSTR pszName);
    // Keeps the private interface of a filter already at hand.
    IUsbBridgeProperty* OpenFilter(IUnknown* pFilter);
    void Close();
    BOOL IsOpen() const { return m_pBridge != NULL; }
    HRESULT LastResult() const { return m_hrLast; }

    // HRESULT forms: the failing or last step's result; without an interface
    // HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE) and nothing is sent.
    HRESULT RegisterReadHr(BYTE reg, BYTE count, BYTE* pBuffer);
    HRESULT RegisterWriteHr(BYTE reg, BYTE count, const BYTE* pData);
    HRESULT I2cReadHr(BYTE device, BYTE count, BYTE* pBuffer);
    HRESULT I2cWriteHr(BYTE device, BYTE count, const BYTE* pData);
    HRESULT I2cReadSubHr(BYTE device, BYTE sub, BYTE count, BYTE* pBuffer);
    HRESULT I2cWriteSubHr(BYTE device, BYTE sub, BYTE count, const BYTE* pData);
    HRESULT GpioReadHr(BYTE* pValue) { return RegisterReadHr(kGpioReadRegister, 1, pValue); }
    HRESULT GpioWriteHr(const BYTE* pValue) { return RegisterWriteHr(kGpioWriteRegister, 1, pValue); }

    // TRUE/FALSE forms: keep the result as the last result.
    BOOL RegisterRead(BYTE reg, BYTE count, BYTE* pBuffer) { return Keep(RegisterReadHr(reg, count, pBuffer)); }
    BOOL RegisterWrite(BYTE reg, BYTE count, const BYTE* pData) { return Keep(RegisterWriteHr(reg, count, pData)); }
    BOOL I2cRead(BYTE device, BYTE count, BYTE* pBuffer) { return Keep(I2cReadHr(device, count, pBuffer)); }
    BOOL I2cWrite(BYTE device, BYTE count, const BYTE* pData) { return Keep(I2cWriteHr(device, count, pData)); }
    BOOL I2cReadSub(BYTE device, BYTE sub, BYTE count, BYTE* pBuffer) { return Keep(I2cReadSubHr(device, sub, count, pBuffer)); }
    BOOL I2cWriteSub(BYTE device, BYTE sub, BYTE count, const BYTE* pData) { return Keep(I2cWriteSubHr(device, sub, count, pData)); }
    BOOL GpioRead(BYTE* pValue) { return Keep(GpioReadHr(pValue)); }
    BOOL GpioWrite(const BYTE* pValue) { return Keep(GpioWriteHr(pValue)); }

    enum : BYTE { kGpioWriteRegister = 8, kGpioReadRegister = 9 };
    static const char* const kBuiltInNames[12];

protected:
    // Address word, then the data; the address word goes back to 0 when
    // either step is refused.
    HRESULT Transfer(ULONG addressId, DWORD addressWord, ULONG dataId, BOOL bGet, BYTE* pData);
    BOOL Keep(HRESULT hr) { m_hrLast = hr; return SUCCEEDED(hr); }

    IUsbBridgeProperty* m_pBridge;
    HRESULT m_hrLast;
};

// First video-input device whose friendly name begins with pszName, bound
// to its filter (one reference for the caller), or null.
IUnknown* FindVideoInputDevice(LPCSTR pszName);

class CUsbBridgeBus : public CBusAccess {
public:
    CUsbBridgeBus();
    ~CUsbBridgeBus() override;

    // pOwner is the device's friendly name (LPCSTR); the filter is not used.
    // S_OK for a name whether or not its device is present (then the bus
    // stays closed and every transfer fails); S_FALSE without a name. An open
    // bus stays open on its device (the name is used by the next opening).
    HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) override;
    // Opens (on) or closes the bridge access; S_OK either way.
    HRESULT Enable(BYTE bOn) override;
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE value) override { return Enable(value); }
    HRESULT GpioRead(DWORD* pValue) override;
    HRESULT GpioWrite(DWORD value, DWORD mask) override;

    BOOL IsOpen() const { return m_bOpen; }

protected:
    BOOL OpenAccess();
    void CloseAccess();

    CUsbBridgeAccess m_access;
    char* m_pszName;
    BOOL m_bOpen;
};
