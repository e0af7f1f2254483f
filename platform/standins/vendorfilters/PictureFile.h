// Snapshot files: a picture as 24-bit RGB rows, top row first, written as a
// bottom-up 24-bit BMP or as a baseline JPEG through libjpeg.
#pragma once

#include <windows.h>

#include <vector>

struct RgbPicture {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<BYTE> rgb;  // nWidth * 3 bytes per row (R, G, B), top row first
};

// Converts one video frame to RGB. Handles uncompressed RGB24/RGB32
// (bottom-up when the height is positive) and packed YUY2/UYVY.
BOOL FrameToRgb(const BITMAPINFOHEADER* pbih, const BYTE* pb, long cb, RgbPicture* pPicture);

HRESULT WriteBmpFile(LPCWSTR pszPath, const RgbPicture& picture);
HRESULT WriteJpegFile(LPCWSTR pszPath, const RgbPicture& picture, int nQuality);
