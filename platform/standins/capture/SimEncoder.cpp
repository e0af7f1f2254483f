#include "SimEncoder.h"

#include "SimClipStream.h"

#include <string>

#include "KavSimCapture.h"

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
    new CSimClipStream(phr, this, m_pDevice.get(), ports.pszStream, MEDIASUBTYPE_MPEG2_PROGRAM,
                       L"kav_simcapture_clip.mpg", 1);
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
