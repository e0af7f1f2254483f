/*
 * Pulls a byte stream through an IAsyncReader, either one range at a time on the caller's thread
 * (Read) or chunk by chunk on a worker (Start, ThreadProc, Pull). Connect comes first; the
 * reference it obtains is released by Disconnect, after the worker has ended. Start passes the
 * range to the worker in m_llPos and m_llStop, and m_evStop carries the stop request.
 */
#include "PullPin.h"

#include <vector>

CPullPin::CPullPin() : m_pReader(NULL), m_hThread(NULL), m_llPos(0), m_llStop(-1), m_cbChunk(64 * 1024) {}

CPullPin::~CPullPin() {
    // A derived class stops the reading in its own destructor; this is the
    // last guard for the reader's reference.
    Disconnect();
}

HRESULT CPullPin::Connect(IUnknown* pPeer) {
    if (!pPeer)
        return E_POINTER;
    CAutoLock lock(&m_csControl);
    if (m_pReader)
        return VFW_E_ALREADY_CONNECTED;
    IAsyncReader* pReader = NULL;
    if (FAILED(pPeer->QueryInterface(IID_IAsyncReader, (void**)&pReader)) || !pReader)
        return VFW_E_NO_TRANSPORT;
    m_pReader = pReader;
    return S_OK;
}

void CPullPin::Disconnect() {
    Stop();
    CAutoLock lock(&m_csControl);
    if (m_pReader) {
        m_pReader->Release();
        m_pReader = NULL;
    }
}

HRESULT CPullPin::Length(LONGLONG* pllTotal) {
    if (!pllTotal)
        return E_POINTER;
    if (!m_pReader)
        return VFW_E_NOT_CONNECTED;
    LONGLONG llAvailable = 0;
    HRESULT hr = m_pReader->Length(pllTotal, &llAvailable);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CPullPin::Read(LONGLONG llPos, LONG cb, BYTE* pb, LONG* pcbRead) {
    if (!pb || !pcbRead)
        return E_POINTER;
    *pcbRead = 0;
    if (!m_pReader)
        return VFW_E_NOT_CONNECTED;
    LONGLONG llTotal = 0;
    HRESULT hr = Length(&llTotal);
    if (FAILED(hr))
        return hr;
    if (llPos < 0 || llPos >= llTotal || cb <= 0)
        return S_FALSE;
    // Clamps the request to the stream's end: with 1000 bytes in total, llPos 900 and cb 200 read
    // 100 bytes and return S_FALSE.
    LONG cbRead = llTotal - llPos < cb ? (LONG)(llTotal - llPos) : cb;
    hr = m_pReader->SyncRead(llPos, cbRead, pb);
    if (FAILED(hr))
        return hr;
    *pcbRead = cbRead;
    return cbRead == cb ? S_OK : S_FALSE;
}

HRESULT CPullPin::Start(LONGLONG llPos, LONGLONG llStop) {
    Stop();
    CAutoLock lock(&m_csControl);
    if (!m_pReader)
        return VFW_E_NOT_CONNECTED;
    m_llPos = llPos < 0 ? 0 : llPos;
    m_llStop = llStop;
    // Stop leaves the event set, so without this reset the new worker would return at its first
    // check.
    m_evStop.Reset();
    m_hThread = CreateThread(NULL, 0, ThreadProc, this, 0, NULL);
    return m_hThread ? S_OK : E_OUTOFMEMORY;
}

void CPullPin::Stop() {
    CAutoLock lock(&m_csControl);
    if (!m_hThread)
        return;
    m_evStop.Set();
    // The wait holds m_csControl and has no timeout, so the worker's callbacks must not call
    // Start, Stop or Disconnect: the worker would wait for itself.
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = NULL;
}

DWORD WINAPI CPullPin::ThreadProc(LPVOID pv) {
    HRESULT hrCo = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    static_cast<CPullPin*>(pv)->Pull();
    // Only a successful CoInitializeEx may be balanced by CoUninitialize.
    if (SUCCEEDED(hrCo))
        CoUninitialize();
    return 0;
}

void CPullPin::Pull() {
    std::vector<BYTE> buffer((size_t)m_cbChunk);
    LONGLONG llTotal = 0;
    HRESULT hr = Length(&llTotal);
    if (FAILED(hr)) {
        OnError(hr);
        return;
    }
    LONGLONG llEnd = m_llStop >= 0 && m_llStop < llTotal ? m_llStop : llTotal;
    BOOL bDiscontinuity = TRUE;
    LONGLONG llPos = m_llPos;
    while (llPos < llEnd) {
        if (m_evStop.Check())
            return;
        // The last chunk may be shorter: 150000 bytes in chunks of 65536 arrive as 65536, 65536
        // and 18928. An empty range skips the loop and goes straight to EndOfStream.
        LONG cb = llEnd - llPos < m_cbChunk ? (LONG)(llEnd - llPos) : m_cbChunk;
        hr = m_pReader->SyncRead(llPos, cb, buffer.data());
        if (FAILED(hr)) {
            OnError(hr);
            return;
        }
        if (m_evStop.Check())
            return;
        if (Receive(buffer.data(), cb, llPos, bDiscontinuity) != S_OK)
            return;
        bDiscontinuity = FALSE;
        llPos += cb;
    }
    if (!m_evStop.Check())
        EndOfStream();
}
