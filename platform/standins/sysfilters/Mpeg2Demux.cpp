/*
 * Splits an MPEG program stream into one DirectShow output pin per chosen stream. Bytes from the
 * input pin go through Split into m_parser, which calls back OnPacket for a packet; OnPacket turns
 * the PTS into a sample time and offers the packet to the output pins, whose stream maps decide
 * who sends it on through a queue. m_csReceive guards the parser, the maps and delivery, while
 * m_csFilter guards the pin list and the state. Pins can be added or deleted only while the filter
 * is stopped. A filter that pulls a file may hold packets back on one output so that another can
 * get its first data.
 */
#include "Mpeg2Demux.h"

#include <new>

#include "SysFilterLog.h"

static const char kMpeg2DemuxLog[] = "Mpeg2Demux";

namespace {

// Enumerates a copy of an output pin's stream maps.
class CEnumStreamIdMap : public IEnumStreamIdMap {
public:
    // Works on its own copy of the maps, so later MapStreamId or UnmapStreamId calls don't disturb
    // it. The count starts at 1: that reference belongs to whoever receives the new object.
    CEnumStreamIdMap(const std::vector<STREAM_ID_MAP>& maps, ULONG iPos) : m_maps(maps), m_iPos(iPos), m_cRef(1) {}
    virtual ~CEnumStreamIdMap() {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IEnumStreamIdMap) {
            *ppv = static_cast<IEnumStreamIdMap*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&m_cRef); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG c = InterlockedDecrement(&m_cRef);
        if (c == 0)
            delete this;
        return (ULONG)c;
    }
    // Copies up to cRequest maps from the current position and moves past them. With 3 maps and a
    // request for 5 it gives 3, sets *pcReceived to 3 and returns S_FALSE. pcReceived may be null.
    STDMETHODIMP Next(ULONG cRequest, STREAM_ID_MAP* pMaps, ULONG* pcReceived) override {
        if (!pMaps)
            return E_POINTER;
        ULONG c = 0;
        while (c < cRequest && m_iPos < m_maps.size())
            pMaps[c++] = m_maps[m_iPos++];
        if (pcReceived)
            *pcReceived = c;
        return c == cRequest ? S_OK : S_FALSE;
    }
    // Going past the end stops at the end and gives S_FALSE: with 3 maps and position 2, skipping
    // 2 leaves the position at 3. Landing exactly on the end is still S_OK.
    STDMETHODIMP Skip(ULONG cRecords) override {
        m_iPos += cRecords;
        if (m_iPos > m_maps.size()) {
            m_iPos = (ULONG)m_maps.size();
            return S_FALSE;
        }
        return S_OK;
    }
    STDMETHODIMP Reset() override {
        m_iPos = 0;
        return S_OK;
    }
    // The clone starts at the same position as this enumerator and then moves independently.
    STDMETHODIMP Clone(IEnumStreamIdMap** ppEnum) override {
        if (!ppEnum)
            return E_POINTER;
        *ppEnum = new (std::nothrow) CEnumStreamIdMap(m_maps, m_iPos);
        return *ppEnum ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::vector<STREAM_ID_MAP> m_maps;
    ULONG m_iPos;
    volatile LONG m_cRef;
};

void LogType(const char* pszCall, LPCWSTR pszName, const AM_MEDIA_TYPE* pmt) {
    char szName[256], szMajor[40], szSub[40], szFormat[40];
    SysFilterNameText(pszName, szName, sizeof(szName));
    SysFilterGuidText(pmt->majortype, szMajor, sizeof(szMajor));
    SysFilterGuidText(pmt->subtype, szSub, sizeof(szSub));
    SysFilterGuidText(pmt->formattype, szFormat, sizeof(szFormat));
    SysFilterLog(kMpeg2DemuxLog, "%s \"%s\" %s %s %s %lu", pszCall, szName, szMajor, szSub, szFormat,
                 (unsigned long)pmt->cbFormat);
}

}  // namespace

// ---------------------------------------------------------------- input pin

CMpeg2DemuxInputPin::CMpeg2DemuxInputPin(CMpeg2Demux* pFilter, HRESULT* phr)
    : CBaseInputPin(TEXT("MPEG-2 demultiplexer input"), pFilter, &pFilter->m_csFilter, phr, L"MPEG-2 Stream"),
      m_pDemux(pFilter) {}

// Takes MPEG-2 program streams and MPEG-1 system streams. The format block isn't looked at.
// S_FALSE means the type is refused.
HRESULT CMpeg2DemuxInputPin::CheckMediaType(const CMediaType* pmt) {
    if (!IsEqualGUID(*pmt->Type(), MEDIATYPE_Stream))
        return S_FALSE;
    const GUID& sub = *pmt->Subtype();
    return IsEqualGUID(sub, MEDIASUBTYPE_MPEG2_PROGRAM) || IsEqualGUID(sub, MEDIASUBTYPE_MPEG1System) ? S_OK
                                                                                                        : S_FALSE;
}

// Offers a single type, the MPEG-2 program stream, though CheckMediaType takes the MPEG-1 system
// subtype as well.
HRESULT CMpeg2DemuxInputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Stream);
    pmt->SetSubtype(&MEDIASUBTYPE_MPEG2_PROGRAM);
    return S_OK;
}

// Holds the receive lock through parsing and delivery, so a stream map can't change in the middle
// of a buffer. The base class must run first: it checks the state and fills m_SampleProps, which
// the split then reads. It returns S_FALSE during a flush, hence the test against S_OK and not for
// failure.
STDMETHODIMP CMpeg2DemuxInputPin::Receive(IMediaSample* pSample) {
    CAutoLock lock(&m_pDemux->m_csReceive);
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    return m_pDemux->Split(m_SampleProps.pbBuffer, (int)m_SampleProps.lActual,
                           (m_SampleProps.dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) != 0);
}

// The lock lets a Receive in progress finish first, so the end can't overtake its data. An end
// that arrives while flushing or stopped is not passed on.
STDMETHODIMP CMpeg2DemuxInputPin::EndOfStream() {
    CAutoLock lock(&m_pDemux->m_csReceive);
    HRESULT hr = CheckStreaming();
    if (hr != S_OK)
        return hr;
    m_pDemux->EndOfStream();
    return S_OK;
}

// Doesn't take the receive lock: a Receive may hold it while waiting for a free buffer downstream,
// and the flush passed on here is what releases it. The base class is told first, so that new
// samples are refused before the outputs flush.
STDMETHODIMP CMpeg2DemuxInputPin::BeginFlush() {
    CAutoLock lock(m_pLock);
    CBaseInputPin::BeginFlush();
    m_pDemux->BeginFlush();
    return S_OK;
}

// The reverse order of BeginFlush: the parser and the outputs are made ready before the base class
// lets samples in again.
STDMETHODIMP CMpeg2DemuxInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    m_pDemux->EndFlush();
    return CBaseInputPin::EndFlush();
}

// Keeps the segment on the input pin, then forwards it to the connected outputs.
STDMETHODIMP CMpeg2DemuxInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    CBasePin::NewSegment(tStart, tStop, dRate);
    m_pDemux->NewSegment(tStart, tStop, dRate);
    return S_OK;
}

// --------------------------------------------------------------- output pin

CMpeg2DemuxOutputPin::CMpeg2DemuxOutputPin(CMpeg2Demux* pFilter, LPCWSTR pszName, const AM_MEDIA_TYPE* pmt,
                                           HRESULT* phr)
    : CQueuedOutputPin(TEXT("MPEG-2 demultiplexer output"), pFilter, &pFilter->m_csFilter, phr, pszName),
      m_pDemux(pFilter),
      m_cbHeld(0),
      m_type(*pmt),
      m_bDiscontinuity(TRUE),
      m_seeking(this, pFilter) {}

STDMETHODIMP CMpeg2DemuxOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IMPEG2StreamIdMap)
        return GetInterface(static_cast<IMPEG2StreamIdMap*>(this), ppv);
    // Seeking is offered only when the filter pulls the file itself. In push mode the request goes
    // on to the base class.
    if (riid == IID_IMediaSeeking && m_pDemux->IsPulling())
        return GetInterface(static_cast<IMediaSeeking*>(&m_seeking), ppv);
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

// Adds one stream id to those this pin carries. An id may appear once per pin, but several pins
// may map the same id and each then gets its own copy of the data. The change works on a running
// filter, because the receive lock keeps it between two buffers.
STDMETHODIMP CMpeg2DemuxOutputPin::MapStreamId(ULONG ulStreamId, DWORD dwContent, ULONG ulSubstreamFilterValue,
                                               int iDataOffset) {
    char szName[256];
    SysFilterNameText(m_pName, szName, sizeof(szName));
    SysFilterLog(kMpeg2DemuxLog, "MapStreamId \"%s\" 0x%02lX %lu 0x%lX %d", szName, (unsigned long)ulStreamId,
                 (unsigned long)dwContent, (unsigned long)ulSubstreamFilterValue, iDataOffset);
    // Asked before anything is changed, so a forced failure leaves the maps as they were.
    if (SysFilterShouldFail(kMpeg2DemuxLog, "MapStreamId"))
        return E_FAIL;
    // The lower bound matches OnPacket, which drops ids below 0xBD: 0xE0 is accepted, 0xBA is not.
    // A negative offset would point before the payload.
    if (ulStreamId < 0xBD || ulStreamId > 0xEF || dwContent > MPEG2_PROGRAM_SYSTEM_HEADER || iDataOffset < 0)
        return E_INVALIDARG;
    // Content kinds that are valid but that DeliverPacket has no handling for are turned down
    // here.
    if (dwContent != MPEG2_PROGRAM_ELEMENTARY_STREAM && dwContent != MPEG2_PROGRAM_PES_STREAM)
        return E_NOTIMPL;
    CAutoLock lockReceive(&m_pDemux->m_csReceive);
    for (const STREAM_ID_MAP& map : m_maps)
        if (map.stream_id == ulStreamId)
            return E_INVALIDARG;  // already mapped on this pin
    STREAM_ID_MAP map = {ulStreamId, dwContent, ulSubstreamFilterValue, iDataOffset};
    m_maps.push_back(map);
    return S_OK;
}

// Ids that aren't mapped are skipped without an error. A null array is accepted when the count is
// 0.
STDMETHODIMP CMpeg2DemuxOutputPin::UnmapStreamId(ULONG culStreamId, ULONG* pulStreamId) {
    if (culStreamId && !pulStreamId)
        return E_POINTER;
    SysFilterLog(kMpeg2DemuxLog, "UnmapStreamId %lu", (unsigned long)culStreamId);
    if (SysFilterShouldFail(kMpeg2DemuxLog, "UnmapStreamId"))
        return E_FAIL;
    CAutoLock lockReceive(&m_pDemux->m_csReceive);
    for (ULONG i = 0; i < culStreamId; i++)
        for (size_t j = 0; j < m_maps.size(); j++)
            if (m_maps[j].stream_id == pulStreamId[i]) {
                // An id is mapped at most once per pin, so the search can end here; that also
                // avoids going on with an index shifted by the erase.
                m_maps.erase(m_maps.begin() + (long)j);
                break;
            }
    return S_OK;
}

STDMETHODIMP CMpeg2DemuxOutputPin::EnumStreamIdMap(IEnumStreamIdMap** ppEnum) {
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumStreamIdMap(Maps(), 0);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

// Returns a copy taken under the receive lock, so the caller can read it without holding the lock.
std::vector<STREAM_ID_MAP> CMpeg2DemuxOutputPin::Maps() {
    CAutoLock lockReceive(&m_pDemux->m_csReceive);
    return m_maps;
}

// Compares with the type given for the pin. A format type of GUID_NULL there leaves the format
// open; otherwise it must match too.
HRESULT CMpeg2DemuxOutputPin::CheckMediaType(const CMediaType* pmt) {
    if (!IsEqualGUID(*pmt->Type(), m_type.majortype) || !IsEqualGUID(*pmt->Subtype(), m_type.subtype))
        return S_FALSE;
    if (!IsEqualGUID(m_type.formattype, GUID_NULL) && !IsEqualGUID(*pmt->FormatType(), m_type.formattype))
        return S_FALSE;
    return S_OK;
}

HRESULT CMpeg2DemuxOutputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    return pmt->Set(m_type);
}

// Fed live (push mode), a stream's pool takes some seconds of packets: a
// decoder or renderer that holds its samples a while (Wine's video renderer
// takes one to three seconds for its first picture on a busy machine) then
// stops this stream alone. With sixteen, the demultiplexer's input stopped
// too, and a tee before it held up the recording beside it while a live
// source dropped the pictures it could not send. The buffers' memory is
// touched only as they fill.
static const long c_nPullBuffers = 16;
static const long c_nLiveBuffers = 200;

HRESULT CMpeg2DemuxOutputPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    // The length field of a PES packet has 16 bits and follows 6 bytes, so a packet with a stated
    // length has at most 6 + 65535 = 65541 bytes, which fits in these 65552. Sixteen buffers come
    // to about 1 MB, two hundred to about 13 MB per stream.
    const long cbPes = 0x10000 + 16;  // the largest PES packet
    return SetAllocatorSize(pAlloc, pRequest, m_pDemux->IsPulling() ? c_nPullBuffers : c_nLiveBuffers, cbPes);
}

// Starts without packets left from an earlier run, and marks the first sample as a discontinuity
// because nothing sent before joins up with it.
HRESULT CMpeg2DemuxOutputPin::Active() {
    DropHeld();
    HRESULT hr = CQueuedOutputPin::Active();
    if (SUCCEEDED(hr))
        m_bDiscontinuity = TRUE;
    return hr;
}

// Held packets belong to the time before the flush and must not follow it downstream.
HRESULT CMpeg2DemuxOutputPin::DeliverEndFlush() {
    DropHeld();
    m_bDiscontinuity = TRUE;
    return CQueuedOutputPin::DeliverEndFlush();
}

// Pulling, one stream can lie far ahead of another in the file (a muxer
// that went on without a stream for a while, pictures seconds apart with the
// sound between them). A paused renderer holds its first sample, so a queue
// that fills behind it would keep the demultiplexer from reading on to the
// first sample of a stream whose renderer still waits, and the graph would
// never finish pausing. While another output starves, what finds no room in
// the queue is held here instead (up to c_cbHeldMax), and sent in order first
// once there is room.
static const size_t c_cbHeldMax = 32 * 1024 * 1024;

// Finds the map for the packet's stream id, cuts out the bytes it asks for and sends or holds
// them. A packet whose id isn't mapped here falls through the loop and is ignored. ptStart is null
// for a packet without a PTS.
void CMpeg2DemuxOutputPin::DeliverPacket(const PsPacket& packet, REFERENCE_TIME* ptStart) {
    if (!m_pQueue || !IsConnected())
        return;
    for (const STREAM_ID_MAP& map : m_maps) {
        if (map.stream_id != packet.streamId)
            continue;
        const BYTE* pb = packet.pbPacket;
        int cb = packet.cbPacket;
        if (map.dwMediaSampleContent == MPEG2_PROGRAM_ELEMENTARY_STREAM) {
            // Stream 0xBD can carry several substreams, told apart by the first payload byte. If
            // the map names a substream, others are dropped, as is an empty payload, which has no
            // byte to compare.
            if (packet.streamId == 0xBD && map.ulSubstreamFilterValue != SUBSTREAM_FILTER_VAL_NONE &&
                (packet.cbPayload < 1 || packet.pbPayload[0] != (BYTE)map.ulSubstreamFilterValue))
                return;
            // The offset skips bytes at the front of the payload: with a filter value of 0x80 and
            // an offset of 4, a 2000-byte payload starting with 0x80 gives a 1996-byte sample. A
            // PES map skips this block and sends the whole packet.
            pb = packet.pbPayload + map.iDataOffset;
            cb = packet.cbPayload - map.iDataOffset;
        }
        // A payload no longer than the offset leaves nothing to send: 3 bytes with an offset of 4
        // give -1.
        if (cb <= 0)
            return;
        // Live input is never held back; Send waits for a free buffer instead.
        if (!m_pDemux->IsPulling()) {
            Send(pb, cb, ptStart);
            return;
        }
        for (;;) {
            // Older packets go first. The new one may be sent directly only when none are left, or
            // the stream would get out of order.
            SendHeld(FALSE);
            BOOL bRoom = m_pQueue->HasRoom(m_pAllocator);
            if (bRoom && m_held.empty()) {
                Send(pb, cb, ptStart);
                return;
            }
            // The limit is reached, so order is kept by sending everything held, waiting for
            // buffers as needed, and then this packet.
            if (m_cbHeld + (size_t)cb > c_cbHeldMax) {
                SendHeld(TRUE);
                Send(pb, cb, ptStart);
                return;
            }
            if (!bRoom && !m_pDemux->OtherOutputStarving(this)) {
                // Every output has data on its way: wait for room as usual
                // (a stop or flush ends the wait).
                Sleep(5);
                if (m_pDemux->IsStopped())
                    return;
                continue;
            }
            // Reached when another output starves, or when room appeared after SendHeld while
            // older packets still wait. The bytes and the time are copied, because the packet and
            // ptStart are the caller's and last only for this call.
            HeldPacket held;
            held.data.assign(pb, pb + cb);
            held.bTimed = ptStart != NULL;
            held.tStart = ptStart ? *ptStart : 0;
            m_held.push_back(std::move(held));
            m_cbHeld += (size_t)cb;
            return;
        }
    }
}

// Copies one piece of data into a sample and queues it. GetDeliveryBuffer waits while the pool is
// used up; if it fails, as when the allocator is decommitted by a stop, the data is dropped and
// the discontinuity mark stays for the next sample.
void CMpeg2DemuxOutputPin::Send(const BYTE* pb, int cb, const REFERENCE_TIME* ptStart) {
    IMediaSample* pSample = NULL;
    if (FAILED(GetDeliveryBuffer(&pSample, NULL, NULL, 0)))
        return;
    BYTE* pbOut = NULL;
    pSample->GetPointer(&pbOut);
    // Keeps the copy inside the buffer should the agreed allocator have smaller ones than
    // requested; the excess is cut off.
    if (cb > pSample->GetSize())
        cb = pSample->GetSize();
    CopyMemory(pbOut, pb, (size_t)cb);
    pSample->SetActualDataLength(cb);
    // A sample with a time counts as a sync point; one without has neither mark nor time. The end
    // time is left unset, since a PTS gives only a start.
    pSample->SetSyncPoint(ptStart != NULL);
    if (ptStart) {
        REFERENCE_TIME tStart = *ptStart;
        pSample->SetTime(&tStart, NULL);
    }
    pSample->SetDiscontinuity(m_bDiscontinuity);
    m_bDiscontinuity = FALSE;
    m_pQueue->Receive(pSample);  // the queue takes the reference
}

// Sends from the front, oldest first. Without bAll it stops as soon as the queue has no room; with
// bAll each Send may wait for a buffer.
void CMpeg2DemuxOutputPin::SendHeld(BOOL bAll) {
    while (!m_held.empty() && m_pQueue && (bAll || m_pQueue->HasRoom(m_pAllocator))) {
        HeldPacket& held = m_held.front();
        Send(held.data.data(), (int)held.data.size(), held.bTimed ? &held.tStart : NULL);
        // The size must be taken off before pop_front, which destroys the packet that held refers
        // to.
        m_cbHeld -= held.data.size();
        m_held.pop_front();
    }
}

// m_cbHeld is the sum of the sizes in m_held, so both are cleared together.
void CMpeg2DemuxOutputPin::DropHeld() {
    m_held.clear();
    m_cbHeld = 0;
}

// An unconnected pin doesn't count as idle, so other outputs don't hold packets back for a stream
// that goes nowhere.
BOOL CMpeg2DemuxOutputPin::QueueIdle() { return IsConnected() && m_pQueue && m_pQueue->IsIdle(); }

HRESULT CMpeg2DemuxOutputPin::Inactive() {
    DropHeld();
    return CQueuedOutputPin::Inactive();
}

// ------------------------------------------------------------------- filter

CUnknown* WINAPI CMpeg2Demux::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CMpeg2Demux* p = new (std::nothrow) CMpeg2Demux(pUnk, phr);
    if (!p && phr)
        *phr = E_OUTOFMEMORY;
    return p;
}

CMpeg2Demux::CMpeg2Demux(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(TEXT("MPEG-2 Demultiplexer"), pUnk, &m_csFilter, CLSID_MPEG2Demultiplexer, phr),
      m_pInput(NULL),
      m_parser(this),
      m_bHaveBase(FALSE),
      m_llPtsBase(0),
      m_puller(this),
      m_bPull(FALSE),
      m_llFileSize(0),
      m_llDuration(0),
      m_rtStart(0),
      m_rtStop(0),
      m_dRate(1.0) {
    m_pInput = new (std::nothrow) CMpeg2DemuxInputPin(this, phr);
    if (!m_pInput && phr)
        *phr = E_OUTOFMEMORY;
    SysFilterLog(kMpeg2DemuxLog, "Create");
}

CMpeg2Demux::~CMpeg2Demux() {
    SysFilterLog(kMpeg2DemuxLog, "Destroy");
    // The puller feeds the outputs, so it is disconnected before they are deleted.
    m_puller.Disconnect();
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        delete p;
    for (CMpeg2DemuxOutputPin* p : m_removed)
        delete p;
    delete m_pInput;
}

STDMETHODIMP CMpeg2Demux::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IMpeg2Demultiplexer)
        return GetInterface(static_cast<IMpeg2Demultiplexer*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

int CMpeg2Demux::GetPinCount() { return 1 + (int)m_outputs.size(); }

// Pin 0 is the input; output n is m_outputs[n - 1], so with two outputs the valid numbers are 0 to
// 2. Others give NULL.
CBasePin* CMpeg2Demux::GetPin(int n) {
    if (n == 0)
        return m_pInput;
    if (n > 0 && n <= (int)m_outputs.size())
        return m_outputs[(size_t)n - 1];
    return NULL;
}

CMpeg2DemuxOutputPin* CMpeg2Demux::FindOutput(LPCWSTR pszName) {
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (lstrcmpW(p->Name(), pszName) == 0)
            return p;
    return NULL;
}

// Makes a new output without any stream map: it delivers nothing until MapStreamId is called on
// it. The name must be non-empty and differ from the other pins' names, because the other calls of
// this interface find pins by name.
STDMETHODIMP CMpeg2Demux::CreateOutputPin(AM_MEDIA_TYPE* pMediaType, LPWSTR pszPinName, IPin** ppIPin) {
    if (!pMediaType || !pszPinName || !ppIPin)
        return E_POINTER;
    *ppIPin = NULL;
    LogType("CreateOutputPin", pszPinName, pMediaType);
    if (SysFilterShouldFail(kMpeg2DemuxLog, "CreateOutputPin"))
        return E_FAIL;
    CAutoLock lock(&m_csFilter);
    if (!IsStopped())
        return VFW_E_NOT_STOPPED;
    if (!pszPinName[0] || lstrcmpW(pszPinName, m_pInput->Name()) == 0 || FindOutput(pszPinName))
        return E_INVALIDARG;  // pin names are unique
    HRESULT hr = S_OK;
    CMpeg2DemuxOutputPin* pPin = new (std::nothrow) CMpeg2DemuxOutputPin(this, pszPinName, pMediaType, &hr);
    if (!pPin)
        return E_OUTOFMEMORY;
    if (FAILED(hr)) {
        delete pPin;
        return hr;
    }
    m_outputs.push_back(pPin);
    // Tells existing pin enumerators that their view of the pins is out of date.
    IncrementPinVersion();
    *ppIPin = pPin;
    // This reference is the caller's; the filter keeps the pin in m_outputs without counting one
    // for itself.
    pPin->AddRef();
    return S_OK;
}

STDMETHODIMP CMpeg2Demux::SetOutputPinMediaType(LPWSTR pszPinName, AM_MEDIA_TYPE* pMediaType) {
    if (!pMediaType || !pszPinName)
        return E_POINTER;
    LogType("SetOutputPinMediaType", pszPinName, pMediaType);
    if (SysFilterShouldFail(kMpeg2DemuxLog, "SetOutputPinMediaType"))
        return E_FAIL;
    CAutoLock lock(&m_csFilter);
    CMpeg2DemuxOutputPin* pPin = FindOutput(pszPinName);
    if (!pPin)
        return VFW_E_NOT_FOUND;
    // Only an unconnected pin may change its type, since a connection was agreed on the old one.
    // The filter needn't be stopped for this.
    if (pPin->IsConnected())
        return VFW_E_ALREADY_CONNECTED;
    pPin->SetPinType(pMediaType);
    // Makes media type enumerators handed out earlier notice that the type has changed.
    pPin->IncrementTypeVersion();
    return S_OK;
}

STDMETHODIMP CMpeg2Demux::DeleteOutputPin(LPWSTR pszPinName) {
    if (!pszPinName)
        return E_POINTER;
    char szName[256];
    SysFilterNameText(pszPinName, szName, sizeof(szName));
    SysFilterLog(kMpeg2DemuxLog, "DeleteOutputPin \"%s\"", szName);
    if (SysFilterShouldFail(kMpeg2DemuxLog, "DeleteOutputPin"))
        return E_FAIL;
    CAutoLock lock(&m_csFilter);
    if (!IsStopped())
        return VFW_E_NOT_STOPPED;
    CMpeg2DemuxOutputPin* pPin = FindOutput(pszPinName);
    if (!pPin)
        return VFW_E_NOT_FOUND;
    // A connected pin can't be deleted; the caller has to disconnect it first.
    if (pPin->IsConnected())
        return VFW_E_ALREADY_CONNECTED;
    for (size_t i = 0; i < m_outputs.size(); i++)
        if (m_outputs[i] == pPin) {
            m_outputs.erase(m_outputs.begin() + (long)i);
            break;
        }
    IncrementPinVersion();
    // Pins take their references from the filter: a caller may still hold
    // this one, so it lives as long as the filter.
    m_removed.push_back(pPin);
    return S_OK;
}

STDMETHODIMP CMpeg2Demux::SetSyncSource(IReferenceClock* pClock) {
    SysFilterLog(kMpeg2DemuxLog, "SetSyncSource %s", pClock ? "clock" : "none");
    if (SysFilterShouldFail(kMpeg2DemuxLog, "SetSyncSource"))
        return E_FAIL;
    return CBaseFilter::SetSyncSource(pClock);
}

STDMETHODIMP CMpeg2Demux::Pause() {
    CAutoLock lock(&m_csFilter);
    // Pause also comes from the running state. The parser must then keep its place in the stream,
    // so the reset and the start of pulling happen only when coming from stopped.
    BOOL bWasStopped = IsStopped();
    if (bWasStopped) {
        CAutoLock lockReceive(&m_csReceive);
        m_parser.Reset();
        m_bHaveBase = m_bPull;  // pulled files keep their first time as 0
    }
    HRESULT hr = CBaseFilter::Pause();
    // Pulling begins only after the base class has activated the pins, so the outputs are ready
    // for the first packets.
    if (SUCCEEDED(hr) && bWasStopped && m_bPull)
        StartPulling();
    return hr;
}

STDMETHODIMP CMpeg2Demux::Stop() {
    {
        // No new samples first, so that no delivery runs into a queue
        // being taken down.
        CAutoLock lock(&m_csFilter);
        if (m_pInput->IsConnected())
            m_pInput->Inactive();
    }
    if (m_bPull)
        StopPulling();
    // Waits for a delivery in progress to leave before the base class deactivates the output pins.
    CAutoLock lockReceive(&m_csReceive);
    CAutoLock lock(&m_csFilter);
    return CBaseFilter::Stop();
}

// After a gap the parser starts afresh, so bytes from before it aren't joined to those after it.
// Packets found come back through OnPacket within the call to Push.
HRESULT CMpeg2Demux::Split(const BYTE* pb, int cb, BOOL bDiscontinuity) {
    if (bDiscontinuity)
        m_parser.Reset();
    m_parser.Push(pb, cb);
    return S_OK;
}

// Gives the packet a time and offers it to every output, with the receive lock held by the input
// pin in push mode. Outputs share one time base, which keeps sound and picture in step.
void CMpeg2Demux::OnPacket(const PsPacket& packet) {
    if (packet.streamId < 0xBD)
        return;
    REFERENCE_TIME tStart = 0;
    if (packet.bHasPts) {
        // The first PTS of any stream becomes time 0. Pulling, m_bHaveBase is set beforehand, so
        // the base stays the same after a seek.
        if (!m_bHaveBase) {
            m_bHaveBase = TRUE;
            m_llPtsBase = packet.llPts;
        }
        // PTS ticks are 1/90000 s and sample times 100 ns, hence 1000/9: a base of 180000 and a
        // PTS of 270000 give 90000 * 1000 / 9 = 10,000,000, one second. Pulled from a position of
        // 3 s, a packet 5 s into the file gets 2 s, and one before that position a negative time.
        tStart = (packet.llPts - m_llPtsBase) * 1000 / 9;
        if (m_bPull)
            tStart -= m_rtStart;  // times count from the position sought
    }
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        p->DeliverPacket(packet, packet.bHasPts ? &tStart : NULL);
}

void CMpeg2Demux::EndOfStream() {
    // Comes before the end is delivered, so a packet the parser still hands over reaches the
    // outputs ahead of it.
    m_parser.Push(NULL, 0);
    SysFilterLog(kMpeg2DemuxLog, "EndOfStream");
    // The outputs that hold nothing back end first: one that still waits
    // for its first sample gets its end, and the others' paused renderers
    // can let go of theirs while the held samples are sent before the end.
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p->IsConnected() && !p->HoldsSamples())
            p->DeliverEndOfStream();
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p->IsConnected() && p->HoldsSamples()) {
            p->SendHeld(TRUE);
            p->DeliverEndOfStream();
        }
}

BOOL CMpeg2Demux::OtherOutputStarving(CMpeg2DemuxOutputPin* pPin) {
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p != pPin && p->QueueIdle())
            return TRUE;
    return FALSE;
}

// Takes no receive lock, for the reason given at the input pin: the thread that holds it may be
// waiting for this flush.
void CMpeg2Demux::BeginFlush() {
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p->IsConnected())
            p->DeliverBeginFlush();
}

void CMpeg2Demux::EndFlush() {
    {
        // The parser may be reset only once no Receive is using it. In push mode the next PTS then
        // becomes time 0 again; pulling keeps its base. The lock is released before the flush is
        // ended downstream.
        CAutoLock lockReceive(&m_csReceive);
        m_parser.Reset();
        m_bHaveBase = m_bPull;
    }
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p->IsConnected())
            p->DeliverEndFlush();
}

void CMpeg2Demux::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p->IsConnected())
            p->DeliverNewSegment(tStart, tStop, dRate);
}
