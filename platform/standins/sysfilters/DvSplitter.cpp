/*
 * Splits interleaved DV into a video stream, which carries the DV frames unchanged, and an audio
 * stream of silence with the matching number of samples. Connecting the input decides between 625
 * and 525 lines and makes the two output pins or gives them new types. After that, Receive passes
 * the properties of the sample to Split, which calls DeliverBytes on both outputs, and these send
 * through their queues. m_csReceive guards the data path and m_csFilter the filter's state; where
 * both are needed, m_csReceive is taken first.
 */
#include "DvSplitter.h"

#include <mmreg.h>

#include <new>

#include "SysFilterLog.h"

static const char kDvSplitterLog[] = "DvSplitter";

// ---------------------------------------------------------------- input pin

CDvSplitterInputPin::CDvSplitterInputPin(CDvSplitter* pFilter, HRESULT* phr)
    : CBaseInputPin(TEXT("DV splitter input"), pFilter, &pFilter->m_csFilter, phr, L"Input"), m_pSplitter(pFilter) {}

HRESULT CDvSplitterInputPin::CheckMediaType(const CMediaType* pmt) {
    return IsEqualGUID(*pmt->Type(), MEDIATYPE_Interleaved) && IsEqualGUID(*pmt->Subtype(), MEDIASUBTYPE_dvsd)
               ? S_OK
               : S_FALSE;
}

HRESULT CDvSplitterInputPin::CompleteConnect(IPin* pReceivePin) {
    HRESULT hr = CBaseInputPin::CompleteConnect(pReceivePin);
    if (FAILED(hr))
        return hr;
    if (SysFilterShouldFail(kDvSplitterLog, "Connect"))
        return E_FAIL;
    // 625-line frames unless the format's video auxiliary pack says 50/60 = 0.
    BOOL bPal = TRUE;
    // A format of another kind, or one too short to hold a DVINFO, is not read, and the stream
    // counts as 625-line.
    if (IsEqualGUID(m_mt.formattype, FORMAT_DvInfo) && m_mt.cbFormat >= sizeof(DVINFO))
        bPal = (((const DVINFO*)m_mt.pbFormat)->dwDVVAuxSrc & 0x00200000) != 0;
    SysFilterLog(kDvSplitterLog, "Connect Input %s", bPal ? "pal" : "ntsc");
    return m_pSplitter->MakeOutputs(bPal);
}

STDMETHODIMP CDvSplitterInputPin::Receive(IMediaSample* pSample) {
    CAutoLock lock(&m_pSplitter->m_csReceive);
    // The base class checks the state and fills m_SampleProps, which Split reads. During a flush
    // it answers S_FALSE, and the sample goes no further.
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    return m_pSplitter->Split(&m_SampleProps);
}

STDMETHODIMP CDvSplitterInputPin::EndOfStream() {
    CAutoLock lock(&m_pSplitter->m_csReceive);
    HRESULT hr = CheckStreaming();
    if (hr != S_OK)
        return hr;
    // Receive holds the same lock, so the end of stream can't overtake a sample that is still
    // being split.
    m_pSplitter->Video()->DeliverEndOfStream();
    m_pSplitter->Audio()->DeliverEndOfStream();
    return S_OK;
}

STDMETHODIMP CDvSplitterInputPin::BeginFlush() {
    CAutoLock lock(m_pLock);
    // The base class goes first, so that new samples are refused before the outputs are flushed.
    // m_csReceive is not taken here: a Receive waiting for a buffer may hold it, and the flush is
    // what frees that call.
    CBaseInputPin::BeginFlush();
    if (m_pSplitter->Video()) {
        m_pSplitter->Video()->DeliverBeginFlush();
        m_pSplitter->Audio()->DeliverBeginFlush();
    }
    return S_OK;
}

STDMETHODIMP CDvSplitterInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    // The reverse order of BeginFlush: the outputs leave the flush before the input accepts
    // samples again. Both outputs are made together or not at all, so testing the video pin is
    // enough.
    if (m_pSplitter->Video()) {
        m_pSplitter->Video()->DeliverEndFlush();
        m_pSplitter->Audio()->DeliverEndFlush();
    }
    return CBaseInputPin::EndFlush();
}

STDMETHODIMP CDvSplitterInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    CBasePin::NewSegment(tStart, tStop, dRate);
    if (m_pSplitter->Video()) {
        m_pSplitter->Video()->DeliverNewSegment(tStart, tStop, dRate);
        m_pSplitter->Audio()->DeliverNewSegment(tStart, tStop, dRate);
    }
    return S_OK;
}

// --------------------------------------------------------------- output pin

CDvSplitterOutputPin::CDvSplitterOutputPin(CDvSplitter* pFilter, LPCWSTR pszName, HRESULT* phr)
    : CQueuedOutputPin(TEXT("DV splitter output"), pFilter, &pFilter->m_csFilter, phr, pszName),
      m_cbBuffer(0) {}

void CDvSplitterOutputPin::SetType(const CMediaType& mt, long cbBuffer) {
    m_type = mt;
    m_cbBuffer = cbBuffer;
    // Tells media type enumerators handed out earlier that their list is out of date.
    IncrementTypeVersion();
}

HRESULT CDvSplitterOutputPin::CheckMediaType(const CMediaType* pmt) {
    // Compares just the major type and subtype; a different frame size or wave format in the
    // format block is not noticed here.
    return IsEqualGUID(*pmt->Type(), m_type.majortype) && IsEqualGUID(*pmt->Subtype(), m_type.subtype) ? S_OK
                                                                                                        : S_FALSE;
}

HRESULT CDvSplitterOutputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    return pmt->Set(m_type);
}

HRESULT CDvSplitterOutputPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    return SetAllocatorSize(pAlloc, pRequest, 8, m_cbBuffer);
}

HRESULT CDvSplitterOutputPin::DeliverBytes(const BYTE* pb, long cb, const AM_SAMPLE2_PROPERTIES* pProps) {
    // An output nobody connected counts as success, so a graph may use the video or the audio
    // alone.
    if (!m_pQueue || !IsConnected())
        return S_OK;
    IMediaSample* pOut = NULL;
    HRESULT hr = GetDeliveryBuffer(&pOut, NULL, NULL, 0);
    if (FAILED(hr))
        return hr;
    BYTE* pbOut = NULL;
    pOut->GetPointer(&pbOut);
    // Data longer than the buffer are cut to fit, not refused.
    if (cb > pOut->GetSize())
        cb = pOut->GetSize();
    // No source pointer means silence: zero bytes are silent in 16-bit PCM.
    if (pb)
        CopyMemory(pbOut, pb, (size_t)cb);
    else
        ZeroMemory(pbOut, (size_t)cb);
    pOut->SetActualDataLength(cb);
    if (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID) {
        // A sample without a valid start goes out untimed; one without a valid stop keeps its
        // start alone.
        REFERENCE_TIME tStart = pProps->tStart, tStop = pProps->tStop;
        pOut->SetTime(&tStart, (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &tStop : NULL);
    }
    // DV frames are coded independently and PCM needs no earlier data, so decoding can start at
    // any sample.
    pOut->SetSyncPoint(TRUE);
    pOut->SetDiscontinuity((pProps->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) != 0);
    return m_pQueue->Receive(pOut);
}

// ------------------------------------------------------------------- filter

CUnknown* WINAPI CDvSplitter::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CDvSplitter* p = new (std::nothrow) CDvSplitter(pUnk, phr);
    if (!p && phr)
        *phr = E_OUTOFMEMORY;
    return p;
}

CDvSplitter::CDvSplitter(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(TEXT("DV Splitter"), pUnk, &m_csFilter, CLSID_DVSplitter, phr),
      m_pInput(NULL),
      m_pVideo(NULL),
      m_pAudio(NULL),
      m_bPal(TRUE),
      m_iFrame(0) {
    m_pInput = new (std::nothrow) CDvSplitterInputPin(this, phr);
    if (!m_pInput && phr)
        *phr = E_OUTOFMEMORY;
    SysFilterLog(kDvSplitterLog, "Create");
}

CDvSplitter::~CDvSplitter() {
    delete m_pVideo;
    delete m_pAudio;
    delete m_pInput;
}

// The outputs don't exist until the input has first connected; from then on they stay until the
// filter is destroyed.
int CDvSplitter::GetPinCount() { return m_pVideo ? 3 : 1; }

CBasePin* CDvSplitter::GetPin(int n) {
    switch (n) {
    case 0:
        return m_pInput;
    case 1:
        return m_pVideo;
    case 2:
        return m_pAudio;
    default:
        return NULL;
    }
}

HRESULT CDvSplitter::MakeOutputs(BOOL bPal) {
    m_bPal = bPal;
    HRESULT hr = S_OK;
    // A later connection keeps the existing pins and just gives them new types below.
    if (!m_pVideo) {
        m_pVideo = new (std::nothrow) CDvSplitterOutputPin(this, L"DVVidOut0", &hr);
        m_pAudio = new (std::nothrow) CDvSplitterOutputPin(this, L"AudOut00", &hr);
        if (!m_pVideo || !m_pAudio) {
            delete m_pVideo;
            delete m_pAudio;
            m_pVideo = m_pAudio = NULL;
            return E_OUTOFMEMORY;
        }
        // Pin enumerators made while there was one pin must learn that there are now three.
        IncrementPinVersion();
    }
    long cbFrame = bPal ? 144000 : 120000;
    VIDEOINFOHEADER vi = {};
    vi.AvgTimePerFrame = bPal ? 400000 : 333667;
    // The product passes 32 bits, hence LONGLONG: 144000 * 8 * 10000000 / 400000 gives 28800000
    // bits/s.
    vi.dwBitRate = (DWORD)((LONGLONG)cbFrame * 8 * 10000000 / vi.AvgTimePerFrame);
    vi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vi.bmiHeader.biWidth = 720;
    vi.bmiHeader.biHeight = bPal ? 576 : 480;
    vi.bmiHeader.biPlanes = 1;
    vi.bmiHeader.biBitCount = 24;
    vi.bmiHeader.biCompression = MAKEFOURCC('d', 'v', 's', 'd');
    vi.bmiHeader.biSizeImage = (DWORD)cbFrame;
    CMediaType mtVideo;
    mtVideo.SetType(&MEDIATYPE_Video);
    mtVideo.SetSubtype(&MEDIASUBTYPE_dvsd);
    mtVideo.SetFormatType(&FORMAT_VideoInfo);
    mtVideo.SetSampleSize((ULONG)cbFrame);
    mtVideo.SetFormat((BYTE*)&vi, sizeof(vi));
    m_pVideo->SetType(mtVideo, cbFrame);

    WAVEFORMATEX wfx = {};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = 2;
    wfx.nSamplesPerSec = 48000;
    wfx.wBitsPerSample = 16;
    wfx.nBlockAlign = 4;
    wfx.nAvgBytesPerSec = 192000;
    CMediaType mtAudio;
    mtAudio.SetType(&MEDIATYPE_Audio);
    mtAudio.SetSubtype(&MEDIASUBTYPE_PCM);
    mtAudio.SetFormatType(&FORMAT_WaveFormatEx);
    mtAudio.SetSampleSize(4);
    mtAudio.SetFormat((BYTE*)&wfx, sizeof(wfx));
    m_pAudio->SetType(mtAudio, 1920 * 4);  // the longest frame: 625 lines
    return S_OK;
}

HRESULT CDvSplitter::Split(const AM_SAMPLE2_PROPERTIES* pProps) {
    if (!m_pVideo)
        return S_OK;
    // Starts the 525-line audio pattern again from its first frame.
    if (pProps->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY)
        m_iFrame = 0;
    // Neither result is looked at, so a failure on one output doesn't keep the frame from the
    // other.
    m_pVideo->DeliverBytes(pProps->pbBuffer, pProps->lActual, pProps);
    // 1920 samples a frame at 25 frames/s; 8008 samples every 5 frames at 29.97.
    LONGLONG cSamples = m_bPal ? 1920 : (m_iFrame + 1) * 8008 / 5 - m_iFrame * 8008 / 5;
    // Taking the difference of two rounded-down totals keeps the rounding from adding up: frames 0
    // to 4 get 1601, 1602, 1601, 1602 and 1602 samples, 8008 together. Each sample is 4 bytes, two
    // channels of 16 bits.
    m_pAudio->DeliverBytes(NULL, (long)cSamples * 4, pProps);
    m_iFrame++;
    return S_OK;
}

STDMETHODIMP CDvSplitter::Stop() {
    {
        CAutoLock lock(&m_csFilter);
        // Making the input inactive first decommits its allocator and turns new samples away, so
        // the streaming thread can run out.
        if (m_pInput->IsConnected())
            m_pInput->Inactive();
    }
    // Waits for a Receive in progress. The filter lock was let go above, because holding it while
    // waiting here would reverse the lock order and could deadlock with the streaming thread.
    CAutoLock lockReceive(&m_csReceive);
    CAutoLock lock(&m_csFilter);
    return CBaseFilter::Stop();
}
