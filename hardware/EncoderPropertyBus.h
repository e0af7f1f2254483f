// The USB encoder boxes: I2C through property 20 of the encoder filter's
// property set, the buses built on it, and the encoder settings record with
// the function that sends it before a recording.
#pragma once

#include "BusAccess.h"

// 7-bit device address, command and sub-address (or first value) in the
// 9-byte instance of property 20; TRUE only when the request returned S_OK.
// Each first checks that the driver supports property 20 that way.
BOOL EncoderI2cGet(IUnknown* pFilter, DWORD address7, BYTE command, DWORD sub, DWORD* pValue);
BOOL EncoderI2cSet(IUnknown* pFilter, DWORD address7, BYTE command, DWORD sub, DWORD value);

// PlenarBox.
class CEncoderPropertyBus : public CBusAccess {
public:
    enum : BYTE { kCmdReadAlt = 1, kCmdWrite = 2, kCmdRead = 3, kCmdWordWrite = 10, kCmdByteRead = 0x21,
                  kCmdHighByteRead = 0x38 };

    CEncoderPropertyBus();
    ~CEncoderPropertyBus() override;

    HRESULT Attach(IUnknown* pCaptureFilter, void* pOwner) override;
    HRESULT Enable(BYTE bOn) override;
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE value) override { return E_NOTIMPL; }
    HRESULT GpioRead(DWORD* pValue) override { return E_NOTIMPL; }
    HRESULT GpioWrite(DWORD value, DWORD mask) override { return E_NOTIMPL; }

protected:
    IUnknown* m_pFilter;
    CRITICAL_SECTION m_csI2c;   // one I2C request at a time
};

// Halmor box.
class CEncoderPropertyBusB : public CEncoderPropertyBus {
public:
    enum { kChunkMax = 7 };

    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetResetLine(BOOL bLevel) override;

    // The command and the two packed fields of one chunk of k data bytes.
    static BYTE ChunkCommand(int k);
    static void PackChunk(const BYTE* pChunk, int k, DWORD* pSubField, DWORD* pValueField);
};

struct EncoderSettings {
    BYTE StreamType;
    BYTE ResolutionMode;
    BYTE VideoEncode;
    WORD RateValue;
    DWORD RateLimit;
    DWORD RateExtra1;
    DWORD RateExtra2;
    WORD GOPSIZE;
    WORD GopSpacing;
    BYTE Reserved1;
    BYTE AudioRate;
    BYTE AudioDataRate;
    BYTE AudioPut;
    BYTE AudioCrc;
    DWORD CloseGop;
    DWORD Reserved2;
};

// Sets the encoder properties the driver supports, in their fixed order.
// FALSE only without IKsPropertySet: what the encoder answers to each set is
// not looked at.
BOOL SendEncoderSettings(const EncoderSettings& settings, IUnknown* pFilter, BOOL bShortForm);
