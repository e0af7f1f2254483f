/*
 * Puts two kinds of input into one file: media samples arriving at the pin, and the IStream calls
 * a multiplexer makes on that same pin. Both go on to the filter's file methods, which work under
 * m_fileLock on one handle, so samples, stream writes, reads and seeks share a single file
 * pointer. Writing, reading, seeking and sizing open the file on demand through OpenFile, while
 * Pause closes and reopens it at the start of a run. Where both locks are held, m_lock is taken
 * before m_fileLock.
 */
#include "FileWriter.h"

#include <string.h>

#include "SysFilterLog.h"

namespace {
const char kFileWriterLog[] = "FileWriter";
}

// ---------------------------------------------------------------- input pin

CFileWriterPin::CFileWriterPin(CFileWriter* pFilter, CCritSec* pLock, HRESULT* phr)
    : CBaseInputPin(TEXT("File writer input"), pFilter, pLock, phr, L"in"), m_pWriter(pFilter) {}

// IStream derives from ISequentialStream, so one pointer answers for both ids.
STDMETHODIMP CFileWriterPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IStream || riid == IID_ISequentialStream) return GetInterface((IStream*)this, ppv);
    return CBaseInputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CFileWriterPin::CheckMediaType(const CMediaType*) { return S_OK; }

// The base classes also call this after a failed connection attempt, when no file may be open;
// CloseFile then does nothing.
HRESULT CFileWriterPin::BreakConnect() {
    m_pWriter->CloseFile();
    return CBaseInputPin::BreakConnect();
}

STDMETHODIMP CFileWriterPin::Receive(IMediaSample* pSample) {
    // The base call answers S_FALSE while the pin is flushing. That goes back unchanged, so the
    // sender stops and nothing is written.
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK) return hr;
    BYTE* pb = NULL;
    if (FAILED(pSample->GetPointer(&pb))) return E_POINTER;
    ULONG cb = (ULONG)pSample->GetActualDataLength();
    REFERENCE_TIME tStart = 0, tStop = 0;
    // The start time is a byte offset here, not a time: a 512-byte sample starting at 4096 fills
    // bytes 4096 to 4607. GetTime also succeeds for a sample with a start but no stop time, which
    // is enough.
    BOOL bPositioned = SUCCEEDED(pSample->GetTime(&tStart, &tStop));
    ULONG cbWritten = 0;
    hr = m_pWriter->WriteAt(pb, cb, bPositioned ? &tStart : NULL, &cbWritten, TRUE);
    if (FAILED(hr)) {
        // The graph is told as well as the sender, so the application learns that the file is
        // incomplete. A full disk also ends up here, since WriteAt answers a short write with a
        // failure code.
        m_pWriter->NotifyEvent(EC_ERRORABORT, hr, 0);
        return hr;
    }
    return S_OK;
}

STDMETHODIMP CFileWriterPin::EndOfStream() {
    HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    // Flushed before EC_COMPLETE goes out, because the application may use the file as soon as it
    // hears of the completion.
    m_pWriter->Flush();
    SysFilterLog(kFileWriterLog, "EndOfStream");
    m_pWriter->NotifyEvent(EC_COMPLETE, S_OK, (LONG_PTR)static_cast<IBaseFilter*>(m_pWriter));
    return S_OK;
}

STDMETHODIMP CFileWriterPin::Read(void* pv, ULONG cb, ULONG* pcbRead) { return m_pWriter->ReadHere((BYTE*)pv, cb, pcbRead); }

// With no position given, the bytes go where the last write, read or seek left the file pointer.
STDMETHODIMP CFileWriterPin::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
    return m_pWriter->WriteAt((const BYTE*)pv, cb, NULL, pcbWritten, FALSE);
}

STDMETHODIMP CFileWriterPin::Seek(LARGE_INTEGER move, DWORD dwOrigin, ULARGE_INTEGER* pNewPosition) {
    return m_pWriter->SeekTo(move, dwOrigin, pNewPosition);
}

STDMETHODIMP CFileWriterPin::SetSize(ULARGE_INTEGER size) { return m_pWriter->Resize(size); }

STDMETHODIMP CFileWriterPin::Commit(DWORD) { return m_pWriter->Flush(); }

STDMETHODIMP CFileWriterPin::Stat(STATSTG* pStat, DWORD) {
    if (!pStat) return STG_E_INVALIDPOINTER;
    // The name stays NULL whatever flag the caller passed, so there is no string for it to free.
    memset(pStat, 0, sizeof(*pStat));
    pStat->type = STGTY_STREAM;
    return m_pWriter->Size(&pStat->cbSize);
}

// ---------------------------------------------------------------- filter

CUnknown* WINAPI CFileWriter::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CFileWriter* p = new CFileWriter(pUnk, phr);
    if (!p && phr) *phr = E_OUTOFMEMORY;
    return p;
}

CFileWriter::CFileWriter(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(TEXT("File writer"), pUnk, &m_lock, CLSID_FileWriter),
      m_pPin(NULL),
      m_pszFileName(NULL),
      m_dwMode(0),
      m_hFile(INVALID_HANDLE_VALUE),
      m_bStartFailed(FALSE) {
    ZeroMemory(&m_counts, sizeof(m_counts));
    m_pPin = new CFileWriterPin(this, &m_lock, phr);
}

CFileWriter::~CFileWriter() {
    CloseFile();
    delete m_pPin;
    delete[] m_pszFileName;
}

STDMETHODIMP CFileWriter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    // IFileSinkFilter2 extends IFileSinkFilter, so its pointer serves both ids.
    if (riid == IID_IFileSinkFilter || riid == IID_IFileSinkFilter2) return GetInterface((IFileSinkFilter2*)this, ppv);
    if (riid == IID_IAMFilterMiscFlags) return GetInterface((IAMFilterMiscFlags*)this, ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* CFileWriter::GetPin(int n) { return n == 0 ? m_pPin : NULL; }

STDMETHODIMP CFileWriter::Pause() {
    CAutoLock lock(&m_lock);
    // A pause out of the running state skips this and keeps the file and its position.
    if (m_State == State_Stopped) {
        // Each run starts on the file anew (the last run's file stayed open
        // for the multiplexer's closing writes).
        CloseFile();
        CAutoLock fileLock(&m_fileLock);
        HRESULT hr = OpenFile();
        // Remembered for DropStreamCall until the next start. The return below comes before the
        // base Pause, so the filter stays stopped and the next Pause tries to open the file again.
        m_bStartFailed = FAILED(hr);
        if (FAILED(hr)) return hr;
    }
    return CBaseFilter::Pause();
}

STDMETHODIMP CFileWriter::Stop() {
    HRESULT hr = CBaseFilter::Stop();
    Flush();
    return hr;
}

STDMETHODIMP CFileWriter::SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*) {
    if (!pszFileName) return E_POINTER;
    char szName[MAX_PATH * 2];
    SysFilterNameText(pszFileName, szName, sizeof(szName));
    SysFilterLog(kFileWriterLog, "SetFileName %s", szName);
    // Tested before anything changes, so a refused call leaves the old name and the open file as
    // they were.
    if (SysFilterShouldFail(kFileWriterLog, "SetFileName")) return E_FAIL;
    size_t cch = wcslen(pszFileName) + 1;
    WCHAR* pszCopy = new WCHAR[cch];
    memcpy(pszCopy, pszFileName, cch * sizeof(WCHAR));
    CAutoLock lock(&m_fileLock);
    // OpenFile returns early when a handle is open, so without this close the writes would go on
    // into the old file under the new name.
    if (m_hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
    delete[] m_pszFileName;
    m_pszFileName = pszCopy;
    return S_OK;
}

STDMETHODIMP CFileWriter::GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) {
    // With no name set yet the call still succeeds and gives NULL. Otherwise the caller owns the
    // copy and frees it with CoTaskMemFree.
    if (!ppszFileName) return E_POINTER;
    *ppszFileName = NULL;
    CAutoLock lock(&m_fileLock);
    if (m_pszFileName) {
        size_t cb = (wcslen(m_pszFileName) + 1) * sizeof(WCHAR);
        *ppszFileName = (LPOLESTR)CoTaskMemAlloc(cb);
        if (!*ppszFileName) return E_OUTOFMEMORY;
        memcpy(*ppszFileName, m_pszFileName, cb);
    }
    if (pmt) {
        memset(pmt, 0, sizeof(*pmt));
        pmt->majortype = MEDIATYPE_Stream;
        pmt->subtype = MEDIASUBTYPE_NULL;
    }
    return S_OK;
}

STDMETHODIMP CFileWriter::SetMode(DWORD dwFlags) {
    // Any bit other than AM_FILE_OVERWRITE is refused. An accepted mode takes effect at the next
    // open, not on a file already open.
    if (dwFlags & ~(DWORD)AM_FILE_OVERWRITE) return E_INVALIDARG;
    CAutoLock lock(&m_fileLock);
    m_dwMode = dwFlags;
    return S_OK;
}

STDMETHODIMP CFileWriter::GetMode(DWORD* pdwFlags) {
    if (!pdwFlags) return E_POINTER;
    CAutoLock lock(&m_fileLock);
    *pdwFlags = m_dwMode;
    return S_OK;
}

// After a start that failed because the file could not be made, a
// multiplexer that ran anyway (a graph pauses every filter whatever one of
// them answered) must still be able to stop: Wine's AVI Mux writes its
// closing index while it stops and refuses to stop when that fails, so its
// pins could never be disconnected nor the graph released. Its stream calls
// go nowhere until the file is opened again; the start itself has failed.
BOOL CFileWriter::DropStreamCall() {
    // Both conditions count: if a received sample manages to open the file after the failed start,
    // stream calls reach it again.
    if (!m_bStartFailed || m_hFile != INVALID_HANDLE_VALUE) return FALSE;
    return TRUE;
}

HRESULT CFileWriter::OpenFile() {
    if (m_hFile != INVALID_HANDLE_VALUE) return S_OK;
    if (!m_pszFileName) return E_UNEXPECTED;  // no file named yet
    // OPEN_ALWAYS keeps the old contents: 200 bytes written at the start of a 1000-byte file leave
    // it 1000 bytes long. CREATE_ALWAYS empties it first.
    DWORD dwDisposition = (m_dwMode & AM_FILE_OVERWRITE) ? CREATE_ALWAYS : OPEN_ALWAYS;
    // Read access is needed for the stream's Read. Others may read the file meanwhile but not open
    // it for writing.
    m_hFile = CreateFileW(m_pszFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, dwDisposition,
                          FILE_ATTRIBUTE_NORMAL, NULL);
    if (m_hFile == INVALID_HANDLE_VALUE) {
        // Fetched before logging, which could overwrite the thread's last error.
        DWORD dwError = GetLastError();
        SysFilterLog(kFileWriterLog, "Open failed %lu", (unsigned long)dwError);
        return HRESULT_FROM_WIN32(dwError);
    }
    SysFilterLog(kFileWriterLog, "Open");
    ZeroMemory(&m_counts, sizeof(m_counts));
    return S_OK;
}

void CFileWriter::CloseFile() {
    CAutoLock lock(&m_fileLock);
    if (m_hFile == INVALID_HANDLE_VALUE) return;
    CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    SysFilterLog(kFileWriterLog, "Close received %ld stream writes %ld seeks %ld sizes %ld reads %ld", m_counts.nReceived,
                 m_counts.nStreamWrites, m_counts.nSeeks, m_counts.nSizes, m_counts.nReads);
}

HRESULT CFileWriter::WriteAt(const BYTE* pb, ULONG cb, const LONGLONG* pllPosition, ULONG* pcbWritten,
                             BOOL bReceived) {
    if (pcbWritten) *pcbWritten = 0;
    if (!pb && cb) return STG_E_INVALIDPOINTER;
    CAutoLock lock(&m_fileLock);
    // A dropped stream write claims all its bytes were written, so the multiplexer carries on.
    // Received samples are not dropped; they try to open the file and report the failure.
    if (!bReceived && DropStreamCall()) {
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }
    HRESULT hr = OpenFile();
    if (FAILED(hr)) return hr;
    (bReceived ? m_counts.nReceived : m_counts.nStreamWrites)++;
    if (pllPosition) {
        LARGE_INTEGER li;
        li.QuadPart = *pllPosition;
        // A position past the end is allowed; the file grows when the write follows.
        if (li.QuadPart < 0 || !SetFilePointerEx(m_hFile, li, NULL, FILE_BEGIN)) return STG_E_SEEKERROR;
    }
    DWORD dw = 0;
    if (!WriteFile(m_hFile, pb, cb, &dw, NULL)) return STG_E_WRITEFAULT;
    if (pcbWritten) *pcbWritten = dw;
    // WriteFile can succeed with fewer bytes than asked, which is taken as a full disk. The caller
    // still gets the count that was written.
    return dw == cb ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT CFileWriter::ReadHere(BYTE* pb, ULONG cb, ULONG* pcbRead) {
    if (pcbRead) *pcbRead = 0;
    if (!pb && cb) return STG_E_INVALIDPOINTER;
    CAutoLock lock(&m_fileLock);
    // S_FALSE with a count of zero looks like the end of the stream.
    if (DropStreamCall()) return S_FALSE;
    HRESULT hr = OpenFile();
    if (FAILED(hr)) return hr;
    m_counts.nReads++;
    DWORD dw = 0;
    if (!ReadFile(m_hFile, pb, cb, &dw, NULL)) return STG_E_READFAULT;
    if (pcbRead) *pcbRead = dw;
    // A short read is no failure: asking for 100 bytes with 40 left gives 40 and S_FALSE.
    return dw == cb ? S_OK : S_FALSE;
}

HRESULT CFileWriter::SeekTo(LARGE_INTEGER move, DWORD dwOrigin, ULARGE_INTEGER* pNewPosition) {
    if (dwOrigin != STREAM_SEEK_SET && dwOrigin != STREAM_SEEK_CUR && dwOrigin != STREAM_SEEK_END)
        return STG_E_INVALIDFUNCTION;
    CAutoLock lock(&m_fileLock);
    if (DropStreamCall()) {
        if (pNewPosition) pNewPosition->QuadPart = 0;
        return S_OK;
    }
    HRESULT hr = OpenFile();
    if (FAILED(hr)) return hr;
    m_counts.nSeeks++;
    LARGE_INTEGER now;
    // The STREAM_SEEK values equal FILE_BEGIN, FILE_CURRENT and FILE_END (0, 1, 2), so the origin
    // passes through unconverted.
    if (!SetFilePointerEx(m_hFile, move, &now, dwOrigin)) return STG_E_SEEKERROR;
    if (pNewPosition) pNewPosition->QuadPart = (ULONGLONG)now.QuadPart;
    return S_OK;
}

HRESULT CFileWriter::Resize(ULARGE_INTEGER size) {
    CAutoLock lock(&m_fileLock);
    if (DropStreamCall()) return S_OK;
    HRESULT hr = OpenFile();
    if (FAILED(hr)) return hr;
    m_counts.nSizes++;
    LARGE_INTEGER zero, now, end;
    zero.QuadPart = 0;
    end.QuadPart = (LONGLONG)size.QuadPart;
    // A size above the signed 64-bit range turns negative in the cast and is refused. The current
    // position is kept in now for the way back.
    if (end.QuadPart < 0 || !SetFilePointerEx(m_hFile, zero, &now, FILE_CURRENT)) return STG_E_SEEKERROR;
    // SetEndOfFile cuts or extends at the file pointer, so the pointer has to move there first.
    // With the pointer at 500 and a new size of 2000, it goes to 2000, the end is set, and it
    // returns to 500 even when setting the end failed.
    BOOL bOk = SetFilePointerEx(m_hFile, end, NULL, FILE_BEGIN) && SetEndOfFile(m_hFile);
    SetFilePointerEx(m_hFile, now, NULL, FILE_BEGIN);
    return bOk ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT CFileWriter::Flush() {
    CAutoLock lock(&m_fileLock);
    if (m_hFile != INVALID_HANDLE_VALUE) FlushFileBuffers(m_hFile);
    return S_OK;
}

HRESULT CFileWriter::Size(ULARGE_INTEGER* pSize) {
    CAutoLock lock(&m_fileLock);
    if (DropStreamCall()) {
        if (pSize) pSize->QuadPart = 0;
        return S_OK;
    }
    // Asking for the size opens the file too, so in overwrite mode a Stat before the first write
    // creates or empties it.
    HRESULT hr = OpenFile();
    if (FAILED(hr)) return hr;
    LARGE_INTEGER li;
    if (!GetFileSizeEx(m_hFile, &li)) return STG_E_ACCESSDENIED;
    pSize->QuadPart = (ULONGLONG)li.QuadPart;
    return S_OK;
}
