/*
 * Lets a test steer and watch the simulated card by forwarding each call to the device in
 * m_pDevice. Settings such as told failures, carriers and the frame limit are stored there and
 * take effect when the filters ask for them. Logged and SetEncoderProperty serve the deriving
 * filters and write to the same log that GetLog reads.
 */
#include "SimControl.h"

#include <cstdio>
#include <cstring>

// On return *pcch holds the size needed with its terminator, also on failure. A log of 10
// characters needs 11: a null buffer with size 0 gives S_FALSE, a buffer of 10 gives E_OUTOFMEMORY
// and is left untouched.
STDMETHODIMP CSimControl::GetLog(char* pszBuffer, LONG* pcch) {
    if (!pcch) return E_POINTER;
    std::string text = m_pDevice->LogText();
    LONG needed = LONG(text.size() + 1);
    // Must be read before the next line overwrites it.
    LONG size = *pcch;
    *pcch = needed;
    if (!pszBuffer || size < needed) return size <= 0 && !pszBuffer ? S_FALSE : E_OUTOFMEMORY;
    memcpy(pszBuffer, text.c_str(), size_t(needed));
    return S_OK;
}

STDMETHODIMP CSimControl::ClearLog() {
    m_pDevice->ClearLog();
    return S_OK;
}

STDMETHODIMP CSimControl::FailCall(const char* pszCall, HRESULT hr, LONG times) {
    if (!pszCall) return E_POINTER;
    m_pDevice->FailCall(pszCall, hr, times);
    return S_OK;
}

STDMETHODIMP CSimControl::SetCarriers(const DWORD* pdwHz, LONG count) {
    // A count of 0 is valid even with a null pointer and leaves the band without carriers.
    if (count < 0 || (count > 0 && !pdwHz)) return E_INVALIDARG;
    std::vector<simhw::Carrier> carriers;
    for (LONG i = 0; i < count; ++i) carriers.push_back({pdwHz[i], 3});
    m_pDevice->Band().SetCarriers(carriers);
    return S_OK;
}

STDMETHODIMP CSimControl::GetTuned(DWORD* pdwHz, BOOL* pbLocked) {
    if (!pdwHz || !pbLocked) return E_POINTER;
    *pdwHz = m_pDevice->TunedHz();
    *pbLocked = m_pDevice->Band().Locked();
    return S_OK;
}

STDMETHODIMP CSimControl::SetFrameLimit(LONG frames) {
    if (frames < 0) return E_INVALIDARG;
    m_pDevice->SetFrameLimit(frames);
    return S_OK;
}

STDMETHODIMP CSimControl::HoldData(BOOL bHold) {
    m_pDevice->HoldData(bHold);
    return S_OK;
}

STDMETHODIMP CSimControl::GetFamily(WCHAR* pszName, LONG cch) {
    if (!pszName || cch <= 0) return E_POINTER;
    // Cuts a long name to cch - 1 characters and terminates it, still with S_OK.
    lstrcpynW(pszName, m_pDevice->Family().pszCapture, cch);
    return S_OK;
}

HRESULT CSimControl::Logged(const char* pszCall, const std::string& args, HRESULT hr) {
    // A longer line is cut at 511 characters, which can cost the result at its end.
    char szLine[512];
    snprintf(szLine, sizeof(szLine), "%s(%s) -> 0x%08lX", pszCall, args.c_str(), (unsigned long)hr);
    m_pDevice->Log(szLine);
    return hr;
}

HRESULT CSimControl::SetEncoderProperty(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData,
                                        DWORD cbData) {
    // The general failure is asked first, and the one for this id only if that passes. Either
    // keeps the write from the encoder, but the call is logged all the same.
    HRESULT hr = m_pDevice->TakeFailure("IKsPropertySet::Set");
    if (SUCCEEDED(hr)) hr = m_pDevice->TakeFailure(("IKsPropertySet::Set#" + std::to_string(id)).c_str());
    if (SUCCEEDED(hr)) hr = m_pDevice->Card().Filter()->Set(set, id, pInstance, cbInstance, pData, cbData);
    std::string bytes;
    const BYTE* pBytes = static_cast<const BYTE*>(pData);
    // At most 64 bytes are written out, as 128 hex digits; the logged size stays the full cbData.
    for (DWORD i = 0; pBytes && i < cbData && i < 64; i++) {
        char sz[4];
        snprintf(sz, sizeof(sz), "%02x", pBytes[i]);
        bytes += sz;
    }
    return Logged("IKsPropertySet::Set (encoder)", std::to_string(id) + ", " + std::to_string(cbData) + ", " + bytes,
                  hr);
}
