// CBusAccess: the I2C and GPIO access of one capture chip. One implementation
// per driver transport; the capture wrapper that creates one owns it, the
// tuner it hands it to only uses it.
#pragma once

#include <windows.h>

class CBusAccess {
public:
    CBusAccess() { InitializeCriticalSection(&m_csBus); }
    virtual ~CBusAccess() { DeleteCriticalSection(&m_csBus); }

    virtual HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) = 0;
    virtual HRESULT Enable(BYTE bOn) = 0;
    virtual HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) = 0;
    virtual HRESULT WriteByte(BYTE address, int subAddress, BYTE value) = 0;
    // Raw transfers: buffer[0] holds the device address.
    virtual HRESULT ReadBytes(BYTE* pBuffer, int count) = 0;
    virtual HRESULT WriteBytes(BYTE* pBuffer, int count) = 0;
    virtual HRESULT SetControl(BYTE value) = 0;
    virtual HRESULT GpioRead(DWORD* pValue) = 0;
    virtual HRESULT GpioWrite(DWORD value, DWORD mask) = 0;
    virtual HRESULT GpioWriteDelayed(DWORD value, DWORD mask, DWORD delayMs) { return GpioWrite(value, mask); }
    virtual HRESULT SetNotifyEvent(HANDLE hEvent) { return 0; }
    virtual HRESULT EnableNotify(DWORD value) { return 0; }
    virtual HRESULT DisableNotify() { return 0; }
    virtual HRESULT SetNotifyOption(DWORD value) { return 0; }
    virtual HRESULT SetResetLine(BOOL bLevel) { return 0; }
    virtual HRESULT WriteBridgeRegister(DWORD reg, DWORD value) { return E_FAIL; }
    virtual HRESULT ReadBridgeRegister(DWORD reg, BYTE* pValue) { return E_FAIL; }
    virtual HRESULT SetAuxResetLine(BOOL bLevel) { return 0; }

protected:
    CRITICAL_SECTION m_csBus;

private:
    CBusAccess(const CBusAccess&) = delete;
    CBusAccess& operator=(const CBusAccess&) = delete;
};
