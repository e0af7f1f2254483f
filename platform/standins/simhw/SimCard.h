// One simulated capture card: its I2C bus with the card's own devices, the
// bridge register file with the GPIO pins, and the capture filter object
// whose property sets and private interfaces the buses talk to. Tuner and
// demodulator models are attached to Bus() by their owners.
#pragma once

#include "SimCaptureFilter.h"
#include "SimDevices.h"
#include "SimGpioKeyLines.h"
#include "transports/SimKernelDevices.h"

#include <memory>

namespace simhw {

class CSimCardBusSet;
class CSimUsbVendorSet;
class CSimUsbBridge;
class CSimTransferSet;
class CSimEncoderSet;

struct CardProfile {
    BYTE eepromAddress = 0xA0;
    BYTE vendorOffset = 0xC0;   // where the wrapper reads the maker letter
    BYTE modelOffset = 0xC1;    // and the tuner model byte
    char vendorLetter = 'P';
    BYTE tunerModel = 4;
};

class CSimCard {
public:
    explicit CSimCard(const CardProfile& profile = CardProfile());
    ~CSimCard();

    // The capture filter (no reference added; the card keeps one).
    CSimCaptureFilter* Filter() const { return m_pFilter; }
    IUnknown* Unknown() const { return static_cast<IKsPropertySet*>(m_pFilter); }
    CSimI2cBus& Bus() { return m_bus; }
    CSimEeprom& Eeprom() { return m_eeprom; }
    CSimRemoteController& Remote() { return m_remote; }
    CSimDigitChip& Digits() { return m_digits; }
    CSimBridgeRegisters& Bridge() { return m_bridge; }
    CSimGpioPins& Gpio() { return m_bridge.Gpio(); }
    CSimCardBusSet& CardBusSet() { return *m_pCardBusSet; }
    CSimCardBusSet& AltCardBusSet() { return *m_pAltCardBusSet; }
    CSimUsbVendorSet& VendorSet() { return *m_pVendorSet; }
    CSimUsbBridge& UsbBridge() { return *m_pUsbBridge; }
    CSimTransferSet& TransferSet() { return *m_pTransferSet; }
    CSimEncoderSet& EncoderSet() { return *m_pEncoderSet; }
    CSimKsIoctlDevice& KsIoctl() { return m_ksIoctl; }
    CSimDeviceIoCard& DeviceIo() { return m_deviceIo; }

    // Puts the remote-control I/O board on the GPIO lines (replacing one there).
    CSimGpioIoBoard& AttachIoBoard(CSimGpioIoBoard::Variant variant);
    CSimGpioIoBoard* IoBoard() { return m_pIoBoard.get(); }
    // Puts the infrared receiver on GPIO bits 0-8.
    CSimGpioKeyLines& AttachGpioKeyLines();
    CSimGpioKeyLines* GpioKeyLines() { return m_pKeyLines.get(); }

    // Applies the profile's maker letter and model byte to the EEPROM.
    void ApplyProfile(const CardProfile& profile);
    // A key press as every remote receiver of the card shows it (the
    // microcontroller on the bus and the I/O board, when there is one).
    void InjectRemoteKey(BYTE key);

private:
    CSimI2cBus m_bus;
    CSimEeprom m_eeprom;
    CSimRemoteController m_remote;
    CSimDigitChip m_digits;
    CSimBridgeRegisters m_bridge;
    CSimKsIoctlDevice m_ksIoctl{m_bus};
    CSimDeviceIoCard m_deviceIo{m_bus};
    std::unique_ptr<CSimCardBusSet> m_pCardBusSet;
    std::unique_ptr<CSimCardBusSet> m_pAltCardBusSet;
    std::unique_ptr<CSimUsbVendorSet> m_pVendorSet;
    std::unique_ptr<CSimUsbBridge> m_pUsbBridge;
    std::unique_ptr<CSimTransferSet> m_pTransferSet;
    std::unique_ptr<CSimEncoderSet> m_pEncoderSet;
    std::unique_ptr<CSimGpioIoBoard> m_pIoBoard;
    std::unique_ptr<CSimGpioKeyLines> m_pKeyLines;
    CSimCaptureFilter* m_pFilter;
};

}  // namespace simhw
