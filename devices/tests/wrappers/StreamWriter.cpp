/*
 * Writes what a multiplexer sends through IStream on the input pin to a disk file, leaving
 * delivered samples aside. Each pin opens the file named by g_strStreamWriterPath as it is
 * constructed, so the path must be set before the filter is created. The filter owns its single
 * pin, and deleting the pin closes the file. End of stream goes straight to the graph as
 * EC_COMPLETE.
 */
#include "StreamWriter.h"

std::string g_strStreamWriterPath;

namespace {

class CStreamWriter;

class CStreamWriterPin : public CBaseInputPin, public IStream {
public:
    CStreamWriterPin(CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr)
        : CBaseInputPin(TEXT("Stream writer pin"), pFilter, pLock, phr, L"in") {
        // CREATE_ALWAYS empties an existing file; FILE_SHARE_READ lets others open it for reading
        // while the writer still holds it.
        m_hFile = CreateFileA(g_strStreamWriterPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    }
    ~CStreamWriterPin() {
        if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        // IStream derives from ISequentialStream, so one pointer serves both. The cast selects the
        // IStream base of an object that has several COM bases.
        if (riid == IID_IStream || riid == IID_ISequentialStream) return GetInterface((IStream*)this, ppv);
        return CBaseInputPin::NonDelegatingQueryInterface(riid, ppv);
    }
    HRESULT CheckMediaType(const CMediaType* pmt) override {
        // Only the major type counts; a stream of whatever subtype connects.
        return pmt->majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // File content comes only through Write, so a sample is acknowledged and dropped.
    STDMETHODIMP Receive(IMediaSample*) override { return S_OK; }
    STDMETHODIMP EndOfStream() override {
        Filter()->NotifyEvent(EC_COMPLETE, S_OK, (LONG_PTR)static_cast<IBaseFilter*>(Filter()));
        return S_OK;
    }

    // IStream: writing and seeking are what the mux uses.
    STDMETHODIMP Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        DWORD dw = 0;
        BOOL bOk = WriteFile(m_hFile, pv, cb, &dw, NULL);
        if (pcbWritten) *pcbWritten = dw;
        // A short write counts as a failure too, although pcbWritten has already received the
        // partial count.
        return bOk && dw == cb ? S_OK : STG_E_WRITEFAULT;
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD dwOrigin, ULARGE_INTEGER* pNew) override {
        LARGE_INTEGER now;
        // dwOrigin passes unchanged because STREAM_SEEK_SET, CUR and END have the same values (0,
        // 1, 2) as FILE_BEGIN, FILE_CURRENT and FILE_END.
        if (!SetFilePointerEx(m_hFile, move, &now, dwOrigin)) return STG_E_SEEKERROR;
        if (pNew) pNew->QuadPart = now.QuadPart;
        return S_OK;
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override {
        LARGE_INTEGER pos, end;
        pos.QuadPart = 0;
        end.QuadPart = (LONGLONG)size.QuadPart;
        // SetEndOfFile acts at the file pointer, so the position is read by a move of zero, then
        // restored afterwards. At position 100, SetSize(4096) leaves a 4096-byte file and position
        // 100.
        if (!SetFilePointerEx(m_hFile, pos, &pos, FILE_CURRENT)) return STG_E_SEEKERROR;
        if (!SetFilePointerEx(m_hFile, end, NULL, FILE_BEGIN) || !SetEndOfFile(m_hFile)) return STG_E_MEDIUMFULL;
        SetFilePointerEx(m_hFile, pos, NULL, FILE_BEGIN);
        return S_OK;
    }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    HANDLE m_hFile;
};

class CStreamWriter : public CBaseFilter, public IAMFilterMiscFlags {
public:
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IAMFilterMiscFlags) return GetInterface((IAMFilterMiscFlags*)this, ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    // The graph counts renderers' end of stream towards EC_COMPLETE.
    STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }
    // m_lock is constructed after the base class, which is given only its address here.
    CStreamWriter(LPUNKNOWN pUnk, HRESULT* phr) : CBaseFilter(TEXT("Stream writer"), pUnk, &m_lock, CLSID_KavStreamWriter) {
        m_pPin = new CStreamWriterPin(this, &m_lock, phr);
    }
    ~CStreamWriter() { delete m_pPin; }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? m_pPin : NULL; }

private:
    CCritSec m_lock;
    CStreamWriterPin* m_pPin;
};

}  // namespace

CUnknown* WINAPI CreateStreamWriter(LPUNKNOWN pUnk, HRESULT* phr) { return new CStreamWriter(pUnk, phr); }
