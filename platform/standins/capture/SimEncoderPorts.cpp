#include "SimEncoderPorts.h"

#include "SimCaptureDevice.h"

namespace {

const LONG c_cbBlock = 16;
const DWORD c_dwVideoBlockMs = 40;
const DWORD c_dwAudioBlockMs = 20;

// The ports' own subtypes, as four-character codes.
GUID PortSubtype(BOOL bVideo) {
    GUID subtype = MEDIASUBTYPE_YUY2;
    subtype.Data1 = bVideo ? MAKEFOURCC('6', '5', '6', ' ') : MAKEFOURCC('I', '2', 'S', ' ');
    return subtype;
}

}  // namespace

void MakePortType(BOOL bVideo, CMediaType* pmt) {
    pmt->InitMediaType();
    pmt->SetType(bVideo ? &MEDIATYPE_Video : &MEDIATYPE_Audio);
    GUID subtype = PortSubtype(bVideo);
    pmt->SetSubtype(&subtype);
    pmt->SetFormatType(&GUID_NULL);
    pmt->SetSampleSize(c_cbBlock);
}

BOOL IsPortType(BOOL bVideo, const CMediaType* pmt) {
    return pmt && *pmt->Type() == (bVideo ? MEDIATYPE_Video : MEDIATYPE_Audio) && *pmt->Subtype() == PortSubtype(bVideo);
}

// ---- the capture filter's port pin ----

CSimPortStream::CSimPortStream(HRESULT* phr, CSource* pFilter, CSimCaptureDevice* pDevice, LPCWSTR pszName,
                               BOOL bVideo)
    : CSourceStream(TEXT("Simulated encoder port"), phr, pFilter, pszName), m_pDevice(pDevice), m_bVideo(bVideo) {}

HRESULT CSimPortStream::CheckMediaType(const CMediaType* pmt) { return IsPortType(m_bVideo, pmt) ? S_OK : E_INVALIDARG; }

HRESULT CSimPortStream::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0) return E_INVALIDARG;
    if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
    MakePortType(m_bVideo, pmt);
    return S_OK;
}

HRESULT CSimPortStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (pRequest->cBuffers < 2) pRequest->cBuffers = 2;
    if (pRequest->cbBuffer < c_cbBlock) pRequest->cbBuffer = c_cbBlock;
    if (pRequest->cbAlign < 1) pRequest->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual;
    HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    return FAILED(hr) ? hr : actual.cbBuffer < c_cbBlock ? E_FAIL : S_OK;
}

HRESULT CSimPortStream::OnThreadStartPlay() {
    m_lBlock = 0;
    m_dwStartTick = GetTickCount();
    return S_OK;
}

HRESULT CSimPortStream::FillBuffer(IMediaSample* pSample) {
    LONG lLimit = m_pDevice->FrameLimit();
    if (m_bVideo && lLimit > 0 && m_lBlock >= lLimit) return S_FALSE;
    // A frame's time, or a block of sound.
    DWORD dwDue = DWORD(m_lBlock) * (m_bVideo ? c_dwVideoBlockMs : c_dwAudioBlockMs);
    DWORD dwElapsed = GetTickCount() - m_dwStartTick;
    if (dwElapsed < dwDue) Sleep(dwDue - dwElapsed);
    BYTE* pData = NULL;
    HRESULT hr = pSample->GetPointer(&pData);
    if (FAILED(hr)) return hr;
    memset(pData, 0, c_cbBlock);
    pSample->SetActualDataLength(c_cbBlock);
    pSample->SetTime(NULL, NULL);
    pSample->SetSyncPoint(TRUE);
    ++m_lBlock;
    return S_OK;
}

// ---- the encoder's port input ----

CSimPortInput::CSimPortInput(HRESULT* phr, CBaseFilter* pFilter, CCritSec* pLock, LPCWSTR pszName, BOOL bVideo)
    : CBaseInputPin(TEXT("Simulated encoder port input"), pFilter, pLock, phr, pszName), m_bVideo(bVideo) {}

HRESULT CSimPortInput::CheckMediaType(const CMediaType* pmt) { return IsPortType(m_bVideo, pmt) ? S_OK : E_INVALIDARG; }

HRESULT CSimPortInput::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0) return E_INVALIDARG;
    if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
    MakePortType(m_bVideo, pmt);
    return S_OK;
}

STDMETHODIMP CSimPortInput::Receive(IMediaSample* pSample) {
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr == S_OK) InterlockedIncrement(&m_lReceived);
    return hr;
}
