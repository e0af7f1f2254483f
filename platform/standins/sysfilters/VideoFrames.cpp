/*
 * Describes uncompressed video frames for filters that produce or accept them.
 * MakeDecodedVideoType fills a header for one of the offered formats and passes it to
 * SetUncompressedVideoType, which completes the derived fields and the media type. VideoStride
 * supplies the row size behind the image size, and SetFrameBuffers asks an allocator for buffers
 * that can hold such an image.
 */
#include "VideoFrames.h"

#include <stdlib.h>

namespace {
// Runs parallel to kDecodedBits, and position 2 must stay YUY2 because MakeDecodedVideoType tests
// for that number.
const GUID* const kDecodedSubtypes[kDecodedVideoTypes] = {&MEDIASUBTYPE_RGB24, &MEDIASUBTYPE_RGB32,
                                                          &MEDIASUBTYPE_YUY2};
const WORD kDecodedBits[kDecodedVideoTypes] = {24, 32, 16};
}  // namespace

// Rows are padded to a multiple of four bytes: 6 pixels at 24 bits take 18 bytes and become 20.
long VideoStride(long cx, int cBits) { return ((cx * cBits / 8) + 3) & ~3L; }

// The result points into the type's own format block, so it is valid only while that block is. Any
// other format, or a block too short, gives NULL.
const VIDEOINFOHEADER* VideoInfoOf(const CMediaType* pmt) {
    if (!IsEqualGUID(*pmt->FormatType(), FORMAT_VideoInfo) || pmt->FormatLength() < sizeof(VIDEOINFOHEADER) ||
        !pmt->Format())
        return NULL;
    return (const VIDEOINFOHEADER*)pmt->Format();
}

BOOL IsDecodedVideoSubtype(const GUID& subtype) {
    for (const GUID* pSub : kDecodedSubtypes)
        if (IsEqualGUID(subtype, *pSub)) return TRUE;
    return FALSE;
}

HRESULT MakeDecodedVideoType(int iPosition, long cx, long cy, REFERENCE_TIME tPerFrame, CMediaType* pmt) {
    if (iPosition < 0 || iPosition >= kDecodedVideoTypes) return E_INVALIDARG;
    WORD cBits = kDecodedBits[iPosition];
    VIDEOINFOHEADER vi = {};
    vi.AvgTimePerFrame = tPerFrame;
    vi.bmiHeader.biWidth = cx;
    vi.bmiHeader.biHeight = cy;
    vi.bmiHeader.biBitCount = cBits;
    vi.bmiHeader.biCompression = iPosition == 2 ? MAKEFOURCC('Y', 'U', 'Y', '2') : BI_RGB;
    return SetUncompressedVideoType(&vi, kDecodedSubtypes[iPosition], pmt);
}

// The caller sets width, height and bit count first; the size fields are filled in the caller's
// own structure.
HRESULT SetUncompressedVideoType(VIDEOINFOHEADER* pvi, const GUID* pSubtype, CMediaType* pmt) {
    BITMAPINFOHEADER& bmi = pvi->bmiHeader;
    bmi.biSize = sizeof(BITMAPINFOHEADER);
    bmi.biPlanes = 1;
    // Height may be negative for top-down images, hence labs. 720 by 576 at 24 bits gives 2160 *
    // 576 = 1,244,160 bytes.
    bmi.biSizeImage = (DWORD)(VideoStride(bmi.biWidth, bmi.biBitCount) * labs(bmi.biHeight));
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Video);
    pmt->SetSubtype(pSubtype);
    pmt->SetFormatType(&FORMAT_VideoInfo);
    pmt->SetTemporalCompression(FALSE);
    pmt->SetSampleSize(bmi.biSizeImage);
    return pmt->SetFormat((BYTE*)pvi, sizeof(*pvi)) ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetFrameBuffers(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp, long cbImage) {
    ALLOCATOR_PROPERTIES want = *pProp, got;
    // The proposal is only ever raised, so larger wishes from the other side survive.
    if (want.cBuffers < 2) want.cBuffers = 2;
    if (want.cbBuffer < cbImage) want.cbBuffer = cbImage;
    if (want.cbAlign < 1) want.cbAlign = 1;
    HRESULT hr = pAlloc->SetProperties(&want, &got);
    if (FAILED(hr)) return hr;
    // An allocator may succeed yet grant less than was asked, so the actual buffer size is
    // checked.
    return got.cbBuffer >= cbImage ? S_OK : E_FAIL;
}
