/*
 * Plays the part of a capture card's driver as a DirectShow source filter. Each video pin runs a
 * worker thread that asks the simulated device for a numbered picture, converts it to the
 * connected media type and stamps it with stream time. The filter object answers the property,
 * decoder and picture control calls, most of which first ask the device for a simulated failure
 * and then act on the device or forward to the card's own filter code. Pins and filter share one
 * device object, so a standard set on the filter changes the frame time the pins offer. On request
 * or on joining a graph, the filter also creates the tuner, crossbar and audio companions and
 * holds them until it is destroyed.
 */
#include "SimVideoCapture.h"

#include <cstdio>
#include <cstring>

#include "SimAudioStream.h"
#include "SimCompanions.h"
#include "SimEncoderPorts.h"
#include "SimLiveMpegStream.h"
#include "SimTvTuner.h"
#include "contracts/EncoderBoxDriver.h"
#include "contracts/UsbBridgeFilter.h"

namespace {

// The order is part of the behaviour: GetMediaType offers the entries by position, GetStreamCaps
// numbers them by index, and FormatAt counts on entry 4 being the first YUY2 one. New sizes belong
// at the end.
const SimVideoFormat c_formats[] = {
    {&MEDIASUBTYPE_RGB24, 24, BI_RGB, 320, 240},  {&MEDIASUBTYPE_RGB24, 24, BI_RGB, 352, 288},
    {&MEDIASUBTYPE_RGB24, 24, BI_RGB, 640, 480},  {&MEDIASUBTYPE_RGB24, 24, BI_RGB, 720, 576},
    {&MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), 320, 240},
    {&MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), 352, 288},
    {&MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), 640, 480},
    {&MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), 720, 576},
    {&MEDIASUBTYPE_RGB555, 16, BI_RGB, 320, 240}, {&MEDIASUBTYPE_RGB555, 16, BI_RGB, 720, 576},
    // The further 625-line sizes the SVCD and VCD recordings ask for.
    {&MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), 480, 576},
    {&MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), 704, 576},
    {&MEDIASUBTYPE_RGB24, 24, BI_RGB, 480, 576},  {&MEDIASUBTYPE_RGB24, 24, BI_RGB, 704, 576},
    // The 525-line sizes of the same recordings, for a card set to NTSC.
    {&MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), 720, 480},
    {&MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), 704, 480},
    {&MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), 480, 480},
    {&MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), 352, 240},
    {&MEDIASUBTYPE_RGB24, 24, BI_RGB, 720, 480},  {&MEDIASUBTYPE_RGB24, 24, BI_RGB, 704, 480},
    {&MEDIASUBTYPE_RGB24, 24, BI_RGB, 480, 480},  {&MEDIASUBTYPE_RGB24, 24, BI_RGB, 352, 240},
};
const int c_cFormats = int(sizeof(c_formats) / sizeof(c_formats[0]));

// The CX23418 card's capture pin: its own input formats 'CXF1' (CIF) and
// 'CXF2', UYVY and YUY2, all 16 bits a pixel in UYVY or YUY2 byte order.
const DWORD c_dwCxf1 = MAKEFOURCC('C', 'X', 'F', '1');
const DWORD c_dwCxf2 = MAKEFOURCC('C', 'X', 'F', '2');
const DWORD c_dwUyvy = MAKEFOURCC('U', 'Y', 'V', 'Y');
const DWORD c_dwYuy2 = MAKEFOURCC('Y', 'U', 'Y', '2');
// Replaces c_formats for the cards IsRaptorCard picks out. The first entry, 640 by 480, is what
// GetFormat reports on an unconnected pin with no chosen format.
const SimVideoFormat c_raptorFormats[] = {
    {&MEDIASUBTYPE_KavCxf2, 16, c_dwCxf2, 640, 480}, {&MEDIASUBTYPE_KavCxf2, 16, c_dwCxf2, 720, 576},
    {&MEDIASUBTYPE_KavCxf2, 16, c_dwCxf2, 720, 480}, {&MEDIASUBTYPE_KavCxf1, 16, c_dwCxf1, 352, 288},
    {&MEDIASUBTYPE_KavCxf1, 16, c_dwCxf1, 352, 240}, {&MEDIASUBTYPE_UYVY, 16, c_dwUyvy, 720, 576},
    {&MEDIASUBTYPE_UYVY, 16, c_dwUyvy, 640, 480},    {&MEDIASUBTYPE_YUY2, 16, c_dwYuy2, 720, 576},
    {&MEDIASUBTYPE_YUY2, 16, c_dwYuy2, 640, 480},    {&MEDIASUBTYPE_YUY2, 16, c_dwYuy2, 352, 288},
};
const int c_cRaptorFormats = int(sizeof(c_raptorFormats) / sizeof(c_raptorFormats[0]));

// Tells ConvertPicture which byte of a pixel pair comes first. A new subtype in UYVY order has to
// be added here, or it would be taken for RGB24 there.
BOOL IsUyvyOrder(const GUID& subtype) {
    return subtype == MEDIASUBTYPE_UYVY || subtype == MEDIASUBTYPE_KavCxf1 || subtype == MEDIASUBTYPE_KavCxf2;
}

// The text is 38 characters and the terminator, so it fits the 64 byte buffer.
std::string GuidText(REFGUID g) {
    char sz[64];
    snprintf(sz, sizeof(sz), "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned long)g.Data1, g.Data2,
             g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return sz;
}

BYTE Clamp(int v) { return BYTE(v < 0 ? 0 : v > 255 ? 255 : v); }

// BT.601 studio-range luma of an RGB pixel. A grey pixel has no colour: both
// its chroma terms come out at 128.
int Luma(int r, int g, int b) { return ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16; }

// Luma of the 256 grey levels, worked out once so that grey pictures convert by table lookup.
// Level 0 gives 16, level 128 gives 126 and level 255 gives 235.
struct GreyLuma {
    BYTE level[256];
    GreyLuma() {
        for (int i = 0; i < 256; ++i) level[i] = Clamp(Luma(i, i, i));
    }
};
const GreyLuma c_greyLuma;

}  // namespace

// ---- pins ----

CSimVideoStream::CSimVideoStream(HRESULT* phr, CSimVideoCapture* pFilter, LPCWSTR pszName, const GUID& category)
    : CSourceStream(TEXT("Simulated video pin"), phr, pFilter, pszName), m_pCapture(pFilter), m_category(category) {}

STDMETHODIMP CSimVideoStream::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IAMStreamConfig) return GetInterface(static_cast<IAMStreamConfig*>(this), ppv);
    if (riid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
    return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

// Both the media type list and the stream capabilities take their table from here, so the two
// agree on the count and on what an index means.
const SimVideoFormat* CSimVideoStream::Formats(int* pCount) const {
    if (IsRaptorCard(&m_pCapture->Device().Family())) {
        *pCount = c_cRaptorFormats;
        return c_raptorFormats;
    }
    *pCount = c_cFormats;
    return c_formats;
}

// Builds a complete media type from one table entry. It returns false past either end of the
// table, which callers use as the end of the list. rtFrame must not be zero, as the bit rate is
// divided by it.
bool CSimVideoStream::MakeType(int index, REFERENCE_TIME rtFrame, CMediaType* pmt) const {
    int nCount = 0;
    const SimVideoFormat* pFormats = Formats(&nCount);
    if (index < 0 || index >= nCount) return false;
    const SimVideoFormat& f = pFormats[index];
    VIDEOINFOHEADER* pvi = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    if (!pvi) return false;
    memset(pvi, 0, sizeof(VIDEOINFOHEADER));
    pvi->AvgTimePerFrame = rtFrame;
    pvi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    pvi->bmiHeader.biWidth = f.lWidth;
    pvi->bmiHeader.biHeight = f.lHeight;
    pvi->bmiHeader.biPlanes = 1;
    pvi->bmiHeader.biBitCount = f.wBitCount;
    pvi->bmiHeader.biCompression = f.dwCompression;
    // Rows are rounded up to four bytes, as a DIB needs. For 720 by 576 in RGB24 a row is 2160
    // bytes and the image 1244160.
    pvi->bmiHeader.biSizeImage = DWORD(((f.lWidth * f.wBitCount / 8 + 3) & ~3) * f.lHeight);
    // Frame times are in units of 100 ns, hence the factor 10000000. The product needs 64 bits:
    // 1244160 bytes at a frame time of 400000 give 248832000 bits a second, but the value before
    // the division is near 10 to the 14th.
    pvi->dwBitRate = DWORD(ULONGLONG(pvi->bmiHeader.biSizeImage) * 8 * 10000000 / ULONGLONG(rtFrame));
    SetRect(&pvi->rcSource, 0, 0, f.lWidth, f.lHeight);
    pvi->rcTarget = pvi->rcSource;
    pmt->SetType(&MEDIATYPE_Video);
    pmt->SetSubtype(f.pSubtype);
    pmt->SetFormatType(&FORMAT_VideoInfo);
    pmt->SetTemporalCompression(FALSE);
    pmt->SetSampleSize(pvi->bmiHeader.biSizeImage);
    return true;
}

// Maps a position in the offered list to a table index, moving one entry to the front and keeping
// the rest in order. For the two families named here positions 0, 1, 2, 3, 4, 5 give entries 4, 0,
// 1, 2, 3, 5. Positions past the table pass through unchanged, so MakeType still sees them as the
// end.
int CSimVideoStream::FormatAt(int iPosition) const {
    // The SAA713x drivers offer packed YUV first, as the video renderer takes it.
    LPCWSTR pszFamily = m_pCapture->Device().Family().pszCapture;
    bool bYuvFirst = lstrcmpW(pszFamily, L"Orvanta Selmora Capture") == 0 ||
                     lstrcmpW(pszFamily, L"713x_3 TV Card Capture") == 0;
    if (!bYuvFirst) return iPosition;
    const int c_iYuy2 = 4;  // the first YUY2 entry
    return iPosition == 0 ? c_iYuy2 : iPosition <= c_iYuy2 ? iPosition - 1 : iPosition;
}

// Read from the device at each call, so types made after put_TVFormat carry the new frame time,
// while a format already chosen or connected keeps its own.
REFERENCE_TIME CSimVideoStream::FrameTime() const {
    return IsSim525LineStandard(m_pCapture->Device().Standard()) ? c_rtNtsc : c_rtPal;
}

// Accepts a type by subtype, size and bit depth against the table. A negative height, meaning a
// top-down picture, is judged by its absolute value. The frame time may be any positive one and
// need not match the standard.
HRESULT CSimVideoStream::CheckMediaType(const CMediaType* pmt) {
    if (!pmt || *pmt->Type() != MEDIATYPE_Video || *pmt->FormatType() != FORMAT_VideoInfo ||
        pmt->FormatLength() < sizeof(VIDEOINFOHEADER))
        return E_INVALIDARG;
    const VIDEOINFOHEADER* pvi = reinterpret_cast<const VIDEOINFOHEADER*>(pmt->Format());
    const LONG lWidth = pvi->bmiHeader.biWidth, lHeight = labs(pvi->bmiHeader.biHeight);
    // The encoder cards' scaler: any even size up to a full 625-line frame.
    const bool bScaled = ScalesFreely(&m_pCapture->Device().Family()) && lWidth >= 160 && lWidth <= 720 &&
                         lHeight >= 120 && lHeight <= 576 && lWidth % 2 == 0 && lHeight % 2 == 0;
    int nCount = 0;
    const SimVideoFormat* pFormats = Formats(&nCount);
    for (int i = 0; i < nCount; ++i) {
        const SimVideoFormat& f = pFormats[i];
        if (*pmt->Subtype() == *f.pSubtype && (bScaled || (lWidth == f.lWidth && lHeight == f.lHeight)) &&
            pvi->bmiHeader.biBitCount == f.wBitCount && pvi->AvgTimePerFrame > 0)
            return S_OK;
    }
    return E_INVALIDARG;
}

// VFW_S_NO_MORE_ITEMS is a success code that ends the enumeration, so callers have to compare with
// S_OK and not just test for failure.
HRESULT CSimVideoStream::GetMediaType(int iPosition, CMediaType* pmt) {
    CAutoLock lock(m_pFilter->pStateLock());
    if (iPosition < 0) return E_INVALIDARG;
    if (m_mtFormat.IsValid()) {
        // A format chosen through IAMStreamConfig is the only one offered.
        if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
        *pmt = m_mtFormat;
        return S_OK;
    }
    return MakeType(FormatAt(iPosition), FrameTime(), pmt) ? S_OK : VFW_S_NO_MORE_ITEMS;
}

// The converted picture belongs to the old type. FillBuffer compares only sizes, and 720 by 576
// takes 829440 bytes in both YUY2 and RGB555, so without the clear a still picture could go out in
// the wrong format.
HRESULT CSimVideoStream::SetMediaType(const CMediaType* pmt) {
    HRESULT hr = CSourceStream::SetMediaType(pmt);
    if (SUCCEEDED(hr)) m_picture.clear();
    return hr;
}

// Runs after the type is agreed, since the image size comes from m_mt. It raises the downstream
// pin's wishes where they are too low and leaves larger ones alone.
HRESULT CSimVideoStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    const VIDEOINFOHEADER* pvi = reinterpret_cast<const VIDEOINFOHEADER*>(m_mt.Format());
    if (!pvi) return E_UNEXPECTED;
    if (pRequest->cBuffers < 2) pRequest->cBuffers = 2;
    if (pRequest->cbBuffer < LONG(pvi->bmiHeader.biSizeImage)) pRequest->cbBuffer = LONG(pvi->bmiHeader.biSizeImage);
    if (pRequest->cbAlign < 1) pRequest->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual;
    HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr)) return hr;
    // An allocator may grant less than it was asked for, so the size it really gives is checked
    // before the connection goes on.
    return actual.cbBuffer < LONG(pvi->bmiHeader.biSizeImage) ? E_FAIL : S_OK;
}

// Called on the worker thread before the first frame. m_lFrame is the number of the last frame
// sent, so -1 means none yet. The clock is first told that the filter is not running; FillBuffer
// passes it the real state with each frame.
HRESULT CSimVideoStream::OnThreadStartPlay() {
    const VIDEOINFOHEADER* pvi = reinterpret_cast<const VIDEOINFOHEADER*>(m_mt.Format());
    m_lFrame = -1;
    m_clock.Start(0, pvi && pvi->AvgTimePerFrame > 0 ? pvi->AvgTimePerFrame : FrameTime());
    m_clock.RunBegun(false);
    return S_OK;
}

// The card's picture is bottom-up 24 bit BGR with rows rounded to four bytes. Bottom-up RGB24 is
// therefore a plain copy, RGB555 is packed row by row in the same order, and the YUV formats are
// turned top-down whatever the sign of the height.
void CSimVideoStream::ConvertPicture(const BYTE* pCard, BYTE* pOut) const {
    const VIDEOINFOHEADER* pvi = reinterpret_cast<const VIDEOINFOHEADER*>(m_mt.Format());
    int width = pvi->bmiHeader.biWidth;
    int height = pvi->bmiHeader.biHeight < 0 ? -pvi->bmiHeader.biHeight : pvi->bmiHeader.biHeight;
    int stride24 = (width * 3 + 3) & ~3;
    LONG cbImage = LONG(pvi->bmiHeader.biSizeImage);
    const GUID& subtype = *m_mt.Subtype();
    if (subtype == MEDIASUBTYPE_RGB24 && pvi->bmiHeader.biHeight > 0) {
        memcpy(pOut, pCard, size_t(cbImage));
    } else if (subtype == MEDIASUBTYPE_RGB555) {
        int strideOut = (width * 2 + 3) & ~3;
        for (int y = 0; y < height; ++y) {
            const BYTE* pIn = pCard + size_t(y) * stride24;
            WORD* pRow = reinterpret_cast<WORD*>(pOut + size_t(y) * strideOut);
            // Each colour keeps its upper five bits. Red 255, green 128 and blue 0 become 31, 16
            // and 0, which pack to 0x7E00.
            for (int x = 0; x < width; ++x)
                pRow[x] = WORD((pIn[3 * x + 2] >> 3) << 10 | (pIn[3 * x + 1] >> 3) << 5 | pIn[3 * x] >> 3);
        }
    } else {
        // YUY2, UYVY and the CX23418 formats (top-down), and top-down RGB24.
        bool uyvy = IsUyvyOrder(subtype) != FALSE;
        bool yuy2 = subtype == MEDIASUBTYPE_YUY2 || uyvy;
        int strideOut = yuy2 ? width * 2 : stride24;
        for (int y = 0; y < height; ++y) {
            // Turns the picture over: with 576 rows, output row 0 reads input row 575.
            const BYTE* pIn = pCard + size_t(height - 1 - y) * stride24;
            BYTE* pRow = pOut + size_t(y) * strideOut;
            if (!yuy2) {
                memcpy(pRow, pIn, size_t(stride24));
                continue;
            }
            // Works on two pixels at a time, six bytes in and four bytes out, so the pair at x = 2
            // starts at output byte 4. The test on x + 1 keeps the second pixel inside the row.
            for (int x = 0; x + 1 < width; x += 2) {
                const BYTE* p = pIn + 3 * x;
                BYTE* pPair = pRow + 2 * x;
                // A shortcut with the same result as the full sum below. The chroma weights add up
                // to zero for equal r, g and b, so each term is 128 and so is the mean.
                if (p[0] == p[1] && p[1] == p[2] && p[3] == p[4] && p[4] == p[5]) {
                    // Two grey pixels (the noise): their luma from the table, no colour.
                    pPair[uyvy ? 1 : 0] = c_greyLuma.level[p[0]];
                    pPair[uyvy ? 3 : 2] = c_greyLuma.level[p[3]];
                    pPair[uyvy ? 0 : 1] = pPair[uyvy ? 2 : 3] = 128;
                    continue;
                }
                int yy[2], u = 0, v = 0;
                // Both pixels keep their own luma but share one u and one v, so the chroma is
                // summed here and halved below. Two pure red pixels give luma 82 each, u 90 and v
                // 240, which YUY2 stores as 82, 90, 82, 240.
                for (int k = 0; k < 2; ++k) {
                    int b = p[3 * k], g = p[3 * k + 1], r = p[3 * k + 2];
                    yy[k] = Luma(r, g, b);
                    u += ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
                    v += ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
                }
                // YUY2 stores luma, u, luma, v, while UYVY stores u, luma, v, luma. The index
                // choices swap the bytes within each half of the pair.
                pPair[uyvy ? 1 : 0] = Clamp(yy[0]);
                pPair[uyvy ? 0 : 1] = Clamp(u / 2);
                pPair[uyvy ? 3 : 2] = Clamp(yy[1]);
                pPair[uyvy ? 2 : 3] = Clamp(v / 2);
            }
        }
    }
}

BOOL CSimVideoStream::IsReadyToDeliver() { return !m_pCapture->Device().DataHeld(); }

// The worker thread calls this for each sample. It picks the frame number by the clock, gets that
// picture from the card, converts it if needed and stamps it. The time comes from the frame
// number, so dropped frames show up as a gap in the time stamps.
HRESULT CSimVideoStream::FillBuffer(IMediaSample* pSample) {
    CSimCaptureDevice& device = m_pCapture->Device();
    LONG limit = device.FrameLimit();
    // S_FALSE makes the base class send the end of the stream. With a limit of 3, frames 0, 1 and
    // 2 go out, and the next call finds 2 + 1 >= 3. A limit of zero or less means an endless
    // stream.
    if (limit > 0 && m_lFrame + 1 >= limit) return S_FALSE;
    const VIDEOINFOHEADER* pvi = reinterpret_cast<const VIDEOINFOHEADER*>(m_mt.Format());
    REFERENCE_TIME rtFrame = pvi->AvgTimePerFrame > 0 ? pvi->AvgTimePerFrame : FrameTime();
    // A live source: frame n is taken n frame times after the start, and
    // those the machine was too busy to take are dropped (a stream of a
    // fixed number of frames keeps every one). Running, the frames keep to
    // the graph's stream time, as a driver stamps them with the graph's
    // clock (a frame sent while paused stays the first).
    if (m_clock.RunBegun(m_pFilter->IsRunning() != FALSE)) {
        CRefTime rtStream;
        // If the graph gives no stream time, the clock starts again from the next frame number, so
        // the numbering goes on without a jump back.
        if (SUCCEEDED(m_pFilter->StreamTime(rtStream))) m_clock.StartAtStreamTime(rtStream.m_time);
        else m_clock.Start(m_lFrame + 1, rtFrame);
    }
    m_lFrame = LONG(m_clock.Next(m_lFrame, limit > 0));

    int width = pvi->bmiHeader.biWidth;
    int height = pvi->bmiHeader.biHeight < 0 ? -pvi->bmiHeader.biHeight : pvi->bmiHeader.biHeight;
    bool changed = false;
    const BYTE* pCard = m_card.Frame(device.PictureInfo(m_lFrame), width, height, &changed);

    BYTE* pOut = NULL;
    HRESULT hr = pSample->GetPointer(&pOut);
    if (FAILED(hr)) return hr;
    LONG cbImage = LONG(pvi->bmiHeader.biSizeImage);
    // Refused before anything is written, because the copy below writes the whole image. The base
    // class treats a failure here as an error that ends streaming.
    if (pSample->GetSize() < cbImage) return E_FAIL;
    // A still picture is converted once and copied to each frame.
    if (changed || m_picture.size() != size_t(cbImage)) {
        // SetMediaType leaves m_picture empty, so the first frame of a new type is converted even
        // when the card reports the picture as unchanged.
        m_picture.resize(size_t(cbImage));
        ConvertPicture(pCard, m_picture.data());
    }
    memcpy(pOut, m_picture.data(), size_t(cbImage));
    pSample->SetActualDataLength(cbImage);
    // With a frame time of 400000, frame 3 runs from 1200000 to 1600000. The stop time is the
    // start of the next number, so frames with no drop between them touch without overlapping.
    REFERENCE_TIME tStart = m_lFrame * rtFrame, tStop = tStart + rtFrame;
    pSample->SetTime(&tStart, &tStop);
    // Uncompressed frames stand alone, so each one is a point where a receiver can start.
    pSample->SetSyncPoint(TRUE);
    return S_OK;
}

// Fixes the one type the pin will offer. The filter has to be stopped for that, and a connected
// pin is reconnected so that the new type takes effect downstream.
STDMETHODIMP CSimVideoStream::SetFormat(AM_MEDIA_TYPE* pmt) {
    HRESULT hrFail = m_pCapture->Device().TakeFailure("IAMStreamConfig::SetFormat");
    if (FAILED(hrFail)) return hrFail;
    CAutoLock lock(m_pFilter->pStateLock());
    // A null type withdraws the choice, and GetMediaType then offers the whole table again.
    if (!pmt) {
        m_mtFormat.InitMediaType();
        return S_OK;
    }
    CMediaType mt(*pmt);
    if (CheckMediaType(&mt) != S_OK) return VFW_E_INVALIDMEDIATYPE;
    if (!m_pFilter->IsStopped()) return VFW_E_NOT_STOPPED;
    m_mtFormat = mt;
    // Only the capture pin's size is passed to the device. A format set on the preview pin leaves
    // the device's capture size as it was.
    if (m_category == PIN_CATEGORY_CAPTURE && *mt.FormatType() == FORMAT_VideoInfo) {
        const VIDEOINFOHEADER* pvi = reinterpret_cast<const VIDEOINFOHEADER*>(mt.Format());
        m_pCapture->Device().SetCaptureSize(pvi->bmiHeader.biWidth, labs(pvi->bmiHeader.biHeight));
    }
    if (IsConnected()) {
        // The pin at the other end is asked first, so the graph is not told to reconnect with a
        // type that pin refuses.
        if (GetConnected()->QueryAccept(pmt) != S_OK) return VFW_E_INVALIDMEDIATYPE;
        return m_pFilter->ReconnectPin(this, pmt);
    }
    return S_OK;
}

STDMETHODIMP CSimVideoStream::GetFormat(AM_MEDIA_TYPE** ppmt) {
    if (!ppmt) return E_POINTER;
    HRESULT hrFail = m_pCapture->Device().TakeFailure("IAMStreamConfig::GetFormat");
    if (FAILED(hrFail)) return hrFail;
    CAutoLock lock(m_pFilter->pStateLock());
    // In order of preference: the connected type, the type chosen with SetFormat, then the first
    // one the pin would offer. The caller owns the returned copy and frees it with
    // DeleteMediaType.
    CMediaType mt;
    if (IsConnected())
        mt = m_mt;
    else if (m_mtFormat.IsValid())
        mt = m_mtFormat;
    else
        MakeType(FormatAt(0), FrameTime(), &mt);
    *ppmt = CreateMediaType(&mt);
    return *ppmt ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CSimVideoStream::GetNumberOfCapabilities(int* piCount, int* piSize) {
    if (!piCount || !piSize) return E_POINTER;
    Formats(piCount);
    *piSize = sizeof(VIDEO_STREAM_CONFIG_CAPS);
    return S_OK;
}

// Indexes follow the table directly and not the order of FormatAt, so for the YUV first families
// index 0 here is not the first type GetMediaType offers. S_FALSE marks an index outside the
// table.
STDMETHODIMP CSimVideoStream::GetStreamCaps(int iIndex, AM_MEDIA_TYPE** ppmt, BYTE* pSCC) {
    if (!ppmt || !pSCC) return E_POINTER;
    int nCount = 0;
    const SimVideoFormat* pFormats = Formats(&nCount);
    if (iIndex < 0 || iIndex >= nCount) return S_FALSE;
    CMediaType mt;
    MakeType(iIndex, FrameTime(), &mt);
    *ppmt = CreateMediaType(&mt);
    if (!*ppmt) return E_OUTOFMEMORY;
    const SimVideoFormat& f = pFormats[iIndex];
    VIDEO_STREAM_CONFIG_CAPS* pCaps = reinterpret_cast<VIDEO_STREAM_CONFIG_CAPS*>(pSCC);
    memset(pCaps, 0, sizeof(*pCaps));
    pCaps->guid = FORMAT_VideoInfo;
    pCaps->VideoStandard = CSimVideoCapture::c_lStandards;
    pCaps->InputSize.cx = 720;
    pCaps->InputSize.cy = 576;
    // Smallest and largest cropping are both the full input, so no cropping is on offer.
    pCaps->MinCroppingSize = pCaps->MaxCroppingSize = pCaps->InputSize;
    pCaps->CropGranularityX = pCaps->CropGranularityY = 1;
    // Smallest and largest output are equal, so each entry stands for exactly one size.
    // CheckMediaType may still accept others on a card that scales.
    pCaps->MinOutputSize.cx = pCaps->MaxOutputSize.cx = f.lWidth;
    pCaps->MinOutputSize.cy = pCaps->MaxOutputSize.cy = f.lHeight;
    pCaps->OutputGranularityX = pCaps->OutputGranularityY = 1;
    pCaps->MinFrameInterval = c_rtNtsc;
    // One second in units of 100 ns, so the slowest rate reported is one frame a second.
    pCaps->MaxFrameInterval = 10000000;
    pCaps->MinBitsPerSecond = 1;
    // Counted at 30 frames a second. The largest entry, 720 by 576 at 24 bits, gives 298598400,
    // which fits a LONG.
    pCaps->MaxBitsPerSecond = LONG(f.lWidth * f.lHeight * f.wBitCount * 30);
    return S_OK;
}

STDMETHODIMP CSimVideoStream::Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) { return E_NOTIMPL; }

// The pin category is how a capture graph builder tells the capture pin from the preview pin. The
// two errors at the top keep apart an unknown set and an unknown property of the right set.
STDMETHODIMP CSimVideoStream::Get(REFGUID set, DWORD id, void*, DWORD, void* pData, DWORD cbData,
                                  DWORD* pcbReturned) {
    if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
    if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (!pData) return E_POINTER;
    if (cbData < sizeof(GUID)) return E_UNEXPECTED;
    *static_cast<GUID*>(pData) = m_category;
    if (pcbReturned) *pcbReturned = sizeof(GUID);
    return S_OK;
}

STDMETHODIMP CSimVideoStream::QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) {
    if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
    if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (pSupport) *pSupport = KSPROPERTY_SUPPORT_GET;
    return S_OK;
}

// ---- filter ----

CUnknown* WINAPI CSimVideoCapture::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    // The base class, the extras and the pins all report through the same phr, so the single test
    // below covers them. Deleting the filter also deletes the pins made so far.
    CSimVideoCapture* pFilter = new CSimVideoCapture(pUnk, phr);
    if (FAILED(*phr)) {
        delete pFilter;
        return NULL;
    }
    return pFilter;
}

CSimVideoCapture::CSimVideoCapture(LPUNKNOWN pUnk, HRESULT* phr)
    : CSource(TEXT("Simulated capture filter"), pUnk, CLSID_KavSimCapture, phr) {
    // The extras come first because they may make the pins for this card themselves. The standard
    // pins are then left out, or the card would show both sets.
    m_pExtras.reset(CreateCaptureExtras(this, phr));
    if (!m_pExtras || !m_pExtras->MadePins()) {
        // The results of new are not kept: a source stream adds itself to its filter in its
        // constructor, and CSource deletes it with the filter.
        new CSimVideoStream(phr, this, L"Capture", PIN_CATEGORY_CAPTURE);
        if (!IsRaptorCard(&m_pDevice->Family())) new CSimVideoStream(phr, this, L"Preview", PIN_CATEGORY_PREVIEW);
        if (LPCWSTR pszAudio = CSimAudioStream::AudioPinName(m_pDevice->Family().pszCapture))
            new CSimAudioStream(phr, this, pszAudio);
        // The ports into the card's hardware encoder.
        EncoderPorts ports = EncoderPortsOf(&m_pDevice->Family());
        // A family has at most one video port, either in the CXF form or the plain one. The last
        // argument of CSimPortStream is TRUE for video and FALSE for audio.
        if (ports.pszVideoPort && ports.bCxfVideoPort)
            new CSimCxfPortStream(phr, this, m_pDevice.get(), ports.pszVideoPort);
        else if (ports.pszVideoPort)
            new CSimPortStream(phr, this, m_pDevice.get(), ports.pszVideoPort, TRUE);
        if (ports.pszAudioPort) new CSimPortStream(phr, this, m_pDevice.get(), ports.pszAudioPort, FALSE);
    }
    char szName[256];
    WideCharToMultiByte(CP_ACP, 0, m_pDevice->Family().pszCapture, -1, szName, sizeof(szName), NULL, NULL);
    m_pDevice->Log(std::string("capture filter created: ") + szName);
}

STDMETHODIMP CSimVideoCapture::GetState(DWORD dwMSecs, FILTER_STATE* pState) {
    HRESULT hr = CSource::GetState(dwMSecs, pState);
    // SimLiveMpegCueState gets the base result and the state and decides the code returned. It
    // needs a state to look at, so a null pState goes back with the base result alone.
    return pState ? SimLiveMpegCueState(this, hr, *pState) : hr;
}

// The order matters: the filter's own interfaces win over the extras, the extras over the
// companions, and the base class is asked last.
STDMETHODIMP CSimVideoCapture::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
    if (riid == IID_IAMAnalogVideoDecoder) return GetInterface(static_cast<IAMAnalogVideoDecoder*>(this), ppv);
    if (riid == IID_IAMVideoProcAmp) return GetInterface(static_cast<IAMVideoProcAmp*>(this), ppv);
    if (riid == IID_IKavSimCapture) return GetInterface(static_cast<IKavSimCapture*>(this), ppv);
    if (m_pExtras && m_pExtras->Query(riid, ppv) == S_OK) return S_OK;
    // Wine's capture graph builder adds no filters upstream by medium: the
    // interfaces of the companions are handed out here, from their own objects.
    if ((riid == IID_IAMTVTuner || riid == IID_IAMCrossbar || riid == IID_IAMTVAudio) && MakeCompanions()) {
        // The index matches the order of m_apCompanions. A companion the family lacks leaves its
        // slot empty, and the request falls through to the tests below. The interface handed out
        // belongs to another object, so asking it for IUnknown does not lead back to this filter.
        int i = riid == IID_IAMTVTuner ? 0 : riid == IID_IAMCrossbar ? 1 : 2;
        if (m_apCompanions[i]) return m_apCompanions[i]->QueryInterface(riid, ppv);
    }
    // A driver whose only upstream companion is its tuner (found, not joined).
    if (riid == IID_IAMTVTuner && MakeTunerCompanion()) return m_apCompanions[0]->QueryInterface(riid, ppv);
    // The USB 28xx bridge driver's own interface.
    if (riid == IID_IUsbBridgeProperty && m_pDevice->Family().wFirstId == 0xEB1A)
        return GetInterface(static_cast<IUsbBridgeProperty*>(this), ppv);
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

// Gives up only the references held here. A companion that a graph still holds lives on until the
// graph lets it go.
CSimVideoCapture::~CSimVideoCapture() {
    for (IBaseFilter*& pCompanion : m_apCompanions)
        if (pCompanion) {
            pCompanion->Release();
            pCompanion = NULL;
        }
}

// Creates the companions on first need and returns TRUE once the tuner in slot 0 exists, which
// also marks the work as done for later calls. The lock keeps two callers from making two sets.
BOOL CSimVideoCapture::MakeCompanions() {
    if (!HasUpstreamCompanions(&m_pDevice->Family())) return FALSE;
    CAutoLock lock(pStateLock());
    if (m_apCompanions[0]) return TRUE;
    typedef CUnknown* (WINAPI * CreateFn)(LPUNKNOWN, HRESULT*);
    const CreateFn c_create[3] = {CSimTvTuner::CreateInstance, CSimCrossbar::CreateInstance,
                                  CSimTvAudio::CreateInstance};
    const LPCWSTR apszNames[3] = {TunerFilterName(&m_pDevice->Family()), m_pDevice->Family().pszCrossbar,
                                  m_pDevice->Family().pszTvAudio};
    for (int i = 0; i < 3; ++i) {
        // A null name means the family has no such companion, and its slot stays empty.
        if (!apszNames[i]) continue;
        HRESULT hr = S_OK;
        CUnknown* pObject = c_create[i](NULL, &hr);
        if (!pObject) continue;
        // A new object starts with no references, so this query takes the first one. That
        // reference is the one the destructor releases.
        pObject->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&m_apCompanions[i]));
    }
    m_pDevice->Log("companions made");
    return m_apCompanions[0] != NULL;
}

// Uses the same slot 0 as MakeCompanions. JoinFilterGraph goes by MakeCompanions alone, so a tuner
// from a family with only this companion is not added to the graph.
BOOL CSimVideoCapture::MakeTunerCompanion() {
    if (!HasUpstreamTuner(&m_pDevice->Family())) return FALSE;
    CAutoLock lock(pStateLock());
    if (m_apCompanions[0]) return TRUE;
    HRESULT hr = S_OK;
    CUnknown* pObject = CSimTvTuner::CreateInstance(NULL, &hr);
    if (pObject) pObject->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&m_apCompanions[0]));
    return m_apCompanions[0] != NULL;
}

// Brings the companions into the graph along with the filter. A null pGraph means the filter is
// leaving, and the companions are then left where they are.
STDMETHODIMP CSimVideoCapture::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) {
    HRESULT hr = CSource::JoinFilterGraph(pGraph, pName);
    if (FAILED(hr) || !pGraph || !MakeCompanions()) return hr;
    const LPCWSTR apszNames[3] = {TunerFilterName(&m_pDevice->Family()), m_pDevice->Family().pszCrossbar,
                                  m_pDevice->Family().pszTvAudio};
    for (int i = 0; i < 3; ++i) {
        if (!m_apCompanions[i]) continue;
        FILTER_INFO info = {};
        // QueryFilterInfo adds a reference to the graph it returns, which has to be released even
        // though only its presence matters here.
        m_apCompanions[i]->QueryFilterInfo(&info);
        if (info.pGraph) {
            info.pGraph->Release();
            continue;  // already in a graph
        }
        // The result is not looked at, so a companion that cannot be added does not make the
        // capture filter's own join fail.
        pGraph->AddFilter(m_apCompanions[i], apszNames[i]);
    }
    return hr;
}

// Encoder settings of an encoder box take their own path and skip the failure and forwarding steps
// below. Everything else goes to the card's filter code, and the call is logged with its outcome.
STDMETHODIMP CSimVideoCapture::Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData,
                                   DWORD cbData) {
    // The encoder boxes' encoder settings (property 20 is the I2C transport,
    // 25 the tuner's reset line).
    if (set == KSPROPSETID_EncoderBox && id != 20 && id != 25 && IsEncoderBox(&m_pDevice->Family()))
        return SetEncoderProperty(set, id, pInstance, cbInstance, pData, cbData);
    std::string args = GuidText(set) + ", " + Num(id) + ", " + Num(cbData) + ", ";
    const BYTE* pBytes = static_cast<const BYTE*>(pData);
    // At most 16 data bytes go into the log text, so a block of 20 bytes shows as 32 hex digits.
    // The length logged before them is the full one.
    for (DWORD i = 0; pBytes && i < cbData && i < 16; i++) {
        char sz[4];
        snprintf(sz, sizeof(sz), "%02x", pBytes[i]);
        args += sz;
    }
    // The simulated failure is asked for before the card is touched, so a call made to fail has no
    // effect on the card.
    HRESULT hr = m_pDevice->TakeFailure("IKsPropertySet::Set");
    if (SUCCEEDED(hr)) hr = m_pDevice->Card().Filter()->Set(set, id, pInstance, cbInstance, pData, cbData);
    return Logged("IKsPropertySet::Set", args, hr);
}

STDMETHODIMP CSimVideoCapture::Get(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData,
                                   DWORD cbData, DWORD* pcbReturned) {
    // Only the request is logged, not the data that comes back. The log entry is written after the
    // call, so it carries the final result.
    std::string args = GuidText(set) + ", " + Num(id) + ", " + Num(cbData);
    HRESULT hr = m_pDevice->TakeFailure("IKsPropertySet::Get");
    if (SUCCEEDED(hr))
        hr = m_pDevice->Card().Filter()->Get(set, id, pInstance, cbInstance, pData, cbData, pcbReturned);
    return Logged("IKsPropertySet::Get", args, hr);
}

STDMETHODIMP CSimVideoCapture::QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) {
    HRESULT hr = m_pDevice->TakeFailure("IKsPropertySet::QuerySupported");
    if (SUCCEEDED(hr)) hr = m_pDevice->Card().Filter()->QuerySupported(set, id, pSupport);
    return hr;
}

STDMETHODIMP CSimVideoCapture::get_AvailableTVFormats(LONG* plStandards) {
    if (!plStandards) return E_POINTER;
    HRESULT hr = m_pDevice->TakeFailure("IAMAnalogVideoDecoder::get_AvailableTVFormats");
    if (SUCCEEDED(hr)) *plStandards = c_lStandards;
    return hr;
}

// Exactly one known bit may be set. 0x10 passes because 0x10 & 0x0F is zero, while 0x30 is refused
// because 0x30 & 0x2F leaves 0x20. A standard that is accepted changes the frame time the pins
// offer and the line count.
STDMETHODIMP CSimVideoCapture::put_TVFormat(LONG lStandard) {
    HRESULT hr = m_pDevice->TakeFailure("IAMAnalogVideoDecoder::put_TVFormat");
    if (SUCCEEDED(hr)) {
        // One standard bit the decoder knows.
        if (lStandard == 0 || (lStandard & (lStandard - 1)) != 0 || (lStandard & ~c_lStandards) != 0)
            hr = E_INVALIDARG;
        else
            m_pDevice->SetStandard(lStandard);
    }
    return Logged("IAMAnalogVideoDecoder::put_TVFormat", "0x" + Num(lStandard), hr);
}

STDMETHODIMP CSimVideoCapture::get_TVFormat(LONG* plStandard) {
    if (!plStandard) return E_POINTER;
    HRESULT hr = m_pDevice->TakeFailure("IAMAnalogVideoDecoder::get_TVFormat");
    if (SUCCEEDED(hr)) *plStandard = m_pDevice->Standard();
    return hr;
}

STDMETHODIMP CSimVideoCapture::get_HorizontalLocked(LONG* plLocked) {
    if (!plLocked) return E_POINTER;
    HRESULT hr = m_pDevice->TakeFailure("IAMAnalogVideoDecoder::get_HorizontalLocked");
    if (SUCCEEDED(hr)) *plLocked = m_pDevice->Locked() ? 1 : 0;
    return hr;
}

// The value is kept for get_VCRHorizontalLocking and logged, and the device is not told.
// put_OutputEnable works the same way.
STDMETHODIMP CSimVideoCapture::put_VCRHorizontalLocking(LONG lLocking) {
    m_lVcrLocking = lLocking;
    return Logged("IAMAnalogVideoDecoder::put_VCRHorizontalLocking", Num(lLocking), S_OK);
}

STDMETHODIMP CSimVideoCapture::get_VCRHorizontalLocking(LONG* plLocking) {
    if (!plLocking) return E_POINTER;
    *plLocking = m_lVcrLocking;
    return S_OK;
}

// Derived from the current standard at each call, so it cannot disagree with what put_TVFormat
// last set.
STDMETHODIMP CSimVideoCapture::get_NumberOfLines(LONG* plLines) {
    if (!plLines) return E_POINTER;
    *plLines = IsSim525LineStandard(m_pDevice->Standard()) ? 525 : 625;
    return S_OK;
}

STDMETHODIMP CSimVideoCapture::put_OutputEnable(LONG lEnable) {
    m_lOutputEnable = lEnable;
    return Logged("IAMAnalogVideoDecoder::put_OutputEnable", Num(lEnable), S_OK);
}

STDMETHODIMP CSimVideoCapture::get_OutputEnable(LONG* plEnable) {
    if (!plEnable) return E_POINTER;
    *plEnable = m_lOutputEnable;
    return S_OK;
}

// The five properties from brightness to sharpness share one range, 0 to 255 with 128 as the
// middle. Later ones such as gamma are refused, here and in Set and Get alike.
STDMETHODIMP CSimVideoCapture::GetRange(LONG property, LONG* pMin, LONG* pMax, LONG* pStep, LONG* pDefault,
                                        LONG* pFlags) {
    if (!pMin || !pMax || !pStep || !pDefault || !pFlags) return E_POINTER;
    if (property < VideoProcAmp_Brightness || property > VideoProcAmp_Sharpness) return E_PROP_ID_UNSUPPORTED;
    HRESULT hr = m_pDevice->TakeFailure("IAMVideoProcAmp::GetRange");
    if (FAILED(hr)) return hr;
    *pMin = 0;
    *pMax = 255;
    *pStep = 1;
    *pDefault = 128;
    *pFlags = VideoProcAmp_Flags_Manual;
    return S_OK;
}

// The simulated failure is asked for before the arguments are checked, the reverse of GetRange and
// Get. The flags are logged but otherwise ignored, as control is manual only.
STDMETHODIMP CSimVideoCapture::Set(LONG property, LONG value, LONG flags) {
    HRESULT hr = m_pDevice->TakeFailure("IAMVideoProcAmp::Set");
    if (SUCCEEDED(hr)) {
        if (property < VideoProcAmp_Brightness || property > VideoProcAmp_Sharpness)
            hr = E_PROP_ID_UNSUPPORTED;
        else if (value < 0 || value > 255)
            hr = E_INVALIDARG;
        else
            m_pDevice->SetProcAmp(int(property), value);
    }
    return Logged("IAMVideoProcAmp::Set", Num(property) + ", " + Num(value) + ", " + Num(flags), hr);
}

STDMETHODIMP CSimVideoCapture::Get(LONG property, LONG* pValue, LONG* pFlags) {
    if (!pValue || !pFlags) return E_POINTER;
    if (property < VideoProcAmp_Brightness || property > VideoProcAmp_Sharpness) return E_PROP_ID_UNSUPPORTED;
    HRESULT hr = m_pDevice->TakeFailure("IAMVideoProcAmp::Get");
    if (FAILED(hr)) return hr;
    *pValue = m_pDevice->ProcAmp(int(property));
    *pFlags = VideoProcAmp_Flags_Manual;
    return S_OK;
}

// The card answers first and the log entry follows. No simulated failure is asked for here, unlike
// in SetValue and GetValue.
STDMETHODIMP CSimVideoCapture::GetBridgeInfo(void* pInfo) {
    return Logged("IUsbBridgeProperty::GetBridgeInfo", "", m_pDevice->Card().Filter()->GetBridgeInfo(pInfo));
}

// pValue must point to at least four readable bytes, since a DWORD is read for the log before the
// card sees the call.
STDMETHODIMP CSimVideoCapture::SetValue(ULONG nId, void* pValue) {
    if (!pValue) return E_POINTER;
    char szArgs[48];
    snprintf(szArgs, sizeof(szArgs), "0x%04lX, 0x%08lX", (unsigned long)nId, (unsigned long)*static_cast<DWORD*>(pValue));
    HRESULT hr = m_pDevice->TakeFailure("IUsbBridgeProperty::SetValue");
    if (SUCCEEDED(hr)) hr = m_pDevice->Card().Filter()->SetValue(nId, pValue);
    return Logged("IUsbBridgeProperty::SetValue", szArgs, hr);
}

// Only the id is logged, as the value may not have been filled in when the call failed.
STDMETHODIMP CSimVideoCapture::GetValue(ULONG nId, void* pValue) {
    if (!pValue) return E_POINTER;
    HRESULT hr = m_pDevice->TakeFailure("IUsbBridgeProperty::GetValue");
    if (SUCCEEDED(hr)) hr = m_pDevice->Card().Filter()->GetValue(nId, pValue);
    char szArgs[24];
    snprintf(szArgs, sizeof(szArgs), "0x%04lX", (unsigned long)nId);
    return Logged("IUsbBridgeProperty::GetValue", szArgs, hr);
}
