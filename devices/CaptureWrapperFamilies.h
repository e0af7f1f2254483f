// Families of capture cards that share behaviour beyond the capture wrapper
// base: the IO board (a microcontroller on the GPIO lines that holds a word
// and reads the remote control; variants A and B), the GPIO remote, the USB
// 28xx bridge boxes with their crossbar, and three small wrapper bases.
// Family classes leave Configure and Init to the card classes.
#pragma once

#include "CaptureWrapper.h"
#include "CrossbarWrapper.h"

// Constructors of a card class, declared in the class.
#define KAV_CARD_CONSTRUCTORS(cls)                             \
    cls(CFilterGraphWrapper* pOwner, const GUID* pClsid);      \
    cls(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)

// Pass-through constructors of a family class.
#define KAV_FAMILY_CONSTRUCTORS(cls, base)                                                               \
    cls(CFilterGraphWrapper* pOwner, const GUID* pClsid) : base(pOwner, pClsid) {}                      \
    cls(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)         \
        : base(pOwner, pCategory, pszName, bExclude) {}

// ---------------------------------------------------------------------------
// IO board. A byte travels on data lines with a status code on bits 9-11;
// bit 15 strobes, bit 11 is the board's acknowledge.
class CIoBoardCaptureWrapper : public CCaptureWrapper {
public:
    enum : DWORD { kStatusLines = 0xE00, kAckLine = 0x800, kIdle = 0x8600 };

    ~CIoBoardCaptureWrapper() override { StopWorkerThreads(); }
    BOOL GpioStrobeWrite(DWORD value, DWORD mask, DWORD dwDelayMs) override;
    BOOL WaitGpioStrobe(DWORD* pValue) override;
    BOOL IoReadWord(WORD* pWord) override;
    BOOL IoWriteWord(WORD word) override;
    BOOL IoProbe(BOOL bAlternate) override;
    BOOL ReadRemoteKey(BYTE* pKey) override;

    virtual DWORD Encode(BYTE b) const = 0;
    virtual BYTE Decode(DWORD lines) const = 0;

    // The strobe write without a bus succeeds (the 713x_IO card).
    BOOL m_bStrobeWithoutBus;

protected:
    CIoBoardCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
        : CCaptureWrapper(pOwner, pClsid), m_bStrobeWithoutBus(FALSE) {}
    CIoBoardCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)
        : CCaptureWrapper(pOwner, pCategory, pszName, bExclude), m_bStrobeWithoutBus(FALSE) {}

    virtual DWORD CommandMask() const = 0;
    virtual DWORD ProbeReplyMask() const = 0;
    // How long a key may be held on the lines (ms).
    virtual DWORD KeyHoldLimit() const { return 1000; }
    // One command byte with its status, and the board's reply.
    BOOL Exchange(BYTE command, DWORD* pReply);
    BOOL WriteWordOnce(WORD word);
    BOOL ProbeOnce(BOOL bAlternate);
};

// Variant A: data on bits 19-23 and 25-27; hardware access through the
// first property-bus variant on the capture filter.
class CIoBoardACaptureWrapper : public CIoBoardCaptureWrapper {
public:
    DWORD Encode(BYTE b) const override { return ((DWORD(b & 0xE0) << 1) | (b & 0x1F)) << 19; }
    BYTE Decode(DWORD lines) const override {
        return BYTE(((lines >> 19) & 0x1F) | (((lines >> 25) & 0x7) << 5));
    }
    HRESULT OpenHardwareAccess() override;

protected:
    KAV_FAMILY_CONSTRUCTORS(CIoBoardACaptureWrapper, CIoBoardCaptureWrapper)
    // The first property-bus variant on the capture filter, enabled, as
    // hardware of the given type (2 for the family).
    HRESULT OpenPropertyBusA(int nHardwareType);
    DWORD CommandMask() const override { return 0xEF88600; }
    DWORD ProbeReplyMask() const override { return 0xEF80600; }
};

// Variant A with the driver's event notification (713x_IO).
class CIoBoardEventCaptureWrapper : public CIoBoardACaptureWrapper {
public:
    BOOL SetNotifyOption(DWORD value) override;
    BOOL SetEventCallback(NotifyCallback pCallback) override;
    BOOL StartEventNotify(DWORD value) override;
    BOOL ReleaseEventThread() override;

protected:
    KAV_FAMILY_CONSTRUCTORS(CIoBoardEventCaptureWrapper, CIoBoardACaptureWrapper)
    // Re-opens the hardware access when it is not the property bus; on
    // failure the hardware is released.
    BOOL EnsureEventBus();
};

// Variant B: data on bits 16-23; the bus is a CConexant2388xBus on the
// card's tuner filter (the companion), and the board exchanges run under
// the remote-control mutex.
class CIoBoardBCaptureWrapper : public CIoBoardCaptureWrapper {
public:
    DWORD Encode(BYTE b) const override { return DWORD(b) << 16; }
    BYTE Decode(DWORD lines) const override { return BYTE(lines >> 16); }
    HRESULT OpenHardwareAccess() override;
    // The mutex not obtained within its wait: FALSE, nothing sent.
    BOOL IoWriteWord(WORD word) override;
    BOOL IoProbe(BOOL bAlternate) override;
    // Under the mutex (E_FAIL without it); written with mask 0x7000.
    HRESULT SetAudioInput(int nInput, BOOL bEnable) override;

    // Key hold limit of the cards that have one (ms, 0: the standard 1000).
    int m_nKeyHoldLimit;

protected:
    CIoBoardBCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
        : CIoBoardCaptureWrapper(pOwner, pClsid), m_nKeyHoldLimit(0) {}
    CIoBoardBCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)
        : CIoBoardCaptureWrapper(pOwner, pCategory, pszName, bExclude), m_nKeyHoldLimit(0) {}
    DWORD CommandMask() const override { return 0xFF8600; }
    DWORD ProbeReplyMask() const override { return 0xFF0C00; }
    DWORD KeyHoldLimit() const override { return m_nKeyHoldLimit > 0 ? DWORD(m_nKeyHoldLimit) : 1000; }
};

// Opens a bus on the card's tuner filter (TV-tuner category, name
// m_strCompanionName) as hardware type 3. The bus is deleted on failure.
HRESULT OpenCompanionBus(CCaptureWrapper* pWrapper, CBusAccess* pBus);

// ---------------------------------------------------------------------------
// GPIO remote: the base's key lines, and the tuner found at one of the
// write addresses 0xC0-0xC8.
class CGpioRemoteCaptureWrapper : public CCaptureWrapper {
public:
    ~CGpioRemoteCaptureWrapper() override { StopWorkerThreads(); }
    void Configure() override { m_nRemotePeriod = 140; }
    BOOL ReadRemoteKey(BYTE* pKey) override;
    BOOL ProbeTunerAddress(CTunerBase* pTuner) override;

protected:
    KAV_FAMILY_CONSTRUCTORS(CGpioRemoteCaptureWrapper, CCaptureWrapper)
};

class CGpioRemoteCrossbarWrapper : public CCrossbarWrapper {
protected:
    KAV_FAMILY_CONSTRUCTORS(CGpioRemoteCrossbarWrapper, CCrossbarWrapper)
};

// ---------------------------------------------------------------------------
// USB 28xx bridge boxes: the bridge's private interface found by the
// device name in m_strCompanionName; remote keys and the tuner code from
// the microcontroller at 0xBB; the box tuner.
class CUsb28xxCaptureWrapper : public CCaptureWrapper {
public:
    ~CUsb28xxCaptureWrapper() override { StopWorkerThreads(); }
    HRESULT OpenHardwareAccess() override;
    HRESULT SetAudioInput(int nInput, BOOL bEnable) override;
    BOOL ReadRemoteKey(BYTE* pKey) override;
    HRESULT ReadTunerInfoFromEeprom(int* pVendor, int* pModel) override;
    void ApplyEepromDefaults() override;
    BOOL CreateTunerForModel() override;
    BOOL SetTunerModel(int nModel) override;

    enum : BYTE { kRemoteAddress = 0xBB, kKeyWaiting = 0x30, kKeyCode = 0x31, kTunerCode = 0x32 };
    // Model of a tuner code of register 0x32 (0: from the EEPROM).
    static int ModelOfTunerCode(BYTE code);

    int m_bTunerFromEeprom;

protected:
    CUsb28xxCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
        : CCaptureWrapper(pOwner, pClsid), m_bTunerFromEeprom(0) {
        SetUsbDefaults();
    }
    CUsb28xxCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)
        : CCaptureWrapper(pOwner, pCategory, pszName, bExclude), m_bTunerFromEeprom(0) {
        SetUsbDefaults();
    }
    void SetUsbDefaults() {
        m_byEepromVendorOffset = 0xC0;
        m_byEepromModelOffset = 0xC1;
    }
    // The key of the microcontroller; with bAcknowledge the waiting flag is
    // cleared before the key is read.
    BOOL ReadControllerKey(BYTE* pKey, BOOL bAcknowledge);
};

// The box's crossbar: audio through the crossbar, video through the box's
// video decoder (register 2 of the decoder at 0x4A/0x4B).
class CUsb28xxCrossbarWrapper : public CCrossbarWrapper {
public:
    BOOL RouteVideo(int nSource) override;
    void SetPinMap() override { SetMap(0, 1, 2, 4, 5, 6); }

    enum : BYTE { kDecoderRead = 0x4B, kDecoderWrite = 0x4A, kDecoderMode = 2 };
    // Decoder mode of a video source (tuner 2, composite 0, S-Video 9).
    static BYTE DecoderMode(int nSource);
    // Sets the decoder's input through the bridge found by the access name
    // (or, when no device has that name, by the box's own video name).
    BOOL RouteDecoder(int nSource);

    const char* m_pszAccessName;     // the name the box's driver answers to
    const char* m_pszVideoDeviceName;  // the box's video-input device

protected:
    CUsb28xxCrossbarWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
        : CCrossbarWrapper(pOwner, pClsid), m_pszAccessName("USB 2800 TVTuner"), m_pszVideoDeviceName("USB 2800 Video") {
        SetMap(0, 1, 2, 4, 5, 6);
    }
    CUsb28xxCrossbarWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)
        : CCrossbarWrapper(pOwner, pCategory, pszName, bExclude),
          m_pszAccessName("USB 2800 TVTuner"),
          m_pszVideoDeviceName("USB 2800 Video") {
        SetMap(0, 1, 2, 4, 5, 6);
    }
};

// ---------------------------------------------------------------------------
// Small bases

// A capture device without hardware access: video standards only.
class CBasicCaptureWrapper : public CFilterWrapper {
public:
    virtual HRESULT GetVideoStandards(long* pCurrent, long* pAvailable);
    virtual HRESULT SetVideoStandard(long standard);

protected:
    KAV_FAMILY_CONSTRUCTORS(CBasicCaptureWrapper, CFilterWrapper)
};

// A video compressor whose state can be set (IAMVfwCompressDialogs).
class CVideoCompressorWrapper : public CFilterWrapper {
public:
    CVideoCompressorWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
        : CFilterWrapper(pOwner, pClsid), m_pCompressDialogs(NULL) {}
    CVideoCompressorWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)
        : CFilterWrapper(pOwner, pCategory, pszName, bExclude), m_pCompressDialogs(NULL) {}
    ~CVideoCompressorWrapper() override;

    BOOL Init() override;
    // TRUE only when the codec answers S_OK.
    BOOL SetCodecState(void* pState, int nSize);

    IAMVfwCompressDialogs* m_pCompressDialogs;
};

// A TV-audio filter (IAMTVAudio).
class CTvAudioWrapper : public CFilterWrapper {
public:
    CTvAudioWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid) : CFilterWrapper(pOwner, pClsid), m_pTvAudio(NULL) {}
    CTvAudioWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)
        : CFilterWrapper(pOwner, pCategory, pszName, bExclude), m_pTvAudio(NULL) {}
    ~CTvAudioWrapper() override;

    BOOL Init() override;

    IAMTVAudio* m_pTvAudio;
};
