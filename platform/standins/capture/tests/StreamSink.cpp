/*
 * Stores a byte stream in a file by two routes that share one CFileStream and therefore one file
 * position. An upstream filter can query the pin for IStream and write directly, or deliver
 * samples that Receive seeks and writes itself. The filter opens the file and creates both the pin
 * and the stream, while end of stream is passed on to the graph as a completion event.
 */
#include "StreamSink.h"

namespace {

// IStream over a Win32 file handle: what a writer's pin offers a mux.
class CFileStream : public IStream {
public:
    explicit CFileStream(HANDLE hFile) : m_hFile(hFile) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IStream || riid == IID_ISequentialStream) {
            *ppv = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_cRef); }
    // The last release closes the file handle, so the file stays open as long as anyone still
    // holds the stream, even after the filter has gone.
    STDMETHODIMP_(ULONG) Release() override {
        LONG c = InterlockedDecrement(&m_cRef);
        if (c == 0) {
            CloseHandle(m_hFile);
            delete this;
        }
        return c;
    }
    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        DWORD got = 0;
        BOOL ok = ReadFile(m_hFile, pv, cb, &got, NULL);
        if (pcbRead) *pcbRead = got;
        // A short read is a success with S_FALSE: asking for 100 bytes with 40 left sets the count
        // to 40.
        return ok ? (got == cb ? S_OK : S_FALSE) : STG_E_READFAULT;
    }
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        DWORD put = 0;
        BOOL ok = WriteFile(m_hFile, pv, cb, &put, NULL);
        if (pcbWritten) *pcbWritten = put;
        return ok && put == cb ? S_OK : STG_E_WRITEFAULT;
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* pNew) override {
        LARGE_INTEGER pos;
        // The origin passes through unchanged because STREAM_SEEK_SET, CUR and END have the same
        // values 0, 1 and 2 as FILE_BEGIN, FILE_CURRENT and FILE_END.
        if (!SetFilePointerEx(m_hFile, move, &pos, origin)) return STG_E_SEEKERROR;
        if (pNew) pNew->QuadPart = ULONGLONG(pos.QuadPart);
        return S_OK;
    }
    // SetEndOfFile cuts or extends at the current position, so the position is saved, moved to the
    // new size and put back afterwards, also when resizing fails. Callers can go on writing where
    // they were.
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override {
        LARGE_INTEGER zero = {}, here, to;
        SetFilePointerEx(m_hFile, zero, &here, FILE_CURRENT);
        to.QuadPart = LONGLONG(size.QuadPart);
        BOOL ok = SetFilePointerEx(m_hFile, to, NULL, FILE_BEGIN) && SetEndOfFile(m_hFile);
        SetFilePointerEx(m_hFile, here, NULL, FILE_BEGIN);
        return ok ? S_OK : STG_E_MEDIUMFULL;
    }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return FlushFileBuffers(m_hFile) ? S_OK : STG_E_WRITEFAULT; }
    STDMETHODIMP Revert() override { return S_OK; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Stat(STATSTG* pStat, DWORD) override {
        if (!pStat) return E_POINTER;
        ZeroMemory(pStat, sizeof(*pStat));
        pStat->type = STGTY_STREAM;
        LARGE_INTEGER size;
        GetFileSizeEx(m_hFile, &size);
        pStat->cbSize.QuadPart = ULONGLONG(size.QuadPart);
        return S_OK;
    }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    virtual ~CFileStream() = default;
    // Starts at one: the creator owns this first reference and gives it up with Release.
    volatile LONG m_cRef = 1;
    HANDLE m_hFile;
};

}  // namespace

CStreamSinkPin::CStreamSinkPin(CStreamSink* pFilter, CCritSec* pLock, HRESULT* phr)
    : CBaseInputPin(TEXT("Stream sink input"), pFilter, pLock, phr, L"In"), m_pSink(pFilter) {}

STDMETHODIMP CStreamSinkPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    // The caller gets a reference on the stream object, not on the pin. If the file could not be
    // opened there is no stream, and the query falls through to the base class.
    if (riid == IID_IStream && m_pSink->Stream()) {
        if (!ppv) return E_POINTER;
        // The file's own stream object: writes go straight to the file.
        return m_pSink->Stream()->QueryInterface(riid, ppv);
    }
    return CBaseInputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CStreamSinkPin::CheckMediaType(const CMediaType* pmt) {
    // Only the major type is compared, so any subtype is accepted. The base classes treat S_FALSE
    // as a refusal.
    return *pmt->Type() == MEDIATYPE_Stream ? S_OK : S_FALSE;
}

STDMETHODIMP CStreamSinkPin::Receive(IMediaSample* pSample) {
    HRESULT hr = CBaseInputPin::Receive(pSample);
    // S_FALSE from the base class, as during a flush, also ends here, so nothing is written and
    // the sender sees that result.
    if (hr != S_OK) return hr;
    REFERENCE_TIME tStart = 0, tStop = 0;
    BYTE* pData = NULL;
    if (FAILED(pSample->GetPointer(&pData))) return E_FAIL;
    // A sample with a time goes to that byte position, one without is appended.
    LARGE_INTEGER pos;
    // The start time is used as a plain byte offset: a 512-byte sample starting at 4096 fills
    // bytes 4096 to 4607. SUCCEEDED also accepts a sample that has a start but no stop time.
    bool bPlaced = SUCCEEDED(pSample->GetTime(&tStart, &tStop));
    pos.QuadPart = bPlaced ? tStart : 0;
    IStream* pStream = m_pSink->Stream();
    hr = pStream->Seek(pos, bPlaced ? STREAM_SEEK_SET : STREAM_SEEK_END, NULL);
    if (SUCCEEDED(hr)) hr = pStream->Write(pData, ULONG(pSample->GetActualDataLength()), NULL);
    return SUCCEEDED(hr) ? S_OK : hr;
}

STDMETHODIMP CStreamSinkPin::EndOfStream() {
    // The filter reports itself as a renderer, so the graph waits for this event before it signals
    // completion.
    m_pSink->NotifyEvent(EC_COMPLETE, S_OK, (LONG_PTR)static_cast<IBaseFilter*>(m_pSink));
    return S_OK;
}

CStreamSink::CStreamSink(const std::wstring& path, HRESULT* phr)
    : CBaseFilter(TEXT("Stream sink"), NULL, &m_csFilter, CLSID_NULL, phr) {
    m_pPin = new CStreamSinkPin(this, &m_csFilter, phr);
    // CREATE_ALWAYS empties an existing file, and FILE_SHARE_READ lets others open it for reading
    // while the sink is still writing.
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        *phr = HRESULT_FROM_WIN32(GetLastError());
    else
        m_pStream = new CFileStream(hFile);
}

CStreamSink::~CStreamSink() {
    // The pin holds a plain pointer to this filter, so it is destroyed first. Release then drops
    // just the filter's own reference on the stream.
    delete m_pPin;
    if (m_pStream) m_pStream->Release();
}

STDMETHODIMP CStreamSink::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    // CBaseFilter does not know this interface, so without this line the graph could not query the
    // renderer flag.
    if (riid == IID_IAMFilterMiscFlags) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}
