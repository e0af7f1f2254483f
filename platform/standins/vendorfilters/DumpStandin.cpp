/*
 * Appends each received sample's bytes to a file whose life follows the filter's state.
 * SetFileName only stores a name; Pause creates the file when leaving the stopped state, OnReceive
 * writes to it, and Stop or the destructor closes it. The name must therefore be set before the
 * filter starts. m_csFile guards both name and handle, so the file can't be closed in the middle
 * of a write.
 */
#include "DumpStandin.h"

#include <new>

CUnknown* CALLBACK CDumpFilter::CreateInstance(LPUNKNOWN, HRESULT* phr) {
    CDumpFilter* p = new (std::nothrow) CDumpFilter(phr);
    if (!p)
        *phr = E_OUTOFMEMORY;
    return p;
}

CDumpFilter::CDumpFilter(HRESULT* phr)
    : CVendorFilter(L"Dump", CLSID_DumpFilter, phr), m_pszFile(NULL), m_hFile(INVALID_HANDLE_VALUE) {
    AddInput(DUMP_INPUT_PIN, NULL, phr);
}

CDumpFilter::~CDumpFilter() {
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    delete[] m_pszFile;
}

STDMETHODIMP CDumpFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IFileSinkFilter)
        return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
    return CVendorFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CDumpFilter::SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*) {
    HRESULT hr = Forced("SetFileName");
    if (hr == S_OK && !pszFileName)
        hr = E_POINTER;
    if (hr == S_OK) {
        size_t cch = wcslen(pszFileName) + 1;
        // The copy is allocated before the old name is freed, so running out of memory leaves the
        // earlier name in place.
        WCHAR* psz = new (std::nothrow) WCHAR[cch];
        if (!psz) {
            hr = E_OUTOFMEMORY;
        } else {
            CopyMemory(psz, pszFileName, cch * sizeof(WCHAR));
            CAutoLock lock(&m_csFile);
            // An open file isn't affected; the new name is used the next time Pause creates one.
            delete[] m_pszFile;
            m_pszFile = psz;
        }
    }
    char sz[MAX_PATH * 2] = "(null)";
    if (pszFileName)
        WideCharToMultiByte(CP_UTF8, 0, pszFileName, -1, sz, sizeof(sz) - 1, NULL, NULL);
    return Logged("SetFileName", hr, "%s", sz);
}

STDMETHODIMP CDumpFilter::GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) {
    if (!ppszFileName)
        return E_POINTER;
    *ppszFileName = NULL;
    CAutoLock lock(&m_csFile);
    // With no name set, the caller gets NULL and S_OK. Otherwise the string is the caller's to
    // free with CoTaskMemFree.
    if (m_pszFile) {
        size_t cb = (wcslen(m_pszFile) + 1) * sizeof(WCHAR);
        *ppszFileName = (LPOLESTR)CoTaskMemAlloc(cb);
        if (!*ppszFileName)
            return E_OUTOFMEMORY;
        CopyMemory(*ppszFileName, m_pszFile, cb);
    }
    if (pmt) {
        ZeroMemory(pmt, sizeof(*pmt));
        pmt->majortype = MEDIATYPE_NULL;
        pmt->subtype = MEDIASUBTYPE_NULL;
    }
    return S_OK;
}

STDMETHODIMP CDumpFilter::Pause() {
    CAutoLock lock(&m_csFilter);
    // CREATE_ALWAYS empties an existing file, so it must not run again when a running filter is
    // paused.
    if (m_State == State_Stopped) {
        CAutoLock lockFile(&m_csFile);
        if (m_pszFile && m_hFile == INVALID_HANDLE_VALUE) {
            m_hFile = CreateFileW(m_pszFile, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
            // A failed open returns before the base class is called, so the filter doesn't start
            // without its file.
            if (m_hFile == INVALID_HANDLE_VALUE)
                return Logged("Open", HRESULT_FROM_WIN32(GetLastError()));
        }
    }
    return CVendorFilter::Pause();
}

// The base class stops first, then the file is closed. The filter lock is given up before waiting
// for m_csReceive, so the two are not held together here.
STDMETHODIMP CDumpFilter::Stop() {
    HRESULT hr;
    {
        CAutoLock lock(&m_csFilter);
        hr = CVendorFilter::Stop();
    }
    CAutoLock lockReceive(&m_csReceive);
    CAutoLock lockFile(&m_csFile);
    if (m_hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
    return hr;
}

HRESULT CDumpFilter::OnReceive(CVendorInputPin* pPin, IMediaSample*) {
    AM_SAMPLE2_PROPERTIES* pProps = pPin->SampleProps();
    CAutoLock lock(&m_csFile);
    // Without an open file the data is discarded with S_OK, which covers a run with no name and a
    // sample arriving after Stop.
    if (m_hFile == INVALID_HANDLE_VALUE || pProps->lActual <= 0)
        return S_OK;
    DWORD cbDone = 0;
    if (!WriteFile(m_hFile, pProps->pbBuffer, (DWORD)pProps->lActual, &cbDone, NULL) ||
        cbDone != (DWORD)pProps->lActual)
        return HRESULT_FROM_WIN32(GetLastError());
    return S_OK;
}
