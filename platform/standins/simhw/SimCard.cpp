/*
 * Assembles one simulated card: its devices go onto the I2C bus, then the property sets and the
 * USB bridge are built over that bus and handed to the filter, so they share the same device
 * state. The filter only borrows these objects from the card, which is why teardown detaches them
 * first.
 */
#include "SimCard.h"

#include "transports/SimCardBusSet.h"
#include "transports/SimEncoderSet.h"
#include "transports/SimTransferSet.h"
#include "transports/SimUsbBridge.h"
#include "transports/SimUsbVendorSet.h"
#include "contracts/CardBusDriver.h"

namespace simhw {

CSimCard::CSimCard(const CardProfile& profile) : m_pFilter(CSimCaptureFilter::Create()) {
    m_bus.AttachDevice(profile.eepromAddress, &m_eeprom);
    m_bus.AttachDevice(0xBA, &m_remote);
    m_bus.AttachDevice(0x72, &m_digits);
    ApplyProfile(profile);
    m_pCardBusSet.reset(new CSimCardBusSet(KSPROPSETID_CardBus, m_bus, m_bridge));
    m_pAltCardBusSet.reset(new CSimCardBusSet(KSPROPSETID_AltCardBus, m_bus, m_bridge));
    m_pFilter->AddHandler(m_pCardBusSet.get());
    m_pFilter->AddHandler(m_pAltCardBusSet.get());
    m_pVendorSet.reset(new CSimUsbVendorSet(m_bus));
    m_pFilter->AddHandler(m_pVendorSet.get());
    m_pUsbBridge.reset(new CSimUsbBridge(m_bus));
    m_pTransferSet.reset(new CSimTransferSet(m_bus));
    m_pFilter->AddHandler(m_pTransferSet.get());
    m_pEncoderSet.reset(new CSimEncoderSet(m_bus));
    m_pFilter->AddHandler(m_pEncoderSet.get());
    m_pFilter->SetBridge(m_pUsbBridge.get());
}

CSimCard::~CSimCard() {
    // Buses under test may still hold references; the handlers must outlive
    // every request, so the filter forgets them before they go.
    m_pFilter->ClearHandlers();
    m_pFilter->Release();
    m_pIoBoard.reset();
    m_pKeyLines.reset();
}

// The profile's eepromAddress is read by the constructor alone, so a later call changes the two
// bytes but leaves the EEPROM where it is on the bus.
void CSimCard::ApplyProfile(const CardProfile& profile) {
    m_eeprom.SetRegister(profile.vendorOffset, BYTE(profile.vendorLetter));
    m_eeprom.SetRegister(profile.modelOffset, profile.tunerModel);
}

CSimGpioIoBoard& CSimCard::AttachIoBoard(CSimGpioIoBoard::Variant variant) {
    // The old board must go before the new one is built: its destructor clears the pins' hooks and
    // external lines, and a single reset(new ...) would run it after the new board had installed
    // its own.
    m_pIoBoard.reset();
    m_pIoBoard.reset(new CSimGpioIoBoard(m_bridge.Gpio(), variant));
    return *m_pIoBoard;
}

CSimGpioKeyLines& CSimCard::AttachGpioKeyLines() {
    m_pKeyLines.reset();
    m_pKeyLines.reset(new CSimGpioKeyLines(m_bridge.Gpio()));
    return *m_pKeyLines;
}

void CSimCard::InjectRemoteKey(BYTE key) {
    m_remote.InjectKey(key);
    if (m_pIoBoard) m_pIoBoard->InjectKey(key);
    if (m_pKeyLines) m_pKeyLines->InjectKey(key);
}

}  // namespace simhw
