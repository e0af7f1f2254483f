#include "SimEncoder.h"

#include "SimClipStream.h"

#include <cstdio>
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
    new CSimClipStream(phr, this, m_pDevice.get(), L"MPEG", MEDIASUBTYPE_MPEG2_PROGRAM, L"kav_simcapture_clip.mpg", 1);
}

STDMETHODIMP CSimEncoder::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
    if (riid == IID_IKavSimCapture) return GetInterface(static_cast<IKavSimCapture*>(this), ppv);
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CSimEncoder::Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData) {
    HRESULT hr = m_pDevice->TakeFailure("IKsPropertySet::Set");
    if (SUCCEEDED(hr)) hr = m_pDevice->Card().Filter()->Set(set, id, pInstance, cbInstance, pData, cbData);
    return Logged("IKsPropertySet::Set (encoder)", std::to_string(id) + ", " + std::to_string(cbData), hr);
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
