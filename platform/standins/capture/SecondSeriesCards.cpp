/*
 * Gives a second group of card families their particular hardware and extra interfaces.
 * ApplySecondSeriesCard works on the device, placing the EEPROM, its tuner bytes, the remote
 * receiver and a second tuner address from a table keyed by capture name. CreateCaptureExtras
 * works on the capture filter and picks the object that answers the interfaces only some cards
 * have. Those objects hand COM identity and reference counts on to the filter's owner, so a client
 * sees one object.
 */
#include "SecondSeriesCards.h"

#include <string>

#include "SimBoxStreams.h"
#include "SimCaptureDevice.h"
#include "SimGo7007.h"
#include "SimClipStream.h"
#include "SimVideoCapture.h"
#include "contracts/DvbcInterfaces.h"
#include "transports/SimEncoderSet.h"

namespace {

const wchar_t c_szGo7007[] = L"Fennick A/V Capture";
const wchar_t c_szDvbc[] = L"DVBC TS Capture";

// Where each card keeps its tuner bytes (maker letter, model byte) and its
// EEPROM; every card here names the PLL tuner of model 4 made by 'T'.
struct CardData {
    LPCWSTR pszCapture;
    // A value other than 0xA0 makes ApplySecondSeriesCard move the EEPROM there.
    BYTE eepromAddress;
    // The order in memory varies: the Fennick card has the maker letter at 17 and the model just
    // before it at 16.
    BYTE vendorOffset, modelOffset;
    int remote;           // 0 none (or the controller on the bus), 1 I/O board A, 2 I/O board B, 3 GPIO key lines
    BYTE extraTuner;      // a second address of the PLL tuner (0: none)
};

// Matched on the whole capture name. A family without a row keeps the EEPROM, receiver and tuner
// address it already has.
const CardData c_cards[] = {
    {L"Fennick A/V Capture", 0xA0, 17, 16, 0, 0},
    {L"Orvanta PlenarBox", 0xA2, 0x20, 0x21, 0, 0},
    {L"orvanta Halmor Device", 0xA2, 0xA0, 0xA1, 0, 0},
    {L"Morvik Video Capture", 0xA0, 0xA0, 0xA1, 1, 0},
    {L"Calbrex Video Capture", 0xA0, 0xA0, 0xA1, 1, 0},
    {L"713x_4 TV Card Capture", 0xA0, 0x20, 0x21, 1, 0},
    {L"713x_D TV Card Capture", 0xA0, 0x20, 0x21, 0, 0},
    {L"2388x Video Capture", 0xA0, 0x20, 0x21, 2, 0},
    {L"Ravensk Capture Card", 0xA0, 0x20, 0x21, 2, 0},
    {L"USB 2881 Video", 0xA0, 0xC0, 0xC1, 0, 0xC6},
    {L"Conexant Raptor Video Capture", 0xA0, 0xA0, 0xA1, 0, 0},
    {L"TV AV Capture", 0xA0, 0x20, 0x21, 3, 0},
    {L"TFTV Capture", 0xA0, 0x20, 0x21, 3, 0},
    {L"楷通电视通 Capture", 0xA0, 0x20, 0x21, 3, 0},
    {L"Boser 630 TV Capture", 0xA0, 0x20, 0x21, 3, 0},
    {L"ReWell RV5200 TV Capture", 0xA0, 0x20, 0x21, 3, 0},
    {L"PC Entertainment TV Card Capture", 0xA0, 0x20, 0x21, 3, 0},
};

// The GO7007 chip's interfaces, answered on the card's bus; identity and
// references are the capture filter's.
class CGo7007Extras : public CCaptureExtras {
public:
    CGo7007Extras(CSimVideoCapture* pFilter)
        : m_chip(pFilter->Device().Card().Bus(), pFilter->GetOwner()) {}
    HRESULT Query(REFIID riid, void** ppv) override { return m_chip.QueryOwnInterface(riid, ppv); }

private:
    simhw::CSimGo7007 m_chip;
};

// The DVB-C driver's control interface: a cable channel is tuned on the
// card's band and locks when a carrier is there.
class CDvbcControl : public IDvbcControl {
public:
    CDvbcControl(CSimVideoCapture* pFilter) : m_pFilter(pFilter) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        // Goes to the filter's owner, so asking this interface for IUnknown gives the filter's
        // identity, as COM requires of interfaces on one object.
        return m_pFilter->GetOwner()->QueryInterface(riid, ppv);
    }
    // The control is a member of the extras object and has no life of its own; a client's
    // reference keeps the filter alive instead.
    STDMETHODIMP_(ULONG) AddRef() override { return m_pFilter->GetOwner()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_pFilter->GetOwner()->Release(); }
    STDMETHODIMP SetChannel(DWORD frequencyKHz, DWORD symbolRate, DWORD modulation) override {
        CSimCaptureDevice& device = m_pFilter->Device();
        // Lets a test make this call fail through the device. A forced failure leaves the tuned
        // frequency as it was, but the call is logged in both cases.
        HRESULT hr = device.TakeFailure("IDvbcControl::SetChannel");
        // The band works in hertz: 306000 kHz becomes 306000000. Symbol rate and modulation only
        // go into the log and don't affect the lock.
        if (SUCCEEDED(hr)) device.Band().SetTunedFrequency(frequencyKHz * 1000);
        device.Log("IDvbcControl::SetChannel(" + std::to_string(frequencyKHz) + ", " + std::to_string(symbolRate) +
                   ", " + std::to_string(modulation) + ") -> " + (SUCCEEDED(hr) ? "ok" : "failed"));
        return hr;
    }
    STDMETHODIMP GetLockStatus(BOOL* pLocked) override {
        if (!pLocked) return E_POINTER;
        *pLocked = m_pFilter->Device().Band().Locked();
        return S_OK;
    }

private:
    CSimVideoCapture* m_pFilter;
};

class CDvbcExtras : public CCaptureExtras {
public:
    // phr is handed to the stream so that a failure there can reach whoever creates the filter.
    CDvbcExtras(CSimVideoCapture* pFilter, HRESULT* phr) : m_control(pFilter) {
        new CSimClipStream(phr, pFilter, &pFilter->Device(), L"Capture", MEDIASUBTYPE_MPEG2_TRANSPORT,
                           L"kav_simcapture_clip.ts", 188);
    }
    HRESULT Query(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // Answers this one interface and refuses the rest.
        if (riid != IID_IDvbcControl) return E_NOINTERFACE;
        *ppv = static_cast<IDvbcControl*>(&m_control);
        // The reference given out is counted on the filter's owner through the forwarding AddRef,
        // and the client's Release takes it back there.
        m_control.AddRef();
        return S_OK;
    }
    // The constructor has already made the "Capture" pin.
    BOOL MadePins() const override { return TRUE; }

private:
    CDvbcControl m_control;
};

}  // namespace

void ApplySecondSeriesCard(CSimCaptureDevice& device) {
    simhw::CSimCard& card = device.Card();
    for (const CardData& data : c_cards) {
        if (lstrcmpW(data.pszCapture, device.Family().pszCapture) != 0) continue;
        // The EEPROM leaves 0xA0 before it is attached at the new address, so that it answers at
        // one place only, for example 0xA2 for the encoder boxes.
        if (data.eepromAddress != 0xA0) {
            card.Bus().DetachDevice(0xA0);
            card.Bus().AttachDevice(data.eepromAddress, &card.Eeprom());
        }
        // Written through the Eeprom object and not over the bus, so these two lines don't depend
        // on the address chosen above.
        card.Eeprom().SetRegister(data.vendorOffset, 'T');
        card.Eeprom().SetRegister(data.modelOffset, 4);
        if (data.remote == 1 || data.remote == 2)
            card.AttachIoBoard(data.remote == 1 ? simhw::CSimGpioIoBoard::kVariantA
                                                : simhw::CSimGpioIoBoard::kVariantB);
        if (data.remote == 3) card.AttachGpioKeyLines();
        // Adds an address rather than moving the tuner: on "USB 2881 Video" the same device then
        // answers at both 0xC0 and 0xC6. With no device at 0xC0 nothing is added.
        if (data.extraTuner && card.Bus().DeviceAt(0xC0))
            card.Bus().AttachDevice(data.extraTuner, card.Bus().DeviceAt(0xC0));
    }
    // This check and the next stand outside the table loop, so they also reach a family without a
    // row there, as is the case for the BlackBird card.
    if (lstrcmpW(device.Family().pszCapture, L"713x_D TV Card Capture") == 0) card.Digits().SetDigits("129");
    // The CX23416 encoder's settings: properties 0 to 9 of its set.
    if (lstrcmpW(device.Family().pszCapture, L"BlackBird Video Capture") == 0)
        card.EncoderSet().SetEncoderProperties({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
}

// NULL is a normal result and means that the family has no extras, so the caller must test for it.
CCaptureExtras* CreateCaptureExtras(CSimVideoCapture* pFilter, HRESULT* phr) {
    LPCWSTR pszFamily = pFilter->Device().Family().pszCapture;
    if (lstrcmpW(pszFamily, c_szGo7007) == 0) return new CGo7007Extras(pFilter);
    if (lstrcmpW(pszFamily, c_szDvbc) == 0) return new CDvbcExtras(pFilter, phr);
    if (IsEncoderBox(&pFilter->Device().Family())) return CreateBoxExtras(pFilter, phr);
    return NULL;
}
