/*
 * Takes DV video samples and hands back painted colour bars; the bytes of the input sample are not
 * read. The size chosen through IIPDVDec and the line count of the connected input meet in
 * OutputSize, which both GetMediaType and CheckTransform ask, so the types offered and the types
 * accepted agree. Once the output is connected, DecideBufferSize and Transform work from its media
 * type instead. m_iFrame, set to 0 when streaming starts, moves a white column across the bars.
 */
#include "DvDecoder.h"
#include "VideoFrames.h"

#include <new>

#include "SysFilterLog.h"

static const char kDvDecoderLog[] = "DvDecoder";

namespace {

// Colour bars: white, yellow, cyan, green, magenta, red, blue, black (B, G, R).
const BYTE kBars[8][3] = {{235, 235, 235}, {16, 235, 235}, {235, 235, 16}, {16, 235, 16},
                          {235, 16, 235},  {16, 16, 235},  {235, 16, 16}, {16, 16, 16}};

}  // namespace

CUnknown* WINAPI CDvDecoder::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CDvDecoder* p = new (std::nothrow) CDvDecoder(pUnk, phr);
    if (!p && phr)
        *phr = E_OUTOFMEMORY;
    return p;
}

CDvDecoder::CDvDecoder(LPUNKNOWN pUnk, HRESULT* phr)
    : CTransformFilter(TEXT("DV Video Decoder"), pUnk, CLSID_DVVideoCodec),
      m_nResolution(DVRESOLUTION_HALF),
      m_iFrame(0) {
    SysFilterLog(kDvDecoderLog, "Create");
}

STDMETHODIMP CDvDecoder::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IIPDVDec)
        return GetInterface(static_cast<IIPDVDec*>(this), ppv);
    return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CDvDecoder::get_IPDisplay(int* displayPix) {
    if (!displayPix)
        return E_POINTER;
    CAutoLock lock(&m_csFilter);
    *displayPix = m_nResolution;
    return S_OK;
}

STDMETHODIMP CDvDecoder::put_IPDisplay(int displayPix) {
    SysFilterLog(kDvDecoderLog, "put_IPDisplay %d", displayPix);
    if (SysFilterShouldFail(kDvDecoderLog, "put_IPDisplay"))
        return E_FAIL;
    // OutputSize subtracts DVRESOLUTION_FULL from this value and indexes its tables without a
    // check, so nothing outside the range may get into m_nResolution.
    if (displayPix < DVRESOLUTION_FULL || displayPix > DVRESOLUTION_DC)
        return E_INVALIDARG;
    CAutoLock lock(&m_csFilter);
    // The size takes effect with the next connection of the output.
    m_nResolution = displayPix;
    return S_OK;
}

void CDvDecoder::OutputSize(long* pcx, long* pcy) {
    const VIDEOINFOHEADER* pIn = VideoInfoOf(&m_pInput->CurrentMediaType());
    // An input without a video format counts as 625-line, as does a height other than 480. HALF
    // with a 480-line input gives index 1 below, so 360 x 240.
    BOOL bPal = !pIn || labs(pIn->bmiHeader.biHeight) != 480;
    static const long kWidth[] = {720, 360, 180, 88};
    static const long kPalHeight[] = {576, 288, 144, 72};
    static const long kNtscHeight[] = {480, 240, 120, 60};
    int i = m_nResolution - DVRESOLUTION_FULL;
    *pcx = kWidth[i];
    *pcy = bPal ? kPalHeight[i] : kNtscHeight[i];
}

HRESULT CDvDecoder::CheckInputType(const CMediaType* mtIn) {
    if (!IsEqualGUID(*mtIn->Type(), MEDIATYPE_Video) || !IsEqualGUID(*mtIn->Subtype(), MEDIASUBTYPE_dvsd) ||
        !VideoInfoOf(mtIn))
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CDvDecoder::CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) {
    if (CheckInputType(mtIn) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    const VIDEOINFOHEADER* pOut = VideoInfoOf(mtOut);
    if (!pOut || !IsEqualGUID(*mtOut->Type(), MEDIATYPE_Video))
        return VFW_E_TYPE_NOT_ACCEPTED;
    BOOL bKnown = IsDecodedVideoSubtype(*mtOut->Subtype());
    long cx = 0, cy = 0;
    OutputSize(&cx, &cy);
    // The sign of the height is ignored: Transform paints all rows alike, so the picture is the
    // same either way up.
    if (!bKnown || pOut->bmiHeader.biWidth != cx || labs(pOut->bmiHeader.biHeight) != cy)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CDvDecoder::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0)
        return E_INVALIDARG;
    if (!m_pInput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    if (iPosition >= kDecodedVideoTypes)
        return VFW_S_NO_MORE_ITEMS;
    // CheckInputType refuses a type without video info, so pIn can be read once the input is
    // connected.
    const VIDEOINFOHEADER* pIn = VideoInfoOf(&m_pInput->CurrentMediaType());
    long cx = 0, cy = 0;
    OutputSize(&cx, &cy);
    // RGB32 first: a video renderer's surfaces take it where RGB24 is
    // refused (Wine's VMR-7 under Xvfb).
    static const int kOrder[kDecodedVideoTypes] = {1, 0, 2};
    return MakeDecodedVideoType(kOrder[iPosition], cx, cy, pIn->AvgTimePerFrame, pmt);
}

HRESULT CDvDecoder::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) {
    const VIDEOINFOHEADER* pOut = VideoInfoOf(&m_pOutput->CurrentMediaType());
    if (!pOut)
        return E_UNEXPECTED;
    // Must match the stride times height that Transform works out, or Transform fails the frame
    // for want of room.
    long cbImage = VideoStride(pOut->bmiHeader.biWidth, pOut->bmiHeader.biBitCount) * labs(pOut->bmiHeader.biHeight);
    return SetFrameBuffers(pAlloc, pProp, cbImage);
}

HRESULT CDvDecoder::StartStreaming() {
    m_iFrame = 0;
    return S_OK;
}

HRESULT CDvDecoder::Transform(IMediaSample* pIn, IMediaSample* pOut) {
    // Size and format come from the connection, not from m_nResolution, so a put_IPDisplay made
    // after connecting leaves the running picture as it is.
    const VIDEOINFOHEADER* pvi = VideoInfoOf(&m_pOutput->CurrentMediaType());
    long cx = pvi->bmiHeader.biWidth, cy = labs(pvi->bmiHeader.biHeight);
    BOOL bYuy2 = IsEqualGUID(m_pOutput->CurrentMediaType().subtype, MEDIASUBTYPE_YUY2);
    int cBits = pvi->bmiHeader.biBitCount;
    long stride = VideoStride(cx, cBits);
    BYTE* pb = NULL;
    pOut->GetPointer(&pb);
    if (pOut->GetSize() < stride * cy)
        return E_FAIL;
    // The mark moves one column a frame and wraps after cx frames: at 360 wide, frame 400 puts it
    // at column 40. It can't be seen while it crosses the first bar, which is white too.
    long xMark = (long)(m_iFrame % cx);
    for (long y = 0; y < cy; y++) {
        BYTE* d = pb + y * stride;
        for (long x = 0; x < cx; x++) {
            // Eight bars share the width: at 360 wide, column 44 gives bar 0 (352 / 360), column
            // 45 bar 1 and column 359 bar 7.
            const BYTE* c = x == xMark ? kBars[0] : kBars[x * 8 / cx];
            if (bYuy2) {
                // Luma only from the bar's brightness; neutral chroma.
                int yv = (c[0] * 29 + c[1] * 150 + c[2] * 77) >> 8;
                // YUY2 has two bytes a pixel, luma first, then U or V in turn. Red comes out as
                // grey 81 (20959 >> 8).
                d[x * 2] = (BYTE)yv;
                d[x * 2 + 1] = 128;
            } else {
                BYTE* p = d + x * (cBits / 8);
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                if (cBits == 32)
                    p[3] = 0;
            }
        }
    }
    pOut->SetActualDataLength(stride * cy);
    m_iFrame++;
    return S_OK;
}
