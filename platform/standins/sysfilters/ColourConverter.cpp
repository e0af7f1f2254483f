/*
 * Turns each uncompressed video frame, RGB or packed YUV, into an RGB frame of the same size. The
 * base class drives the methods as a connection is made: CheckInputType judges the input type,
 * GetMediaType offers output types built from it, CheckTransform matches the pair and
 * DecideBufferSize sizes the output buffers. While streaming, Transform runs for each sample and
 * reads the two agreed types from the pins again, so the filter keeps no copy of the format.
 * Transform relies on those earlier checks and does not test the types itself.
 */
#include "ColourConverter.h"
#include "VideoFrames.h"

#include <new>

#include "MpegDcPicture.h"
#include "SysFilterLog.h"

static const char kColourConverterLog[] = "ColourConverter";

namespace {

// Gives the VIDEOINFOHEADER inside the media type, or NULL if the type is not video, has another
// format type or its block is too short. The pointer goes into the type's own format block, so it
// must not be used after that type is changed or freed.
const VIDEOINFOHEADER* VideoInfo(const CMediaType* pmt) {
    if (!IsEqualGUID(*pmt->Type(), MEDIATYPE_Video) || !IsEqualGUID(*pmt->FormatType(), FORMAT_VideoInfo) ||
        pmt->FormatLength() < sizeof(VIDEOINFOHEADER) || !pmt->Format())
        return NULL;
    return (const VIDEOINFOHEADER*)pmt->Format();
}

BOOL IsInputSubtype(const GUID& g) {
    return IsEqualGUID(g, MEDIASUBTYPE_RGB32) || IsEqualGUID(g, MEDIASUBTYPE_RGB24) ||
           IsEqualGUID(g, MEDIASUBTYPE_YUY2) || IsEqualGUID(g, MEDIASUBTYPE_UYVY);
}

}  // namespace

CUnknown* WINAPI CColourConverter::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CColourConverter* p = new (std::nothrow) CColourConverter(pUnk, phr);
    if (!p && phr)
        *phr = E_OUTOFMEMORY;
    return p;
}

CColourConverter::CColourConverter(LPUNKNOWN pUnk, HRESULT* phr)
    : CTransformFilter(TEXT("Color Space Converter"), pUnk, CLSID_Colour) {
    HRESULT hr = S_OK;
    // CTransformFilter makes pins with default names when it finds none; making them here gives
    // them these names. Its destructor deletes them.
    m_pInput = new (std::nothrow) CTransformInputPin(TEXT("Colour converter input"), this, &hr, L"Input");
    m_pOutput = new (std::nothrow) CTransformOutputPin(TEXT("Colour converter output"), this, &hr, L"XForm Out");
    if ((!m_pInput || !m_pOutput) && phr)
        *phr = E_OUTOFMEMORY;
    SysFilterLog(kColourConverterLog, "Create");
}

HRESULT CColourConverter::CheckInputType(const CMediaType* mtIn) {
    const VIDEOINFOHEADER* pvi = VideoInfo(mtIn);
    // A negative height passes, because its sign only tells the order of the rows.
    if (!pvi || !IsInputSubtype(*mtIn->Subtype()) || pvi->bmiHeader.biWidth <= 0 || pvi->bmiHeader.biHeight == 0)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CColourConverter::CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) {
    if (CheckInputType(mtIn) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    // CheckInputType has passed, so pIn cannot be NULL; pOut still can and is tested below.
    const VIDEOINFOHEADER* pIn = VideoInfo(mtIn);
    const VIDEOINFOHEADER* pOut = VideoInfo(mtOut);
    const GUID& sub = *mtOut->Subtype();
    if (!pOut || !(IsEqualGUID(sub, MEDIASUBTYPE_RGB24) || IsEqualGUID(sub, MEDIASUBTYPE_RGB32)))
        return VFW_E_TYPE_NOT_ACCEPTED;
    // Only the magnitudes of the heights must agree, so an input of 720 x -576 matches an output
    // of 720 x 576.
    if (pOut->bmiHeader.biWidth != pIn->bmiHeader.biWidth ||
        labs(pOut->bmiHeader.biHeight) != labs(pIn->bmiHeader.biHeight))
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CColourConverter::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0)
        return E_INVALIDARG;
    // The size and frame time offered are the input's, so there is nothing to offer before the
    // input is connected.
    if (!m_pInput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    if (iPosition > 1)
        return VFW_S_NO_MORE_ITEMS;
    const VIDEOINFOHEADER* pIn = VideoInfo(&m_pInput->CurrentMediaType());
    int cBits = iPosition == 0 ? 24 : 32;
    VIDEOINFOHEADER vi = {};
    vi.rcSource = pIn->rcSource;
    vi.rcTarget = pIn->rcTarget;
    vi.AvgTimePerFrame = pIn->AvgTimePerFrame;
    vi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vi.bmiHeader.biWidth = pIn->bmiHeader.biWidth;
    vi.bmiHeader.biHeight = labs(pIn->bmiHeader.biHeight);
    vi.bmiHeader.biPlanes = 1;
    vi.bmiHeader.biBitCount = (WORD)cBits;
    vi.bmiHeader.biCompression = BI_RGB;
    vi.bmiHeader.biSizeImage = (DWORD)(VideoStride(vi.bmiHeader.biWidth, cBits) * vi.bmiHeader.biHeight);
    // The frame rate is a whole-number division: 400000 gives 25 frames per second and 333667
    // gives 29. An unknown frame time counts as 25. The product is taken in 64 bits before it is
    // cut to a DWORD.
    vi.dwBitRate = (DWORD)((LONGLONG)vi.bmiHeader.biSizeImage * 8 *
                           (pIn->AvgTimePerFrame > 0 ? 10000000 / pIn->AvgTimePerFrame : 25));
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Video);
    pmt->SetSubtype(iPosition == 0 ? &MEDIASUBTYPE_RGB24 : &MEDIASUBTYPE_RGB32);
    pmt->SetFormatType(&FORMAT_VideoInfo);
    pmt->SetTemporalCompression(FALSE);
    pmt->SetSampleSize(vi.bmiHeader.biSizeImage);
    return pmt->SetFormat((BYTE*)&vi, sizeof(vi)) ? S_OK : E_OUTOFMEMORY;
}

HRESULT CColourConverter::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) {
    const VIDEOINFOHEADER* pOut = VideoInfo(&m_pOutput->CurrentMediaType());
    if (!pOut)
        return E_UNEXPECTED;
    long cbImage = VideoStride(pOut->bmiHeader.biWidth, pOut->bmiHeader.biBitCount) * labs(pOut->bmiHeader.biHeight);
    return SetFrameBuffers(pAlloc, pProp, cbImage);
}

HRESULT CColourConverter::CompleteConnect(PIN_DIRECTION direction, IPin* pReceivePin) {
    const CMediaType& mt = direction == PINDIR_INPUT ? m_pInput->CurrentMediaType() : m_pOutput->CurrentMediaType();
    char szSub[40];
    SysFilterGuidText(mt.subtype, szSub, sizeof(szSub));
    SysFilterLog(kColourConverterLog, "Connect %s %s", direction == PINDIR_INPUT ? "Input" : "XForm Out", szSub);
    // A failure returned here makes the pin connection fail.
    if (SysFilterShouldFail(kColourConverterLog, "Connect"))
        return E_FAIL;
    return S_OK;
}

HRESULT CColourConverter::Transform(IMediaSample* pIn, IMediaSample* pOut) {
    const VIDEOINFOHEADER* pviIn = VideoInfo(&m_pInput->CurrentMediaType());
    const VIDEOINFOHEADER* pviOut = VideoInfo(&m_pOutput->CurrentMediaType());
    const GUID& subIn = m_pInput->CurrentMediaType().subtype;
    long cx = pviIn->bmiHeader.biWidth, cy = labs(pviIn->bmiHeader.biHeight);
    int cBitsOut = pviOut->bmiHeader.biBitCount, cbOutPixel = cBitsOut / 8;
    BOOL bYuv = IsEqualGUID(subIn, MEDIASUBTYPE_YUY2) || IsEqualGUID(subIn, MEDIASUBTYPE_UYVY);
    int cBitsIn = bYuv ? 16 : IsEqualGUID(subIn, MEDIASUBTYPE_RGB32) ? 32 : 24;
    // YUV rows are taken as packed with no padding, two bytes per pixel: 1440 bytes for a width of
    // 720.
    long strideIn = bYuv ? cx * 2 : VideoStride(cx, cBitsIn), strideOut = VideoStride(cx, cBitsOut);
    // YUV is top-down; RGB is bottom-up unless its height is negative.
    BOOL bInTopDown = bYuv || pviIn->bmiHeader.biHeight < 0;
    BYTE *pbIn = NULL, *pbOut = NULL;
    pIn->GetPointer(&pbIn);
    pOut->GetPointer(&pbOut);
    // Checked before any row is touched: the input must hold a whole picture and the output buffer
    // must have room for one, or the loop would run past their ends.
    if (pIn->GetActualDataLength() < strideIn * cy || pOut->GetSize() < strideOut * cy)
        return E_FAIL;
    const mpegdc::PixelLayout layout = IsEqualGUID(subIn, MEDIASUBTYPE_YUY2)   ? mpegdc::LAYOUT_YUY2
                                       : IsEqualGUID(subIn, MEDIASUBTYPE_UYVY) ? mpegdc::LAYOUT_UYVY
                                       : cBitsIn == 32                         ? mpegdc::LAYOUT_RGB32
                                                                               : mpegdc::LAYOUT_RGB24;
    // With 576 rows, output row 0 is read from input row 575 if the input is top-down, and from
    // input row 0 if it is bottom-up.
    for (long yOut = 0; yOut < cy; yOut++)  // output rows bottom-up
        mpegdc::RowToRgb(pbIn + (bInTopDown ? cy - 1 - yOut : yOut) * strideIn, layout, cx, pbOut + yOut * strideOut,
                         cbOutPixel);
    pOut->SetActualDataLength(strideOut * cy);
    return S_OK;
}
