// Wrappers of the capture cards of the first series, one class per filter of
// a card (capture and crossbar), each made by its row of the filter
// registry: the 713x TV cards, the Conexant 2388x cards, the Selmora card,
// the USB 28xx boxes and the Pellan box, and the "USB EMP Audio Device".
#pragma once

#include "CaptureWrapperFamilies.h"

// Shows the message box of a card initialisation that found the hardware
// taken ("Initfilter lock failed").
extern int (*g_pfnCardMessageBox)(HWND hWnd, LPCSTR pszText, LPCSTR pszCaption, UINT uType);

// ---------------------------------------------------------------- 713x cards

class C713xTvCardCaptureWrapper : public CCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(C713xTvCardCaptureWrapper);
};

class C713xIoTvCardCaptureWrapper : public CIoBoardEventCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(C713xIoTvCardCaptureWrapper);
};

class C713x3TvCardCaptureWrapper : public CIoBoardACaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(C713x3TvCardCaptureWrapper);
};

class C713xPipTvCardCaptureWrapper : public CIoBoardACaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(C713xPipTvCardCaptureWrapper);
    // Takes the remote-control mutex with a message box when it is held.
    BOOL Init() override;
    // Idle pattern (pins & 0x7000) | 0x8600 on mask 0xF600; the audio lines
    // 12-14 keep their state.
    BOOL GpioStrobeWrite(DWORD value, DWORD mask, DWORD dwDelayMs) override;
};

class C713xGeniusTvCardCaptureWrapper : public CCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(C713xGeniusTvCardCaptureWrapper);
    void Configure() override { m_nRemotePeriod = 140; }
};

// ---------------------------------------------------------------- Conexant 2388x

class CConexant2388xVideoCaptureWrapper : public CCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CConexant2388xVideoCaptureWrapper);
    void Configure() override { m_strCompanionName = "Conexant 2388x Tuner"; }
    HRESULT OpenHardwareAccess() override;
    HRESULT SetAudioInput(int nInput, BOOL bEnable) override { return SwitchAudioGpio(nInput, bEnable, 0x7000); }
};

class CConexant2388x1VideoCaptureWrapper : public CIoBoardBCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CConexant2388x1VideoCaptureWrapper);
    void Configure() override { m_strCompanionName = "Conexant 2388x_1 Tuner"; }
};

class CConexant2388x3VideoCaptureWrapper : public CIoBoardBCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CConexant2388x3VideoCaptureWrapper);
    void Configure() override {
        m_strCompanionName = "Conexant 2388x_3 Tuner";
        m_nKeyHoldLimit = 500;
    }
};

// ---------------------------------------------------------------- Selmora, USB boxes

class CSelmoraCaptureWrapper : public CGpioRemoteCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CSelmoraCaptureWrapper);
};

class CUsb2800VideoWrapper : public CUsb28xxCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CUsb2800VideoWrapper);
    void Configure() override { m_strCompanionName = "USB 2800 Video"; }
};

class CPellanVideoWrapper : public CUsb28xxCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CPellanVideoWrapper);
    ~CPellanVideoWrapper() override { StopWorkerThreads(); }
    void Configure() override { m_strCompanionName = "Orvanta Pellan Video"; }
    // Clears the controller's key flag before reading the key.
    BOOL ReadRemoteKey(BYTE* pKey) override { return ReadControllerKey(pKey, TRUE); }
};

class CUsb2820VideoWrapper : public CUsb28xxCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CUsb2820VideoWrapper);
    void Configure() override { m_strCompanionName = "USB 2820 Video"; }
};

class CUsb2821VideoWrapper : public CUsb28xxCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CUsb2821VideoWrapper);
    void Configure() override { m_strCompanionName = "USB 2821 Video"; }
};

// ---------------------------------------------------------------- crossbars

#define KAV_CROSSBAR_CARD(cls, base)     \
    class cls : public base {            \
    public:                              \
        KAV_CARD_CONSTRUCTORS(cls);      \
    }

KAV_CROSSBAR_CARD(C713xTvCardCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CARD(C713xIoTvCardCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CARD(C713x3TvCardCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CARD(C713xPipTvCardCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CARD(C713xGeniusTvCardCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CARD(CSelmoraCrossbarWrapper, CGpioRemoteCrossbarWrapper);

// The 2388x crossbars: video inputs 1, 2, 0; audio inputs 4, 5, 6.
class CConexant2388xCrossbarBase : public CCrossbarWrapper {
public:
    void SetPinMap() override { SetMap(1, 2, 0, 4, 5, 6); }

protected:
    KAV_FAMILY_CONSTRUCTORS(CConexant2388xCrossbarBase, CCrossbarWrapper)
};

KAV_CROSSBAR_CARD(CConexant2388xCrossbarWrapper, CConexant2388xCrossbarBase);
KAV_CROSSBAR_CARD(CConexant2388x1CrossbarWrapper, CConexant2388xCrossbarBase);
KAV_CROSSBAR_CARD(CConexant2388x3CrossbarWrapper, CConexant2388xCrossbarBase);

KAV_CROSSBAR_CARD(CUsb2800CrossbarWrapper, CUsb28xxCrossbarWrapper);
KAV_CROSSBAR_CARD(CPellanCrossbarWrapper, CUsb28xxCrossbarWrapper);
KAV_CROSSBAR_CARD(CUsb2821CrossbarWrapper, CUsb28xxCrossbarWrapper);

// Video inputs 1, 2, 3 on the crossbar, then the box decoder.
class CUsb2820CrossbarWrapper : public CUsb28xxCrossbarWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CUsb2820CrossbarWrapper);
    void SetPinMap() override { SetMap(1, 2, 3, 4, 5, 6); }
    BOOL RouteVideo(int nSource) override;
};

// ---------------------------------------------------------------- audio

// The control object of "USB EMP Audio Device".
// {EAD744C9-6FF4-45D9-A111-4A235F616D2E}
static const CLSID CLSID_EmpAudioControl = {0xEAD744C9, 0x6FF4, 0x45D9, {0xA1, 0x11, 0x4A, 0x23, 0x5F, 0x61, 0x6D, 0x2E}};
// {AA63F0E8-BB2C-47DF-A7DA-2511C7C812A0}
static const IID IID_IEmpAudioControl = {0xAA63F0E8, 0xBB2C, 0x47DF, {0xA7, 0xDA, 0x25, 0x11, 0xC7, 0xC8, 0x12, 0xA0}};

// Its interface: the system calls the fifth method only, with 1.
struct IEmpAudioControl : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Method1(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method2(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method3(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method4(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Enable(ULONG value) = 0;
};

class CUsbEmpAudioDeviceWrapper : public CFilterWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CUsbEmpAudioDeviceWrapper);
    ~CUsbEmpAudioDeviceWrapper() override;
    // Root Init, then the control object enables the device.
    BOOL Init() override;

    IEmpAudioControl* m_pEmpControl;
};
