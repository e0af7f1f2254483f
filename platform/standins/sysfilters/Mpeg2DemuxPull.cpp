// Pull mode of the MPEG-2 demultiplexer stand-in: a file source feeds the
// input through IAsyncReader. The stream's start and end are read when the
// input connects, the output pins are made from the streams found, and a
// thread pulls the file while the filter runs; seeking goes through
// IMediaSeeking on the output pins (the first connected one leads).
#include "Mpeg2Demux.h"

#include <vector>

#include "PsProbe.h"
#include "SysFilterLog.h"

static const char kMpeg2DemuxPullLog[] = "Mpeg2Demux";
// ConnectPull allocates one buffer of c_cbProbeStart bytes and uses it for both reads, so
// c_cbProbeEnd must not grow beyond it.
static const LONG c_cbProbeStart = 1024 * 1024;
static const LONG c_cbProbeEnd = 256 * 1024;

// ---------------------------------------------------------------- input pin

HRESULT CMpeg2DemuxInputPin::CompleteConnect(IPin* pReceivePin) {
    // The base class settles the connection first; a failure from ConnectPull afterwards makes the
    // whole connection fail. A push source is no failure there, since ConnectPull answers S_OK for
    // it.
    HRESULT hr = CBaseInputPin::CompleteConnect(pReceivePin);
    if (FAILED(hr))
        return hr;
    return m_pDemux->ConnectPull(pReceivePin);
}

HRESULT CMpeg2DemuxInputPin::BreakConnect() {
    // Goes ahead of the base class so that the puller has left the upstream pin before the input's
    // own connection is taken down.
    m_pDemux->DisconnectPull();
    return CBaseInputPin::BreakConnect();
}

HRESULT CMpeg2DemuxInputPin::Inactive() {
    // Pulling, the input has no allocator of its own.
    if (m_pDemux->IsPulling() && !m_pAllocator)
        return S_OK;
    return CBaseInputPin::Inactive();
}

// ------------------------------------------------------------------- puller

HRESULT CDemuxPuller::Receive(const BYTE* pb, LONG cb, LONGLONG, BOOL bDiscontinuity) {
    // Hands on PullReceive's answer, which is S_FALSE once the filter has stopped.
    return m_pDemux->PullReceive(pb, cb, bDiscontinuity);
}

// A normal end and an error both go to PullEnd, which tells them apart by the HRESULT.
void CDemuxPuller::EndOfStream() { m_pDemux->PullEnd(S_OK); }

void CDemuxPuller::OnError(HRESULT hr) { m_pDemux->PullEnd(hr); }

// ------------------------------------------------------------------- filter

HRESULT CMpeg2Demux::ConnectPull(IPin* pPeer) {
    if (FAILED(m_puller.Connect(pPeer)))
        return S_OK;  // a push source: samples arrive on the input
    LONGLONG llSize = 0;
    HRESULT hr = m_puller.Length(&llSize);
    // An empty file has a successful hr, so it needs an error code of its own. Each failure from
    // here on disconnects the puller first, so that a refused connection leaves nothing attached.
    if (FAILED(hr) || llSize <= 0) {
        m_puller.Disconnect();
        return FAILED(hr) ? hr : VFW_E_INVALID_FILE_FORMAT;
    }
    CPsProbe probe;
    std::vector<BYTE> buffer((size_t)c_cbProbeStart);
    LONG cbRead = 0;
    // A failed probe read is tolerated at either end of the file. What counts is whether any
    // stream was found, which is checked below.
    if (SUCCEEDED(m_puller.Read(0, c_cbProbeStart, buffer.data(), &cbRead)))
        probe.ScanStart(buffer.data(), (int)cbRead);
    // A file of 10,000,000 bytes has its end read from 9,737,856. One of 262,144 bytes or fewer is
    // read from 0 again.
    LONGLONG llEnd = llSize > c_cbProbeEnd ? llSize - c_cbProbeEnd : 0;
    if (SUCCEEDED(m_puller.Read(llEnd, c_cbProbeEnd, buffer.data(), &cbRead)))
        probe.ScanEnd(buffer.data(), (int)cbRead);
    std::vector<PsStreamInfo> streams = probe.Streams();
    if (streams.empty()) {
        m_puller.Disconnect();
        return VFW_E_INVALID_FILE_FORMAT;
    }

    for (PsStreamInfo& stream : streams) {
        WCHAR szName[8];
        // Ids from 0xE0 up are named Video, 0xC0 to 0xDF Audio, and lower ones, such as 0xBD, AC3.
        // The name is also the key for FindOutput, so a stream reuses a pin already made for its
        // kind. The array has room for seven characters and the terminator.
        lstrcpyW(szName, stream.streamId >= 0xE0 ? L"Video" : stream.streamId >= 0xC0 ? L"Audio" : L"AC3");
        CMpeg2DemuxOutputPin* pPin = FindOutput(szName);
        // After a reconnect the old pins are still there. A connected one keeps the type agreed
        // with its peer; an unconnected one takes the type of the new stream.
        if (pPin && !pPin->IsConnected()) {
            SetOutputPinMediaType(szName, &stream.mt);
        } else if (!pPin) {
            IPin* pNew = NULL;
            // A pin that can't be made costs only its own stream; the loop goes on with the
            // others.
            if (FAILED(CreateOutputPin(&stream.mt, szName, &pNew)) || !pNew)
                continue;
            // Gives up the reference that CreateOutputPin returned; the pin is then looked up by
            // name to get the class pointer that MapStreamId needs.
            pNew->Release();
            pPin = FindOutput(szName);
        }
        // A stream with a substream id is filtered by that id, and its data begins 4 bytes into
        // the payload. Others pass unfiltered from offset 0.
        if (pPin)
            pPin->MapStreamId(stream.streamId, MPEG2_PROGRAM_ELEMENTARY_STREAM,
                              stream.substreamId ? stream.substreamId : SUBSTREAM_FILTER_VAL_NONE,
                              stream.substreamId ? 4 : 0);
    }
    // The receive lock is taken before the position lock, as in Seek; taking them in opposite
    // orders could deadlock. The fields are set only now, when no step can fail any more, so a
    // refused file leaves the earlier values alone.
    CAutoLock lockReceive(&m_csReceive);
    CAutoLock lockPosition(&m_csPosition);
    m_bPull = TRUE;
    m_llFileSize = llSize;
    m_llDuration = probe.Duration(llSize);
    m_llPtsBase = probe.FirstPts();
    m_bHaveBase = probe.HaveFirstPts();
    // A new file plays from its start to its end at normal speed, whatever was sought in the one
    // before.
    m_rtStart = 0;
    m_rtStop = m_llDuration;
    m_dRate = 1.0;
    SysFilterLog(kMpeg2DemuxPullLog, "Pull %s streams %d duration %lld", probe.IsMpeg2() ? "mpeg2" : "mpeg1",
                 (int)streams.size(), m_llDuration);
    return S_OK;
}

void CMpeg2Demux::DisconnectPull() {
    m_puller.Disconnect();
    // With the flag down, Seek answers E_NOTIMPL. The output pins stay, and ConnectPull finds them
    // by name next time.
    m_bPull = FALSE;
}

// The segment goes out before the puller starts, because data may arrive as soon as it does and
// samples must follow the segment they belong to.
void CMpeg2Demux::StartPulling() {
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p->IsConnected())
            p->DeliverNewSegment(m_rtStart, m_rtStop, m_dRate);
    m_puller.Start(ByteOf(m_rtStart));
}

void CMpeg2Demux::StopPulling() {
    // A delivery waiting for a buffer held downstream returns once the
    // allocators are decommitted.
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p->IsConnected() && p->GetAllocator())
            p->GetAllocator()->Decommit();
    m_puller.Stop();
}

// Times are in units of 100 ns, so 5000000 is the half second. In a file of 60,000,000 bytes
// lasting 60 s, a seek to 10 s gives 95,000,000 * 60,000,000 / 600,000,000 = byte 9,500,000.
// Positions up to half a second, and files of unknown duration, start at byte 0.
LONGLONG CMpeg2Demux::ByteOf(REFERENCE_TIME rt) const {
    if (rt <= 0 || m_llDuration <= 0)
        return 0;
    // Proportional, half a second early so the pictures before the position
    // (negative times) lead the decoder in.
    REFERENCE_TIME rtFrom = rt - 5000000;
    if (rtFrom <= 0)
        return 0;
    // The product is formed in double because it can exceed 64 bits: 8 GB times two hours
    // (72,000,000,000 units) is about 5.8e20. Rounding does no harm, since the parser looks for
    // the next start code anyway.
    double dByte = (double)rtFrom * (double)m_llFileSize / (double)m_llDuration;
    return dByte >= (double)m_llFileSize ? m_llFileSize : (LONGLONG)dByte;
}

// The receive lock is held for the whole delivery, so Seek can't reset the parser in the middle of
// a packet. Seek therefore has to free a blocked delivery before it asks for this lock.
HRESULT CMpeg2Demux::PullReceive(const BYTE* pb, LONG cb, BOOL bDiscontinuity) {
    CAutoLock lockReceive(&m_csReceive);
    if (IsStopped())
        return S_FALSE;
    // The start of a packet left from before the gap must go, or the new bytes would be taken for
    // its remainder.
    if (bDiscontinuity)
        m_parser.Reset();
    m_parser.Push(pb, (int)cb);
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p->IsConnected())
            p->SendHeld(FALSE);
    return S_OK;
}

// An error is reported to the graph as EC_ERRORABORT and sends no end of stream. A normal end
// waits for the receive lock, so it follows the last data.
void CMpeg2Demux::PullEnd(HRESULT hrError) {
    if (FAILED(hrError)) {
        NotifyEvent(EC_ERRORABORT, hrError, 0);
        return;
    }
    CAutoLock lockReceive(&m_csReceive);
    EndOfStream();
}

void CMpeg2Demux::GetPositions(LONGLONG* pllStart, LONGLONG* pllStop) {
    // Not the receive lock: the pulling thread holds it while a paused
    // renderer keeps its delivery waiting, and the graph asks for positions
    // on its way to running.
    CAutoLock lockPosition(&m_csPosition);
    if (pllStart)
        *pllStart = m_rtStart;
    if (pllStop)
        *pllStop = m_rtStop;
}

// Written as a negated comparison so that NaN is refused along with zero and negative rates. The
// pins learn of a new rate with the next segment from StartPulling; data already flowing is not
// flushed.
HRESULT CMpeg2Demux::SetRate(double dRate) {
    if (!(dRate > 0))
        return E_INVALIDARG;
    m_dRate = dRate;
    return S_OK;
}

HRESULT CMpeg2Demux::Seek(CMpeg2DemuxOutputPin* pPin, LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                          DWORD dwStopFlags) {
    if (!m_bPull)
        return E_NOTIMPL;
    CAutoLock lock(&m_csFilter);
    // The first connected output leads; the graph asks through every one.
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p->IsConnected()) {
            // Acting for every pin would flush and restart the pull several times for one seek of
            // the graph. The other pins report success and leave the caller's values as they were.
            if (p != pPin)
                return S_OK;
            break;
        }
    // Begins with the present positions, so a side marked NoPositioning keeps its value and a
    // relative one is added to it.
    LONGLONG llStart = m_rtStart, llStop = m_rtStop;
    // The mask leaves the kind of positioning; modifiers such as AM_SEEKING_ReturnTime are tested
    // on the full flags further down.
    DWORD dwCur = dwCurrentFlags & AM_SEEKING_PositioningBitsMask;
    DWORD dwStp = dwStopFlags & AM_SEEKING_PositioningBitsMask;
    if (dwCur != AM_SEEKING_NoPositioning && !pCurrent)
        return E_POINTER;
    if (dwStp != AM_SEEKING_NoPositioning && !pStop)
        return E_POINTER;
    if (dwCur == AM_SEEKING_AbsolutePositioning)
        llStart = *pCurrent;
    else if (dwCur == AM_SEEKING_RelativePositioning)
        llStart += *pCurrent;
    if (dwStp == AM_SEEKING_AbsolutePositioning)
        llStop = *pStop;
    else if (dwStp == AM_SEEKING_RelativePositioning)
        llStop += *pStop;
    // Keeps 0 <= start <= stop <= duration. With a duration of 600,000,000, a start of 700,000,000
    // becomes 600,000,000, and a stop of 200,000,000 behind a start of 300,000,000 becomes
    // 600,000,000.
    if (llStart < 0)
        llStart = 0;
    if (llStart > m_llDuration)
        llStart = m_llDuration;
    if (llStop > m_llDuration || llStop < llStart)
        llStop = m_llDuration;
    // The caller gets the absolute position after limiting, even when it passed a relative one.
    if ((dwCurrentFlags & AM_SEEKING_ReturnTime) && pCurrent)
        *pCurrent = llStart;
    if ((dwStopFlags & AM_SEEKING_ReturnTime) && pStop)
        *pStop = llStop;
    SysFilterLog(kMpeg2DemuxPullLog, "Seek %lld %lld", llStart, llStop);
    // A change of the stop alone doesn't disturb the running pull.
    if (dwCur == AM_SEEKING_NoPositioning) {
        CAutoLock lockPosition(&m_csPosition);
        m_rtStop = llStop;
        return S_OK;
    }
    // Nothing is flowing, so the positions are just stored; StartPulling reads them.
    if (IsStopped()) {
        CAutoLock lockPosition(&m_csPosition);
        m_rtStart = llStart;
        m_rtStop = llStop;
        return S_OK;
    }
    // Streaming: flush what is on its way, and pull again from the new place.
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p->IsConnected())
            p->DeliverBeginFlush();
    // The flush had to begin first: it makes a delivery blocked downstream return, and until then
    // the pulling thread could neither finish nor release the receive lock.
    m_puller.Stop();
    {
        // The thread has stopped, so no old data can enter the parser between this reset and the
        // restart.
        CAutoLock lockReceive(&m_csReceive);
        CAutoLock lockPosition(&m_csPosition);
        m_parser.Reset();
        m_rtStart = llStart;
        m_rtStop = llStop;
    }
    // Pins downstream refuse samples until the flush ends, so this comes before StartPulling sends
    // the new segment and data.
    for (CMpeg2DemuxOutputPin* p : m_outputs)
        if (p->IsConnected())
            p->DeliverEndFlush();
    StartPulling();
    return S_OK;
}

// ---------------------------------------------------------- output seeking

STDMETHODIMP CDemuxPinSeeking::QueryInterface(REFIID riid, void** ppv) { return m_pPin->QueryInterface(riid, ppv); }
// Reference counts go to the pin, as QueryInterface does: this object has no lifetime of its own
// and shares the pin's identity.
STDMETHODIMP_(ULONG) CDemuxPinSeeking::AddRef() { return m_pPin->AddRef(); }
STDMETHODIMP_(ULONG) CDemuxPinSeeking::Release() { return m_pPin->Release(); }

static const DWORD c_dwCaps = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards |
                              AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanGetCurrentPos |
                              AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;

STDMETHODIMP CDemuxPinSeeking::GetCapabilities(DWORD* p) {
    if (!p)
        return E_POINTER;
    *p = c_dwCaps;
    return S_OK;
}

// The caller's flags are cut down to those supported. All present gives S_OK, some S_FALSE, none
// E_FAIL; CanSeekAbsolute with CanPlayBackwards gives S_FALSE and leaves CanSeekAbsolute. Asking
// for no flags gives S_OK.
STDMETHODIMP CDemuxPinSeeking::CheckCapabilities(DWORD* p) {
    if (!p)
        return E_POINTER;
    DWORD dwAsked = *p;
    *p &= c_dwCaps;
    return *p == dwAsked ? S_OK : *p ? S_FALSE : E_FAIL;
}

STDMETHODIMP CDemuxPinSeeking::IsFormatSupported(const GUID* p) {
    if (!p)
        return E_POINTER;
    return *p == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

STDMETHODIMP CDemuxPinSeeking::QueryPreferredFormat(GUID* p) { return GetTimeFormat(p); }

STDMETHODIMP CDemuxPinSeeking::GetTimeFormat(GUID* p) {
    if (!p)
        return E_POINTER;
    *p = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

// Media time is the one format SetTimeFormat accepts, so being supported and being in use are the
// same question.
STDMETHODIMP CDemuxPinSeeking::IsUsingTimeFormat(const GUID* p) { return IsFormatSupported(p); }

STDMETHODIMP CDemuxPinSeeking::SetTimeFormat(const GUID* p) {
    if (!p)
        return E_POINTER;
    return *p == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

STDMETHODIMP CDemuxPinSeeking::GetDuration(LONGLONG* p) {
    if (!p)
        return E_POINTER;
    *p = m_pDemux->Duration();
    return S_OK;
}

STDMETHODIMP CDemuxPinSeeking::GetStopPosition(LONGLONG* p) {
    if (!p)
        return E_POINTER;
    m_pDemux->GetPositions(NULL, p);
    return S_OK;
}

STDMETHODIMP CDemuxPinSeeking::GetCurrentPosition(LONGLONG* p) {
    if (!p)
        return E_POINTER;
    // This is m_rtStart, which connecting and seeking set; it is not a running playback position.
    m_pDemux->GetPositions(p, NULL);
    return S_OK;
}

STDMETHODIMP CDemuxPinSeeking::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG llSource,
                                                 const GUID* pSourceFormat) {
    if (!pTarget)
        return E_POINTER;
    // A null format stands for the current one, which is media time. Both sides are then the same
    // unit and the value is copied unconverted.
    BOOL bTargetOk = !pTargetFormat || *pTargetFormat == TIME_FORMAT_MEDIA_TIME;
    BOOL bSourceOk = !pSourceFormat || *pSourceFormat == TIME_FORMAT_MEDIA_TIME;
    if (!bTargetOk || !bSourceOk)
        return E_INVALIDARG;
    *pTarget = llSource;
    return S_OK;
}

STDMETHODIMP CDemuxPinSeeking::SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                                            DWORD dwStopFlags) {
    return m_pDemux->Seek(m_pPin, pCurrent, dwCurrentFlags, pStop, dwStopFlags);
}

STDMETHODIMP CDemuxPinSeeking::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) {
    m_pDemux->GetPositions(pCurrent, pStop);
    return S_OK;
}

STDMETHODIMP CDemuxPinSeeking::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
    // The whole file can be reached at any time, so the range is 0 to the duration. Either pointer
    // may be null.
    if (pEarliest)
        *pEarliest = 0;
    if (pLatest)
        *pLatest = m_pDemux->Duration();
    return S_OK;
}

STDMETHODIMP CDemuxPinSeeking::SetRate(double dRate) { return m_pDemux->SetRate(dRate); }

STDMETHODIMP CDemuxPinSeeking::GetRate(double* p) {
    if (!p)
        return E_POINTER;
    *p = m_pDemux->Rate();
    return S_OK;
}

// Reports zero although ByteOf starts reading half a second early; that lead-in is marked by
// negative sample times instead.
STDMETHODIMP CDemuxPinSeeking::GetPreroll(LONGLONG* p) {
    if (!p)
        return E_POINTER;
    *p = 0;
    return S_OK;
}
