// Intra pictures whose 8 x 8 blocks carry their DC coefficient only: each
// block is its mean colour. Enough for a live test picture that real MPEG
// decoders (ffmpeg) show, and that the stand-in decoders of this tree decode
// back without a full MPEG decoder. MPEG-1 and MPEG-2 (main profile at main
// level) video, 4:2:0, sizes in whole macroblocks.
#pragma once

#include <windows.h>

#include <vector>

namespace mpegdc {

struct PictureFormat {
    int nWidth = 720;   // multiple of 16
    int nHeight = 576;  // multiple of 16
    bool bMpeg2 = true;
    bool b30Fps = false;  // 29.97 frames a second, else 25
};

// Appends one access unit to the elementary stream: sequence header (with
// its extension for MPEG-2), a closed GOP of one picture, the picture header
// (with its coding extension) and one slice per macroblock row. pRgb is a
// bottom-up 24-bit picture of the format's size with rows of nStride bytes.
void EncodePicture(const PictureFormat& format, const BYTE* pRgb, int nStride, int nFrame, std::vector<BYTE>* pEs);

// BT.601 studio-range conversions shared with the decoder.
void RgbToYcc(int r, int g, int b, int* pY, int* pCb, int* pCr);
void YccToRgb(int y, int cb, int cr, int* pR, int* pG, int* pB);

// Layouts of the uncompressed pictures the stand-ins convert.
enum PixelLayout { LAYOUT_YUY2, LAYOUT_UYVY, LAYOUT_RGB24, LAYOUT_RGB32 };
// One row of cx pixels as RGB of cbOutPixel (3 or 4, the fourth byte 0)
// bytes a pixel, in the B, G, R order of bitmaps.
void RowToRgb(const BYTE* pIn, PixelLayout layout, long cx, BYTE* pOut, int cbOutPixel);

}  // namespace mpegdc
