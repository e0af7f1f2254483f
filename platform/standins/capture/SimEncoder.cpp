#include "SimEncoder.h"

#include <string>

#include "KavSimCapture.h"
#include "SimLiveMpegStream.h"
#include "transports/SimEncoderSet.h"

namespace {

// The encoder's stream type (property 9): 2 (MPEG-1) and 11 (VCD) give
// MPEG-1 at the standard's SIF size, any other MPEG-2 at full size (also
// before any setting).
mpegdc::PictureFormat EncoderCardStreamFormat(CSimCaptureDevice& device) {
    DWORD dwStreamType = 10;
    if (!device.Extras().EncoderSetting(9, &dwStreamType)) device.Card().EncoderSet().CurrentValue(9, &dwStreamType);
    const bool b525 = IsSim525LineStandard(device.Standard());
    mpegdc::PictureFormat f;
    f.bMpeg2 = dwStreamType != 2 && dwStreamType != 11;
    f.b30Fps = b525;
    f.nWidth = f.bMpeg2 ? 720 : 352;
    f.nHeight = (b525 ? 480 : 576) / (f.bMpeg2 ? 1 : 2);
    return f;
}

}  // namespace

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
    new CSimLiveMpegStream(phr, this, m_pDevice.get(), ports.pszStream, EncoderCardStreamFormat);
    if (ports.pszVideoPort)
        m_inputs.emplace_back(new CSimPortInput(phr, this, pStateLock(), ports.pszVideoPort, TRUE));
    if (ports.pszAudioPort)
        m_inputs.emplace_back(new CSimPortInput(phr, this, pStateLock(), ports.pszAudioPort, FALSE));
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
