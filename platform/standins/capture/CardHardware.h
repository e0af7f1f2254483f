// What a card family carries beside the common parts of the simulated card:
// where its EEPROM keeps the tuner, its remote receiver (GPIO key lines, the
// IO board of variant A or B, or the microcontroller of the USB boxes), and
// the USB boxes' video decoder and tuner address.
#pragma once

#include <memory>

#include "CaptureFamilies.h"
#include "SimCard.h"

struct CardHardware {
    BYTE vendorOffset;   // EEPROM sub-addresses of the tuner maker letter
    BYTE modelOffset;    // and model byte
    BYTE tunerAddress;   // where the card writes its tuner (8-bit)
    enum Remote { kNone, kGpioLines, kIoBoardA, kIoBoardB, kController } remote;
    BOOL bUsbDecoder;    // the box's video decoder at 0x4A
};

// The hardware of a family (maker letter and model at 0x20/0x21 and nothing
// else when the family is not listed).
CardHardware CardHardwareOf(const CaptureFamily* pFamily);

// Devices a family adds to the card; they live as long as the card.
class CCardExtras {
public:
    CCardExtras(const CaptureFamily* pFamily, simhw::CSimCard& card, simhw::CSimI2cDevice* pTuner);
    ~CCardExtras();

    simhw::CSimRegisterDevice* Decoder() { return m_pDecoder.get(); }

private:
    simhw::CSimCard& m_card;
    std::unique_ptr<simhw::CSimRegisterDevice> m_pDecoder;
    BYTE m_byTunerAddress;
};
