/*
 * Makes the pins of an encoder box's capture filter and turns the card's encoder settings into a
 * live MPEG format. The MPEG pin receives a callback instead of a fixed format, so the settings
 * and the standard are read whenever it is called.
 */
#include "SimBoxStreams.h"

#include "SimAudioStream.h"
#include "SimLiveMpegStream.h"
#include "SimVideoCapture.h"
#include "transports/SimEncoderSet.h"

namespace {

class CBoxExtras : public CCaptureExtras {
public:
    // The sound pin adds itself to the filter through CSourceStream, so its pointer is not kept.
    // The callback holds a bare device pointer, so the device must outlive the MPEG pin.
    CBoxExtras(CSimVideoCapture* pFilter, HRESULT* phr) {
        if (lstrcmpW(pFilter->Device().Family().pszCapture, L"Orvanta PlenarBox") == 0) {
            new CSimVideoStream(phr, pFilter, L"Video Preview", PIN_CATEGORY_CAPTURE);
            new CSimAudioStream(phr, pFilter, L"Audio Preview");
        }
        CSimCaptureDevice* pDevice = &pFilter->Device();
        new CSimLiveMpegStream(phr, pFilter, pDevice, L"Mpeg Out", [pDevice] { return BoxStreamFormat(*pDevice); });
    }
    HRESULT Query(REFIID, void**) override { return E_NOINTERFACE; }
    BOOL MadePins() const override { return TRUE; }
};

}  // namespace

CCaptureExtras* CreateBoxExtras(CSimVideoCapture* pFilter, HRESULT* phr) { return new CBoxExtras(pFilter, phr); }

LiveStreamFormat BoxStreamFormat(CSimCaptureDevice& device) {
    simhw::CSimEncoderSet& settings = device.Card().EncoderSet();
    // These starting values stand until a setting replaces them: type 10 gives MPEG-2 and
    // resolution 0 gives 720 wide.
    DWORD dwStreamType = 10, dwResolution = 0;
    settings.CurrentValue(0, &dwStreamType);
    settings.CurrentValue(3, &dwResolution);
    const bool b525 = IsSim525LineStandard(device.Standard());
    LiveStreamFormat box;
    mpegdc::PictureFormat& f = box.picture;
    f.bMpeg2 = !IsSimMpeg1StreamType(dwStreamType);
    f.b30Fps = b525;
    f.nHeight = b525 ? 480 : 576;
    switch (dwResolution) {
    case 1: f.nWidth = 480; break;
    case 2:
        f.nWidth = 352;
        // Halves the standard's height: 480 becomes 240 and 576 becomes 288. Mode 3 has the same
        // width at full height.
        f.nHeight /= 2;
        break;
    case 3: f.nWidth = 352; break;
    case 4: f.nWidth = 640; break;
    default: f.nWidth = 720; break;
    }
    box.bSound = true;  // the box encodes its own line sound
    // The record's AudioRate (property 11): 0 44.1 kHz, 2 32 kHz, others 48 kHz.
    DWORD dwRateCode = 1;
    settings.CurrentValue(11, &dwRateCode);
    box.dwAudioRate = SimAudioRateOfCode(dwRateCode);
    return box;
}
