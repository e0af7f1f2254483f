/*
 * Produces a picture for each MPEG-1 video sample without reading the compressed data: a grey
 * frame showing a frame number and the sample's start time. The input type supplies the picture
 * size and frame duration, from which the output types are offered and checked. The buffers are
 * sized from the agreed output type, and Transform draws into them in that format. StartStreaming
 * resets the counter that numbers samples without a time.
 */
#include "Mpeg1VideoDecoder.h"
#include "VideoFrames.h"

#include <cstdio>
#include <new>

#include "SysFilterLog.h"

static const char kMpeg1VideoDecoderLog[] = "Mpeg1VideoDecoder";

namespace {

// The picture header of the input: MPEG1VIDEOINFO and VIDEOINFOHEADER both start with one.
const VIDEOINFOHEADER* InputInfo(const CMediaType* pmt) {
    if ((!IsEqualGUID(*pmt->FormatType(), FORMAT_MPEGVideo) && !IsEqualGUID(*pmt->FormatType(), FORMAT_VideoInfo)) ||
        pmt->FormatLength() < sizeof(VIDEOINFOHEADER) || !pmt->Format())
        return NULL;
    const VIDEOINFOHEADER* pvi = (const VIDEOINFOHEADER*)pmt->Format();
    // The height may be negative, so its absolute value is limited. At both limits a 32-bit
    // picture takes 4096 * 4096 * 4 = 67108864 bytes, which still fits in a long.
    if (pvi->bmiHeader.biWidth <= 0 || pvi->bmiHeader.biWidth > 4096 || pvi->bmiHeader.biHeight == 0 ||
        labs(pvi->bmiHeader.biHeight) > 4096)
        return NULL;
    return pvi;
}

// 3 x 5 digits, '.', ' ' and 'F'/'T' markers; each row three bits, top row first.
const BYTE* Glyph(char c) {
    static const BYTE digits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                       {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                       {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
    static const BYTE dot[5] = {0, 0, 0, 0, 2}, blank[5] = {0, 0, 0, 0, 0};
    static const BYTE letterF[5] = {7, 4, 6, 4, 4}, letterT[5] = {7, 2, 2, 2, 2};
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    if (c == '.')
        return dot;
    if (c == 'F')
        return letterF;
    if (c == 'T')
        return letterT;
    // Other characters, the space among them, leave a gap.
    return blank;
}

}  // namespace

CUnknown* WINAPI CMpeg1VideoDecoder::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CMpeg1VideoDecoder* p = new (std::nothrow) CMpeg1VideoDecoder(pUnk, phr);
    if (!p && phr)
        *phr = E_OUTOFMEMORY;
    return p;
}

CMpeg1VideoDecoder::CMpeg1VideoDecoder(LPUNKNOWN pUnk, HRESULT*)
    : CTransformFilter(TEXT("MPEG Video Decoder"), pUnk, CLSID_CMpegVideoCodec), m_iFrame(0) {
    SysFilterLog(kMpeg1VideoDecoderLog, "Create");
}

// An accepted type is sure to have a usable picture header, so GetMediaType and Transform use
// InputInfo's result for the connected input without testing it for NULL.
HRESULT CMpeg1VideoDecoder::CheckInputType(const CMediaType* mtIn) {
    if (!IsEqualGUID(*mtIn->Type(), MEDIATYPE_Video) ||
        (!IsEqualGUID(*mtIn->Subtype(), MEDIASUBTYPE_MPEG1Packet) &&
         !IsEqualGUID(*mtIn->Subtype(), MEDIASUBTYPE_MPEG1Payload)) ||
        !InputInfo(mtIn))
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CMpeg1VideoDecoder::CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) {
    if (CheckInputType(mtIn) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    const VIDEOINFOHEADER* pIn = InputInfo(mtIn);
    const VIDEOINFOHEADER* pOut = VideoInfoOf(mtOut);
    if (!pOut || !IsEqualGUID(*mtOut->Type(), MEDIATYPE_Video))
        return VFW_E_TYPE_NOT_ACCEPTED;
    BOOL bKnown = IsDecodedVideoSubtype(*mtOut->Subtype());
    // The output may be wider than the picture, as for a surface with padded rows, but not
    // narrower: for a 352-pixel input 384 passes and 320 does not. The height must match, with
    // either sign.
    if (!bKnown || pOut->bmiHeader.biWidth < pIn->bmiHeader.biWidth ||
        labs(pOut->bmiHeader.biHeight) != labs(pIn->bmiHeader.biHeight))
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CMpeg1VideoDecoder::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0)
        return E_INVALIDARG;
    if (!m_pInput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    if (iPosition >= kDecodedVideoTypes)
        return VFW_S_NO_MORE_ITEMS;
    const VIDEOINFOHEADER* pIn = InputInfo(&m_pInput->CurrentMediaType());
    long cx = pIn->bmiHeader.biWidth, cy = labs(pIn->bmiHeader.biHeight);
    return MakeDecodedVideoType(iPosition, cx, cy, pIn->AvgTimePerFrame, pmt);
}

HRESULT CMpeg1VideoDecoder::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) {
    const VIDEOINFOHEADER* pOut = VideoInfoOf(&m_pOutput->CurrentMediaType());
    if (!pOut)
        return E_UNEXPECTED;
    // Transform computes the same product and fails any sample whose buffer is smaller.
    long cbImage = VideoStride(pOut->bmiHeader.biWidth, pOut->bmiHeader.biBitCount) * labs(pOut->bmiHeader.biHeight);
    return SetFrameBuffers(pAlloc, pProp, cbImage);
}

HRESULT CMpeg1VideoDecoder::StartStreaming() {
    m_iFrame = 0;
    return S_OK;
}

HRESULT CMpeg1VideoDecoder::Transform(IMediaSample* pIn, IMediaSample* pOut) {
    const VIDEOINFOHEADER* pvi = VideoInfoOf(&m_pOutput->CurrentMediaType());
    long cx = pvi->bmiHeader.biWidth, cy = labs(pvi->bmiHeader.biHeight);
    BOOL bYuy2 = IsEqualGUID(m_pOutput->CurrentMediaType().subtype, MEDIASUBTYPE_YUY2);
    int cBits = pvi->bmiHeader.biBitCount;
    long stride = VideoStride(cx, cBits);
    BYTE* pb = NULL;
    pOut->GetPointer(&pb);
    if (pOut->GetSize() < stride * cy)
        return E_FAIL;

    // Frame number from the sample's start time when it has one.
    REFERENCE_TIME tStart = 0, tStop = 0;
    LONGLONG iFrame = m_iFrame;
    LONGLONG tPerFrame = InputInfo(&m_pInput->CurrentMediaType())->AvgTimePerFrame;
    BOOL bTimed = SUCCEEDED(pIn->GetTime(&tStart, &tStop));
    // Adding half a duration rounds to the nearest frame, so slightly early times do not fall back
    // by one. At 400000 units per frame a start of 790000 gives 990000 / 400000 = 2, where plain
    // division would give 1.
    if (bTimed && tPerFrame > 0)
        iFrame = (tStart + tPerFrame / 2) / tPerFrame;
    char szText[40];
    // Times count 100 ns units, so 12345678 prints as T1.234: 1 whole second, then 1234 ms modulo
    // 1000.
    snprintf(szText, sizeof(szText), "F%lld T%lld.%03lld", (long long)iFrame,
             (long long)(bTimed ? tStart / 10000000 : 0), (long long)(bTimed ? tStart / 10000 % 1000 : 0));

    // Grey ground, white glyphs; scale so the text fills about half the width.
    int nChars = (int)strlen(szText);
    // Each character takes four columns, three for the glyph and one as a gap. Nine characters on
    // a 352-pixel row give 176 / 36 = 4 pixels per column.
    long scale = cx / 2 / (nChars * 4);
    if (scale < 1)
        scale = 1;
    // Centres the five glyph rows: with a height of 240 and scale 4, y0 is 120 - 10 = 110 and the
    // text covers rows 110 to 129.
    long x0 = scale * 2, y0 = cy / 2 - scale * 5 / 2;  // rows counted from the top
    for (long y = 0; y < cy; y++) {
        BYTE* d = pb + (cy - 1 - y) * stride;  // bottom-up
        // The rows above the text need an explicit -1, because integer division rounds towards
        // zero and would count the last few of them as glyph row 0.
        long gy = y0 <= y ? (y - y0) / scale : -1;
        for (long x = 0; x < cx; x++) {
            BOOL bInk = FALSE;
            if (gy >= 0 && gy < 5 && x >= x0) {
                // With x0 = 8 and scale 4, x = 25 gives column 17 / 4 = 4, which is character 1,
                // column 0. Column 3 is the gap, and the leftmost column sits in the highest of
                // the three bits.
                long gx = (x - x0) / scale;
                int ci = (int)(gx / 4), col = (int)(gx % 4);
                if (ci < nChars && col < 3)
                    bInk = (Glyph(szText[ci])[gy] >> (2 - col)) & 1;
            }
            BYTE v = bInk ? 235 : 96;
            if (bYuy2) {
                // YUY2 has brightness in the even bytes and colour in the odd ones, where 128
                // means no colour.
                d[x * 2] = v;
                d[x * 2 + 1] = 128;
            } else {
                BYTE* p = d + x * (cBits / 8);
                p[0] = p[1] = p[2] = v;
                if (cBits == 32)
                    p[3] = 0;
            }
        }
    }
    pOut->SetActualDataLength(stride * cy);
    pOut->SetSyncPoint(TRUE);
    // Counts timed samples too, so an untimed one is numbered by the pictures made so far in this
    // run.
    m_iFrame++;
    return S_OK;
}
