#include "SimEncoder.h"

#include <string>

#include "KavSimCapture.h"
#include "SimLiveMpegStream.h"
#include "transports/SimEncoderSet.h"

namespace {

// A picture size the encoder takes: the capture pin's, in whole macroblocks
// (a height of 120 lines is coded as 128).
int WholeMacroblocks(LONG l) { return int((l + 15) / 16 * 16); }

}  // namespace

// The encoder's stream type (property 9) gives the video: MPEG-1 for 2
// (MPEG-1), 11 (VCD) and 13, MPEG-2 for any other (also before any
// setting). The picture has the size last set on the capture pin (before
// any: 720 wide, or 352 for MPEG-1, at the standard's full or SIF height).
// The stream has sound while the encoder takes it: from the capture
// filter's "I2S" port where the card has one (BlackBird), else through the
// crossbar's routes to the encoder's sound inputs (audio output 1 from
// input 5 or 6, the Raptor card); the card's tone at the sample rate set.
LiveStreamFormat CSimEncoder::StreamFormat() {
    CSimCaptureDevice& device = *m_pDevice;
    DWORD dwStreamType = 10;
    if (!device.Extras().EncoderSetting(9, &dwStreamType)) device.Card().EncoderSet().CurrentValue(9, &dwStreamType);
    const bool b525 = IsSim525LineStandard(device.Standard());
    LiveStreamFormat f;
    f.picture.bMpeg2 = !IsSimMpeg1StreamType(dwStreamType);
    f.picture.b30Fps = b525;
    LONG lWidth = 0, lHeight = 0;
    device.CaptureSize(&lWidth, &lHeight);
    if (lWidth >= 16 && lHeight >= 16 && lWidth <= 720 && lHeight <= 576) {
        f.picture.nWidth = WholeMacroblocks(lWidth);
        f.picture.nHeight = WholeMacroblocks(lHeight);
    } else {
        f.picture.nWidth = f.picture.bMpeg2 ? 720 : 352;
        f.picture.nHeight = (b525 ? 480 : 576) / (f.picture.bMpeg2 ? 1 : 2);
    }
    // The sample rate: property 7 of the BlackBird encoder, property 8 of
    // the Raptor's (0 44.1 kHz, 2 32 kHz, others 48 kHz).
    DWORD dwRateCode = 1;
    if (m_pSoundPort) {
        f.bSound = m_pSoundPort->IsConnected() != FALSE;
        device.Card().EncoderSet().CurrentValue(7, &dwRateCode);
    } else {
        f.bSound = device.AudioInput() == 5 || device.AudioInput() == 6;
        device.Extras().EncoderSetting(8, &dwRateCode);
    }
    f.dwAudioRate = SimAudioRateOfCode(dwRateCode);
    return f;
}

CUnknown* WINAPI CSimEncoder::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CSimEncoder* pFilter = new CSimEncoder(pUnk, phr);
    if (FAILED(*phr)) {
        delete pFilter;
        return NULL;
    }
    return pFilter;
}

CSimEncoder::CSimEncoder(LPUNKNOWN pUnk, HRESULT* phr)
    : CSource(TEXT("Simulated MPEG encoder"), pUnk, CLSID_KavSimEncoder, phr) {
    EncoderPorts ports = EncoderPortsOf(&m_pDevice->Family());
    new CSimLiveMpegStream(phr, this, m_pDevice.get(), ports.pszStream, [this] { return StreamFormat(); });
    if (ports.pszVideoPort)
        m_inputs.emplace_back(new CSimPortInput(phr, this, pStateLock(), ports.pszVideoPort, TRUE));
    if (ports.pszAudioPort) {
        m_inputs.emplace_back(new CSimPortInput(phr, this, pStateLock(), ports.pszAudioPort, FALSE));
        m_pSoundPort = m_inputs.back().get();
    }
}

STDMETHODIMP CSimEncoder::GetState(DWORD dwMSecs, FILTER_STATE* pState) {
    HRESULT hr = CSource::GetState(dwMSecs, pState);
    return pState ? SimLiveMpegCueState(this, hr, *pState) : hr;
}

int CSimEncoder::GetPinCount() { return CSource::GetPinCount() + int(m_inputs.size()); }

CBasePin* CSimEncoder::GetPin(int n) {
    int nOutputs = CSource::GetPinCount();
    if (n < nOutputs) return CSource::GetPin(n);
    return n - nOutputs < int(m_inputs.size()) ? m_inputs[size_t(n - nOutputs)].get() : NULL;
}

STDMETHODIMP CSimEncoder::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
    if (riid == IID_IKavSimCapture) return GetInterface(static_cast<IKavSimCapture*>(this), ppv);
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CSimEncoder::Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData) {
    return SetEncoderProperty(set, id, pInstance, cbInstance, pData, cbData);
}

STDMETHODIMP CSimEncoder::Get(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData,
                              DWORD* pcbReturned) {
    HRESULT hr = m_pDevice->TakeFailure("IKsPropertySet::Get");
    if (SUCCEEDED(hr))
        hr = m_pDevice->Card().Filter()->Get(set, id, pInstance, cbInstance, pData, cbData, pcbReturned);
    return Logged("IKsPropertySet::Get (encoder)", std::to_string(id) + ", " + std::to_string(cbData), hr);
}

STDMETHODIMP CSimEncoder::QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) {
    return m_pDevice->Card().Filter()->QuerySupported(set, id, pSupport);
}
