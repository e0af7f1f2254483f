// Capture, crossbar and TV-audio wrappers of the second series of cards
// that build on a card family: the GPIO-remote cards, the 2881 box, the
// IO-board cards of both variants, the 713x_4 / 713x_D cards, the USB camera
// and the TV-audio filters.
#pragma once

#include "CaptureCardWrappers.h"
#include "CaptureWrapperFamilies.h"
#include "CardClassDefinitions.h"

// A camera without hardware access: the root's Init only.
class CUsbCamCaptureWrapper : public CBasicCaptureWrapper {
public:
    CUsbCamCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid) : CBasicCaptureWrapper(pOwner, pClsid) {}
    CUsbCamCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)
        : CBasicCaptureWrapper(pOwner, pCategory, pszName, bExclude) {}
};

KAV_PLAIN_CARD_CLASS(CKaitongCaptureWrapper, CGpioRemoteCaptureWrapper);
KAV_PLAIN_CARD_CLASS(CBoser630TvCaptureWrapper, CGpioRemoteCaptureWrapper);
KAV_PLAIN_CARD_CLASS(CReWellRV5200TvCaptureWrapper, CGpioRemoteCaptureWrapper);

// Keeps the 100 ms remote period of the base.
class CPcEntertainmentTvCardCaptureWrapper : public CGpioRemoteCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CPcEntertainmentTvCardCaptureWrapper);
    void Configure() override {}
};

// The 2881 box: the USB bridge found by its own video name, hardware type 8.
class CUsb2881VideoWrapper : public CUsb28xxCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CUsb2881VideoWrapper);
    void Configure() override;
    HRESULT OpenHardwareAccess() override;
};

// IO-board cards of variant B whose keys may be held at most 500 ms.
class CRavenskCaptureCardWrapper : public CIoBoardBCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CRavenskCaptureCardWrapper);
    void Configure() override;
};

class C2388xVideoCaptureWrapper : public CIoBoardBCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(C2388xVideoCaptureWrapper);
    void Configure() override;
};

// IO-board cards of variant A whose driver names its tuner "PhTVTune".
class CPhTvTuneCaptureWrapper : public CIoBoardACaptureWrapper {
public:
    // Companion name, then the root's Init, then the base's Init.
    BOOL Init() override;

protected:
    KAV_FAMILY_CONSTRUCTORS(CPhTvTuneCaptureWrapper, CIoBoardACaptureWrapper)
};

// Morvik and Calbrex: the tuner bytes at 0xA0/0xA1 of the EEPROM, and one
// audio line (bit 12) for every input.
class CMorvikFamilyCaptureWrapper : public CPhTvTuneCaptureWrapper {
public:
    BOOL Init() override;
    HRESULT SetAudioInput(int nInput, BOOL bEnable) override;

protected:
    KAV_FAMILY_CONSTRUCTORS(CMorvikFamilyCaptureWrapper, CPhTvTuneCaptureWrapper)
};

KAV_PLAIN_CARD_CLASS(CMorvikVideoCaptureWrapper, CMorvikFamilyCaptureWrapper);
KAV_PLAIN_CARD_CLASS(CCalbrexVideoCaptureWrapper, CMorvikFamilyCaptureWrapper);

// 713x_4: variant A with hardware type 21.
class C713x4TvCardCaptureWrapper : public CPhTvTuneCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(C713x4TvCardCaptureWrapper);
    HRESULT OpenHardwareAccess() override;
};

// 713x_D: variant A's strobe only (no board words, no remote control),
// hardware type 20, and the device digits of the chip at 0x72.
class C713xDTvCardCaptureWrapper : public CPhTvTuneCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(C713xDTvCardCaptureWrapper);
    HRESULT OpenHardwareAccess() override;
    BOOL IoWriteWord(WORD word) override { return CCaptureWrapper::IoWriteWord(word); }
    BOOL IoReadWord(WORD* pWord) override { return CCaptureWrapper::IoReadWord(pWord); }
    BOOL IoProbe(BOOL bAlternate) override { return CCaptureWrapper::IoProbe(bAlternate); }
    BOOL ReadRemoteKey(BYTE*) override { return FALSE; }
    // pszText receives the digits and a terminating zero: the caller's
    // buffer holds the device's count plus one (256 bytes always do); the
    // count goes to *pCount. FALSE when a read fails or the count is 0.
    BOOL ReadDeviceDigits(char* pszText, DWORD* pCount) override;

    enum : BYTE { kDigitChip = 0x72, kDigitCount = 0x20, kFirstDigit = 0x21 };
};

// ---------------------------------------------------------------------------
// Crossbars and TV audio

KAV_CROSSBAR_CLASS(CKaitongCrossbarWrapper, CGpioRemoteCrossbarWrapper);
KAV_CROSSBAR_CLASS(CBoser630TvCrossbarWrapper, CGpioRemoteCrossbarWrapper);
KAV_CROSSBAR_CLASS(CReWellRV5200TvCrossbarWrapper, CGpioRemoteCrossbarWrapper);
KAV_CROSSBAR_CLASS(CPcEntertainmentTvCardCrossbarWrapper, CGpioRemoteCrossbarWrapper);
KAV_CROSSBAR_CLASS(CRavenskCrossbarWrapper, CConexant2388xCrossbarBase);
KAV_CROSSBAR_CLASS(C2388xCrossbarWrapper, CConexant2388xCrossbarBase);

// The 2881 box: video inputs 1, 2, 3; the video input is set in the box's
// decoder.
class CUsb2881CrossbarWrapper : public CUsb28xxCrossbarWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CUsb2881CrossbarWrapper);
    void SetPinMap() override { SetMap(1, 2, 3, 4, 5, 6); }
};

// ---------------------------------------------------------------------------
// TV audio

KAV_CROSSBAR_CLASS(C713xTvCardTvAudioProteusWrapper, CTvAudioWrapper);
KAV_CROSSBAR_CLASS(C713x3TvCardTvAudioProteusWrapper, CTvAudioWrapper);
KAV_CROSSBAR_CLASS(CWendrelAudioDecoderWrapper, CTvAudioWrapper);
KAV_CROSSBAR_CLASS(CTridentUsbTvAudioWrapper, CTvAudioWrapper);
KAV_CROSSBAR_CLASS(CTridentQuilletTvAudioWrapper, CTvAudioWrapper);
