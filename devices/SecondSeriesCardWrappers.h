// Capture, crossbar and TV-audio wrappers of the second series of cards
// that need no card family: the plain cards, the encoder boxes (PlenarBox,
// Halmor) and the crossbars with a fixed or pin-count map.
#pragma once

#include "CaptureWrapper.h"
#include "CardClassDefinitions.h"
#include "CrossbarWrapper.h"

KAV_PLAIN_CARD_CLASS(CTvAvCaptureWrapper, CCaptureWrapper);
KAV_PLAIN_CARD_CLASS(CTftvCaptureWrapper, CCaptureWrapper);

// The USB MPEG-2 encoder box: I2C through the encoder property of its
// capture filter, the EEPROM at 0xA2, keys from the controller at 7-bit 0x5D.
class CPlenarBoxWrapper : public CCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CPlenarBoxWrapper);
    ~CPlenarBoxWrapper() override;

    void Configure() override;
    BOOL Init() override;
    HRESULT OpenHardwareAccess() override;
    HRESULT SetAudioInput(int, BOOL) override { return E_NOTIMPL; }
    BOOL ReadRemoteKey(BYTE* pKey) override;

    enum : DWORD { kRemoteAddress7 = 0x5D };
    // The key of the box's controller, read through the encoder property.
    static BOOL ReadEncoderBoxKey(IUnknown* pFilter, BYTE* pKey);

    IKsPropertySet* m_pKsPropertySet;  // one reference
};

// The USB DV-input box with MPEG output: the encoder-box bus with its own
// tuner filter name and the tuner bytes at 0xA0/0xA1 of the EEPROM at 0xA2.
class CHalmorDeviceWrapper : public CCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CHalmorDeviceWrapper);
    ~CHalmorDeviceWrapper() override { StopRemoteKeyThread(); }
    BOOL Init() override;
    HRESULT OpenHardwareAccess() override;
    BOOL ReadRemoteKey(BYTE* pKey) override;
};

// ---------------------------------------------------------------------------
// Crossbars

// Crossbars with a fixed map (video inputs of sources 0-2, audio inputs of
// sources 0-2).
#define KAV_MAPPED_CROSSBAR_CLASS(cls, v0, v1, v2, a0, a1, a2)             \
    class cls : public CCrossbarWrapper {                                 \
    public:                                                               \
        KAV_CARD_CONSTRUCTORS(cls);                                       \
        void SetPinMap() override { SetMap(v0, v1, v2, a0, a1, a2); }    \
    }

KAV_CROSSBAR_CLASS(CTvAvCaptureCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CLASS(CTftvCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CLASS(CWendrelCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CLASS(CMorvikCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CLASS(CCalbrexCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CLASS(CHalmorCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CLASS(C713xDTvCardCrossbarWrapper, CCrossbarWrapper);
KAV_CROSSBAR_CLASS(C713x4TvCardCrossbarWrapper, CCrossbarWrapper);
KAV_MAPPED_CROSSBAR_CLASS(CTridVidCrossbarWrapper, 0, 1, 2, 4, 5, 6);
KAV_MAPPED_CROSSBAR_CLASS(CTridentUsbCrossbarWrapper, 0, 1, 2, 4, 5, 6);
KAV_MAPPED_CROSSBAR_CLASS(CDrabelCrossbarWrapper, 0, 1, 2, 4, 5, 6);
KAV_MAPPED_CROSSBAR_CLASS(CLisomarCrossbarWrapper, 0, 1, 2, 4, 5, 6);
KAV_MAPPED_CROSSBAR_CLASS(CTridentQuilletCrossbarWrapper, 0, 1, 2, 4, 5, 6);
KAV_MAPPED_CROSSBAR_CLASS(CConexantRaptorCrossbarWrapper, 0, 1, 2, 5, 6, 7);

// PlenarBox: the map depends on how many pins the driver's crossbar has.
class CPlenarBoxCrossbarWrapper : public CCrossbarWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CPlenarBoxCrossbarWrapper);
    void SetPinMap() override;
};

// BlackBird: the map depends on how many pins the driver's crossbar has.
class CBlackBirdCrossbarWrapper : public CCrossbarWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CBlackBirdCrossbarWrapper);
    void SetPinMap() override;
};

