/*
 * Catches one video frame per run as a 24-bit bitmap held in memory and signals an event when it
 * is ready. A caller arms the filter with SetNotify, waits for the event, then asks GetFrameSize
 * for the size and GetFrame for the bytes. OnReceive fills m_frame with the first usable sample
 * and ignores later ones until a start from the stopped state empties it. m_csFrame guards the
 * frame, the armed flag and the event handle between the streaming thread and the caller.
 */
#include "OneShotStandin.h"

#include <dvdmedia.h>

#include <cstdlib>
#include <new>

#include "PictureFile.h"

CUnknown* CALLBACK COneShotSnapshotFilter::CreateInstance(LPUNKNOWN, HRESULT* phr) {
    COneShotSnapshotFilter* p = new (std::nothrow) COneShotSnapshotFilter(phr);
    if (!p) *phr = E_OUTOFMEMORY;
    return p;
}

COneShotSnapshotFilter::COneShotSnapshotFilter(HRESULT* phr)
    : CVendorFilter(L"Snapshot Filter", CLSID_OneShotSnapshot, phr), m_bArmed(FALSE), m_hEvent(NULL),
      m_pPosition(NULL) {
    AddInput(L"Input", &MEDIATYPE_Video, phr);
}

COneShotSnapshotFilter::~COneShotSnapshotFilter() {
    if (m_pPosition) m_pPosition->Release();
    if (m_hEvent) CloseHandle(m_hEvent);
}

STDMETHODIMP COneShotSnapshotFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IOneShotSnapshot) return GetInterface(static_cast<IOneShotSnapshot*>(this), ppv);
    if (riid == IID_IMediaSeeking || riid == IID_IMediaPosition) {
        {
            CAutoLock lock(&m_csPosition);
            if (!m_pPosition) {
                // The seeking helper is made on first request and kept until the destructor; it
                // passes position calls upstream through the input pin.
                HRESULT hr = CreatePosPassThru(GetOwner(), FALSE, Input(0), &m_pPosition);
                if (FAILED(hr)) return hr;
            }
        }
        return m_pPosition->QueryInterface(riid, ppv);
    }
    return CVendorFilter::NonDelegatingQueryInterface(riid, ppv);
}

static const BITMAPINFOHEADER* FormatHeader(const CMediaType& mt) {
    // The length is checked before the cast, since a format block may be shorter than its type
    // claims.
    if (*mt.FormatType() == FORMAT_VideoInfo && mt.FormatLength() >= sizeof(VIDEOINFOHEADER))
        return &((const VIDEOINFOHEADER*)mt.Format())->bmiHeader;
    if (*mt.FormatType() == FORMAT_VideoInfo2 && mt.FormatLength() >= sizeof(VIDEOINFOHEADER2))
        return &((const VIDEOINFOHEADER2*)mt.Format())->bmiHeader;
    return NULL;
}

HRESULT COneShotSnapshotFilter::CheckInputType(CVendorInputPin*, const CMediaType* pmt) {
    const GUID& sub = *pmt->Subtype();
    BOOL bKnown = sub == MEDIASUBTYPE_RGB24 || sub == MEDIASUBTYPE_RGB32 || sub == MEDIASUBTYPE_YUY2 ||
                  sub == MEDIASUBTYPE_UYVY;
    return bKnown && FormatHeader(*pmt) ? S_OK : S_FALSE;
}

STDMETHODIMP COneShotSnapshotFilter::SetNotify(BOOL bArm, HANDLE hEvent) {
    HRESULT hr = Forced("SetNotify");
    if (hr == S_OK) {
        CAutoLock lock(&m_csFrame);
        if (m_hEvent) CloseHandle(m_hEvent);
        m_hEvent = NULL;
        // The filter keeps its own duplicate, so the caller may close its handle at any time.
        if (hEvent && !DuplicateHandle(GetCurrentProcess(), hEvent, GetCurrentProcess(), &m_hEvent, 0, FALSE,
                                       DUPLICATE_SAME_ACCESS))
            hr = HRESULT_FROM_WIN32(GetLastError());
        // Arming needs an event, so OnReceive has a handle to signal whenever it catches a frame.
        m_bArmed = bArm && m_hEvent != NULL;
    }
    return Logged("SetNotify", hr, "%d", bArm);
}

STDMETHODIMP COneShotSnapshotFilter::GetFrameSize(LONG* pcbFrame, void*) {
    if (!pcbFrame) return E_POINTER;
    CAutoLock lock(&m_csFrame);
    *pcbFrame = (LONG)m_frame.size();
    return m_frame.empty() ? VFW_E_WRONG_STATE : S_OK;
}

STDMETHODIMP COneShotSnapshotFilter::GetFrame(BYTE* pBuffer) {
    if (!pBuffer) return E_POINTER;
    CAutoLock lock(&m_csFrame);
    if (m_frame.empty()) return VFW_E_WRONG_STATE;
    // No buffer size is passed: the caller must provide at least the bytes GetFrameSize reported.
    CopyMemory(pBuffer, m_frame.data(), m_frame.size());
    return S_OK;
}

STDMETHODIMP COneShotSnapshotFilter::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) {
    char szHang[256];
    DWORD cch = GetEnvironmentVariableA("KAV_ONESHOT_HANG_EVENT", szHang, sizeof(szHang));
    // A null graph means the filter is leaving, which does not wait. A count of the buffer size or
    // more means the name did not fit.
    if (pGraph && cch > 0 && cch < sizeof(szHang)) {
        if (HANDLE h = OpenEventA(SYNCHRONIZE, FALSE, szHang)) {
            Logged("Hang", S_OK);
            WaitForSingleObject(h, 60000);
            CloseHandle(h);
        }
    }
    return CVendorFilter::JoinFilterGraph(pGraph, pName);
}

STDMETHODIMP COneShotSnapshotFilter::Pause() {
    {
        CAutoLock lock(&m_csFilter);
        if (m_State == State_Stopped) {
            // Each run catches a frame of its own.
            CAutoLock lockFrame(&m_csFrame);
            // Pausing from the running state keeps the frame.
            m_frame.clear();
        }
    }
    return CVendorFilter::Pause();
}

HRESULT COneShotSnapshotFilter::OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) {
    AM_SAMPLE2_PROPERTIES* pProps = pPin->SampleProps();
    if (pSample->IsPreroll() == S_OK) return S_OK;
    CAutoLock lock(&m_csFrame);
    if (!m_bArmed || !m_frame.empty() || Forced("Capture") != S_OK) return S_OK;
    const BITMAPINFOHEADER* pbih = FormatHeader(pPin->CurrentMediaType());
    RgbPicture picture;
    // A sample that cannot be converted leaves the frame empty, so the next one is tried.
    if (!pbih || !FrameToRgb(pbih, pProps->pbBuffer, pProps->lActual, &picture)) return S_OK;

    // A bottom-up 24-bit packed bitmap.
    const int w = picture.nWidth, h = picture.nHeight;
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof(bih);
    bih.biWidth = w;
    bih.biHeight = h;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    bih.biSizeImage = stride * (DWORD)h;
    // The zero fill also sets the row padding.
    m_frame.assign(sizeof(bih) + bih.biSizeImage, 0);
    CopyMemory(m_frame.data(), &bih, sizeof(bih));
    for (int y = 0; y < h; y++) {
        // Row 0 of the bitmap is the picture's last row, and red and blue swap places below.
        const BYTE* src = &picture.rgb[(size_t)(h - 1 - y) * w * 3];
        BYTE* dst = m_frame.data() + sizeof(bih) + (size_t)y * stride;
        for (int x = 0; x < w; x++, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    Logged("Capture", S_OK, "%dx%d", w, h);
    SetEvent(m_hEvent);
    return S_OK;
}
