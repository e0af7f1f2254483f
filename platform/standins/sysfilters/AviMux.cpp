/*
 * Turns the samples of several input pins into chunks of one AVI file, leaving the file layout to
 * CAviRiff. Pause from the stopped state numbers the connected pins as streams and begins the
 * file, Receive passes samples on through WriteSample, and Stop or the destructor finishes it.
 * m_csReceive keeps samples, end-of-stream marks and the file's beginning and end apart;
 * m_csFilter guards state and settings and is taken first where both are held. The output pin
 * delivers no samples: it lends the downstream IStream and passes on the end of stream.
 */
#include "AviMux.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

#include <new>

#include "SysFilterLog.h"

namespace {

const char kAviMuxLog[] = "AviMux";
// Also keeps stream numbers within the two digits a chunk code has room for.
const size_t kMaxInputs = 64;

// A RIFF size limit a test sets (KAV_AVIMUX_RIFF_LIMIT, bytes) to reach the
// OpenDML extension with small files; else 1 GiB.
ULONGLONG RiffLimit() {
    char sz[32];
    DWORD cch = GetEnvironmentVariableA("KAV_AVIMUX_RIFF_LIMIT", sz, sizeof(sz));
    // The call returns 0 when the variable is missing and the needed size when the text does not
    // fit, so both cases end in the default.
    if (cch == 0 || cch >= sizeof(sz)) return CAviRiff::kDefaultRiffLimit;
    ULONGLONG cb = _strtoui64(sz, NULL, 10);
    // Text that is no number parses as 0 and gives the default too. "65536" is taken, "100" is
    // not, and a value above the default is refused, so the limit can be lowered but not raised.
    return cb >= 4096 && cb <= CAviRiff::kDefaultRiffLimit ? cb : CAviRiff::kDefaultRiffLimit;
}

// Video kept as plain pictures: every frame stands alone.
BOOL IsUncompressed(DWORD dwCompression) {
    static const DWORD raw[] = {BI_RGB,
                                BI_BITFIELDS,
                                MAKEFOURCC('Y', 'U', 'Y', '2'),
                                MAKEFOURCC('U', 'Y', 'V', 'Y'),
                                MAKEFOURCC('Y', 'V', 'Y', 'U'),
                                MAKEFOURCC('Y', 'V', '1', '2'),
                                MAKEFOURCC('I', '4', '2', '0'),
                                MAKEFOURCC('I', 'Y', 'U', 'V'),
                                MAKEFOURCC('N', 'V', '1', '2')};
    for (DWORD d : raw)
        if (d == dwCompression) return TRUE;
    return FALSE;
}

// The picture header of a video type and the bytes from it to the end of
// the format block (colours, masks, codec data).
const BITMAPINFOHEADER* PictureHeader(const CMediaType& mt, ULONG* pcb, REFERENCE_TIME* prtFrame) {
    // The length is tested before the cast, so the whole picture header lies inside the block. The
    // result points into mt's own format block and lasts no longer than that; on NULL neither
    // output is written, so callers preset them.
    size_t offset;
    if (*mt.FormatType() == FORMAT_VideoInfo && mt.FormatLength() >= sizeof(VIDEOINFOHEADER)) {
        offset = offsetof(VIDEOINFOHEADER, bmiHeader);
        *prtFrame = ((const VIDEOINFOHEADER*)mt.Format())->AvgTimePerFrame;
    } else if (*mt.FormatType() == FORMAT_VideoInfo2 && mt.FormatLength() >= sizeof(VIDEOINFOHEADER2)) {
        offset = offsetof(VIDEOINFOHEADER2, bmiHeader);
        *prtFrame = ((const VIDEOINFOHEADER2*)mt.Format())->AvgTimePerFrame;
    } else {
        return NULL;
    }
    *pcb = mt.FormatLength() - (ULONG)offset;
    // In a VIDEOINFOHEADER the picture header starts at byte 48: a block of 88 bytes leaves 40,
    // the bare header, and one of 100 leaves 52, the header and three masks.
    return (const BITMAPINFOHEADER*)(mt.Format() + offset);
}

}  // namespace

// ---------------------------------------------------------------- input pins

CAviMuxInputPin::CAviMuxInputPin(CAviMux* pMux, LPCWSTR pszName, HRESULT* phr)
    : CBaseInputPin(TEXT("AVI Mux input"), pMux, &pMux->m_csFilter, phr, pszName),
      m_iStream(-1),
      m_bEndOfStream(FALSE),
      m_pMux(pMux) {}

// Describe casts the format block relying on the lengths checked here, so a check loosened here
// needs one there.
HRESULT CAviMuxInputPin::CheckMediaType(const CMediaType* pmt) {
    ULONG cb = 0;
    REFERENCE_TIME rt = 0;
    if (*pmt->Type() == MEDIATYPE_Video) return PictureHeader(*pmt, &cb, &rt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    // A block size of 0 is refused because sound is counted in blocks in the stream header and the
    // indexes.
    if (*pmt->Type() == MEDIATYPE_Audio)
        return *pmt->FormatType() == FORMAT_WaveFormatEx && pmt->FormatLength() >= sizeof(WAVEFORMATEX) &&
                       ((const WAVEFORMATEX*)pmt->Format())->nBlockAlign != 0
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    if (*pmt->Type() == MEDIATYPE_Interleaved)
        return *pmt->FormatType() == FORMAT_DvInfo && pmt->FormatLength() >= sizeof(DVINFO) ? S_OK
                                                                                             : VFW_E_TYPE_NOT_ACCEPTED;
    return VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CAviMuxInputPin::CompleteConnect(IPin* pReceivePin) {
    HRESULT hr = CBaseInputPin::CompleteConnect(pReceivePin);
    if (FAILED(hr)) return hr;
    char szName[32], szMajor[40];
    SysFilterNameText(m_pName, szName, sizeof(szName));
    SysFilterGuidText(m_mt.majortype, szMajor, sizeof(szMajor));
    SysFilterLog(kAviMuxLog, "Connect \"%s\" %s", szName, szMajor);
    // The base classes have set the peer pin by now, so this pin no longer counts as free.
    m_pMux->OnInputConnected();
    return S_OK;
}

// Copies what the file needs, so that CAviRiff holds nothing pointing into m_mt. The fields are
// cleared first because each kind sets just its own; DV leaves size and handler at 0.
BOOL CAviMuxInputPin::Describe(AviStreamDesc* pDesc) const {
    pDesc->fccHandler = 0;
    pDesc->rtFrame = 0;
    pDesc->nBlockAlign = pDesc->nAvgBytesPerSec = 0;
    pDesc->cx = pDesc->cy = 0;
    pDesc->format.clear();
    if (m_mt.majortype == MEDIATYPE_Video) {
        ULONG cb = 0;
        const BITMAPINFOHEADER* pbih = PictureHeader(m_mt, &cb, &pDesc->rtFrame);
        if (!pbih) return FALSE;
        pDesc->kind = AVI_STREAM_VIDEO;
        pDesc->fccHandler = pbih->biCompression;
        pDesc->cx = pbih->biWidth;
        // Negative for a top-down picture; the sign is dropped when the stream and main headers
        // are built.
        pDesc->cy = pbih->biHeight;
        pDesc->format.assign((const BYTE*)pbih, (const BYTE*)pbih + cb);
        return TRUE;
    }
    if (m_mt.majortype == MEDIATYPE_Audio) {
        const WAVEFORMATEX* pwfx = (const WAVEFORMATEX*)m_mt.Format();
        pDesc->kind = AVI_STREAM_AUDIO;
        pDesc->nBlockAlign = pwfx->nBlockAlign;
        pDesc->nAvgBytesPerSec = pwfx->nAvgBytesPerSec;
        ULONG cb = sizeof(WAVEFORMATEX) + pwfx->cbSize;
        // PCM needs nothing after the WAVEFORMATEX. For other formats a cbSize of 12 gives 30
        // bytes, or 18 if the block is shorter than 30, so the copy stays inside it.
        if (pwfx->wFormatTag == WAVE_FORMAT_PCM || cb > m_mt.FormatLength()) cb = sizeof(WAVEFORMATEX);
        pDesc->format.assign((const BYTE*)pwfx, (const BYTE*)pwfx + cb);
        if (pwfx->wFormatTag == WAVE_FORMAT_PCM) ((WAVEFORMATEX*)pDesc->format.data())->cbSize = 0;
        return TRUE;
    }
    pDesc->kind = AVI_STREAM_DV;
    pDesc->format.assign(m_mt.Format(), m_mt.Format() + sizeof(DVINFO));
    return TRUE;
}

// Sound and plain pictures are always key frames; compressed pictures when
// the sample is a sync point.
BOOL CAviMuxInputPin::IsKeyFrame(IMediaSample* pSample) const {
    // A raw frame without the sync flag still counts as a key frame; a compressed one without it
    // is indexed as a delta frame.
    if (m_mt.majortype != MEDIATYPE_Video || pSample->IsSyncPoint() == S_OK) return TRUE;
    ULONG cb = 0;
    REFERENCE_TIME rt = 0;
    const BITMAPINFOHEADER* pbih = PictureHeader(m_mt, &cb, &rt);
    return pbih && IsUncompressed(pbih->biCompression);
}

// One lock for all inputs lets a sample's chunk go out whole before another pin's and holds off
// FinishFile until it is written.
STDMETHODIMP CAviMuxInputPin::Receive(IMediaSample* pSample) {
    CAutoLock lock(&m_pMux->m_csReceive);
    HRESULT hr = CBaseInputPin::Receive(pSample);
    // S_FALSE from a flushing pin is no failure, yet the sample must not be written, so all but
    // S_OK goes straight back.
    if (hr != S_OK) return hr;
    return m_pMux->WriteSample(this, pSample);
}

STDMETHODIMP CAviMuxInputPin::EndOfStream() {
    CAutoLock lock(&m_pMux->m_csReceive);
    HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    // Set before the filter is told, since OnEndOfStream looks at the marks of the connected pins,
    // this one included.
    m_bEndOfStream = TRUE;
    m_pMux->OnEndOfStream();
    return S_OK;
}

// Data may follow a flush, so the pin counts as unfinished again. The inner block frees the
// receive lock before the base class is called.
STDMETHODIMP CAviMuxInputPin::EndFlush() {
    {
        CAutoLock lock(&m_pMux->m_csReceive);
        m_bEndOfStream = FALSE;
    }
    return CBaseInputPin::EndFlush();
}

// ---------------------------------------------------------------- output pin

CAviMuxOutputPin::CAviMuxOutputPin(CAviMux* pMux, HRESULT* phr)
    : CBaseOutputPin(TEXT("AVI Mux output"), pMux, &pMux->m_csFilter, phr, L"AVI Out"), m_pStream(NULL) {}

// GUID_NULL stands for a type left open and matches in either place.
HRESULT CAviMuxOutputPin::CheckMediaType(const CMediaType* pmt) {
    if (*pmt->Type() != MEDIATYPE_Stream && *pmt->Type() != GUID_NULL) return VFW_E_TYPE_NOT_ACCEPTED;
    if (*pmt->Subtype() != MEDIASUBTYPE_Avi && *pmt->Subtype() != GUID_NULL) return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CAviMuxOutputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0) return E_INVALIDARG;
    if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Stream);
    pmt->SetSubtype(&MEDIASUBTYPE_Avi);
    pmt->SetSampleSize(1);
    return S_OK;
}

// The file is written through the downstream pin's IStream.
HRESULT CAviMuxOutputPin::CompleteConnect(IPin* pReceivePin) {
    HRESULT hr = CBaseOutputPin::CompleteConnect(pReceivePin);
    if (FAILED(hr)) return hr;
    // A stream from an earlier connection is let go first. The reference QueryInterface adds is
    // given back in BreakConnect.
    if (m_pStream) m_pStream->Release();
    m_pStream = NULL;
    // Without an IStream the connection fails, as CAviRiff has to seek back to fill in sizes and
    // the header.
    if (FAILED(pReceivePin->QueryInterface(IID_IStream, (void**)&m_pStream)) || !m_pStream) {
        m_pStream = NULL;
        return VFW_E_NO_TRANSPORT;
    }
    return S_OK;
}

HRESULT CAviMuxOutputPin::BreakConnect() {
    if (m_pStream) m_pStream->Release();
    m_pStream = NULL;
    return CBaseOutputPin::BreakConnect();
}

HRESULT CAviMuxOutputPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    // Nothing is delivered as samples; the allocator only has to exist.
    if (pRequest->cBuffers < 1) pRequest->cBuffers = 1;
    if (pRequest->cbBuffer < 1) pRequest->cbBuffer = 1;
    if (pRequest->cbAlign < 1) pRequest->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual;
    return pAlloc->SetProperties(pRequest, &actual);
}

// ---------------------------------------------------------------- filter

CUnknown* WINAPI CAviMux::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CAviMux* p = new (std::nothrow) CAviMux(pUnk, phr);
    if (!p && phr) *phr = E_OUTOFMEMORY;
    return p;
}

// Starts with the output pin and one free input. By default there is no master stream (-1), the
// old index is written and the interleave is 10000000 units of 100 ns, one second.
CAviMux::CAviMux(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(TEXT("AVI Mux"), pUnk, &m_csFilter, CLSID_AviDest, phr),
      m_pOutput(NULL),
      m_iMasterStream(-1),
      m_bCompatIndex(TRUE),
      m_mode(INTERLEAVE_CAPTURE),
      m_rtInterleave(10000000),
      m_rtPreroll(0),
      m_bEndOfStreamSent(FALSE),
      m_bErrorSent(FALSE) {
    m_inputs.reserve(kMaxInputs);  // pins added later do not move the others
    m_pOutput = new (std::nothrow) CAviMuxOutputPin(this, phr);
    if (!m_pOutput && phr) *phr = E_OUTOFMEMORY;
    AddInput();
}

CAviMux::~CAviMux() {
    {
        CAutoLock lock(&m_csReceive);
        // Covers a filter released without Stop: a file still open gets its indexes and header
        // here.
        FinishFile();
    }
    delete m_pOutput;
    for (CAviMuxInputPin* p : m_inputs) delete p;
}

STDMETHODIMP CAviMux::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IConfigAviMux) return GetInterface((IConfigAviMux*)this, ppv);
    if (riid == IID_IConfigInterleaving) return GetInterface((IConfigInterleaving*)this, ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

int CAviMux::GetPinCount() { return 1 + (int)m_inputs.size(); }

// Pin 0 is the output and pin n is m_inputs[n - 1], so pin 1 is "Input 01".
CBasePin* CAviMux::GetPin(int n) {
    if (n == 0) return m_pOutput;
    if (n > 0 && n <= (int)m_inputs.size()) return m_inputs[(size_t)n - 1];
    return NULL;
}

// At the limit, or when a pin cannot be made, nothing is added and the existing pins stay as they
// are.
void CAviMux::AddInput() {
    if (m_inputs.size() >= kMaxInputs) return;
    WCHAR szName[16];
    // Named from the count before the pin is added: with two inputs present the new one is "Input
    // 03".
    swprintf(szName, 16, L"Input %02u", (unsigned)m_inputs.size() + 1);
    HRESULT hr = S_OK;
    CAviMuxInputPin* pPin = new (std::nothrow) CAviMuxInputPin(this, szName, &hr);
    if (!pPin) return;
    if (FAILED(hr)) {
        delete pPin;
        return;
    }
    m_inputs.push_back(pPin);
    // Tells pin enumerators already handed out that their list is out of date.
    IncrementPinVersion();
}

// Pins stay once made (the graph may hold them); a new one comes when none
// is free.
void CAviMux::OnInputConnected() {
    for (CAviMuxInputPin* p : m_inputs)
        if (!p->IsConnected()) return;
    AddInput();
}

STDMETHODIMP CAviMux::Pause() {
    CAutoLock lock(&m_csFilter);
    // Pause also leads from running back to paused, where the open file must go on. BeginFile
    // comes before the base call, which activates the pins, so that the first samples find the
    // file open.
    if (m_State == State_Stopped) {
        CAutoLock lockReceive(&m_csReceive);
        BeginFile();
    }
    return CBaseFilter::Pause();
}

// The pins go inactive first, so that no new sample is taken; the sample
// being written ends, and then the file is finished.
STDMETHODIMP CAviMux::Stop() {
    HRESULT hr;
    {
        CAutoLock lock(&m_csFilter);
        hr = CBaseFilter::Stop();
    }
    // Waits for a sample still in WriteSample, with the filter lock already free. The result of
    // finishing goes to the log; the caller gets the base class's.
    CAutoLock lockReceive(&m_csReceive);
    FinishFile();
    return hr;
}

void CAviMux::BeginFile() {
    FinishFile();
    m_bEndOfStreamSent = FALSE;
    m_bErrorSent = FALSE;
    std::vector<AviStreamDesc> streams;
    for (CAviMuxInputPin* p : m_inputs) {
        p->m_iStream = -1;
        p->m_bEndOfStream = FALSE;
        AviStreamDesc desc;
        if (p->IsConnected() && p->Describe(&desc)) {
            // Numbers run without gaps and are the indexes CAviRiff uses: with inputs 1 and 3
            // connected they get 0 and 1, and input 2 keeps -1.
            p->m_iStream = (int)streams.size();
            streams.push_back(desc);
        }
    }
    IStream* pStream = m_pOutput->IsConnected() ? m_pOutput->Stream() : NULL;
    // The file stays closed in this case, and WriteSample drops what arrives.
    if (!pStream || streams.empty()) return;
    HRESULT hr = m_riff.Begin(pStream, streams, RiffLimit(), m_bCompatIndex);
    SysFilterLog(kAviMuxLog, "Begin streams %u hr 0x%08lx", (unsigned)streams.size(), (unsigned long)hr);
}

void CAviMux::FinishFile() {
    if (!m_riff.IsOpen()) return;
    // Read before Finish, which works out the rates again and may stretch video to the master
    // stream.
    REFERENCE_TIME rt = m_riff.Duration();
    HRESULT hr = m_riff.Finish(m_iMasterStream);
    SysFilterLog(kAviMuxLog, "Finish duration %lld hr 0x%08lx", (long long)rt, (unsigned long)hr);
}

HRESULT CAviMux::WriteSample(CAviMuxInputPin* pPin, IMediaSample* pSample) {
    if (!m_riff.IsOpen() || pPin->m_iStream < 0) return S_OK;  // nowhere to write: dropped
    BYTE* pb = NULL;
    if (FAILED(pSample->GetPointer(&pb))) return E_POINTER;
    long cb = pSample->GetActualDataLength();
    // The cast to DWORD below would turn a negative length into a huge one.
    if (cb < 0) cb = 0;
    REFERENCE_TIME tStart = 0, tStop = 0;
    // A sample without times passes NULL, and no dropped frames are filled in before it.
    BOOL bTimed = SUCCEEDED(pSample->GetTime(&tStart, &tStop));
    HRESULT hr = m_riff.WriteSample(pPin->m_iStream, pb, (DWORD)cb, pPin->IsKeyFrame(pSample), bTimed ? &tStart : NULL);
    // CAviRiff returns its first write error for later samples too, so the flag keeps the abort
    // event to one per file.
    if (FAILED(hr) && !m_bErrorSent) {
        m_bErrorSent = TRUE;
        SysFilterLog(kAviMuxLog, "Write failed 0x%08lx", (unsigned long)hr);
        NotifyEvent(EC_ERRORABORT, hr, 0);
    }
    return hr;
}

// Unconnected pins do not hold the end back. It is sent once until the next BeginFile, and the
// file stays open, as Stop writes its indexes.
void CAviMux::OnEndOfStream() {
    if (m_bEndOfStreamSent) return;
    for (CAviMuxInputPin* p : m_inputs)
        if (p->IsConnected() && !p->m_bEndOfStream) return;
    m_bEndOfStreamSent = TRUE;
    if (m_pOutput->IsConnected()) m_pOutput->DeliverEndOfStream();
}

// ---------------------------------------------------------------- configuration

STDMETHODIMP CAviMux::SetMasterStream(LONG iStream) {
    // No upper limit is checked, because streams are numbered when the file begins; CAviRiff
    // ignores a number past the last. The value is read at the finish, so it may be set while
    // running.
    if (iStream < -1) return E_INVALIDARG;
    CAutoLock lock(&m_csFilter);
    m_iMasterStream = iStream;
    return S_OK;
}

STDMETHODIMP CAviMux::GetMasterStream(LONG* pStream) {
    if (!pStream) return E_POINTER;
    CAutoLock lock(&m_csFilter);
    *pStream = m_iMasterStream;
    return S_OK;
}

STDMETHODIMP CAviMux::SetOutputCompatibilityIndex(BOOL fOldIndex) {
    CAutoLock lock(&m_csFilter);
    // BeginFile hands the choice to CAviRiff, so a later change would miss the current file.
    if (m_State != State_Stopped) return VFW_E_NOT_STOPPED;
    m_bCompatIndex = fOldIndex != FALSE;
    return S_OK;
}

STDMETHODIMP CAviMux::GetOutputCompatibilityIndex(BOOL* pfOldIndex) {
    if (!pfOldIndex) return E_POINTER;
    CAutoLock lock(&m_csFilter);
    *pfOldIndex = m_bCompatIndex;
    return S_OK;
}

// The samples are written in the order they arrive whatever the mode (the
// sources of a capture graph deliver in step with the clock).
STDMETHODIMP CAviMux::put_Mode(InterleavingMode mode) {
    // The range test relies on these two being the first and last values of the enumeration.
    if (mode < INTERLEAVE_NONE || mode > INTERLEAVE_NONE_BUFFERED) return E_INVALIDARG;
    CAutoLock lock(&m_csFilter);
    if (m_State != State_Stopped) return VFW_E_NOT_STOPPED;
    m_mode = mode;
    return S_OK;
}

STDMETHODIMP CAviMux::get_Mode(InterleavingMode* pMode) {
    if (!pMode) return E_POINTER;
    CAutoLock lock(&m_csFilter);
    *pMode = m_mode;
    return S_OK;
}

// A null pointer leaves its setting as it was, so either can be changed alone; get_Interleaving
// needs both.
STDMETHODIMP CAviMux::put_Interleaving(const REFERENCE_TIME* prtInterleave, const REFERENCE_TIME* prtPreroll) {
    CAutoLock lock(&m_csFilter);
    if (prtInterleave) m_rtInterleave = *prtInterleave;
    if (prtPreroll) m_rtPreroll = *prtPreroll;
    return S_OK;
}

STDMETHODIMP CAviMux::get_Interleaving(REFERENCE_TIME* prtInterleave, REFERENCE_TIME* prtPreroll) {
    if (!prtInterleave || !prtPreroll) return E_POINTER;
    CAutoLock lock(&m_csFilter);
    *prtInterleave = m_rtInterleave;
    *prtPreroll = m_rtPreroll;
    return S_OK;
}
