/*
 * Delays a stream through a ring buffer on disk. OnReceive appends each sample on the upstream
 * thread, and ReaderLoop, on a thread started by Pause, takes chunks from the read position and
 * delivers them. Both sides share the file handles and the offsets m_llWritten and m_llRead under
 * m_csData; the offsets count stream bytes and wrap only when turned into a file position. After
 * each stored sample the read offset lies between the oldest byte held and the write offset.
 * SetFile and SetBuffer need a stopped filter, and without SetFile incoming data is dropped.
 */
#include "TimeShiftStandin.h"

#include <new>

// Serves as both the reader's largest piece and the output's buffer size: DeliverBytes cuts what
// does not fit in one sample, so the buffer must not be smaller than a piece.
static const LONG c_cbChunk = 64 * 1024;

CUnknown* CALLBACK CTimeShiftFilter::CreateInstance(LPUNKNOWN, HRESULT* phr) {
    CTimeShiftFilter* p = new (std::nothrow) CTimeShiftFilter(phr);
    if (!p)
        *phr = E_OUTOFMEMORY;
    return p;
}

CTimeShiftFilter::CTimeShiftFilter(HRESULT* phr)
    : CVendorFilter(L"TimeShift", CLSID_OrvantaTimeShift, phr),
      m_hData(INVALID_HANDLE_VALUE),
      m_hIndex(INVALID_HANDLE_VALUE),
      m_llBufferSize(TIMESHIFT_DEFAULT_BUFFER),
      m_bMode(FALSE),
      m_llWritten(0),
      m_llRead(0),
      m_bPaused(FALSE),
      m_bInputEnded(FALSE),
      m_bEndSent(FALSE),
      m_hThread(NULL),
      m_hWake(CreateEventW(NULL, FALSE, FALSE, NULL)),
      m_bStopReader(0) {
    m_szDataPath[0] = m_szIndexPath[0] = '\0';
    AddInput(TIMESHIFT_INPUT_PIN, NULL, phr);
    CVendorOutputPin* pOut = AddOutput(TIMESHIFT_OUTPUT_PIN, 0, phr);
    if (pOut)
        pOut->SetBufferSize(c_cbChunk);
}

CTimeShiftFilter::~CTimeShiftFilter() {
    // The reader must be gone before the files and the event it uses are closed, and it is joined
    // outside m_csData because it takes that lock itself.
    StopReader();
    {
        CAutoLock lock(&m_csData);
        ReleaseFiles();
    }
    if (m_hWake)
        CloseHandle(m_hWake);
}

STDMETHODIMP CTimeShiftFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_ITimeShiftFilter)
        return GetInterface(static_cast<ITimeShiftFilter*>(this), ppv);
    return CVendorFilter::NonDelegatingQueryInterface(riid, ppv);
}

void CTimeShiftFilter::CloseFiles() {
    if (m_hData != INVALID_HANDLE_VALUE)
        CloseHandle(m_hData);
    if (m_hIndex != INVALID_HANDLE_VALUE)
        CloseHandle(m_hIndex);
    m_hData = m_hIndex = INVALID_HANDLE_VALUE;
}

void CTimeShiftFilter::ReleaseFiles() {
    CloseFiles();
    if (!m_bMode) {
        if (m_szDataPath[0])
            DeleteFileA(m_szDataPath);
        if (m_szIndexPath[0])
            DeleteFileA(m_szIndexPath);
    }
    m_szDataPath[0] = m_szIndexPath[0] = '\0';
}

void CTimeShiftFilter::WriteIndex() {
    if (m_hIndex == INVALID_HANDLE_VALUE)
        return;
    TimeShiftIndex idx;
    ZeroMemory(&idx, sizeof(idx));
    CopyMemory(idx.szMagic, "KAVTSIDX", 8);
    idx.dwVersion = 1;
    idx.dwMode = m_bMode ? 1 : 0;
    idx.llBufferSize = m_llBufferSize;
    idx.llWritten = m_llWritten;
    // Until the ring has filled once, the oldest byte is offset 0; with a size of 1000 and 2500
    // written it is 1500.
    idx.llOldest = m_llWritten > m_llBufferSize ? m_llWritten - m_llBufferSize : 0;
    idx.llRead = m_llRead;
    idx.dwPaused = m_bPaused ? 1 : 0;
    LARGE_INTEGER zero = {};
    SetFilePointerEx(m_hIndex, zero, NULL, FILE_BEGIN);
    DWORD cbDone = 0;
    WriteFile(m_hIndex, &idx, sizeof(idx), &cbDone, NULL);
}

// The byte at stream offset o lives at o mod size in the buffer file.
BOOL CTimeShiftFilter::WriteRing(LONGLONG llOffset, const BYTE* pb, LONG cb) {
    while (cb > 0) {
        // A piece ends at the end of the ring and the rest goes on at position 0. With a size of
        // 100, 80 bytes at offset 250 go as 50 bytes to position 50, then 30 to position 0. The
        // size is never 0, as SetBuffer refuses it.
        LONGLONG llPos = llOffset % m_llBufferSize;
        LONGLONG llRoom = m_llBufferSize - llPos;
        LONG cbPart = (LONG)(cb < llRoom ? cb : llRoom);
        LARGE_INTEGER li;
        li.QuadPart = llPos;
        DWORD cbDone = 0;
        // Reader and writer share one handle and so one file pointer, hence the seek before each
        // transfer and the need for m_csData around the call. A short write counts as a failure.
        if (!SetFilePointerEx(m_hData, li, NULL, FILE_BEGIN) || !WriteFile(m_hData, pb, (DWORD)cbPart, &cbDone, NULL) ||
            cbDone != (DWORD)cbPart)
            return FALSE;
        llOffset += cbPart;
        pb += cbPart;
        cb -= cbPart;
    }
    return TRUE;
}

// Splits at the wrap as WriteRing does. The caller must ask only for bytes still held; an older
// offset would give back newer data.
BOOL CTimeShiftFilter::ReadRing(LONGLONG llOffset, BYTE* pb, LONG cb) {
    while (cb > 0) {
        LONGLONG llPos = llOffset % m_llBufferSize;
        LONGLONG llRoom = m_llBufferSize - llPos;
        LONG cbPart = (LONG)(cb < llRoom ? cb : llRoom);
        LARGE_INTEGER li;
        li.QuadPart = llPos;
        DWORD cbDone = 0;
        if (!SetFilePointerEx(m_hData, li, NULL, FILE_BEGIN) || !ReadFile(m_hData, pb, (DWORD)cbPart, &cbDone, NULL) ||
            cbDone != (DWORD)cbPart)
            return FALSE;
        llOffset += cbPart;
        pb += cbPart;
        cb -= cbPart;
    }
    return TRUE;
}

HRESULT CTimeShiftFilter::OnReceive(CVendorInputPin* pPin, IMediaSample*) {
    AM_SAMPLE2_PROPERTIES* pProps = pPin->SampleProps();
    const BYTE* pb = pProps->pbBuffer;
    LONG cb = pProps->lActual;
    CAutoLock lock(&m_csData);
    if (m_hData == INVALID_HANDLE_VALUE || cb <= 0)
        return S_OK;  // no buffer file: nothing is kept
    // A sample larger than the ring keeps only its tail.
    if (cb > m_llBufferSize) {
        // The skipped front still counts as received, so offsets stay true to the stream. With a
        // size of 100 and 40 written, 250 bytes move the offset to 190, and the last 100 are
        // stored, ending at 290.
        m_llWritten += cb - m_llBufferSize;
        pb += cb - m_llBufferSize;
        cb = (LONG)m_llBufferSize;
    }
    if (!WriteRing(m_llWritten, pb, cb))
        return E_FAIL;
    m_llWritten += cb;
    LONGLONG llOldest = m_llWritten > m_llBufferSize ? m_llWritten - m_llBufferSize : 0;
    if (m_llRead < llOldest)
        m_llRead = llOldest;  // overwritten while paused: the reader jumps to the oldest byte
    WriteIndex();
    SetEvent(m_hWake);
    return S_OK;
}

HRESULT CTimeShiftFilter::OnEndOfStream(CVendorInputPin*) {
    CAutoLock lock(&m_csData);
    // Only noted here: bytes may still wait in the ring, so the reader passes the end on once it
    // has caught up.
    m_bInputEnded = TRUE;
    SetEvent(m_hWake);
    return S_OK;
}

DWORD WINAPI CTimeShiftFilter::ReaderThread(LPVOID pv) {
    static_cast<CTimeShiftFilter*>(pv)->ReaderLoop();
    return 0;
}

void CTimeShiftFilter::ReaderLoop() {
    BYTE* pBuffer = new (std::nothrow) BYTE[c_cbChunk];
    if (!pBuffer)
        return;
    CVendorOutputPin* pOut = Output(0);
    while (!m_bStopReader) {
        LONG cb = 0;
        BOOL bSendEnd = FALSE;
        {
            CAutoLock lock(&m_csData);
            if (!m_bPaused && m_hData != INVALID_HANDLE_VALUE && m_llRead < m_llWritten) {
                LONGLONG llAvail = m_llWritten - m_llRead;
                cb = (LONG)(llAvail < c_cbChunk ? llAvail : c_cbChunk);
                if (ReadRing(m_llRead, pBuffer, cb)) {
                    // The offset moves before the delivery, under the same lock as the read, so a
                    // SetReadPosition made during the delivery is not overwritten.
                    m_llRead += cb;
                    WriteIndex();
                } else {
                    // The offset has not moved, so the same piece is tried again after the wait.
                    cb = 0;
                }
            } else if (!m_bPaused && m_bInputEnded && !m_bEndSent && m_llRead >= m_llWritten) {
                // The flag makes the end go out once; SetReadPosition clears it so that replayed
                // bytes are followed by an end again.
                bSendEnd = m_bEndSent = TRUE;
            }
        }
        if (cb > 0) {
            // Delivered without m_csData, since this can block on a slow downstream and OnReceive
            // must go on writing meanwhile.
            pOut->DeliverBytes(pBuffer, cb, NULL);
            continue;
        }
        if (bSendEnd && pOut->IsConnected())
            pOut->DeliverEndOfStream();
        // Reached only with nothing to play; the timeout makes the loop look again after about 50
        // ms even without a signal.
        WaitForSingleObject(m_hWake, 50);
    }
    delete[] pBuffer;
}

void CTimeShiftFilter::StopReader() {
    if (!m_hThread)
        return;
    InterlockedExchange(&m_bStopReader, 1);
    SetEvent(m_hWake);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = NULL;
}

STDMETHODIMP CTimeShiftFilter::Pause() {
    CAutoLock lock(&m_csFilter);
    // Read before the base call changes the state: only a start from stopped resets the end flags
    // and starts the reader.
    BOOL bWasStopped = m_State == State_Stopped;
    HRESULT hr = CVendorFilter::Pause();
    if (FAILED(hr) || !bWasStopped)
        return hr;
    {
        CAutoLock lockData(&m_csData);
        m_bInputEnded = m_bEndSent = FALSE;
    }
    if (Output(0)->IsConnected() && !m_hThread) {
        // Cleared before the thread exists, or a flag left from the last Stop would end the loop
        // at once.
        InterlockedExchange(&m_bStopReader, 0);
        m_hThread = CreateThread(NULL, 0, ReaderThread, this, 0, NULL);
        if (!m_hThread)
            return E_OUTOFMEMORY;
    }
    return hr;
}

STDMETHODIMP CTimeShiftFilter::Stop() {
    // The order matters: raise the flag, let the base Stop free a delivery waiting for a buffer,
    // then join the reader with neither lock held. Joining first could wait forever on that
    // delivery.
    InterlockedExchange(&m_bStopReader, 1);
    SetEvent(m_hWake);
    HRESULT hr;
    BOOL bWasStreaming;
    {
        CAutoLock lock(&m_csFilter);
        bWasStreaming = m_State != State_Stopped;
        hr = CVendorFilter::Stop();  // decommits our allocator: a waiting delivery returns
    }
    StopReader();
    // A Stop on an already stopped filter must leave the files alone, as SetFile may have just
    // opened them for the next run.
    if (bWasStreaming) {
        // The buffer ends with the stream: deleted unless the mode keeps it.
        CAutoLock lock(&m_csData);
        if (!m_bMode)
            ReleaseFiles();
    }
    return hr;
}

STDMETHODIMP CTimeShiftFilter::SetReadPosition(const LONGLONG* pPosition) {
    HRESULT hr = Forced("SetReadPosition");
    if (hr == S_OK && !pPosition)
        hr = E_POINTER;
    if (hr == S_OK) {
        CAutoLock lock(&m_csData);
        LONGLONG llOldest = m_llWritten > m_llBufferSize ? m_llWritten - m_llBufferSize : 0;
        LONGLONG llHeld = m_llWritten - llOldest;
        if (*pPosition < 0 || *pPosition > llHeld) {
            hr = E_INVALIDARG;
        } else {
            // Counts from the oldest byte: a size of 1000, 2500 written and a position of 200 give
            // 1700. A position equal to the bytes held is allowed and means the newest end, with
            // nothing left to play yet.
            m_llRead = llOldest + *pPosition;
            m_bEndSent = FALSE;
            WriteIndex();
            SetEvent(m_hWake);
        }
    }
    return Logged("SetReadPosition", hr, "%lld", pPosition ? *pPosition : -1LL);
}

STDMETHODIMP CTimeShiftFilter::GetPositions(LONGLONG* pFirst, LONGLONG* pSecond, LONGLONG* pThird) {
    HRESULT hr = Forced("GetPositions");
    if (hr == S_OK && (!pFirst || !pSecond || !pThird))
        hr = E_POINTER;
    LONGLONG llHeld = 0, llRead = 0;
    if (hr == S_OK) {
        CAutoLock lock(&m_csData);
        LONGLONG llOldest = m_llWritten > m_llBufferSize ? m_llWritten - m_llBufferSize : 0;
        llHeld = m_llWritten - llOldest;
        llRead = m_llRead - llOldest;
        *pFirst = llHeld;
        *pSecond = llRead;
        *pThird = m_llBufferSize;
    }
    return Logged("GetPositions", hr, "%lld %lld %lld", llHeld, llRead, m_llBufferSize);
}

STDMETHODIMP CTimeShiftFilter::SetBuffer(const LONGLONG* pBytes, BOOL bMode) {
    HRESULT hr = Forced("SetBuffer");
    if (hr == S_OK && !pBytes)
        hr = E_POINTER;
    if (hr == S_OK && *pBytes <= 0)
        hr = E_INVALIDARG;
    if (hr == S_OK && !IsStopped())
        hr = VFW_E_NOT_STOPPED;
    if (hr == S_OK) {
        CAutoLock lock(&m_csData);
        // A byte's place is its offset modulo the size, so after a change the old contents cannot
        // be found again and both offsets restart.
        m_llBufferSize = *pBytes;
        m_bMode = bMode;
        m_llWritten = m_llRead = 0;  // a new ring starts empty
        WriteIndex();
    }
    return Logged("SetBuffer", hr, "%lld %d", pBytes ? *pBytes : -1LL, bMode ? 1 : 0);
}

STDMETHODIMP CTimeShiftFilter::Reserved6() { return Logged("Reserved6", E_NOTIMPL); }

STDMETHODIMP CTimeShiftFilter::TogglePause() {
    HRESULT hr = Forced("TogglePause");
    BOOL bPaused = FALSE;
    if (hr == S_OK) {
        CAutoLock lock(&m_csData);
        // Holds back only the output; OnReceive keeps filling the ring. The state lasts through a
        // stop until the next toggle or SetFile.
        m_bPaused = !m_bPaused;
        bPaused = m_bPaused;
        WriteIndex();
        SetEvent(m_hWake);
    }
    return Logged("TogglePause", hr, "%s", hr == S_OK ? (bPaused ? "paused" : "playing") : "-");
}

STDMETHODIMP CTimeShiftFilter::SetFile(const char* pszDataPath, const char* pszIndexPath) {
    HRESULT hr = Forced("SetFile");
    if (hr == S_OK && (!pszDataPath || !pszIndexPath || !*pszDataPath || !*pszIndexPath))
        hr = E_POINTER;
    if (hr == S_OK && !IsStopped())
        hr = VFW_E_NOT_STOPPED;
    if (hr == S_OK) {
        CAutoLock lock(&m_csData);
        CloseFiles();
        lstrcpynA(m_szDataPath, pszDataPath, MAX_PATH);
        lstrcpynA(m_szIndexPath, pszIndexPath, MAX_PATH);
        m_hData = CreateFileA(pszDataPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        m_hIndex = CreateFileA(pszIndexPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (m_hData == INVALID_HANDLE_VALUE || m_hIndex == INVALID_HANDLE_VALUE) {
            hr = HRESULT_FROM_WIN32(GetLastError());
            // Either both files are open or neither, so a failure of one closes the other.
            CloseFiles();
            m_szDataPath[0] = m_szIndexPath[0] = '\0';
        } else {
            m_llWritten = m_llRead = 0;
            m_bPaused = FALSE;
            WriteIndex();
        }
    }
    return Logged("SetFile", hr, "%s %s", pszDataPath ? pszDataPath : "(null)", pszIndexPath ? pszIndexPath : "(null)");
}
