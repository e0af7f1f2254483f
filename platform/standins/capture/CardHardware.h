// What a card family carries beside the common parts of the simulated card:
// where its EEPROM keeps the tuner, its remote receiver (GPIO key lines, the
// IO board of variant A or B, or the microcontroller of the USB boxes), and
// the USB boxes' video decoder and tuner address.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "SimLock.h"
#include <vector>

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

// A driver property set that keeps what it is told: every write is taken
// (ids of the set, any size up to 64 bytes) and a read gives the last bytes
// written to the id. The CX23418 card's encoder settings and its capture
// filter's 3D comb switch.
class CSimSettingsSet : public simhw::CSimPropertyHandler {
public:
    CSimSettingsSet(const GUID& set, ULONG ulLastId) : m_set(set), m_ulLastId(ulLastId) {}
    const GUID& PropertySet() const override { return m_set; }
    DWORD Support(ULONG id) const override;
    HRESULT Get(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData, ULONG* pcbReturned) override;
    HRESULT Set(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData) override;

private:
    simhw::CLock m_lock;
    GUID m_set;
    ULONG m_ulLastId;
    std::map<ULONG, std::vector<BYTE>> m_values;
};

// {CFA8C7E7-5FF7-40D3-9B37-C45CBCC9BD53} the CX23418 encoder's settings
extern const GUID KAV_PROPSETID_RaptorEncoder;
// {ACBFD244-0962-4FBC-B855-2F2BD80D5083} the CX23418 capture filter's 3D comb switch (id 0)
extern const GUID KAV_PROPSETID_Raptor3DComb;

// Devices a family adds to the card; they live as long as the card.
class CCardExtras {
public:
    CCardExtras(const CaptureFamily* pFamily, simhw::CSimCard& card, simhw::CSimI2cDevice* pTuner);
    ~CCardExtras();

    simhw::CSimRegisterDevice* Decoder() { return m_pDecoder.get(); }
    // The first 32-bit word last written to an id of the family's own
    // encoder settings (the CX23418 card's); FALSE when it has none or the
    // id was never written.
    BOOL EncoderSetting(ULONG id, DWORD* pValue);

private:
    simhw::CSimCard& m_card;
    std::unique_ptr<simhw::CSimRegisterDevice> m_pDecoder;
    std::unique_ptr<CSimSettingsSet> m_pEncoderSettings;
    std::unique_ptr<CSimSettingsSet> m_pCombSwitch;
    BYTE m_byTunerAddress;
};
