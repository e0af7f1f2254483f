// The framework first: <dshow.h> brings <strsafe.h>, which must follow <tchar.h>.
#include "KitFramework.h"
#include "SnapshotGrabber.h"
#include "SkinDraw.h"

#include <dshow.h>
#include <shlobj.h>

#include <new>

namespace {

// Releases a COM pointer at the end of the scope.
template <class T>
struct ComRef {
    T* p = NULL;
    ~ComRef() {
        if (p) p->Release();
    }
    // Gives the address for an out parameter. A pointer already held is not released first, so
    // each ComRef is filled once.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// Bytes between the information header and the pixels.
DWORD ColourTableBytes(const BITMAPINFOHEADER* pbih) {
    // A plain header with BI_BITFIELDS is followed by three DWORD colour masks, 12 bytes; larger
    // headers hold the masks themselves.
    if (pbih->biCompression == BI_BITFIELDS && pbih->biSize == sizeof(BITMAPINFOHEADER)) return 3 * sizeof(DWORD);
    DWORD n = pbih->biClrUsed;
    // A count of 0 means the full table for 8 bits or less: 8 bits give 256 entries, 1024 bytes.
    // At 24 bits a count of 0 means no table.
    if (n == 0 && pbih->biBitCount <= 8) n = 1u << pbih->biBitCount;
    return n * sizeof(RGBQUAD);
}

// The filter's first pin of the direction (AddRef'd).
HRESULT FirstPin(IBaseFilter* pFilter, PIN_DIRECTION want, IPin** ppPin) {
    *ppPin = NULL;
    ComRef<IEnumPins> pins;
    HRESULT hr = pFilter->EnumPins(&pins);
    if (FAILED(hr)) return hr;
    IPin* pPin = NULL;
    // Each pin from Next carries a reference: the match passes it to the caller, the others are
    // released here.
    while (pins->Next(1, &pPin, NULL) == S_OK) {
        PIN_DIRECTION dir = PINDIR_INPUT;
        if (SUCCEEDED(pPin->QueryDirection(&dir)) && dir == want) {
            *ppPin = pPin;
            return S_OK;
        }
        pPin->Release();
    }
    return VFW_E_NOT_FOUND;
}

}  // namespace

void AnsiToWide(LPCSTR psz, WCHAR* pwsz, int cch) {
    // The length -1 includes the terminating zero. Text that does not fit makes the call return 0,
    // and the result is then an empty string instead of an unterminated one.
    if (MultiByteToWideChar(CP_ACP, 0, psz ? psz : "", -1, pwsz, cch) == 0) pwsz[0] = 0;
}

CSnapshotGrabber::CSnapshotGrabber() : m_pFilter(NULL), m_pSnapshot(NULL), m_hEvent(NULL), m_dwComThread(0) {
    // S_FALSE, COM already initialised on this thread, counts as success too and has to be
    // balanced like S_OK.
    if (SUCCEEDED(CoInitialize(NULL))) m_dwComThread = GetCurrentThreadId();
}

CSnapshotGrabber::~CSnapshotGrabber() {
    // The COM objects have to be released before COM is given back.
    Close();
    // COM is given back on the thread that took it only.
    if (m_dwComThread == GetCurrentThreadId()) CoUninitialize();
}

HRESULT CSnapshotGrabber::Open() {
    Close();
    // Every grabber has an event of its own: a named one would be shared by
    // all grabbers of every process, and one grab's signal or reset would
    // reach another.
    m_hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (!m_hEvent) return HRESULT_FROM_WIN32(GetLastError());
    HRESULT hr = CoCreateInstance(CLSID_OneShotSnapshot, NULL, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER |
                                  CLSCTX_LOCAL_SERVER, IID_IBaseFilter, (void**)&m_pFilter);
    // What was made before a failure stays in the members until Close; CaptureFrame checks both
    // pointers before it uses them.
    if (FAILED(hr)) return hr;
    hr = m_pFilter->QueryInterface(IID_IOneShotSnapshot, (void**)&m_pSnapshot);
    if (FAILED(hr)) return hr;
    return m_pSnapshot->SetNotify(TRUE, m_hEvent);
}

void CSnapshotGrabber::Close() {
    if (m_pSnapshot) m_pSnapshot->Release();
    if (m_pFilter) m_pFilter->Release();
    if (m_hEvent) CloseHandle(m_hEvent);
    // Cleared so that Close can run again: the holder calls it and the destructor calls it once
    // more.
    m_pSnapshot = NULL;
    m_pFilter = NULL;
    m_hEvent = NULL;
}

HRESULT CSnapshotGrabber::RenderIntoSnapshot(IGraphBuilder* pGraph, LPCSTR pszSource) {
    // The same snapshot filter joins a new graph for every grab.
    HRESULT hr = pGraph->AddFilter(m_pFilter, L"Snapshot Filter");
    if (FAILED(hr)) return hr;
    WCHAR wszSource[MAX_PATH * 2];
    AnsiToWide(pszSource, wszSource, MAX_PATH * 2);
    ComRef<IBaseFilter> source;
    hr = pGraph->AddSourceFilter(wszSource, L"Source", &source);
    if (FAILED(hr)) return hr;
    // The source joined to the snapshot filter only: the sound and any other
    // stream end unconnected. A sound renderer here would open the sound
    // device on the grab's thread while the live preview may be closing it
    // on another, and Wine's sound device does not survive that.
    ComRef<IPin> out, in;
    hr = FirstPin(source.p, PINDIR_OUTPUT, &out.p);
    if (SUCCEEDED(hr)) hr = FirstPin(m_pFilter, PINDIR_INPUT, &in.p);
    // Connect puts in the splitter and decoder it needs between the two pins.
    if (SUCCEEDED(hr)) hr = pGraph->Connect(out.p, in.p);
    // The snapshot filter's own pin is checked as well, and whatever went wrong while connecting
    // is reported as this one code.
    return SUCCEEDED(hr) && IsSnapshotConnected() ? S_OK : VFW_E_CANNOT_RENDER;
}

BOOL CSnapshotGrabber::IsSnapshotConnected() const {
    ComRef<IEnumPins> pins;
    if (!m_pFilter || FAILED(m_pFilter->EnumPins(&pins))) return FALSE;
    BOOL bConnected = FALSE;
    IPin* pPin = NULL;
    // bConnected is tested first, so no further pin is fetched that nobody would release.
    while (!bConnected && pins->Next(1, &pPin, NULL) == S_OK) {
        IPin* pPeer = NULL;
        if (pPin->ConnectedTo(&pPeer) == S_OK) {
            bConnected = TRUE;
            pPeer->Release();
        }
        pPin->Release();
    }
    return bConnected;
}

HRESULT CSnapshotGrabber::CaptureFrame(LPCSTR pszSource, const double* pSeconds, DWORD dwWaitMs, HGLOBAL* phFrame,
                                       DWORD* pcbFrame) {
    *phFrame = NULL;
    *pcbFrame = 0;
    if (!m_pFilter || !m_pSnapshot) return E_NOINTERFACE;
    ComRef<IGraphBuilder> graph;
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph);
    if (FAILED(hr)) return hr;

    ComRef<IMediaControl> control;
    hr = RenderIntoSnapshot(graph.p, pszSource);
    if (SUCCEEDED(hr)) {
        // The event is a manual-reset one and stays signalled after a grab; without the reset the
        // wait below would end at once on the previous frame's signal.
        ResetEvent(m_hEvent);
        // Without a time the graph runs from the start of the source. A seek that fails ends the
        // grab.
        if (pSeconds) {
            ComRef<IMediaSeeking> seeking;
            hr = graph->QueryInterface(IID_IMediaSeeking, (void**)&seeking);
            // DirectShow counts in units of 100 nanoseconds: 2.5 seconds become 25000000.
            LONGLONG llPos = (LONGLONG)(*pSeconds * 10000000.0);
            if (SUCCEEDED(hr))
                hr = seeking->SetPositions(&llPos, AM_SEEKING_AbsolutePositioning, NULL, AM_SEEKING_NoPositioning);
        }
    }
    if (SUCCEEDED(hr)) hr = graph->QueryInterface(IID_IMediaControl, (void**)&control);
    // Run may succeed before the graph is really running, so the event, not this result, tells
    // that a frame has come.
    if (SUCCEEDED(hr)) hr = control->Run();
    if (SUCCEEDED(hr)) {
        // No frame in time: the thread's last error in a Win32 failure code
        // (a failure also when that error is 0).
        if (WaitForSingleObject(m_hEvent, dwWaitMs) != WAIT_OBJECT_0)
            hr = (HRESULT)(0x80070000 | (GetLastError() & 0xFFFF));
    }
    if (SUCCEEDED(hr)) {
        LONG cb = 0;
        hr = m_pSnapshot->GetFrameSize(&cb, NULL);
        // A block no larger than the header has no room for pixels.
        if (SUCCEEDED(hr) && cb <= (LONG)sizeof(BITMAPINFOHEADER)) hr = E_FAIL;
        // GHND gives a movable block, so its address comes from GlobalLock, here and in the
        // callers.
        HGLOBAL hFrame = SUCCEEDED(hr) ? GlobalAlloc(GHND, (SIZE_T)cb) : NULL;
        if (SUCCEEDED(hr) && !hFrame) hr = E_OUTOFMEMORY;
        if (SUCCEEDED(hr)) {
            BYTE* pb = (BYTE*)GlobalLock(hFrame);
            hr = pb ? m_pSnapshot->GetFrame(pb) : E_OUTOFMEMORY;
            if (pb) GlobalUnlock(hFrame);
        }
        // Only S_OK hands the block over. Any other success code frees it and becomes E_FAIL, so
        // callers can rely on a block whenever the result is not a failure.
        if (hr == S_OK) {
            *phFrame = hFrame;
            *pcbFrame = (DWORD)cb;
        } else if (hFrame) {
            GlobalFree(hFrame);
            if (SUCCEEDED(hr)) hr = E_FAIL;
        }
    }
    // The graph stops and gives the snapshot filter up as it goes.
    return hr;
}

HRESULT CSnapshotGrabber::WriteBmpFile(LPCSTR pszPath, const BYTE* pFrame, DWORD cbFrame) {
    const BITMAPINFOHEADER* pbih = (const BITMAPINFOHEADER*)pFrame;
    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;  // "BM"
    bfh.bfSize = sizeof(bfh) + cbFrame;
    // The pixels follow the file header, the information header and the colour table: with a
    // 40-byte header, 14 + 40 = 54 at 24 bits and 14 + 40 + 1024 = 1078 at 8 bits with a full
    // table.
    bfh.bfOffBits = sizeof(bfh) + pbih->biSize + ColourTableBytes(pbih);
    HANDLE h = CreateFileA(pszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    DWORD cb1 = 0, cb2 = 0;
    BOOL bOk = WriteFile(h, &bfh, sizeof(bfh), &cb1, NULL) && WriteFile(h, pFrame, cbFrame, &cb2, NULL) &&
               cb1 == sizeof(bfh) && cb2 == cbFrame;
    // The error is read before CloseHandle and DeleteFileA can change it.
    HRESULT hr = bOk ? S_OK : HRESULT_FROM_WIN32(GetLastError());
    CloseHandle(h);
    if (!bOk) {
        // A partly written file must not stay: the thumbnail worker takes an existing destination
        // as finished.
        DeleteFileA(pszPath);
        // A short write need not set an error, and error 0 would turn into S_OK.
        if (SUCCEEDED(hr)) hr = E_FAIL;
    }
    return hr;
}

HRESULT CSnapshotGrabber::GrabToFile(LPCSTR pszSource, LPCSTR pszDest) {
    HGLOBAL hFrame;
    DWORD cb;
    // NULL asks for no seek. On success the block belongs to this method, which frees it whether
    // or not the file could be written.
    HRESULT hr = CaptureFrame(pszSource, NULL, c_dwFileWaitMs, &hFrame, &cb);
    if (FAILED(hr)) return hr;
    const BYTE* pb = (const BYTE*)GlobalLock(hFrame);
    hr = pb ? WriteBmpFile(pszDest, pb, cb) : E_OUTOFMEMORY;
    GlobalUnlock(hFrame);
    GlobalFree(hFrame);
    return hr;
}

// ------------------------------------------------------------------ bitmap grab

HRESULT CSnapshotBitmapGrabber::GrabBitmap(LPCSTR pszSource, double dSeconds, SIZE size, HBITMAP* phBitmap) {
    if (!phBitmap) return E_POINTER;
    *phBitmap = NULL;
    HGLOBAL hFrame;
    DWORD cb;
    HRESULT hr = CaptureFrame(pszSource, &dSeconds, c_dwBitmapWaitMs, &hFrame, &cb);
    if (FAILED(hr)) return hr;
    const BYTE* pb = (const BYTE*)GlobalLock(hFrame);
    const BITMAPINFOHEADER* pbih = (const BITMAPINFOHEADER*)pb;
    HDC hdcScreen = GetDC(NULL);
    // The pixels start after the header and colour table, the same offset WriteBmpFile records
    // without its file header.
    HBITMAP hFull = pb ? CreateDIBitmap(hdcScreen, pbih, CBM_INIT, pb + pbih->biSize + ColourTableBytes(pbih),
                                        (const BITMAPINFO*)pbih, DIB_RGB_COLORS)
                       : NULL;
    if (!hFull && pb) {
        // Through a file in the temporary folder when the bitmap cannot be made directly.
        char szTemp[MAX_PATH];
        GetTempPathA(MAX_PATH, szTemp);
        CString strDir(szTemp);
        strDir.TrimRight('\\');
        strDir += "\\orvanta_Tmp";
        SHCreateDirectoryExA(NULL, strDir, NULL);
        CString strFile = strDir + "\\Snapshot.bmp";
        if (SUCCEEDED(WriteBmpFile(strFile, pb, cb)))
            hFull = (HBITMAP)LoadImageA(NULL, strFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    }
    // Unlocked only now, as pb and pbih point into the block and both ways of making the bitmap
    // read from it.
    GlobalUnlock(hFrame);
    GlobalFree(hFrame);
    if (hFull) {
        *phBitmap = SkinDraw::ScaledCopy(hFull, size.cx, size.cy);
        // The full-size bitmap is dropped whatever the scaling gave; without a scaled copy the
        // result is E_FAIL.
        DeleteObject(hFull);
    }
    ReleaseDC(NULL, hdcScreen);
    return *phBitmap ? S_OK : E_FAIL;
}

CSnapshotGrabberHolder::CSnapshotGrabberHolder() : m_pGrabber(new (std::nothrow) CSnapshotBitmapGrabber) {
    // A failure here is not reported; with the filter or its interface missing, each later grab
    // fails and GrabBitmap returns NULL.
    if (m_pGrabber) m_pGrabber->Open();
}

CSnapshotGrabberHolder::~CSnapshotGrabberHolder() {
    if (m_pGrabber) m_pGrabber->Close();
    delete m_pGrabber;
}

HBITMAP CSnapshotGrabberHolder::GrabBitmap(LPCSTR pszSource, double dSeconds, SIZE size) {
    HBITMAP h = NULL;
    if (m_pGrabber && FAILED(m_pGrabber->GrabBitmap(pszSource, dSeconds, size, &h))) h = NULL;
    return h;
}
