// Buses over the card drivers' kernel-streaming property set (I2C registers,
// raw I2C blocks, GPIO, bridge registers, notification): the three variants
// of the first family, the variant serialised across processes by
// "GPIO_LOCK", the variant of the second property set, and the bus of a
// device without one.
#pragma once

#include "BusAccess.h"
#include "NamedMutex.h"

struct IKsPropertySet;

// Request helpers shared by the property-set buses. Each request is one
// block passed as instance (N bytes) and as data (N + 24 bytes); the fields
// start at byte 24.
class CKsPropertyBusBase : public CBusAccess {
public:
    enum { kRawBlockMax = 256 };

    explicit CKsPropertyBusBase(const GUID& set);
    ~CKsPropertyBusBase() override;

    HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) override;

protected:
    void ReleaseBinding();
    HRESULT Request(ULONG nId, BOOL bGet, BYTE* pBlock, ULONG nInstance);

    HRESULT SendEnable(BYTE bOn);
    HRESULT SendRegisterRead(BYTE address, int subAddress, BYTE* pValue);
    HRESULT SendRegisterWrite(BYTE address, int subAddress, BYTE value);
    HRESULT SendRawBlock(BOOL bGet, BYTE* pBuffer, int count);
    HRESULT SendControl(BYTE value);
    HRESULT SendGpio(BOOL bGet, DWORD mask, DWORD* pValue);
    HRESULT SendBridge(BOOL bGet, DWORD reg, DWORD* pValue);
    HRESULT SendValue(ULONG nId, DWORD value);
    HRESULT SendNotifyStop();
    HRESULT SendDeviceIds(WORD* pFirst, WORD* pSecond);

    IKsPropertySet* m_pPropertySet;
    GUID m_guidSet;
};

// First family, fullest form.
class CKsPropertyBusA : public CKsPropertyBusBase {
public:
    enum : DWORD { kGpioModeRegister = 0x1B0, kGpioDataRegister = 0x1B4, kGpioIdleMode = 0x80003000,
                   kResetLineBit = 0x00040000 };

    CKsPropertyBusA();

    HRESULT Enable(BYTE bOn) override;
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE value) override;
    HRESULT GpioRead(DWORD* pValue) override;
    HRESULT GpioWrite(DWORD value, DWORD mask) override;
    HRESULT GpioWriteDelayed(DWORD value, DWORD mask, DWORD delayMs) override;
    HRESULT SetNotifyEvent(HANDLE hEvent) override;
    HRESULT EnableNotify(DWORD value) override;
    HRESULT DisableNotify() override;
    HRESULT SetNotifyOption(DWORD value) override;
    HRESULT SetResetLine(BOOL bLevel) override;
    HRESULT WriteBridgeRegister(DWORD reg, DWORD value) override { return E_FAIL; }
    HRESULT ReadBridgeRegister(DWORD reg, BYTE* pValue) override;
    HRESULT SetAuxResetLine(BOOL bLevel) override { return 0; }

protected:
    // The GPIO write sequence; waits delayMs before the final mode write.
    HRESULT GpioWriteSequence(DWORD value, DWORD mask, DWORD delayMs);
    HRESULT ResetLineSequence(BOOL bLevel);
};

// First family with a fixed 120 ms settling time on GPIO writes and no
// notification or reset line.
class CKsPropertyBusB : public CKsPropertyBusA {
public:
    enum { kGpioSettleMs = 120 };

    HRESULT GpioWrite(DWORD value, DWORD mask) override;
    HRESULT GpioWriteDelayed(DWORD value, DWORD mask, DWORD delayMs) override { return GpioWrite(value, mask); }
    HRESULT SetNotifyEvent(HANDLE hEvent) override { return 0; }
    HRESULT EnableNotify(DWORD value) override { return 0; }
    HRESULT DisableNotify() override { return 0; }
    HRESULT SetNotifyOption(DWORD value) override { return 0; }
    HRESULT SetResetLine(BOOL bLevel) override { return 0; }
};

// B with the reset line of A.
class CKsPropertyBusC : public CKsPropertyBusB {
public:
    HRESULT SetResetLine(BOOL bLevel) override;
};

// Same property set; every request under the cross-process mutex "GPIO_LOCK".
class CLockedKsPropertyBus : public CKsPropertyBusBase {
public:
    enum { kGpioSettleMs = 100 };
    enum : DWORD { kGpioReadMask = 0x0FFFFFFF };

    CLockedKsPropertyBus();
    ~CLockedKsPropertyBus() override;

    HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) override;
    HRESULT Enable(BYTE bOn) override;
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE value) override;
    HRESULT GpioRead(DWORD* pValue) override;
    HRESULT GpioWrite(DWORD value, DWORD mask) override;
    virtual HRESULT GetDeviceIds(WORD* pFirst, WORD* pSecond);

protected:
    CNamedMutex m_mutexGpio;
};

// Second property set, same layout; no named mutex, the critical section
// only around GPIO.
class CAltKsPropertyBus : public CKsPropertyBusBase {
public:
    enum { kGpioSettleMs = 100 };

    CAltKsPropertyBus();

    HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) override;
    HRESULT Enable(BYTE bOn) override;
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE value) override;
    HRESULT GpioRead(DWORD* pValue) override;
    HRESULT GpioWrite(DWORD value, DWORD mask) override;
    virtual HRESULT GetDeviceIds(WORD* pFirst, WORD* pSecond);
};

// A capture device without a bus: keeps one opaque value, implements nothing.
class CNullBus : public CBusAccess {
public:
    CNullBus() : m_pValue(NULL) {}
    ~CNullBus() override { m_pValue = NULL; }

    HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) override;
    HRESULT Enable(BYTE bOn) override { return E_NOTIMPL; }
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override { return E_NOTIMPL; }
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override { return E_NOTIMPL; }
    HRESULT ReadBytes(BYTE* pBuffer, int count) override { return E_NOTIMPL; }
    HRESULT WriteBytes(BYTE* pBuffer, int count) override { return E_NOTIMPL; }
    HRESULT SetControl(BYTE value) override { return E_NOTIMPL; }
    HRESULT GpioRead(DWORD* pValue) override { return E_NOTIMPL; }
    HRESULT GpioWrite(DWORD value, DWORD mask) override { return E_NOTIMPL; }
    HRESULT SetResetLine(BOOL bLevel) override { return E_NOTIMPL; }
    HRESULT WriteBridgeRegister(DWORD reg, DWORD value) override { return E_NOTIMPL; }
    HRESULT ReadBridgeRegister(DWORD reg, BYTE* pValue) override { return E_NOTIMPL; }

private:
    void* m_pValue;
};
