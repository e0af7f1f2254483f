// Uncompressed video helpers the stand-in transforms share: row stride,
// VIDEOINFOHEADER access, the decoders' output types and allocator sizing.
#pragma once

#include "Streams.h"

// Bytes per row of a DIB, rounded up to 4.
long VideoStride(long cx, int cBits);

// The VIDEOINFOHEADER of a FORMAT_VideoInfo type, or NULL.
const VIDEOINFOHEADER* VideoInfoOf(const CMediaType* pmt);

// The decoders' outputs, in order of preference: RGB24, RGB32, YUY2.
enum { kDecodedVideoTypes = 3 };
BOOL IsDecodedVideoSubtype(const GUID& subtype);
// Output type iPosition (0 .. kDecodedVideoTypes-1) of a cx by cy picture.
HRESULT MakeDecodedVideoType(int iPosition, long cx, long cy, REFERENCE_TIME tPerFrame, CMediaType* pmt);

// Fills in an uncompressed VIDEOINFO type from a header whose bmiHeader is set.
HRESULT SetUncompressedVideoType(VIDEOINFOHEADER* pvi, const GUID* pSubtype, CMediaType* pmt);

// At least two buffers of cbImage bytes; fails when the allocator gives less.
HRESULT SetFrameBuffers(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp, long cbImage);
