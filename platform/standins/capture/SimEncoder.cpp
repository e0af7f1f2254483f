#include "SimEncoder.h"

#include <cstdio>
#include <string>

#include "KavSimCapture.h"

namespace {

const LONG c_cbChunk = 65536;
const ULONGLONG c_bytesPerSecond = 1000000;  // 8 Mbit/s of the card's top rate

// The clip lies beside the module ("kav_simcapture_clip.mpg").
std::vector<BYTE> LoadClip() {
    std::vector<BYTE> clip;
    WCHAR szPath[MAX_PATH] = {};
    GetModuleFileNameW(g_hInst, szPath, MAX_PATH);
    WCHAR* pSlash = wcsrchr(szPath, L'\\');
    if (!pSlash) return clip;
    lstrcpyW(pSlash + 1, L"kav_simcapture_clip.mpg");
    FILE* pFile = _wfopen(szPath, L"rb");
    if (!pFile) return clip;
    BYTE buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pFile)) > 0) clip.insert(clip.end(), buffer, buffer + got);
    fclose(pFile);
    return clip;
}

}  // namespace

CSimMpegStream::CSimMpegStream(HRESULT* phr, CSimEncoder* pFilter)
    : CSourceStream(TEXT("Simulated MPEG pin"), phr, pFilter, L"MPEG"), m_pEncoder(pFilter) {}

HRESULT CSimMpegStream::CheckMediaType(const CMediaType* pmt) {
    return *pmt->Type() == MEDIATYPE_Stream && *pmt->Subtype() == MEDIASUBTYPE_MPEG2_PROGRAM ? S_OK : E_INVALIDARG;
}

HRESULT CSimMpegStream::GetMediaType(CMediaType* pmt) {
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Stream);
    pmt->SetSubtype(&MEDIASUBTYPE_MPEG2_PROGRAM);
    pmt->SetFormatType(&GUID_NULL);
    pmt->SetSampleSize(0);
    pmt->SetVariableSize();
    return S_OK;
}

HRESULT CSimMpegStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (pRequest->cBuffers < 4) pRequest->cBuffers = 4;
    if (pRequest->cbBuffer < c_cbChunk) pRequest->cbBuffer = c_cbChunk;
    if (pRequest->cbAlign < 1) pRequest->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual;
    HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr)) return hr;
    return actual.cbBuffer < c_cbChunk ? E_FAIL : S_OK;
}

HRESULT CSimMpegStream::OnThreadStartPlay() {
    m_cbPosition = 0;
    m_cbSent = 0;
    m_dwStartTick = GetTickCount();
    return S_OK;
}

HRESULT CSimMpegStream::FillBuffer(IMediaSample* pSample) {
    const std::vector<BYTE>& clip = m_pEncoder->Clip();
    if (clip.empty()) return E_FAIL;
    // With a frame limit the stream ends after one pass of the clip.
    if (m_pEncoder->Device().FrameLimit() > 0 && m_cbSent >= clip.size()) return S_FALSE;
    DWORD dueMs = DWORD(m_cbSent * 1000 / c_bytesPerSecond);
    DWORD elapsed = GetTickCount() - m_dwStartTick;
    if (elapsed < dueMs) Sleep(dueMs - elapsed);
    BYTE* pData = NULL;
    HRESULT hr = pSample->GetPointer(&pData);
    if (FAILED(hr)) return hr;
    if (m_cbPosition >= clip.size()) m_cbPosition = 0;
    LONG cb = LONG(clip.size() - m_cbPosition);
    if (cb > c_cbChunk) cb = c_cbChunk;
    if (cb > pSample->GetSize()) cb = pSample->GetSize();
    memcpy(pData, clip.data() + m_cbPosition, size_t(cb));
    pSample->SetActualDataLength(cb);
    pSample->SetTime(NULL, NULL);
    pSample->SetSyncPoint(m_cbPosition == 0);
    m_cbPosition += size_t(cb);
    m_cbSent += ULONGLONG(cb);
    return S_OK;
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
    : CSource(TEXT("Simulated MPEG encoder"), pUnk, CLSID_KavSimEncoder, phr), m_clip(LoadClip()) {
    new CSimMpegStream(phr, this);
    if (m_clip.empty()) m_pDevice->Log("encoder: no clip beside the module");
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
