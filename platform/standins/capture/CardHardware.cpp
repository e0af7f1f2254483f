/*
 * Fits the simulated card with what its family adds: tuner bytes in the EEPROM, the tuner's bus
 * address, a remote receiver, driver property sets and a video decoder. CardHardwareOf looks the
 * family up by capture name, and the CCardExtras constructor applies the result to the card. The
 * extras object owns the devices it creates while the card's bus and filter get bare pointers to
 * them, so the card must still exist when the extras are destroyed.
 */
#include "CardHardware.h"

#include <cstring>

namespace {

// Each row gives maker offset, model offset, tuner address, remote and decoder flag, in the order
// of the CardHardware fields. Families without a row get the fallback in CardHardwareOf.
const struct {
    LPCWSTR pszCapture;
    CardHardware hardware;
} c_cards[] = {
    {L"713x TV Card Capture", {0x20, 0x21, 0xC0, CardHardware::kGpioLines, FALSE}},
    {L"713x_Genius TV Card Capture", {0x20, 0x21, 0xC0, CardHardware::kGpioLines, FALSE}},
    {L"713x_IO TV Card Capture", {0x20, 0x21, 0xC0, CardHardware::kIoBoardA, FALSE}},
    {L"713x_3 TV Card Capture", {0x20, 0x21, 0xC0, CardHardware::kIoBoardA, FALSE}},
    {L"713x_PIP TV Card Capture", {0x20, 0x21, 0xC0, CardHardware::kIoBoardA, FALSE}},
    {L"Conexant 2388x Video Capture", {0x20, 0x21, 0xC0, CardHardware::kGpioLines, FALSE}},
    {L"Conexant 2388x_1 Video Capture", {0x20, 0x21, 0xC0, CardHardware::kIoBoardB, FALSE}},
    {L"Conexant 2388x_3 Video Capture", {0x20, 0x21, 0xC0, CardHardware::kIoBoardB, FALSE}},
    {L"Orvanta Selmora Capture", {0x20, 0x21, 0xC4, CardHardware::kGpioLines, FALSE}},
    {L"USB 2800 Video", {0xC0, 0xC1, 0xC6, CardHardware::kController, TRUE}},
    {L"Orvanta Pellan Video", {0xC0, 0xC1, 0xC6, CardHardware::kController, TRUE}},
    {L"USB 2820 Video", {0xC0, 0xC1, 0xC6, CardHardware::kController, TRUE}},
    {L"USB 2821 Video", {0xC0, 0xC1, 0xC6, CardHardware::kController, TRUE}},
};

}  // namespace

const GUID KAV_PROPSETID_RaptorEncoder = {0xcfa8c7e7, 0x5ff7, 0x40d3, {0x9b, 0x37, 0xc4, 0x5c, 0xbc, 0xc9, 0xbd, 0x53}};
const GUID KAV_PROPSETID_Raptor3DComb = {0xacbfd244, 0x0962, 0x4fbc, {0xb8, 0x55, 0x2f, 0x2b, 0xd8, 0x0d, 0x50, 0x83}};

DWORD CSimSettingsSet::Support(ULONG id) const {
    return id <= m_ulLastId ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET : 0;
}

// An id that was never written fails with "not found" rather than reading as zero, which lets
// EncoderSetting tell the two apart. A buffer that is too small is refused whole; nothing is
// copied in part.
HRESULT CSimSettingsSet::Get(ULONG id, BYTE*, ULONG, BYTE* pData, ULONG cbData, ULONG* pcbReturned) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    auto it = m_values.find(id);
    if (it == m_values.end()) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    if (!pData || cbData < it->second.size()) return E_INVALIDARG;
    memcpy(pData, it->second.data(), it->second.size());
    if (pcbReturned) *pcbReturned = ULONG(it->second.size());
    return S_OK;
}

HRESULT CSimSettingsSet::Set(ULONG id, BYTE*, ULONG, BYTE* pData, ULONG cbData) {
    // The limit of 64 bytes matches the buffer in EncoderSetting, so a stored value always fits
    // there. Raise both together.
    if (!pData || cbData == 0 || cbData > 64) return E_INVALIDARG;
    std::lock_guard<simhw::CLock> guard(m_lock);
    // Replaces the old bytes entirely, so a shorter write also shortens what a later read returns.
    m_values[id].assign(pData, pData + cbData);
    return S_OK;
}

CardHardware CardHardwareOf(const CaptureFamily* pFamily) {
    for (const auto& card : c_cards)
        if (pFamily && lstrcmpW(card.pszCapture, pFamily->pszCapture) == 0) return card.hardware;
    // Other cards: the tuner bytes where most wrappers look first, no extras.
    CardHardware other = {0x20, 0x21, 0xC0, CardHardware::kNone, FALSE};
    return other;
}

CCardExtras::CCardExtras(const CaptureFamily* pFamily, simhw::CSimCard& card, simhw::CSimI2cDevice* pTuner)
    : m_card(card), m_byTunerAddress(0) {
    CardHardware hardware = CardHardwareOf(pFamily);
    // The EEPROM names a PLL tuner of the default model at the family's offsets.
    simhw::CardProfile profile;
    profile.vendorOffset = hardware.vendorOffset;
    profile.modelOffset = hardware.modelOffset;
    profile.vendorLetter = 'T';
    profile.tunerModel = 4;
    card.ApplyProfile(profile);
    // Moves the tuner from 0xC0 to the family's own address, for example 0xC4 for the Selmora card
    // or 0xC6 for "USB 2800 Video". Without a tuner, or when the address is 0xC0 already,
    // m_byTunerAddress stays 0 and the destructor leaves the bus address alone.
    if (pTuner && hardware.tunerAddress != 0xC0) {
        m_byTunerAddress = hardware.tunerAddress;
        card.Bus().DetachDevice(0xC0);
        card.Bus().AttachDevice(hardware.tunerAddress, pTuner);
    }
    switch (hardware.remote) {
    case CardHardware::kGpioLines: card.AttachGpioKeyLines(); break;
    case CardHardware::kIoBoardA: card.AttachIoBoard(simhw::CSimGpioIoBoard::kVariantA); break;
    case CardHardware::kIoBoardB: card.AttachIoBoard(simhw::CSimGpioIoBoard::kVariantB); break;
    // kNone and kController both end here: no receiver is attached for them at this point.
    default: break;
    }
    if (IsRaptorCard(pFamily)) {
        // The encoder's settings (ids 0 to 13) and the decoder's 3D comb filter.
        m_pEncoderSettings.reset(new CSimSettingsSet(KAV_PROPSETID_RaptorEncoder, 13));
        m_pCombSwitch.reset(new CSimSettingsSet(KAV_PROPSETID_Raptor3DComb, 0));
        card.Filter()->AddHandler(m_pEncoderSettings.get());
        card.Filter()->AddHandler(m_pCombSwitch.get());
    }
    if (hardware.bUsbDecoder) {
        // Register 2 holds the input mode in its low four bits.
        m_pDecoder.reset(new simhw::CSimRegisterDevice("video decoder"));
        // The low four bits of 0x42 are 2, so the decoder starts in input mode 2.
        m_pDecoder->SetRegister(2, 0x42);
        card.Bus().AttachDevice(0x4A, m_pDecoder.get());
    }
}

// pValue must be valid, and it is left untouched when the result is FALSE.
BOOL CCardExtras::EncoderSetting(ULONG id, DWORD* pValue) {
    BYTE abData[64] = {};
    ULONG cb = 0;
    if (!m_pEncoderSettings || FAILED(m_pEncoderSettings->Get(id, NULL, 0, abData, sizeof(abData), &cb))) return FALSE;
    *pValue = 0;
    // Builds the word from the lowest byte up: 10 27 00 00 gives 0x2710, or 10000. A value shorter
    // than four bytes leaves the upper bits zero, and bytes after the fourth are ignored.
    for (ULONG i = 0; i < cb && i < 4; ++i) *pValue |= DWORD(abData[i]) << (8 * i);
    return TRUE;
}

CCardExtras::~CCardExtras() {
    // Must happen here, before the members are destroyed, because the bus was given the bare
    // pointer held by m_pDecoder.
    if (m_pDecoder) m_card.Bus().DetachDevice(0x4A);
    if (m_byTunerAddress) m_card.Bus().DetachDevice(m_byTunerAddress);
}
