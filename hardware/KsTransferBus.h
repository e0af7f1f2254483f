// Bus of the CX23418 cards: I2C transfer blocks written and read as two
// properties, and 32-bit chip registers (GPIO among them).
#pragma once

#include "BusAccess.h"

struct IKsPropertySet;

class CKsTransferBus : public CBusAccess {
public:
    enum { kBlockSize = 19, kBlockData = 16, kChunkData = 15, kChunkGapMs = 2, kResetPulseMs = 20 };
    enum : DWORD { kGpioLevelsLow = 0xC7008100, kGpioLevelsHigh = 0xC7008104, kGpioEnableLow = 0xC7008108,
                   kGpioEnableHigh = 0xC700810C };

    CKsTransferBus();
    ~CKsTransferBus() override;

    HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) override;
    HRESULT Enable(BYTE bOn) override;
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE value) override { return Enable(value); }
    HRESULT GpioRead(DWORD* pValue) override;
    HRESULT GpioWrite(DWORD value, DWORD mask) override;
    HRESULT SetResetLine(BOOL bLevel) override;
    HRESULT WriteBridgeRegister(DWORD reg, DWORD value) override { return E_NOTIMPL; }
    HRESULT ReadBridgeRegister(DWORD reg, BYTE* pValue) override { return E_NOTIMPL; }

    HRESULT RegisterRead(DWORD reg, DWORD* pValue);
    HRESULT RegisterWrite(DWORD reg, DWORD value);

protected:
    static BYTE ModeOf(BYTE address) { return (address & 0xA0) == 0xA0 ? 1 : 2; }
    // One property request after checking the driver supports it that way.
    HRESULT Request(ULONG nId, BOOL bGet, BYTE* pBuffer, ULONG cbBuffer);
    HRESULT SpecialRead(BYTE sub, BYTE* pValue);

    IKsPropertySet* m_pPropertySet;
};
