// Stand-in for the system's File Writer (CLSID_FileWriter): one input pin
// "in" that takes any media type and writes what it receives into the file
// named through IFileSinkFilter(2), at the byte position of each sample's
// start time when it has one. The pin also offers IStream, through which a
// multiplexer upstream (the AVI Mux) writes, seeks and sizes the file itself.
// The file is opened anew each time the graph leaves the stopped state (or
// at the first call of the pin's stream), truncated only in AM_FILE_OVERWRITE
// mode, and kept open after the graph stops, because a multiplexer writes its
// header and index while it stops; it is closed when the file name changes,
// the pin disconnects or the filter goes.
#pragma once

#include "Streams.h"

class CFileWriter;

class CFileWriterPin : public CBaseInputPin, public IStream {
public:
    CFileWriterPin(CFileWriter* pFilter, CCritSec* pLock, HRESULT* phr);
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT BreakConnect() override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;

    // ISequentialStream and IStream: the file itself.
    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD dwOrigin, ULARGE_INTEGER* pNewPosition) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override;
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override;
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Stat(STATSTG* pStat, DWORD grfStatFlag) override;
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    CFileWriter* m_pWriter;
};

class CFileWriter : public CBaseFilter, public IFileSinkFilter2, public IAMFilterMiscFlags {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    ~CFileWriter();
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Stop() override;

    // IFileSinkFilter2
    STDMETHODIMP SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP SetMode(DWORD dwFlags) override;
    STDMETHODIMP GetMode(DWORD* pdwFlags) override;
    // A renderer: its end of stream counts towards EC_COMPLETE.
    STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }

    // File access for the pin, under the file lock.
    // pllPosition: a received sample's byte position (NULL: where the last
    // write ended); bReceived tells samples from stream writes.
    HRESULT WriteAt(const BYTE* pb, ULONG cb, const LONGLONG* pllPosition, ULONG* pcbWritten, BOOL bReceived);
    HRESULT ReadHere(BYTE* pb, ULONG cb, ULONG* pcbRead);
    HRESULT SeekTo(LARGE_INTEGER move, DWORD dwOrigin, ULARGE_INTEGER* pNewPosition);
    HRESULT Resize(ULARGE_INTEGER size);
    HRESULT Flush();
    HRESULT Size(ULARGE_INTEGER* pSize);
    void CloseFile();

private:
    CFileWriter(LPUNKNOWN pUnk, HRESULT* phr);
    HRESULT OpenFile();  // under m_fileLock
    BOOL DropStreamCall();  // under m_fileLock

    // What reached the file since it was opened, logged when it closes.
    struct Counts {
        long nReceived, nStreamWrites, nSeeks, nSizes, nReads;
    } m_counts;
    CCritSec m_lock;      // filter state
    CCritSec m_fileLock;  // the file and its name
    CFileWriterPin* m_pPin;
    WCHAR* m_pszFileName;
    DWORD m_dwMode;
    HANDLE m_hFile;
    BOOL m_bStartFailed;  // the last pause could not make the file
};
