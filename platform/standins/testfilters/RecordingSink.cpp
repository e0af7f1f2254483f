/*
 * Ends a graph with two input pins and records what reaches them: a text log of events plus one
 * raw file of sample bytes per pin. The pins handle the streaming calls and write through the
 * filter's LogLine and AppendData, which share m_csLog so that both pins can stream on different
 * threads. Each sample's log line carries its offset in the raw file, tying the two together. When
 * the connected pins have all ended, PinEndOfStream tells the graph once per start. SetLogFile has
 * to come before streaming, as nothing is written while the path is empty.
 */
#include "RecordingSink.h"

#include <stdio.h>

#include <new>

// Indexed by pin number, in the same order as m_apPins.
static const char* const c_apszPinTag[2] = {"video", "audio"};

static std::string GuidText(const GUID& g) {
    // The text is 36 characters plus the terminator, so it fits.
    char sz[48];
    snprintf(sz, sizeof(sz), "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", (unsigned long)g.Data1, g.Data2,
             g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return sz;
}

std::string FormatMediaType(const AM_MEDIA_TYPE& mt, BOOL bWithFormat) {
    std::string s = GuidText(mt.majortype) + " " + GuidText(mt.subtype);
    if (!bWithFormat)
        return s;
    s += " " + GuidText(mt.formattype) + " " + std::to_string(mt.cbFormat) + " ";
    // The dash keeps the field present, so a line has the same number of fields with or without a
    // format block.
    if (mt.cbFormat == 0 || !mt.pbFormat) {
        s += "-";
    } else {
        static const char c_hex[] = "0123456789ABCDEF";
        for (ULONG i = 0; i < mt.cbFormat; i++) {
            // High half first: the byte 0x1F becomes "1F".
            s += c_hex[mt.pbFormat[i] >> 4];
            s += c_hex[mt.pbFormat[i] & 15];
        }
    }
    return s;
}

static std::string TimeText(REFERENCE_TIME t) { return std::to_string((long long)t); }

// ---- pin ----

CKavRecordingPin::CKavRecordingPin(CKavRecordingSink* pSink, HRESULT* phr, int iPin, LPCWSTR pName)
    : CBaseInputPin(TEXT("Kav recording pin"), pSink, pSink->FilterLock(), phr, pName),
      m_dwOptions(0),
      m_cSamples(0),
      m_cbBytes(0),
      m_cEndOfStream(0),
      m_pSink(pSink),
      m_iPin(iPin),
      m_hNotifyEndOfStream(NULL),
      m_bEndOfStream(FALSE) {
    m_mtAccept.majortype = GUID_NULL;
}

STDMETHODIMP CKavRecordingPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IPinConnection) {
        // The option makes the pin look like one that cannot change its connection while running.
        // Clearing ppv keeps to the COM rule for a failed query.
        if (m_dwOptions & KAVSINK_NO_PINCONNECTION) {
            if (ppv)
                *ppv = NULL;
            return E_NOINTERFACE;
        }
        return GetInterface(static_cast<IPinConnection*>(this), ppv);
    }
    return CBaseInputPin::NonDelegatingQueryInterface(riid, ppv);
}

BOOL CKavRecordingPin::IsAcceptable(const CMediaType* pmt) {
    // A type set through SetAcceptedType replaces the built-in lists below instead of adding to
    // them. Fields left as GUID_NULL in it match anything.
    if (m_mtAccept.IsValid())
        return pmt->MatchesPartial(&m_mtAccept);
    static const GUID* const c_apStream[] = {&MEDIASUBTYPE_MPEG1System, &MEDIASUBTYPE_MPEG1VideoCD,
                                             &MEDIASUBTYPE_MPEG2_PROGRAM, &MEDIASUBTYPE_MPEG2_TRANSPORT,
                                             &MEDIASUBTYPE_MPEG1Video, &MEDIASUBTYPE_MPEG1Audio};
    static const GUID* const c_apVideo[] = {&MEDIASUBTYPE_MPEG1Packet, &MEDIASUBTYPE_MPEG1Payload,
                                            &MEDIASUBTYPE_MPEG1Video, &MEDIASUBTYPE_MPEG2_VIDEO};
    static const GUID* const c_apAudio[] = {&MEDIASUBTYPE_MPEG1Packet, &MEDIASUBTYPE_MPEG1Payload,
                                            &MEDIASUBTYPE_MPEG1AudioPayload, &MEDIASUBTYPE_MPEG2_AUDIO,
                                            &MEDIASUBTYPE_DOLBY_AC3};
    // The count stays 0 when no list fits the major type, so the loop is skipped and the type
    // refused. Stream types suit both pins, but video is limited to pin 0 and audio to pin 1.
    const GUID* const* ap = NULL;
    size_t c = 0;
    if (IsEqualGUID(*pmt->Type(), MEDIATYPE_Stream)) {
        ap = c_apStream;
        c = sizeof(c_apStream) / sizeof(c_apStream[0]);
    } else if (m_iPin == 0 && IsEqualGUID(*pmt->Type(), MEDIATYPE_Video)) {
        ap = c_apVideo;
        c = sizeof(c_apVideo) / sizeof(c_apVideo[0]);
    } else if (m_iPin == 1 && IsEqualGUID(*pmt->Type(), MEDIATYPE_Audio)) {
        ap = c_apAudio;
        c = sizeof(c_apAudio) / sizeof(c_apAudio[0]);
    }
    for (size_t i = 0; i < c; i++)
        if (IsEqualGUID(*pmt->Subtype(), *ap[i]))
            return TRUE;
    return FALSE;
}

HRESULT CKavRecordingPin::CheckMediaType(const CMediaType* pmt) {
    if (!IsAcceptable(pmt))
        return S_FALSE;
    // Applies just to a connected pin, so the first connection can still be made; after that, the
    // current type alone passes.
    if ((m_dwOptions & KAVSINK_REFUSE_NEW_TYPES) && IsConnected() && *pmt != m_mt)
        return S_FALSE;
    return S_OK;
}

HRESULT CKavRecordingPin::GetMediaType(int iPosition, CMediaType* pmt) {
    // The pin proposes no types of its own, so the upstream pin has to offer one.
    return iPosition < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
}

HRESULT CKavRecordingPin::CompleteConnect(IPin* pReceivePin) {
    // The base class has already stored the agreed type in m_mt when it calls this.
    m_pSink->LogLine(m_iPin, "connect " + FormatMediaType(m_mt, TRUE));
    return CBaseInputPin::CompleteConnect(pReceivePin);
}

HRESULT CKavRecordingPin::BreakConnect() {
    // The base class also calls this to clean up after failed attempts, when there may be no peer.
    // The check keeps those out of the log.
    if (IsConnected())
        m_pSink->LogLine(m_iPin, "disconnect");
    return CBaseInputPin::BreakConnect();
}

// Runs when the filter leaves the stopped state, so the counters and the end-of-stream state start
// afresh for each run. The log and raw files are not emptied here and keep growing across runs.
HRESULT CKavRecordingPin::Active() {
    CAutoLock lock(&m_csReceive);
    m_cSamples = 0;
    m_cbBytes = 0;
    m_cEndOfStream = 0;
    m_bEndOfStream = FALSE;
    m_evEndOfStream.Reset();
    return CBaseInputPin::Active();
}

STDMETHODIMP CKavRecordingPin::QueryAccept(const AM_MEDIA_TYPE* pmt) {
    HRESULT hr = CBaseInputPin::QueryAccept(pmt);
    if (pmt) {
        char sz[16];
        // S_OK is logged as 00000000 and the S_FALSE of a refused type as 00000001.
        snprintf(sz, sizeof(sz), "%08lX", (unsigned long)hr);
        m_pSink->LogLine(m_iPin, "queryaccept " + FormatMediaType(*pmt, FALSE) + " " + sz);
    }
    return hr;
}

STDMETHODIMP CKavRecordingPin::Receive(IMediaSample* pSample) {
    // A held pin keeps the upstream thread, as a renderer busy with its
    // first picture does.
    while ((m_dwOptions & KAVSINK_HOLD_SAMPLES) && !m_pSink->IsStopped()) Sleep(5);
    // Taken after the hold loop above, so a held sample does not keep this lock from EndFlush or
    // NotifyEndOfStream.
    CAutoLock lock(&m_csReceive);
    // The base class checks the streaming state and fills m_SampleProps, which the rest reads. A
    // sample that arrives during a flush gives S_FALSE and is not recorded.
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    const AM_SAMPLE2_PROPERTIES& props = m_SampleProps;
    LONG cb = props.lActual;
    // The bytes go out before the log line, so a line that names an offset refers to data already
    // handed to the raw file.
    LONGLONG offset = m_pSink->AppendData(m_iPin, props.pbBuffer, cb);
    std::string flags;
    if (props.dwSampleFlags & AM_SAMPLE_SPLICEPOINT)
        flags += 'S';
    if (props.dwSampleFlags & AM_SAMPLE_PREROLL)
        flags += 'P';
    if (props.dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY)
        flags += 'D';
    if (props.dwSampleFlags & AM_SAMPLE_TYPECHANGED)
        flags += 'T';
    if (flags.empty())
        flags = "-";
    // Fields are index, size, start, stop, flags and offset. The second untimed 96-byte sample
    // without flags reads "sample 1 96 - - - 96".
    std::string line = "sample " + std::to_string(m_cSamples) + " " + std::to_string(cb) + " ";
    line += (props.dwSampleFlags & AM_SAMPLE_TIMEVALID) ? TimeText(props.tStart) : "-";
    line += " ";
    line += (props.dwSampleFlags & AM_SAMPLE_STOPVALID) ? TimeText(props.tStop) : "-";
    line += " " + flags + " " + std::to_string((long long)offset);
    if (props.dwSampleFlags & AM_SAMPLE_TYPECHANGED) {
        AM_MEDIA_TYPE* pmt = NULL;
        if (pSample->GetMediaType(&pmt) == S_OK && pmt) {
            line += " type " + FormatMediaType(*pmt, TRUE);
            // An accepted change becomes the pin's type.
            CAutoLock lockFilter(m_pLock);
            // The assignment copies the format block, so the allocated type can be freed straight
            // after. Later CheckMediaType calls compare with this new type.
            m_mt = *pmt;
            DeleteMediaType(pmt);
        }
    }
    m_pSink->LogLine(m_iPin, line);
    m_cSamples++;
    m_cbBytes += cb;
    return S_OK;
}

STDMETHODIMP CKavRecordingPin::EndOfStream() {
    {
        CAutoLock lock(&m_csReceive);
        // An end of stream that comes while the pin is stopped or flushing is neither logged nor
        // counted.
        HRESULT hr = CheckStreaming();
        if (hr != S_OK)
            return hr;
        m_pSink->LogLine(m_iPin, "eos");
        m_cEndOfStream++;
        m_bEndOfStream = TRUE;
        m_evEndOfStream.Set();
        if (m_hNotifyEndOfStream)
            SetEvent(m_hNotifyEndOfStream);
    }
    // Called after the receive lock is released, since it looks at both pins and may notify the
    // graph.
    m_pSink->PinEndOfStream();
    return S_OK;
}

STDMETHODIMP CKavRecordingPin::BeginFlush() {
    // Takes no receive lock, because a flush has to get through while Receive is still busy on the
    // streaming thread.
    m_pSink->LogLine(m_iPin, "beginflush");
    return CBaseInputPin::BeginFlush();
}

STDMETHODIMP CKavRecordingPin::EndFlush() {
    {
        CAutoLock lock(&m_csReceive);
        // A flush takes back the end of stream, so PinEndOfStream again waits for this pin. The
        // count of ends received is kept.
        m_bEndOfStream = FALSE;
    }
    m_pSink->LogLine(m_iPin, "endflush");
    return CBaseInputPin::EndFlush();
}

STDMETHODIMP CKavRecordingPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    // The rate is logged in thousandths, rounded to the nearest whole number away from zero at the
    // half: 1.0 gives 1000 and -1.5 gives -1500.
    m_pSink->LogLine(m_iPin, "newsegment " + TimeText(tStart) + " " + TimeText(tStop) + " " +
                                 std::to_string((long long)(dRate * 1000.0 + (dRate >= 0 ? 0.5 : -0.5))));
    return CBaseInputPin::NewSegment(tStart, tStop, dRate);
}

STDMETHODIMP CKavRecordingPin::DynamicQueryAccept(const AM_MEDIA_TYPE* pmt) {
    if (!pmt)
        return E_POINTER;
    HRESULT hr = S_OK;
    // This option refuses every type on the dynamic path, while ordinary CheckMediaType calls go
    // on as before.
    if (m_dwOptions & KAVSINK_REFUSE_DYNAMIC) {
        hr = VFW_E_TYPE_NOT_ACCEPTED;
    } else {
        CMediaType mt(*pmt);
        // CheckMediaType refuses with S_FALSE, a success code, so it is turned into a real error
        // for the caller.
        hr = CheckMediaType(&mt) == S_OK ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    char sz[16];
    snprintf(sz, sizeof(sz), "%08lX", (unsigned long)hr);
    m_pSink->LogLine(m_iPin, "dynamicqueryaccept " + FormatMediaType(*pmt, FALSE) + " " + sz);
    return hr;
}

STDMETHODIMP CKavRecordingPin::NotifyEndOfStream(HANDLE hNotifyEvent) {
    CAutoLock lock(&m_csReceive);
    // The handle is stored as given, not duplicated, so the caller has to keep it open while the
    // pin may signal it. NULL ends the notification.
    m_hNotifyEndOfStream = hNotifyEvent;
    return S_OK;
}

STDMETHODIMP CKavRecordingPin::DynamicDisconnect() {
    CAutoLock lock(m_pLock);
    // Goes past CBasePin::Disconnect, which refuses unless the filter is stopped, so the pin can
    // be disconnected while running.
    return DisconnectInternal();
}

// ---- filter ----

CUnknown* CKavRecordingSink::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CKavRecordingSink* pSink = new (std::nothrow) CKavRecordingSink(pUnk, phr);
    if (!pSink)
        *phr = E_OUTOFMEMORY;
    return pSink;
}

CKavRecordingSink::CKavRecordingSink(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(TEXT("Kav recording sink"), pUnk, &m_csFilter, CLSID_KavRecordingSink, phr),
      m_bCompleteSent(FALSE) {
    m_cbData[0] = m_cbData[1] = 0;
    m_apPins[0] = new (std::nothrow) CKavRecordingPin(this, phr, 0, KAV_SINK_VIDEO_PIN);
    m_apPins[1] = new (std::nothrow) CKavRecordingPin(this, phr, 1, KAV_SINK_AUDIO_PIN);
    if (!m_apPins[0] || !m_apPins[1])
        *phr = E_OUTOFMEMORY;
}

CKavRecordingSink::~CKavRecordingSink() {
    // The filter owns both pins; deleting a null entry after a failed allocation does nothing.
    delete m_apPins[0];
    delete m_apPins[1];
}

STDMETHODIMP CKavRecordingSink::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IAMFilterMiscFlags)
        return GetInterface(static_cast<IAMFilterMiscFlags*>(this), ppv);
    if (riid == IID_IKavRecordingSink)
        return GetInterface(static_cast<IKavRecordingSink*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* CKavRecordingSink::GetPin(int n) { return (n == 0 || n == 1) ? m_apPins[n] : NULL; }

STDMETHODIMP CKavRecordingSink::Pause() {
    CAutoLock lock(&m_csFilter);
    // Pausing a running filter keeps the flag, so a pause and resume after the end does not send
    // EC_COMPLETE a second time.
    if (m_State == State_Stopped) {
        CAutoLock lockLog(&m_csLog);
        m_bCompleteSent = FALSE;
    }
    return CBaseFilter::Pause();
}

void CKavRecordingSink::PinEndOfStream() {
    BOOL bAll = TRUE, bAny = FALSE;
    for (CKavRecordingPin* pPin : m_apPins) {
        // Unconnected pins are left out, so a graph with video alone completes when the video pin
        // ends.
        if (!pPin || !pPin->IsConnected())
            continue;
        bAny = TRUE;
        bAll &= pPin->HasEndOfStream();
    }
    {
        CAutoLock lock(&m_csLog);
        // Testing and setting the flag under one lock lets a single notification through when both
        // pins end at the same time on two threads.
        if (!bAny || !bAll || m_bCompleteSent)
            return;
        m_bCompleteSent = TRUE;
    }
    NotifyEvent(EC_COMPLETE, S_OK, 0);
}

STDMETHODIMP CKavRecordingSink::SetLogFile(LPCWSTR pszPath) {
    CAutoLock lock(&m_csLog);
    // NULL or an empty path turns recording off.
    m_logPath = pszPath ? pszPath : L"";
    m_cbData[0] = m_cbData[1] = 0;
    if (m_logPath.empty())
        return S_OK;
    // Start every file empty.
    const std::wstring paths[3] = {m_logPath, m_logPath + L".video.bin", m_logPath + L".audio.bin"};
    // All three files exist after a success, so a pin that receives nothing leaves an empty file
    // instead of a missing one.
    for (const std::wstring& path : paths) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, 0, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return HRESULT_FROM_WIN32(GetLastError());
        CloseHandle(h);
    }
    return S_OK;
}

STDMETHODIMP CKavRecordingSink::SetPinOptions(int iPin, DWORD dwOptions) {
    if (iPin < 0 || iPin > 1)
        return E_INVALIDARG;
    // Replaces the whole set of options. Receive polls it every 5 ms, so dropping
    // KAVSINK_HOLD_SAMPLES lets a held sample continue.
    m_apPins[iPin]->m_dwOptions = dwOptions;
    return S_OK;
}

STDMETHODIMP CKavRecordingSink::SetAcceptedType(int iPin, const AM_MEDIA_TYPE* pmt) {
    if (iPin < 0 || iPin > 1)
        return E_INVALIDARG;
    CAutoLock lock(&m_csFilter);
    if (pmt)
        m_apPins[iPin]->m_mtAccept = *pmt;
    else
        m_apPins[iPin]->m_mtAccept.majortype = GUID_NULL;
    return S_OK;
}

STDMETHODIMP CKavRecordingSink::GetCounts(int iPin, LONG* pcSamples, LONGLONG* pcbBytes, LONG* pcEndOfStream) {
    if (iPin < 0 || iPin > 1)
        return E_INVALIDARG;
    CKavRecordingPin* pPin = m_apPins[iPin];
    // Each output pointer may be NULL. The values count from the pin's last activation.
    if (pcSamples)
        *pcSamples = pPin->m_cSamples;
    if (pcbBytes)
        *pcbBytes = pPin->m_cbBytes;
    if (pcEndOfStream)
        *pcEndOfStream = pPin->m_cEndOfStream;
    return S_OK;
}

STDMETHODIMP CKavRecordingSink::WaitForEndOfStream(int iPin, DWORD dwTimeoutMs) {
    if (iPin < 0 || iPin > 1)
        return E_INVALIDARG;
    // Watches one pin, whatever the state of the other, and gives S_FALSE on a timeout.
    return m_apPins[iPin]->m_evEndOfStream.Wait(dwTimeoutMs) ? S_OK : S_FALSE;
}

static void AppendToFile(const std::wstring& path, const void* pv, DWORD cb) {
    // Append access puts each write at the end of the file. Opening and closing per call leaves no
    // handle open between writes, so a test can read the files while the filter still exists.
    HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD cbWritten = 0;
    if (cb)
        WriteFile(h, pv, cb, &cbWritten, NULL);
    CloseHandle(h);
}

void CKavRecordingSink::LogLine(int iPin, const std::string& text) {
    CAutoLock lock(&m_csLog);
    if (m_logPath.empty())
        return;
    // The pin number has to be 0 or 1, as it indexes the two tags. An end of stream on pin 0 gives
    // "video eos".
    std::string line = std::string(c_apszPinTag[iPin]) + " " + text + "\r\n";
    AppendToFile(m_logPath, line.data(), (DWORD)line.size());
}

LONGLONG CKavRecordingSink::AppendData(int iPin, const BYTE* pb, LONG cb) {
    CAutoLock lock(&m_csLog);
    // Taken before the append, so it names the sample's first byte. An empty sample returns the
    // current end and moves nothing.
    LONGLONG offset = m_cbData[iPin];
    if (m_logPath.empty() || cb <= 0 || !pb)
        return offset;
    AppendToFile(m_logPath + (iPin == 0 ? L".video.bin" : L".audio.bin"), pb, (DWORD)cb);
    m_cbData[iPin] += cb;
    return offset;
}
