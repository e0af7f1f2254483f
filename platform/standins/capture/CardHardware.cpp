#include "CardHardware.h"

namespace {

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
    if (pTuner && hardware.tunerAddress != 0xC0) {
        m_byTunerAddress = hardware.tunerAddress;
        card.Bus().DetachDevice(0xC0);
        card.Bus().AttachDevice(hardware.tunerAddress, pTuner);
    }
    switch (hardware.remote) {
    case CardHardware::kGpioLines: card.AttachGpioKeyLines(); break;
    case CardHardware::kIoBoardA: card.AttachIoBoard(simhw::CSimGpioIoBoard::kVariantA); break;
    case CardHardware::kIoBoardB: card.AttachIoBoard(simhw::CSimGpioIoBoard::kVariantB); break;
    default: break;
    }
    if (hardware.bUsbDecoder) {
        // Register 2 holds the input mode in its low four bits.
        m_pDecoder.reset(new simhw::CSimRegisterDevice("video decoder"));
        m_pDecoder->SetRegister(2, 0x42);
        card.Bus().AttachDevice(0x4A, m_pDecoder.get());
    }
}

CCardExtras::~CCardExtras() {
    if (m_pDecoder) m_card.Bus().DetachDevice(0x4A);
    if (m_byTunerAddress) m_card.Bus().DetachDevice(m_byTunerAddress);
}
