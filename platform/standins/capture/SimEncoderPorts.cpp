/*
 * Models the link between a capture filter and an encoder with timed blocks of 16 zero bytes, so
 * media types and timing cross it but no picture or sound. The output pins and the encoder's input
 * share IsPortType or its CXF part, which keeps both ends in agreement on what connects. While
 * running, FillBuffer waits until a block is due and the input's Receive counts it. The CXF pin
 * adds a picture format that can be set only while the filter is stopped.
 */
#include "SimEncoderPorts.h"

#include "SimCaptureDevice.h"

#include <cstdio>
#include <string>

namespace {

const LONG c_cbBlock = 16;
// One video block each 40 ms makes 25 a second, whatever frame time the media type names; sound
// makes 50.
const DWORD c_dwVideoBlockMs = 40;
const DWORD c_dwAudioBlockMs = 20;

// The ports' own subtypes, as four-character codes.
GUID PortSubtype(BOOL bVideo) {
    // Subtypes made from a four-character code differ only in Data1, so YUY2 lends the fixed rest
    // of the GUID.
    GUID subtype = MEDIASUBTYPE_YUY2;
    subtype.Data1 = bVideo ? MAKEFOURCC('6', '5', '6', ' ') : MAKEFOURCC('I', '2', 'S', ' ');
    return subtype;
}

GUID FourCcSubtype(DWORD dwFourCc) {
    GUID subtype = MEDIASUBTYPE_YUY2;
    subtype.Data1 = dwFourCc;
    return subtype;
}

BOOL IsCxfType(const CMediaType* pmt) {
    // The length is checked before the cast below, since a caller may pass a shorter format block.
    if (!pmt || *pmt->Type() != MEDIATYPE_Video || *pmt->FormatType() != FORMAT_VideoInfo ||
        pmt->FormatLength() < sizeof(VIDEOINFOHEADER))
        return FALSE;
    if (*pmt->Subtype() != MEDIASUBTYPE_KavCxf1 && *pmt->Subtype() != MEDIASUBTYPE_KavCxf2) return FALSE;
    const VIDEOINFOHEADER* pvi = reinterpret_cast<const VIDEOINFOHEADER*>(pmt->Format());
    // A negative height marks a top-down picture, so only its size counts: 640 x -480 passes, 720
    // x 577 does not.
    LONG cx = pvi->bmiHeader.biWidth, cy = labs(pvi->bmiHeader.biHeight);
    return cx >= 160 && cx <= 720 && cy >= 120 && cy <= 576;
}

}  // namespace

// Filled in by a function call when the module loads, so static objects in other source files must
// not rely on them while being constructed.
const GUID MEDIASUBTYPE_KavCxf1 = FourCcSubtype(MAKEFOURCC('C', 'X', 'F', '1'));
const GUID MEDIASUBTYPE_KavCxf2 = FourCcSubtype(MAKEFOURCC('C', 'X', 'F', '2'));

void MakeCxfPortType(const GUID& subtype, LONG lWidth, LONG lHeight, REFERENCE_TIME rtFrame, CMediaType* pmt) {
    pmt->InitMediaType();
    VIDEOINFOHEADER* pvi = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    // Without memory the type stays blank, and no status tells the caller.
    if (!pvi) return;
    memset(pvi, 0, sizeof(*pvi));
    pvi->AvgTimePerFrame = rtFrame;
    pvi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    pvi->bmiHeader.biWidth = lWidth;
    pvi->bmiHeader.biHeight = lHeight;
    pvi->bmiHeader.biPlanes = 1;
    pvi->bmiHeader.biBitCount = 16;
    pvi->bmiHeader.biCompression = subtype.Data1;
    // Describes the picture, 720 * 576 * 2 = 829440 bytes, whereas the sample size set below is
    // that of the blocks really sent.
    pvi->bmiHeader.biSizeImage = DWORD(lWidth * lHeight * 2);
    SetRect(&pvi->rcSource, 0, 0, lWidth, lHeight);
    pvi->rcTarget = pvi->rcSource;
    pmt->SetType(&MEDIATYPE_Video);
    pmt->SetSubtype(&subtype);
    pmt->SetFormatType(&FORMAT_VideoInfo);
    pmt->SetSampleSize(c_cbBlock);
}

void MakePortType(BOOL bVideo, CMediaType* pmt) {
    pmt->InitMediaType();
    pmt->SetType(bVideo ? &MEDIATYPE_Video : &MEDIATYPE_Audio);
    GUID subtype = PortSubtype(bVideo);
    pmt->SetSubtype(&subtype);
    pmt->SetFormatType(&GUID_NULL);
    pmt->SetSampleSize(c_cbBlock);
}

BOOL IsPortType(BOOL bVideo, const CMediaType* pmt) {
    // A video port takes the CXF types as well as its own, which lets the encoder's input connect
    // to CSimCxfPortStream.
    if (bVideo && IsCxfType(pmt)) return TRUE;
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
    // The allocator may grant less than asked; FillBuffer writes a whole block without looking at
    // the sample's size, so a smaller buffer is refused here.
    return FAILED(hr) ? hr : actual.cbBuffer < c_cbBlock ? E_FAIL : S_OK;
}

HRESULT CSimPortStream::OnThreadStartPlay() {
    // Each start counts anew, so the frame limit and the due times apply per run.
    m_lBlock = 0;
    m_dwStartTick = GetTickCount();
    return S_OK;
}

HRESULT CSimPortStream::FillBuffer(IMediaSample* pSample) {
    LONG lLimit = m_pDevice->FrameLimit();
    // S_FALSE makes the base class end the stream. Only the video port obeys the limit; sound runs
    // on until the filter stops.
    if (m_bVideo && lLimit > 0 && m_lBlock >= lLimit) return S_FALSE;
    // A frame's time, or a block of sound.
    DWORD dwDue = DWORD(m_lBlock) * (m_bVideo ? c_dwVideoBlockMs : c_dwAudioBlockMs);
    // Block 3 of video is due 120 ms after the start. A late block is sent without sleeping, so
    // the stream catches up, and the unsigned difference stays right when the tick count wraps.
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

// ---- the CX23418 card's picture port ----

CSimCxfPortStream::CSimCxfPortStream(HRESULT* phr, CSource* pFilter, CSimCaptureDevice* pDevice, LPCWSTR pszName)
    : CSimPortStream(phr, pFilter, pDevice, pszName, TRUE), m_pCxfDevice(pDevice) {
    // The format offered until SetFormat replaces it; 400000 units of 100 ns are 40 ms a frame.
    MakeCxfPortType(MEDIASUBTYPE_KavCxf2, 720, 576, 400000, &m_mtFormat);
}

STDMETHODIMP CSimCxfPortStream::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IAMStreamConfig) return GetInterface(static_cast<IAMStreamConfig*>(this), ppv);
    return CSimPortStream::NonDelegatingQueryInterface(riid, ppv);
}

// Stricter than the base pin: the plain port type is refused, so a connection always carries a
// picture size.
HRESULT CSimCxfPortStream::CheckMediaType(const CMediaType* pmt) { return IsCxfType(pmt) ? S_OK : E_INVALIDARG; }

HRESULT CSimCxfPortStream::GetMediaType(int iPosition, CMediaType* pmt) {
    // SetFormat replaces m_mtFormat under the same lock, so the copy below cannot catch it half
    // changed.
    CAutoLock lock(m_pFilter->pStateLock());
    if (iPosition < 0) return E_INVALIDARG;
    if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
    *pmt = m_mtFormat;
    return S_OK;
}

STDMETHODIMP CSimCxfPortStream::SetFormat(AM_MEDIA_TYPE* pmt) {
    // A told failure comes before the argument checks, so it shows even for a null or unsuitable
    // type.
    HRESULT hrFail = m_pCxfDevice->TakeFailure("IAMStreamConfig::SetFormat (656)");
    if (FAILED(hrFail)) return hrFail;
    if (!pmt) return E_POINTER;
    CMediaType mt(*pmt);
    if (!IsCxfType(&mt)) return VFW_E_INVALIDMEDIATYPE;
    CAutoLock lock(m_pFilter->pStateLock());
    // Checked under the state lock, so the filter cannot start between this test and the change of
    // format.
    if (!m_pFilter->IsStopped()) return VFW_E_NOT_STOPPED;
    m_mtFormat = mt;
    const VIDEOINFOHEADER* pvi = reinterpret_cast<const VIDEOINFOHEADER*>(mt.Format());
    char szArgs[64];
    // Data1 holds the four characters in memory order without a terminator, hence the limit of 4;
    // the result reads like "CXF2 720x576".
    snprintf(szArgs, sizeof(szArgs), "%.4s %ldx%ld", reinterpret_cast<const char*>(&mt.Subtype()->Data1),
             pvi->bmiHeader.biWidth, labs(pvi->bmiHeader.biHeight));
    m_pCxfDevice->Log(std::string("IAMStreamConfig::SetFormat (656)(") + szArgs + ") -> 0x00000000");
    // A connected pin keeps the type it agreed on, so the new format takes effect only through a
    // reconnection.
    if (IsConnected()) return m_pFilter->ReconnectPin(this, pmt);
    return S_OK;
}

STDMETHODIMP CSimCxfPortStream::GetFormat(AM_MEDIA_TYPE** ppmt) {
    if (!ppmt) return E_POINTER;
    // Once connected, the agreed type counts, not the preferred one. The caller owns the copy and
    // must free it.
    CAutoLock lock(m_pFilter->pStateLock());
    *ppmt = CreateMediaType(IsConnected() ? &m_mt : &m_mtFormat);
    return *ppmt ? S_OK : E_OUTOFMEMORY;
}

// The count must match the indexes GetStreamCaps accepts, and the caller sizes its buffer for pSCC
// by *piSize.
STDMETHODIMP CSimCxfPortStream::GetNumberOfCapabilities(int* piCount, int* piSize) {
    if (!piCount || !piSize) return E_POINTER;
    *piCount = 2;
    *piSize = sizeof(VIDEO_STREAM_CONFIG_CAPS);
    return S_OK;
}

STDMETHODIMP CSimCxfPortStream::GetStreamCaps(int iIndex, AM_MEDIA_TYPE** ppmt, BYTE* pSCC) {
    if (!ppmt || !pSCC) return E_POINTER;
    // S_FALSE tells a caller that walks the indexes that the list has ended.
    if (iIndex < 0 || iIndex > 1) return S_FALSE;
    CMediaType mt;
    if (iIndex == 0)
        MakeCxfPortType(MEDIASUBTYPE_KavCxf1, 352, 288, 400000, &mt);
    else
        MakeCxfPortType(MEDIASUBTYPE_KavCxf2, 720, 576, 400000, &mt);
    *ppmt = CreateMediaType(&mt);
    if (!*ppmt) return E_OUTOFMEMORY;
    // Both entries report the same limits, which repeat the size range IsCxfType checks; change
    // them together.
    VIDEO_STREAM_CONFIG_CAPS* pCaps = reinterpret_cast<VIDEO_STREAM_CONFIG_CAPS*>(pSCC);
    memset(pCaps, 0, sizeof(*pCaps));
    pCaps->guid = FORMAT_VideoInfo;
    pCaps->InputSize.cx = 720;
    pCaps->InputSize.cy = 576;
    pCaps->MinOutputSize.cx = 160;
    pCaps->MinOutputSize.cy = 120;
    pCaps->MaxOutputSize = pCaps->InputSize;
    pCaps->OutputGranularityX = pCaps->OutputGranularityY = 2;
    // In units of 100 ns: 333667 is about 29.97 frames a second, 400000 is 25.
    pCaps->MinFrameInterval = 333667;
    pCaps->MaxFrameInterval = 400000;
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

// The base class checks state and type first. Only S_OK counts, so a sample refused during a flush
// (S_FALSE) is left out. The increment is interlocked because samples arrive on the sender's
// streaming thread; the bytes themselves are not read.
STDMETHODIMP CSimPortInput::Receive(IMediaSample* pSample) {
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr == S_OK) InterlockedIncrement(&m_lReceived);
    return hr;
}
