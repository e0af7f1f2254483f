/*
 * Feeds the registered demultiplexer from inside the test process and records what it sends on.
 * The source's streaming thread cuts bytes from memory or a file handle into samples, and two sink
 * pins append the data, flags, times and types they receive to their filter. A test builds the
 * graph, runs it, waits for both ends of stream and then reads the records. The sinks write their
 * records under m_csData, while events and an interlocked counter let the test thread follow
 * progress.
 */
#include "DemuxGraphFilters.h"

#include <algorithm>
#include <cstdio>

#include "DemuxTypes.h"
#include "ISorvadex.h"

static const GUID CLSID_TestFilePushSource = {0x1c7a2f10, 0x3e55, 0x4b8a, {0x90, 0x11, 0x2e, 0x5d, 0x7c, 0x61, 0x04, 0x01}};
static const GUID CLSID_TestEsSink = {0x1c7a2f10, 0x3e55, 0x4b8a, {0x90, 0x11, 0x2e, 0x5d, 0x7c, 0x61, 0x04, 0x02}};

CFilePushStream::CFilePushStream(HRESULT* phr, CFilePushSource* pFilter)
    : CSourceStream(TEXT("File push stream"), phr, pFilter, L"Mpeg Out"), m_pSource(pFilter), m_nPos(0),
      m_nIndex(0) {}

// Every start of streaming begins again at byte 0 and sample 0, so a second Run repeats the data
// and its marks. m_nDelivered is not reset and goes on counting across runs. A pipe cannot seek;
// the result is ignored, so reading simply continues there.
HRESULT CFilePushStream::OnThreadStartPlay() {
    m_nPos = 0;
    m_nIndex = 0;
    if (m_pSource->m_hFile != INVALID_HANDLE_VALUE) SetFilePointer(m_pSource->m_hFile, 0, nullptr, FILE_BEGIN);
    return S_OK;
}

HRESULT CFilePushStream::GetMediaType(CMediaType* pmt) {
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Stream);
    pmt->SetSubtype(&m_pSource->m_subtype);
    pmt->SetFormatType(&FORMAT_None);
    return S_OK;
}

HRESULT CFilePushStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    // FillBuffer writes up to the chosen size without asking the sample for its capacity, so a
    // buffer must hold the largest one. Sizes {1000, 777, 5003, 1} ask for 5003 bytes, {512} still
    // for 4096. This runs while the pins connect, so m_sizes has to be set before that.
    long largest = 4096;
    for (long n : m_pSource->m_sizes) largest = std::max(largest, n);
    ALLOCATOR_PROPERTIES want = *pRequest, got;
    want.cBuffers = std::max(want.cBuffers, 4L);
    want.cbBuffer = std::max(want.cbBuffer, largest);
    HRESULT hr = pAlloc->SetProperties(&want, &got);
    if (FAILED(hr)) return hr;
    return got.cbBuffer >= largest ? S_OK : E_FAIL;
}

HRESULT CFilePushStream::FillBuffer(IMediaSample* pSample) {
    const std::string& data = m_pSource->m_data;
    const std::vector<long>& sizes = m_pSource->m_sizes;
    // With sizes {1000, 777, 5003, 1}, sample 5 takes entry 5 % 4 = 1, that is 777 bytes.
    long n = sizes.empty() ? 4096 : sizes[m_nIndex % sizes.size()];
    BYTE* pb = nullptr;
    pSample->GetPointer(&pb);
    if (m_pSource->m_hFile != INVALID_HANDLE_VALUE) {
        DWORD got = 0;
        // S_FALSE makes the base class send end of stream. A pipe gets here once its write end is
        // closed and drained; a short read is normal and only shortens the sample.
        if (!ReadFile(m_pSource->m_hFile, pb, (DWORD)n, &got, nullptr) || got == 0) return S_FALSE;
        n = (long)got;
    } else {
        if (m_nPos >= data.size()) return S_FALSE;
        // The last sample takes what is left: 10000 bytes in steps of 4096 go out as 4096, 4096
        // and 1808.
        n = (long)std::min<size_t>(n, data.size() - m_nPos);
        memcpy(pb, data.data() + m_nPos, n);
    }
    pSample->SetActualDataLength(n);
    pSample->SetTime(nullptr, nullptr);
    pSample->SetSyncPoint(FALSE);
    const std::vector<int>& d = m_pSource->m_discontinuities;
    const std::vector<int>& p = m_pSource->m_prerolls;
    // Looked up before m_nIndex grows, so index 0 means the first sample of a run.
    pSample->SetDiscontinuity(std::find(d.begin(), d.end(), m_nIndex) != d.end());
    pSample->SetPreroll(std::find(p.begin(), p.end(), m_nIndex) != p.end());
    m_nPos += n;
    ++m_nIndex;
    // Raised when the sample is filled, before the base class delivers it; tests poll it from
    // another thread.
    InterlockedIncrement(&m_pSource->m_nDelivered);
    return S_OK;
}

CFilePushSource::CFilePushSource(const std::string& data, HRESULT* phr)
    : CSource(TEXT("File push source"), nullptr, CLSID_TestFilePushSource, phr), m_data(data),
      m_subtype(MEDIASUBTYPE_MPEG1System) {
    new CFilePushStream(phr, this);   // owned by the filter
}

// ---- Sinks ----

CEsSinkPin::CEsSinkPin(CEsSink* pSink, HRESULT* phr, LPCWSTR pName)
    : CBaseInputPin(TEXT("ES sink pin"), pSink, &pSink->m_csFilter, phr, pName), m_pSink(pSink) {}

STDMETHODIMP CEsSinkPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IPinConnection) {
        // Lets a test play a downstream pin that cannot change its type while streaming.
        if (!m_pSink->m_bOfferConnection) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return GetInterface(static_cast<IPinConnection*>(this), ppv);
    }
    return CBaseInputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CEsSinkPin::CheckMediaType(const CMediaType* pmt) {
    // A null major type accepts everything. The refusal below is S_FALSE, itself a success code,
    // so callers must compare with S_OK.
    if (IsEqualGUID(m_pSink->m_major, GUID_NULL)) return S_OK;
    return IsEqualGUID(*pmt->Type(), m_pSink->m_major) ? S_OK : S_FALSE;
}

STDMETHODIMP CEsSinkPin::ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) {
    // A new type from the pin already connected: taken in place.
    if (m_Connected && pConnector == m_Connected && pmt) {
        CMediaType mt(*pmt);
        if (CheckMediaType(&mt) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
        CAutoLock lock(&m_pSink->m_csData);
        // ConnectionMediaType reports m_mt, so the connection shows the new type from here on.
        m_mt = mt;
        m_pSink->m_types.push_back(mt);
        return S_OK;
    }
    // A first connection takes this path and leaves m_types untouched.
    return CBaseInputPin::ReceiveConnection(pConnector, pmt);
}

STDMETHODIMP CEsSinkPin::DynamicQueryAccept(const AM_MEDIA_TYPE* pmt) {
    // Only answers whether a type would do; the type itself changes in ReceiveConnection or comes
    // with a sample.
    if (m_pSink->m_bRefuseDynamic || !pmt) return VFW_E_TYPE_NOT_ACCEPTED;
    CMediaType mt(*pmt);
    return CheckMediaType(&mt) == S_OK ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

STDMETHODIMP CEsSinkPin::Receive(IMediaSample* pSample) {
    // Waits before m_csData is taken, so flushes and end of stream can still be counted meanwhile.
    if (m_pSink->m_hHoldUntil && WaitForSingleObject(m_pSink->m_hHoldUntil, 20000) == WAIT_TIMEOUT)
        InterlockedExchange(&m_pSink->m_bHoldTimedOut, TRUE);
    // The base class fills m_SampleProps, read below, and returns something other than S_OK while
    // flushing or stopped; such samples are not recorded.
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK) return hr;
    CAutoLock lock(&m_pSink->m_csData);
    const AM_SAMPLE2_PROPERTIES& sp = m_SampleProps;
    if (m_pSink->m_llFirstSample == 0) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        m_pSink->m_llFirstSample = now.QuadPart;
        // Once: setting an event is a trip through Wine's server.
        m_pSink->m_evFirstSample.Set();
    }
    m_pSink->m_nBytes += sp.lActual;
    if (m_pSink->m_bCountOnly) return S_OK;
    // Copied, because the buffer may be reused once the sample is released.
    m_pSink->m_data.append((const char*)sp.pbBuffer, sp.lActual);
    EsSample s = {sp.lActual, sp.dwSampleFlags, sp.tStart, sp.tStop, sp.pMediaType != nullptr};
    m_pSink->m_samples.push_back(s);
    if (sp.pMediaType) m_pSink->m_types.push_back(CMediaType(*sp.pMediaType));
    return S_OK;
}

STDMETHODIMP CEsSinkPin::EndOfStream() {
    {
        CAutoLock lock(&m_pSink->m_csData);
        ++m_pSink->m_nEndOfStream;
    }
    // Set after the count is raised, so a test woken by the event already sees it.
    m_pSink->m_evEndOfStream.Set();
    m_pSink->NotifyEvent(EC_COMPLETE, S_OK, 0);
    return S_OK;
}

STDMETHODIMP CEsSinkPin::BeginFlush() {
    {
        CAutoLock lock(&m_pSink->m_csData);
        ++m_pSink->m_nBeginFlush;
    }
    return CBaseInputPin::BeginFlush();
}

STDMETHODIMP CEsSinkPin::EndFlush() {
    {
        CAutoLock lock(&m_pSink->m_csData);
        ++m_pSink->m_nEndFlush;
    }
    return CBaseInputPin::EndFlush();
}

CEsSink::CEsSink(HRESULT* phr, LPCWSTR pPinName, const GUID& major)
    : CBaseFilter(TEXT("ES sink"), nullptr, &m_csFilter, CLSID_TestEsSink, phr), m_major(major) {
    // A pin's references are counted on its filter, so the filter deletes it in its destructor.
    m_pPin = new CEsSinkPin(this, phr, pPinName);
}

CEsSink::~CEsSink() { delete m_pPin; }

STDMETHODIMP CEsSink::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IAMFilterMiscFlags) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

// ---- The graph ----

IPin* FindPinOf(IBaseFilter* pFilter, LPCWSTR name) {
    IPin* pPin = nullptr;
    pFilter->FindPin(name, &pPin);
    // The caller must release the pin; a null result means no pin has that name.
    return pPin;
}

CDemuxTestGraph::CDemuxTestGraph(const std::string& data) {
    HRESULT hr = S_OK;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&m_pGraph);
    hr = CoCreateInstance(CLSID_DemuxFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&m_pDemux);
    if (FAILED(hr)) {
        char text[64];
        snprintf(text, sizeof text, "no Sorvadex filter (is it registered?): 0x%08lx", (unsigned long)hr);
        // Kept for Build, which reports failure and puts its general message only where none is
        // set.
        m_failure = text;
    }
    hr = S_OK;
    m_pSource = new CFilePushSource(data, &hr);
    // A new filter starts with no references. This one is the test graph's own and keeps the
    // pointer valid until the destructor, whatever the filter graph releases.
    m_pSource->AddRef();
    m_pVideo = new CEsSink(&hr, L"Video In", MEDIATYPE_Video);
    m_pVideo->AddRef();
    m_pAudio = new CEsSink(&hr, L"Audio In", MEDIATYPE_Audio);
    m_pAudio->AddRef();
    if (m_pDemux) m_pDemux->QueryInterface(IID_ISorvadex_Orvanta, (void**)&m_pControl);
    if (m_pGraph) m_pGraph->QueryInterface(IID_IMediaControl, (void**)&m_pMediaControl);
}

CDemuxTestGraph::~CDemuxTestGraph() {
    if (m_pMediaControl) {
        // Streaming has to end before the filters lose their references.
        m_pMediaControl->Stop();
        m_pMediaControl->Release();
    }
    if (m_pGraph) m_pGraph->Release();
    if (m_pControl) m_pControl->Release();
    if (m_pDemux) m_pDemux->Release();
    m_pSource->Release();
    m_pVideo->Release();
    m_pAudio->Release();
}

bool CDemuxTestGraph::Build(bool connectInput, bool connectAudio) {
    // Run and Stop use m_pMediaControl unchecked, so call them only after Build has returned true.
    if (!m_pGraph || !m_pDemux || !m_pMediaControl) {
        if (m_failure.empty()) m_failure = "no filter graph";
        return false;
    }
    if (FAILED(m_pGraph->AddFilter(m_pDemux, L"Demux for orvanta"))) {
        m_failure = "the filter is not taken into the graph";
        return false;
    }
    m_pGraph->AddFilter(m_pSource, L"Source");
    m_pGraph->AddFilter(m_pVideo, L"Video decoder");
    m_pGraph->AddFilter(m_pAudio, L"Audio decoder");
    if ((connectInput && !Connect(m_pSource, L"Mpeg Out", m_pDemux, L"Input")) ||
        !Connect(m_pDemux, L"Video", m_pVideo, L"Video In") ||
        (connectAudio && !Connect(m_pDemux, L"Audio", m_pAudio, L"Audio In"))) {
        m_failure = "the pins do not connect";
        return false;
    }
    return true;
}

bool CDemuxTestGraph::Connect(IBaseFilter* pFrom, LPCWSTR out, IBaseFilter* pTo, LPCWSTR in) {
    IPin* pOut = FindPinOf(pFrom, out);
    IPin* pIn = FindPinOf(pTo, in);
    // ConnectDirect inserts no filter in between, and the null type leaves the choice to the two
    // pins.
    HRESULT hr = (pOut && pIn) ? m_pGraph->ConnectDirect(pOut, pIn, nullptr) : E_FAIL;
    if (pOut) pOut->Release();
    if (pIn) pIn->Release();
    return SUCCEEDED(hr);
}

HRESULT CDemuxTestGraph::Run() { return m_pMediaControl->Run(); }

HRESULT CDemuxTestGraph::Stop() { return m_pMediaControl->Stop(); }

bool CDemuxTestGraph::WaitForEnd(DWORD ms) {
    HANDLE h[2] = {m_pVideo->m_evEndOfStream, m_pAudio->m_evEndOfStream};
    // TRUE waits for both sinks. The events are manual-reset and stay set, so reset them before
    // waiting for a second run.
    return WaitForMultipleObjects(2, h, TRUE, ms) == WAIT_OBJECT_0;
}
