#include "ColourConverter.h"
#include "VideoFrames.h"

#include <new>

#include "SysFilterLog.h"

static const char kLogName[] = "ColourConverter";

namespace {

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

BYTE Clamp(int v) { return (BYTE)(v < 0 ? 0 : v > 255 ? 255 : v); }

void YuvToRgb(int y, int u, int v, BYTE* pRgb) {
    int c = 298 * (y - 16), d = u - 128, e = v - 128;
    pRgb[2] = Clamp((c + 409 * e + 128) >> 8);            // R
    pRgb[1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);  // G
    pRgb[0] = Clamp((c + 516 * d + 128) >> 8);            // B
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
    m_pInput = new (std::nothrow) CTransformInputPin(TEXT("Colour converter input"), this, &hr, L"Input");
    m_pOutput = new (std::nothrow) CTransformOutputPin(TEXT("Colour converter output"), this, &hr, L"XForm Out");
    if ((!m_pInput || !m_pOutput) && phr)
        *phr = E_OUTOFMEMORY;
    SysFilterLog(kLogName, "Create");
}

HRESULT CColourConverter::CheckInputType(const CMediaType* mtIn) {
    const VIDEOINFOHEADER* pvi = VideoInfo(mtIn);
    if (!pvi || !IsInputSubtype(*mtIn->Subtype()) || pvi->bmiHeader.biWidth <= 0 || pvi->bmiHeader.biHeight == 0)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CColourConverter::CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) {
    if (CheckInputType(mtIn) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    const VIDEOINFOHEADER* pIn = VideoInfo(mtIn);
    const VIDEOINFOHEADER* pOut = VideoInfo(mtOut);
    const GUID& sub = *mtOut->Subtype();
    if (!pOut || !(IsEqualGUID(sub, MEDIASUBTYPE_RGB24) || IsEqualGUID(sub, MEDIASUBTYPE_RGB32)))
        return VFW_E_TYPE_NOT_ACCEPTED;
    if (pOut->bmiHeader.biWidth != pIn->bmiHeader.biWidth ||
        labs(pOut->bmiHeader.biHeight) != labs(pIn->bmiHeader.biHeight))
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CColourConverter::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0)
        return E_INVALIDARG;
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
    SysFilterLog(kLogName, "Connect %s %s", direction == PINDIR_INPUT ? "Input" : "XForm Out", szSub);
    if (SysFilterShouldFail(kLogName, "Connect"))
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
    long strideIn = bYuv ? cx * 2 : VideoStride(cx, cBitsIn), strideOut = VideoStride(cx, cBitsOut);
    // YUV is top-down; RGB is bottom-up unless its height is negative.
    BOOL bInTopDown = bYuv || pviIn->bmiHeader.biHeight < 0;
    BYTE *pbIn = NULL, *pbOut = NULL;
    pIn->GetPointer(&pbIn);
    pOut->GetPointer(&pbOut);
    if (pIn->GetActualDataLength() < strideIn * cy || pOut->GetSize() < strideOut * cy)
        return E_FAIL;
    for (long yOut = 0; yOut < cy; yOut++) {  // output rows bottom-up
        long yIn = bInTopDown ? cy - 1 - yOut : yOut;
        const BYTE* s = pbIn + yIn * strideIn;
        BYTE* d = pbOut + yOut * strideOut;
        for (long x = 0; x < cx; x++, d += cbOutPixel) {
            if (bYuv) {
                const BYTE* q = s + (x / 2) * 4;
                BOOL bYuy2 = IsEqualGUID(subIn, MEDIASUBTYPE_YUY2);
                int y = bYuy2 ? q[(x & 1) * 2] : q[1 + (x & 1) * 2];
                int u = bYuy2 ? q[1] : q[0];
                int v = bYuy2 ? q[3] : q[2];
                YuvToRgb(y, u, v, d);
            } else {
                const BYTE* p = s + x * (cBitsIn / 8);
                d[0] = p[0];
                d[1] = p[1];
                d[2] = p[2];
            }
            if (cbOutPixel == 4)
                d[3] = 0;
        }
    }
    pOut->SetActualDataLength(strideOut * cy);
    return S_OK;
}
