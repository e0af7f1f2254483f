// Snapshot files of the file player. The picture travels as one buffer: a
// BITMAPINFOHEADER followed by its colour table (or bit-field masks) and the
// pixels of a DIB, bottom-up when the height is positive.
#pragma once

#include <windows.h>

// Row length of a DIB in bytes (rows padded to four bytes).
DWORD DibStride(const BITMAPINFOHEADER& bih);
// Bytes of pixels a DIB needs: stride x rows (0 when absurdly large).
DWORD DibImageSize(const BITMAPINFOHEADER& bih);
// Entries of the colour table that follows the header.
DWORD DibPaletteEntries(const BITMAPINFOHEADER& bih);
// Offset of the pixels from the start of the buffer.
DWORD DibPixelOffset(const BITMAPINFOHEADER& bih);

// The buffer as a BMP file: the 14-byte file header, then the buffer as it
// is. 0 for a null buffer or a file that cannot be created or written.
int WriteBmpFile(const char* pszPath, const BYTE* pBuffer, DWORD cbBuffer);

// The buffer as a baseline JPEG of the given quality (0..100) through
// libjpeg. 0 for a quality out of range, a null buffer, an empty path, a
// picture the buffer does not hold, a file that cannot be created, or an
// error inside the library (shown in a box titled "JPEG Error"; the
// unfinished file is removed).
int WriteJpegFile(const BYTE* pBuffer, DWORD cbBuffer, int nQuality, const char* pszPath);

// Converts the DIB into top-down rows of R, G, B bytes (width x 3 each).
// Takes 1, 4, 8 (colour table), 16 (5-5-5, or 5-6-5 by bit-field masks),
// 24 and 32 bits per pixel; FALSE for other depths or a short buffer.
BOOL DibToRgbRows(const BYTE* pBuffer, DWORD cbBuffer, BYTE** ppRows);
