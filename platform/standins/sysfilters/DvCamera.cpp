/*
 * Plays the part of a DV camcorder: a source filter whose one pin sends DV frames in real time,
 * with a tape transport that can be driven and asked for its time code. The stream's thread calls
 * FillBuffer, which waits out an unplugged spell, looks for an abort, asks the clock which frame
 * is due and has CDvCamera::MakeFrame fill it from a file or make it up. The transport is
 * separate: its position is worked out from the tick count and rate when needed, and neither mode
 * nor rate changes the frames sent. Environment variables read at creation choose the tape and
 * name the events that steer the device from outside.
 */
#include "DvCamera.h"

#include <stdio.h>
#include <stdlib.h>

#include <new>

#include "SysFilterLog.h"

static const char kDvCameraLog[] = "DvCamera";

namespace {

// GetEnvironmentVariableA returns 0 for an unset or empty variable and the size needed when the
// buffer is too small. Text that does not fit therefore counts as not set, and psz must not be
// used when this returns FALSE.
BOOL EnvText(const char* pszName, char* psz, DWORD cch) {
    DWORD n = GetEnvironmentVariableA(pszName, psz, cch);
    return n > 0 && n < cch;
}

// Packs a value from 0 to 99 as two decimal digits, one per four bits: 47 becomes 0x47.
BYTE Bcd(int v) { return (BYTE)(((v / 10) << 4) | (v % 10)); }

// The modes put_Mode accepts; any other is refused there with E_INVALIDARG. A mode added here also
// needs a look at RateOfMode, which lets the tape stand still in modes it does not list.
BOOL IsTransportMode(LONG lMode) {
    switch (lMode) {
    case ED_MODE_PLAY:
    case ED_MODE_STOP:
    case ED_MODE_FREEZE:
    case ED_MODE_FF:
    case ED_MODE_REW:
    case ED_MODE_RECORD:
    case ED_MODE_RECORD_FREEZE:
    case ED_MODE_STEP_FWD:
    case ED_MODE_STEP_REV:
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// ------------------------------------------------------------------- stream

CDvCameraStream::CDvCameraStream(HRESULT* phr, CDvCamera* pFilter)
    : CSourceStream(TEXT("DV camera output"), phr, pFilter, L"DV A/V Out"),
      m_pCamera(pFilter),
      m_iFrame(0) {}

HRESULT CDvCameraStream::GetMediaType(CMediaType* pmt) {
    DVINFO info = {};
    // Audio and video auxiliary packs: 48 kHz stereo audio, 4:3 video, of the
    // tape's line system.
    BOOL bPal = m_pCamera->IsPal();
    info.dwDVAAuxSrc = bPal ? 0xD0C001C0 : 0xD0C000C0;
    info.dwDVAAuxCtl = 0xFFA0CF3F;
    info.dwDVAAuxSrc1 = info.dwDVAAuxSrc;
    info.dwDVAAuxCtl1 = info.dwDVAAuxCtl;
    info.dwDVVAuxSrc = bPal ? 0xFF20FFFF : 0xFF00FFFF;
    info.dwDVVAuxCtl = 0xFFFFF83F;
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Interleaved);
    pmt->SetSubtype(&MEDIASUBTYPE_dvsd);
    pmt->SetFormatType(&FORMAT_DvInfo);
    pmt->SetSampleSize(m_pCamera->FrameSize());
    pmt->SetTemporalCompression(FALSE);
    return pmt->SetFormat((BYTE*)&info, sizeof(info)) ? S_OK : E_OUTOFMEMORY;
}

// Raises the downstream request to what the stream needs but never lowers it: a request for 1
// buffer becomes 4, one for 10 stays 10.
HRESULT CDvCameraStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    ALLOCATOR_PROPERTIES want = *pRequest, got;
    if (want.cBuffers < 4)
        want.cBuffers = 4;
    if (want.cbBuffer < m_pCamera->FrameSize())
        want.cbBuffer = m_pCamera->FrameSize();
    if (want.cbAlign < 1)
        want.cbAlign = 1;
    HRESULT hr = pAlloc->SetProperties(&want, &got);
    if (FAILED(hr))
        return hr;
    // The allocator may grant something other than what was asked. MakeFrame writes a whole frame
    // without checking the room, so a smaller buffer must be refused here.
    return got.cbBuffer >= m_pCamera->FrameSize() ? S_OK : E_FAIL;
}

// Runs when the stream's thread starts playing, so each start counts its frames from 0 again.
// Frame times are in 100 ns units: 400000 is 1/25 s and 333667 about 1/29.97 s.
HRESULT CDvCameraStream::OnThreadStartPlay() {
    m_iFrame = 0;
    m_clock.Start(0, m_pCamera->IsPal() ? 400000 : 333667);
    m_clock.RunBegun(false);
    return S_OK;
}

BOOL CDvCameraStream::IsReadyToDeliver() { return !m_pCamera->IsHeld(); }

// Returns TRUE at once while the device is plugged in. Otherwise it reports the loss, holds the
// stream's thread until the device is back and returns TRUE, or returns FALSE as soon as a thread
// command is waiting.
BOOL CDvCameraStream::WaitWhileUnplugged() {
    if (!m_pCamera->IsUnplugged())
        return TRUE;
    SysFilterLog(kDvCameraLog, "unplugged");
    // The last argument of EC_DEVICE_LOST is 0 when the device has gone and 1, as below, when it
    // is back.
    m_pCamera->NotifyEvent(EC_DEVICE_LOST, (LONG_PTR)(IBaseFilter*)m_pCamera, 0);
    while (m_pCamera->IsUnplugged()) {
        // CheckRequest only looks at the waiting command and does not take it, so the thread's own
        // loop still finds it after FillBuffer returns. Without this test a Stop would hang until
        // the device was plugged in again.
        if (CheckRequest(NULL))
            return FALSE;
        Sleep(20);
    }
    SysFilterLog(kDvCameraLog, "plugged");
    m_pCamera->NotifyEvent(EC_DEVICE_LOST, (LONG_PTR)(IBaseFilter*)m_pCamera, 1);
    // The frames go on from now, none made up for the time away.
    const LONGLONG llFrameTime = m_pCamera->IsPal() ? 400000 : 333667;
    m_clock.Start(m_iFrame, llFrameTime);
    return TRUE;
}

// Called on the stream's thread for each sample. S_OK has the sample delivered, S_FALSE ends the
// stream. The unplugged wait comes first because it can last for any time; the abort and the clock
// are looked at only after it, when their answers are current.
HRESULT CDvCameraStream::FillBuffer(IMediaSample* pSample) {
    // Frames come at the tape's rate, as from a real camcorder.
    const LONGLONG llFrameTime = m_pCamera->IsPal() ? 400000 : 333667;
    // A state change asked for while unplugged gets this sample (old
    // contents) back at once: downstream is stopping and drops it.
    if (!WaitWhileUnplugged()) {
        pSample->SetActualDataLength(m_pCamera->FrameSize());
        return S_OK;
    }
    // A stream error on the bus: the graph is told EC_ERRORABORT and the
    // stream ends, as a driver that gave up would.
    if (m_pCamera->TakeAbort()) {
        SysFilterLog(kDvCameraLog, "error abort");
        m_pCamera->NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
        // S_FALSE makes the base class send end of stream downstream and leave its loop.
        return S_FALSE;
    }
    // Frames the machine was too busy to take in time are dropped, as the
    // bus drops them: the frame due now comes next.
    const bool bFirst = m_iFrame == 0;
    // Running, the frames keep to the graph's stream time.
    if (m_clock.RunBegun(m_pCamera->IsRunning() != FALSE)) {
        // Done when a run begins: the clock is lined up with the graph's stream time. StreamTime
        // fails if the graph has no reference clock, and the clock then simply starts from the
        // present frame.
        CRefTime rtStream;
        if (SUCCEEDED(m_pCamera->StreamTime(rtStream))) m_clock.StartAtStreamTime(rtStream.m_time);
        else m_clock.Start(m_iFrame, llFrameTime);
    }
    // The clock is given the number of the last frame sent, -1 before the first, and its answer
    // may skip numbers.
    m_iFrame = m_clock.Next(m_iFrame - 1);
    BYTE* pb = NULL;
    pSample->GetPointer(&pb);
    m_pCamera->MakeFrame(m_iFrame, pb);
    pSample->SetActualDataLength(m_pCamera->FrameSize());
    // Times follow from the frame number, so dropped frames leave a gap in them. In PAL, if frame
    // 10 comes right after frame 7, it still starts at 4000000, which is 0.4 s.
    REFERENCE_TIME tStart = m_iFrame * llFrameTime, tStop = tStart + llFrameTime;
    pSample->SetTime(&tStart, &tStop);
    // Each DV frame is compressed on its own, so decoding can start at any of them.
    pSample->SetSyncPoint(TRUE);
    // bFirst was taken before the clock could move m_iFrame on, so the first sample is marked even
    // if its frame number is not 0.
    pSample->SetDiscontinuity(bFirst);
    m_iFrame++;
    return S_OK;
}

// ------------------------------------------------------------------- filter

CUnknown* WINAPI CDvCamera::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    // An unplugged camcorder cannot be made.
    char szEvent[MAX_PATH];
    if (EnvText("KAV_DVCAM_UNPLUG_EVENT", szEvent, sizeof(szEvent))) {
        // The event is only opened, not made: if nobody has made it yet, the device counts as
        // plugged in. The wait of 0 ms reads its state without blocking.
        HANDLE hEvent = OpenEventA(SYNCHRONIZE, FALSE, szEvent);
        const BOOL bAway = hEvent != NULL && WaitForSingleObject(hEvent, 0) == WAIT_OBJECT_0;
        if (hEvent != NULL)
            CloseHandle(hEvent);
        if (bAway) {
            SysFilterLog(kDvCameraLog, "Create unplugged");
            if (phr)
                *phr = HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
            return NULL;
        }
    }
    CDvCamera* p = new (std::nothrow) CDvCamera(pUnk, phr);
    if (!p && phr)
        *phr = E_OUTOFMEMORY;
    return p;
}

CDvCamera::CDvCamera(LPUNKNOWN pUnk, HRESULT* phr)
    : CSource(TEXT("Microsoft DV Camera and VCR"), pUnk, CLSID_KavDvCamera, phr),
      m_lDeviceType(ED_DEVTYPE_VCR),
      m_bPal(TRUE),
      m_lMode(ED_MODE_STOP),
      m_dRate(0.0),
      m_dPosition(0.0),
      m_dwModeTick(GetTickCount()),
      m_hUnplugged(NULL),
      m_hCameraMode(NULL),
      m_hAbort(NULL),
      m_hHeld(NULL) {
    // CreateEventA opens an event of that name if one exists and makes an unset one if not, so
    // either process may come first. An existing event keeps its own reset kind, whatever is
    // passed here. A handle stays NULL when its variable is not set.
    char sz[MAX_PATH];
    if (EnvText("KAV_DVCAM_UNPLUG_EVENT", sz, sizeof(sz)))
        m_hUnplugged = CreateEventA(NULL, TRUE, FALSE, sz);
    if (EnvText("KAV_DVCAM_CAMERA_EVENT", sz, sizeof(sz)))
        m_hCameraMode = CreateEventA(NULL, TRUE, FALSE, sz);
    // Unlike the others this event resets itself, so that one signal gives one abort; the others
    // describe a state that lasts until it is reset.
    if (EnvText("KAV_DVCAM_ABORT_EVENT", sz, sizeof(sz)))
        m_hAbort = CreateEventA(NULL, FALSE, FALSE, sz);
    if (EnvText("KAV_DVCAM_HOLD_EVENT", sz, sizeof(sz)))
        m_hHeld = CreateEventA(NULL, TRUE, FALSE, sz);
    if (EnvText("KAV_DVCAM_DEVICE_TYPE", sz, sizeof(sz)))
        m_lDeviceType = strtol(sz, NULL, 0);
    if (EnvText("KAV_DVCAM_SYSTEM", sz, sizeof(sz)))
        m_bPal = lstrcmpiA(sz, "ntsc") != 0;
    // All four numbers must be read or the tape starts at 0. On a PAL tape 01:02:03:04 is 3723
    // seconds, and 3723 * 25 + 4 gives frame 93079.
    int hh = 0, mm = 0, ss = 0, ff = 0;
    if (EnvText("KAV_DVCAM_TIMECODE", sz, sizeof(sz)) && sscanf(sz, "%d:%d:%d:%d", &hh, &mm, &ss, &ff) == 4)
        m_dPosition = ((hh * 60.0 + mm) * 60.0 + ss) * (m_bPal ? 25 : 30) + ff;
    if (EnvText("KAV_DVCAM_FILE", sz, sizeof(sz))) {
        HANDLE h = CreateFileA(sz, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD cb = GetFileSize(h, NULL), cbRead = 0;
            if (cb != INVALID_FILE_SIZE && cb >= 120000) {
                m_file.resize(cb);
                // A file that is too short or not read in full leaves m_file empty, and MakeFrame
                // then makes up its frames.
                if (!ReadFile(h, m_file.data(), cb, &cbRead, NULL) || cbRead != cb)
                    m_file.clear();
            }
            CloseHandle(h);
        }
        // The recording's own line system overrides KAV_DVCAM_SYSTEM, since the frame size and
        // rate must fit its data.
        if (!m_file.empty())
            m_bPal = (m_file[3] & 0x80) != 0;  // DSF bit of the first DIF block: 625 lines
    }
    // The CSourceStream constructor adds the pin to the filter, so the pointer need not be kept
    // here.
    new (std::nothrow) CDvCameraStream(phr, this);  // the filter owns its pins
    SysFilterLog(kDvCameraLog, "Create %s", m_bPal ? "pal" : "ntsc");
}

CDvCamera::~CDvCamera() {
    SysFilterLog(kDvCameraLog, "Destroy");
    if (m_hUnplugged != NULL)
        CloseHandle(m_hUnplugged);
    if (m_hCameraMode != NULL)
        CloseHandle(m_hCameraMode);
    if (m_hAbort != NULL)
        CloseHandle(m_hAbort);
    if (m_hHeld != NULL)
        CloseHandle(m_hHeld);
}

// Polls without blocking. A successful wait resets the event, so this must be called only where
// the abort will be acted on; a second call would not see the same signal.
BOOL CDvCamera::TakeAbort() { return m_hAbort != NULL && WaitForSingleObject(m_hAbort, 0) == WAIT_OBJECT_0; }

STDMETHODIMP CDvCamera::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IAMExtDevice)
        return GetInterface(static_cast<IAMExtDevice*>(this), ppv);
    if (riid == IID_IAMExtTransport)
        return GetInterface(static_cast<IAMExtTransport*>(this), ppv);
    if (riid == IID_IAMTimecodeReader)
        return GetInterface(static_cast<IAMTimecodeReader*>(this), ppv);
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

// Fills pb, which must have room for FrameSize() bytes. The file is played in a loop: with 250
// frames in it, frame 260 is the file's frame 10. An incomplete frame at the file's end is left
// out by the whole-number division.
void CDvCamera::MakeFrame(LONGLONG iFrame, BYTE* pb) {
    long cb = FrameSize();
    size_t cFrames = m_file.size() / (size_t)cb;
    if (cFrames) {
        CopyMemory(pb, m_file.data() + (size_t)(iFrame % (LONGLONG)cFrames) * (size_t)cb, (size_t)cb);
        return;
    }
    // A made-up frame: DIF header block with the line system, the frame
    // number after it, silence and black elsewhere.
    ZeroMemory(pb, (size_t)cb);
    pb[0] = 0x1F;
    pb[1] = 0x07;
    // The two values differ in the bit 0x80, the same one the constructor reads from a file to
    // tell the line systems apart.
    pb[3] = m_bPal ? 0xBF : 0x3F;
    DWORD dwFrame = (DWORD)iFrame;
    CopyMemory(pb + 80, &dwFrame, sizeof(dwFrame));
}

// Tape speed as a multiple of normal play, negative for backwards. Freeze, stop and the step modes
// give 0; put_Mode moves the position for a step itself.
double CDvCamera::RateOfMode(LONG lMode) const {
    switch (lMode) {
    case ED_MODE_PLAY:
    case ED_MODE_RECORD:
        return 1.0;
    case ED_MODE_FF:
        return 10.0;
    case ED_MODE_REW:
        return -10.0;
    default:
        return 0.0;
    }
}

// The tape's position now, in frames: the position at the last change plus what the rate has added
// since. Fast forward on a PAL tape for 2000 ms adds 10 * 25 * 2 = 500 frames. The unsigned
// subtraction stays right when the tick count wraps once. Rewinding past the start gives 0. The
// callers hold m_csTransport, because the position, tick and rate must belong together.
LONGLONG CDvCamera::TapeFrames() {
    double dFps = m_bPal ? 25.0 : 30.0;
    double dPos = m_dPosition + m_dRate * dFps * (double)(GetTickCount() - m_dwModeTick) / 1000.0;
    return dPos < 0 ? 0 : (LONGLONG)dPos;
}

// IAMExtDevice

STDMETHODIMP CDvCamera::GetCapability(LONG Capability, LONG* pValue, double* pdblValue) {
    SysFilterLog(kDvCameraLog, "GetCapability %ld", (long)Capability);
    if (SysFilterShouldFail(kDvCameraLog, "GetCapability"))
        return E_FAIL;
    if (!pValue)
        return E_POINTER;
    switch (Capability) {
    case ED_DEVCAP_DEVICE_TYPE:
        // The mode switch on the camcorder: camera while the test's event is set.
        *pValue = m_hCameraMode != NULL && WaitForSingleObject(m_hCameraMode, 0) == WAIT_OBJECT_0 ? c_lCameraDeviceType
                                                                                                : m_lDeviceType;
        return S_OK;
    case ED_DEVCAP_TIMECODE_READ:
    case ED_TRANSCAP_CAN_PLAY_BACKWARDS:
        *pValue = OATRUE;
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}

STDMETHODIMP CDvCamera::get_ExternalDeviceID(LPOLESTR* ppszData) {
    if (!ppszData)
        return E_POINTER;
    // The caller owns the returned copy and frees it with CoTaskMemFree. sizeof counts bytes and
    // includes the closing null.
    static const WCHAR kId[] = L"KAV-DV-0001";
    *ppszData = (LPOLESTR)CoTaskMemAlloc(sizeof(kId));
    if (!*ppszData)
        return E_OUTOFMEMORY;
    CopyMemory(*ppszData, kId, sizeof(kId));
    return S_OK;
}

STDMETHODIMP CDvCamera::get_ExternalDeviceVersion(LPOLESTR* ppszData) { return get_ExternalDeviceID(ppszData); }
STDMETHODIMP CDvCamera::put_DevicePower(LONG) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::get_DevicePower(LONG* pPowerMode) {
    if (!pPowerMode)
        return E_POINTER;
    *pPowerMode = ED_POWER_ON;
    return S_OK;
}
STDMETHODIMP CDvCamera::Calibrate(HEVENT, LONG, LONG*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::put_DevicePort(LONG) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::get_DevicePort(LONG* pDevicePort) {
    if (!pDevicePort)
        return E_POINTER;
    *pDevicePort = DEV_PORT_1394;
    return S_OK;
}

// IAMExtTransport

STDMETHODIMP CDvCamera::put_MediaState(LONG) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::get_MediaState(LONG* pState) {
    if (!pState)
        return E_POINTER;
    *pState = ED_MEDIA_SPIN_UP;
    return S_OK;
}
STDMETHODIMP CDvCamera::put_LocalControl(LONG) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::get_LocalControl(LONG*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::GetStatus(LONG StatusItem, LONG* pValue) {
    if (!pValue)
        return E_POINTER;
    // Goes through get_Mode, so both ways of asking share its lock and its forced failure.
    if (StatusItem == ED_MODE)
        return get_Mode(pValue);
    return E_NOTIMPL;
}
STDMETHODIMP CDvCamera::GetTransportBasicParameters(LONG, LONG*, LPOLESTR*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::SetTransportBasicParameters(LONG, LONG, LPCOLESTR) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::GetTransportVideoParameters(LONG, LONG*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::SetTransportVideoParameters(LONG, LONG) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::GetTransportAudioParameters(LONG, LONG*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::SetTransportAudioParameters(LONG, LONG) { return E_NOTIMPL; }

STDMETHODIMP CDvCamera::put_Mode(LONG Mode) {
    SysFilterLog(kDvCameraLog, "put_Mode %ld", (long)Mode);
    if (SysFilterShouldFail(kDvCameraLog, "put_Mode"))
        return E_FAIL;
    if (!IsTransportMode(Mode))
        return E_INVALIDARG;
    CAutoLock lock(&m_csTransport);
    // The position must be settled under the old rate before the tick and rate change, or the time
    // already run would be counted at the new speed. After 2 s of PAL play from frame 100, the new
    // base is 150.
    m_dPosition = (double)TapeFrames();
    m_dwModeTick = GetTickCount();
    if (Mode == ED_MODE_STEP_FWD)
        m_dPosition += 1;
    else if (Mode == ED_MODE_STEP_REV && m_dPosition >= 1)
        m_dPosition -= 1;
    m_lMode = Mode;
    m_dRate = RateOfMode(Mode);
    return S_OK;
}

STDMETHODIMP CDvCamera::get_Mode(LONG* pMode) {
    if (!pMode)
        return E_POINTER;
    if (SysFilterShouldFail(kDvCameraLog, "get_Mode"))
        return E_FAIL;
    CAutoLock lock(&m_csTransport);
    *pMode = m_lMode;
    return S_OK;
}

STDMETHODIMP CDvCamera::put_Rate(double dblRate) {
    SysFilterLog(kDvCameraLog, "put_Rate %g", dblRate);
    if (SysFilterShouldFail(kDvCameraLog, "put_Rate"))
        return E_FAIL;
    CAutoLock lock(&m_csTransport);
    // Settles the position under the old rate first, as put_Mode does. The mode is left as it is,
    // so get_Mode still gives the last one set, and the next put_Mode replaces this rate with its
    // own.
    m_dPosition = (double)TapeFrames();
    m_dwModeTick = GetTickCount();
    m_dRate = dblRate;
    return S_OK;
}

STDMETHODIMP CDvCamera::get_Rate(double* pdblRate) {
    if (!pdblRate)
        return E_POINTER;
    if (SysFilterShouldFail(kDvCameraLog, "get_Rate"))
        return E_FAIL;
    CAutoLock lock(&m_csTransport);
    *pdblRate = m_dRate;
    return S_OK;
}

STDMETHODIMP CDvCamera::GetChase(LONG*, LONG*, HEVENT*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::SetChase(LONG, LONG, HEVENT) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::GetBump(LONG*, LONG*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::SetBump(LONG, LONG) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::get_AntiClogControl(LONG*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::put_AntiClogControl(LONG) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::GetEditPropertySet(LONG, LONG*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::SetEditPropertySet(LONG*, LONG) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::GetEditProperty(LONG, LONG, LONG*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::SetEditProperty(LONG, LONG, LONG) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::get_EditStart(LONG*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::put_EditStart(LONG) { return E_NOTIMPL; }

// IAMTimecodeReader

STDMETHODIMP CDvCamera::GetTCRMode(LONG, LONG*) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::SetTCRMode(LONG, LONG) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::put_VITCLine(LONG) { return E_NOTIMPL; }
STDMETHODIMP CDvCamera::get_VITCLine(LONG*) { return E_NOTIMPL; }

STDMETHODIMP CDvCamera::GetTimecode(PTIMECODE_SAMPLE pSample) {
    if (!pSample)
        return E_POINTER;
    SysFilterLog(kDvCameraLog, "GetTimecode %lu", (unsigned long)pSample->dwFlags);
    if (SysFilterShouldFail(kDvCameraLog, "GetTimecode"))
        return E_FAIL;
    if (pSample->dwFlags != ED_DEVCAP_TIMECODE_READ && pSample->dwFlags != 0)
        return E_NOTIMPL;  // only the tape's time code is read
    CAutoLock lock(&m_csTransport);
    // The reverse of the constructor's sum: PAL frame 93079 gives frame 4 and 3723 seconds, hence
    // 01:02:03:04. Hours wrap at 24. NTSC is counted as a plain 30 frames per second, with no
    // dropped numbers.
    LONGLONG llFrames = TapeFrames();
    int fps = m_bPal ? 25 : 30;
    int ff = (int)(llFrames % fps);
    LONGLONG llSeconds = llFrames / fps;
    int ss = (int)(llSeconds % 60), mm = (int)(llSeconds / 60 % 60), hh = (int)(llSeconds / 3600 % 24);
    pSample->timecode.wFrameRate = (WORD)fps;  // frames per second of the tape
    pSample->timecode.wFrameFract = 0;
    // One byte each for hours, minutes, seconds and frames, in decimal digits: 12:34:56:07 becomes
    // 0x12345607.
    pSample->timecode.dwFrames = ((DWORD)Bcd(hh) << 24) | ((DWORD)Bcd(mm) << 16) | ((DWORD)Bcd(ss) << 8) | Bcd(ff);
    // Milliseconds to 100 ns units; the cast comes first so that the product does not overflow 32
    // bits.
    pSample->qwTick = (LONGLONG)GetTickCount() * 10000;
    pSample->dwUser = 0;
    return S_OK;
}
