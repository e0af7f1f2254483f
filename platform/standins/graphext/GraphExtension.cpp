/*
 * Adds IAMGraphStreams to the filter graph of quartz.dll by COM aggregation. The constructor
 * creates the inner graph with this object's owner as its outer unknown, and
 * NonDelegatingQueryInterface sends requests it does not answer itself to that inner graph. The
 * inner graph lives until the destructor releases it. The two settings are only stored and logged;
 * they do not change how the graph runs.
 */
#include "GraphExtension.h"

#include <stdio.h>

#include <new>

typedef HRESULT(WINAPI* PFN_DLLGETCLASSOBJECT)(REFCLSID, REFIID, void**);

// Asks the DLL for its class object directly. CoCreateInstance would follow the registration of
// CLSID_FilterGraph, which may name this extension, and so come back here.
HRESULT CreateWineFilterGraph(LPUNKNOWN pUnkOuter, REFIID riid, void** ppv) {
    // quartz.dll stays loaded: the graph's objects live in it.
    HMODULE hQuartz = LoadLibraryW(L"quartz.dll");
    if (!hQuartz)
        return HRESULT_FROM_WIN32(GetLastError());
    PFN_DLLGETCLASSOBJECT pfn = (PFN_DLLGETCLASSOBJECT)(void*)GetProcAddress(hQuartz, "DllGetClassObject");
    if (!pfn)
        return HRESULT_FROM_WIN32(GetLastError());
    IClassFactory* pFactory = NULL;
    HRESULT hr = pfn(CLSID_FilterGraph, IID_IClassFactory, (void**)&pFactory);
    if (FAILED(hr))
        return hr;
    hr = pFactory->CreateInstance(pUnkOuter, riid, ppv);
    pFactory->Release();
    return hr;
}

CUnknown* CGraphExtension::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CGraphExtension* pGraph = new (std::nothrow) CGraphExtension(pUnk, phr);
    if (!pGraph)
        *phr = E_OUTOFMEMORY;
    return pGraph;
}

CGraphExtension::CGraphExtension(LPUNKNOWN pUnk, HRESULT* phr)
    : CUnknown(TEXT("Filter graph extension"), pUnk, phr),
      m_pInner(NULL),
      m_bUseStreamOffset(FALSE),
      m_rtMaxGraphLatency(0) {
    // The inner graph may take and drop references on us while it is made.
    InterlockedIncrement(&m_cRef);
    // COM requires IID_IUnknown when an object is created for aggregation; the pointer received is
    // the inner graph's own, non-delegating IUnknown.
    HRESULT hr = CreateWineFilterGraph(GetOwner(), IID_IUnknown, (void**)&m_pInner);
    // A bare decrement, because Release would delete the object when the count returned to zero.
    InterlockedDecrement(&m_cRef);
    if (FAILED(hr))
        *phr = hr;
}

CGraphExtension::~CGraphExtension() {
    if (m_pInner)
        m_pInner->Release();
}

STDMETHODIMP CGraphExtension::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IAMGraphStreams)
        return GetInterface(static_cast<IAMGraphStreams*>(this), ppv);
    // IUnknown must come from the outer object, or the graph would have two identities. The base
    // class also answers when there is no inner graph.
    if (riid == IID_IUnknown || !m_pInner)
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    // The inner graph's interfaces delegate their reference counts to the outer object, so this
    // reference keeps the whole aggregate alive.
    return m_pInner->QueryInterface(riid, ppv);
}

STDMETHODIMP CGraphExtension::FindUpstreamInterface(IPin* pPin, REFIID riid, void** ppvInterface, DWORD dwFlags) {
    if (ppvInterface)
        *ppvInterface = NULL;
    return E_NOTIMPL;
}

STDMETHODIMP CGraphExtension::SyncUsingStreamOffset(BOOL bUseStreamOffset) {
    m_bUseStreamOffset = bUseStreamOffset;
    char sz[64];
    sprintf(sz, "SyncUsingStreamOffset %d", bUseStreamOffset ? 1 : 0);
    Log(sz);
    return S_OK;
}

STDMETHODIMP CGraphExtension::SetMaxGraphLatency(REFERENCE_TIME rtMaxGraphLatency) {
    m_rtMaxGraphLatency = rtMaxGraphLatency;
    char sz[64];
    // The name and space take 19 characters and a 64-bit number at most 20, so 64 is enough.
    sprintf(sz, "SetMaxGraphLatency %lld", (long long)rtMaxGraphLatency);
    Log(sz);
    return S_OK;
}

// Appends a line to the file named by KAV_GRAPHEXT_LOG, when set.
void CGraphExtension::Log(const char* pszLine) {
    char szPath[MAX_PATH];
    DWORD cch = GetEnvironmentVariableA("KAV_GRAPHEXT_LOG", szPath, MAX_PATH);
    // A result of MAX_PATH or more is the size needed, and szPath then holds no path.
    if (cch == 0 || cch >= MAX_PATH)
        return;
    // With append access alone each write lands at the end of the file, so several processes can
    // share one log; the process id in front tells their lines apart.
    HANDLE hFile = CreateFileA(szPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    char szLine[128];
    int cb = sprintf(szLine, "%lu %s\r\n", GetCurrentProcessId(), pszLine);
    DWORD cbWritten = 0;
    WriteFile(hFile, szLine, (DWORD)cb, &cbWritten, NULL);
    CloseHandle(hFile);
}
