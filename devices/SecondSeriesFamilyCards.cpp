/*
 * Defines the cards that build on a card family, mostly by setting names, offsets and limits that
 * the family's code then works with. These values are assigned before the base Init is called or
 * in Configure. The functions that talk to hardware go through m_pBus, which OpenHardwareAccess
 * provides, and they fail without it.
 */
#include "SecondSeriesFamilyCards.h"

#include <string.h>

#include <new>

#include "UsbBridgeBus.h"

// The classes listed with KAV_NOTHING have no members of their own to set up here.
KAV_CAPTURE_CARD_DEFINITION(CKaitongCaptureWrapper, CGpioRemoteCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CBoser630TvCaptureWrapper, CGpioRemoteCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CReWellRV5200TvCaptureWrapper, CGpioRemoteCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CPcEntertainmentTvCardCaptureWrapper, CGpioRemoteCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CUsb2881VideoWrapper, CUsb28xxCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CRavenskCaptureCardWrapper, CIoBoardBCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(C2388xVideoCaptureWrapper, CIoBoardBCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CMorvikVideoCaptureWrapper, CMorvikFamilyCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CCalbrexVideoCaptureWrapper, CMorvikFamilyCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(C713x4TvCardCaptureWrapper, CPhTvTuneCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(C713xDTvCardCaptureWrapper, CPhTvTuneCaptureWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CKaitongCrossbarWrapper, CGpioRemoteCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CBoser630TvCrossbarWrapper, CGpioRemoteCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CReWellRV5200TvCrossbarWrapper, CGpioRemoteCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CPcEntertainmentTvCardCrossbarWrapper, CGpioRemoteCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CRavenskCrossbarWrapper, CConexant2388xCrossbarBase, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(C2388xCrossbarWrapper, CConexant2388xCrossbarBase, KAV_NOTHING)
// The 2881 box's driver answers to the 2800's tuner name only on some
// systems; the decoder is then found through the box's own video device.
KAV_CROSSBAR_CARD_DEFINITION(CUsb2881CrossbarWrapper, CUsb28xxCrossbarWrapper,
                           (SetMap(1, 2, 3, 4, 5, 6), m_pszVideoDeviceName = "USB 2881 Video"))

KAV_CROSSBAR_CARD_DEFINITION(C713xTvCardTvAudioProteusWrapper, CTvAudioWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(C713x3TvCardTvAudioProteusWrapper, CTvAudioWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CWendrelAudioDecoderWrapper, CTvAudioWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CTridentUsbTvAudioWrapper, CTvAudioWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CTridentQuilletTvAudioWrapper, CTvAudioWrapper, KAV_NOTHING)

// ---------------------------------------------------------------------------
// The 2881 box and the variant-B cards

void CUsb2881VideoWrapper::Configure() { m_strCompanionName = "USB 2881 TVTuner"; }

// Replaces any earlier bus. The result is stored in m_pBus before it is checked, so a failed
// allocation leaves NULL there and not the deleted pointer. The local pointer keeps the bridge's
// own type for Attach.
HRESULT CUsb2881VideoWrapper::OpenHardwareAccess() {
    delete m_pBus;
    CUsbBridgeBus* pBus = new (std::nothrow) CUsbBridgeBus;
    m_pBus = pBus;
    if (!pBus) return E_OUTOFMEMORY;
    m_nHardwareType = 8;
    // A static array is writable and outlives the call. The bridge is located by this video device
    // name, so no filter is passed.
    static char s_szDevice[] = "USB 2881 Video";
    return pBus->Attach(NULL, s_szDevice);
}

void CRavenskCaptureCardWrapper::Configure() {
    m_strCompanionName = "Ravensk Tuner";
    m_nKeyHoldLimit = 500;
}

void C2388xVideoCaptureWrapper::Configure() {
    m_strCompanionName = "2388x Tuner";
    m_nKeyHoldLimit = 500;
}

// ---------------------------------------------------------------------------
// Variant-A cards with the "PhTVTune" tuner filter

BOOL CPhTvTuneCaptureWrapper::Init() {
    m_strCompanionName = "PhTVTune";
    // If the filter part fails, the capture part is not started.
    if (!CFilterWrapper::Init()) return FALSE;
    return CCaptureWrapper::Init();
}

BOOL CMorvikFamilyCaptureWrapper::Init() {
    // Set before the shared Init, which adds the tuner name and runs the base parts.
    m_byEepromVendorOffset = 0xA0;
    m_byEepromModelOffset = 0xA1;
    return CPhTvTuneCaptureWrapper::Init();
}

// Drives GPIO bits 12 to 14 (mask 0x7000) and writes no others. Disabling sets all three; enabling
// input 0, 1 or 2 sets bit 12 alone; enabling any other input clears all three. If the read gives
// 0x5234, clearing leaves 0x0234, so enabling input 1 writes 0x1234 and disabling writes 0x7234.
HRESULT CMorvikFamilyCaptureWrapper::SetAudioInput(int nInput, BOOL bEnable) {
    if (!m_pBus) return E_FAIL;
    // Blocks the calling thread for 300 ms before the lines are read and changed; without a bus
    // the call returns at once.
    Sleep(300);
    // The three lines follow the input alone: a refused read still writes them.
    DWORD value = 0;
    m_pBus->GpioRead(&value);
    value &= ~0x7000u;
    if (!bEnable)
        value |= 0x7000;
    else if (nInput >= 0 && nInput <= 2)
        value |= 0x1000;
    return m_pBus->GpioWrite(value, 0x7000);
}

HRESULT C713x4TvCardCaptureWrapper::OpenHardwareAccess() { return OpenPropertyBusA(21); }

HRESULT C713xDTvCardCaptureWrapper::OpenHardwareAccess() { return OpenPropertyBusA(20); }

// Reads a count and then one register per digit: a count of 3 reads 0x21, 0x22 and 0x23. pCount
// must be valid and is written only on success. A read that fails midway leaves pszText partly
// filled and without its terminating zero, so the text must not be used after FALSE.
BOOL C713xDTvCardCaptureWrapper::ReadDeviceDigits(char* pszText, DWORD* pCount) {
    if (!m_pBus || !pszText) return FALSE;
    BYTE count = 0;
    // Only S_OK is accepted; any other success code ends the read too. The count is one byte, so
    // at most 255 digits and the zero are written.
    if (m_pBus->ReadByte(kDigitChip, kDigitCount, &count) != S_OK || count == 0) return FALSE;
    for (int i = 0; i < count; ++i) {
        BYTE digit = 0;
        if (m_pBus->ReadByte(kDigitChip, kFirstDigit + i, &digit) != S_OK) return FALSE;
        // The register holds the digit's value, not its character: 7 becomes '7'. Only values 0 to
        // 9 give decimal digits.
        pszText[i] = char('0' + digit);
    }
    pszText[count] = 0;
    *pCount = count;
    return TRUE;
}
