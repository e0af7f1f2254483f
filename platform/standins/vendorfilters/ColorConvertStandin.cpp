/*
 * Each picture goes from input sample to output sample in one pass, and no picture data is kept
 * between samples. CheckInputType limits the input to layouts that mpegdc::RowToRgb is asked to
 * read. OnInputConnected then derives the output's type and buffer size from the accepted format,
 * so the input has to be connected before the output can offer the right size. OnReceive reads the
 * input format again for each sample, works out row lengths and row order from it, and fills a
 * buffer obtained from the output pin.
 */
#include "ColorConvertStandin.h"

#include <new>

#include "MpegDcPicture.h"
#include "contracts/ConverterFilters.h"

namespace {

// The length is tested before the cast, so callers may read the whole header; NULL means the
// format is of another kind or too short.
const VIDEOINFOHEADER* VideoInfoOf(const CMediaType* pmt) {
    if (*pmt->Type() != MEDIATYPE_Video || *pmt->FormatType() != FORMAT_VideoInfo ||
        pmt->FormatLength() < sizeof(VIDEOINFOHEADER) || !pmt->Format())
        return NULL;
    return (const VIDEOINFOHEADER*)pmt->Format();
}

// DIB rows are padded to a multiple of four bytes: 5 pixels of 24 bits make 15 bytes, and (15 + 3)
// & ~3 gives 16.
long Stride(long cx, int nBits) { return (cx * nBits / 8 + 3) & ~3; }

}  // namespace

CUnknown* CALLBACK CColorConvertFilter::CreateInstance(LPUNKNOWN, HRESULT* phr) {
    CColorConvertFilter* p = new (std::nothrow) CColorConvertFilter(phr);
    if (!p)
        *phr = E_OUTOFMEMORY;
    return p;
}

CColorConvertFilter::CColorConvertFilter(HRESULT* phr) : CVendorFilter(L"Color Convert", CLSID_ColorConvert, phr) {
    AddInput(L"Input", &MEDIATYPE_Video, phr);
    CVendorOutputPin* pOut = AddOutput(L"Out", -1, phr);
    if (pOut)
        pOut->SetFedBy(0);
}

HRESULT CColorConvertFilter::CheckInputType(CVendorInputPin*, const CMediaType* pmt) {
    const VIDEOINFOHEADER* pvi = VideoInfoOf(pmt);
    const GUID& sub = *pmt->Subtype();
    // A negative height is let through because it marks top-down rows; OnInputConnected and
    // OnReceive take its absolute value.
    if (!pvi || pvi->bmiHeader.biWidth <= 0 || pvi->bmiHeader.biHeight == 0)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return sub == MEDIASUBTYPE_YUY2 || sub == MEDIASUBTYPE_RGB24 || sub == MEDIASUBTYPE_RGB32 ? S_OK
                                                                                             : VFW_E_TYPE_NOT_ACCEPTED;
}

void CColorConvertFilter::OnInputConnected(CVendorInputPin* pPin) {
    const VIDEOINFOHEADER* pIn = VideoInfoOf(&pPin->CurrentMediaType());
    CVendorOutputPin* pOut = Output(0);
    // A connected output keeps the type it has already agreed on.
    if (!pIn || !pOut || pOut->IsConnected())
        return;
    VIDEOINFOHEADER vi = {};
    vi.AvgTimePerFrame = pIn->AvgTimePerFrame;
    vi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vi.bmiHeader.biWidth = pIn->bmiHeader.biWidth;
    // A positive height declares the rows bottom-up, which is the order OnReceive writes.
    vi.bmiHeader.biHeight = labs(pIn->bmiHeader.biHeight);
    vi.bmiHeader.biPlanes = 1;
    vi.bmiHeader.biBitCount = 32;
    vi.bmiHeader.biCompression = BI_RGB;
    // For 720x480 this is 2880 * 480 = 1,382,400 bytes, also used as sample size and buffer size.
    vi.bmiHeader.biSizeImage = (DWORD)(Stride(vi.bmiHeader.biWidth, 32) * vi.bmiHeader.biHeight);
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&MEDIASUBTYPE_RGB32);
    mt.SetFormatType(&FORMAT_VideoInfo);
    mt.SetTemporalCompression(FALSE);
    mt.SetSampleSize(vi.bmiHeader.biSizeImage);
    mt.SetFormat((BYTE*)&vi, sizeof(vi));
    pOut->SetFixedType(mt);
    pOut->SetBufferSize((long)vi.bmiHeader.biSizeImage);
}

HRESULT CColorConvertFilter::OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) {
    CVendorOutputPin* pOut = Output(0);
    const VIDEOINFOHEADER* pIn = VideoInfoOf(&pPin->CurrentMediaType());
    if (!pOut->IsConnected() || !pIn)
        return S_OK;
    const GUID& sub = pPin->CurrentMediaType().subtype;
    const long cx = pIn->bmiHeader.biWidth, cy = labs(pIn->bmiHeader.biHeight);
    const BOOL bYuy2 = sub == MEDIASUBTYPE_YUY2;
    const int nBitsIn = bYuy2 ? 16 : sub == MEDIASUBTYPE_RGB32 ? 32 : 24;
    const long strideIn = bYuy2 ? cx * 2 : Stride(cx, nBitsIn), strideOut = cx * 4;
    // YUY2 and RGB with a negative height are top-down.
    const BOOL bTopDown = bYuy2 || pIn->bmiHeader.biHeight < 0;
    BYTE *pbIn = NULL, *pbOut = NULL;
    pSample->GetPointer(&pbIn);
    // A sample too short for a whole picture is dropped with S_OK, so the stream goes on and no
    // row is read past its end.
    if (!pbIn || pSample->GetActualDataLength() < strideIn * cy)
        return S_OK;
    IMediaSample* pOutSample = NULL;
    HRESULT hr = pOut->GetDeliveryBuffer(&pOutSample, NULL, NULL, 0);
    if (FAILED(hr))
        return hr;
    pOutSample->GetPointer(&pbOut);
    // The buffer's real size is checked before any row is written, and the sample must be released
    // on this path too.
    if (pOutSample->GetSize() < strideOut * cy) {
        pOutSample->Release();
        return E_FAIL;
    }
    const mpegdc::PixelLayout layout =
        bYuy2 ? mpegdc::LAYOUT_YUY2 : nBitsIn == 32 ? mpegdc::LAYOUT_RGB32 : mpegdc::LAYOUT_RGB24;
    // With 480 top-down rows, output row 0 reads input row 479; bottom-up input keeps its row
    // order.
    for (long yOut = 0; yOut < cy; yOut++)  // bottom-up output rows
        mpegdc::RowToRgb(pbIn + (bTopDown ? cy - 1 - yOut : yOut) * strideIn, layout, cx, pbOut + yOut * strideOut, 4);
    pOutSample->SetActualDataLength(strideOut * cy);
    pOutSample->SetSyncPoint(TRUE);
    AM_SAMPLE2_PROPERTIES* pProps = pPin->SampleProps();
    // A start time without a valid stop time is passed on alone.
    if (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID)
        pOutSample->SetTime(&pProps->tStart, (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &pProps->tStop : NULL);
    hr = pOut->Deliver(pOutSample);
    pOutSample->Release();
    return hr;
}
