/*
 * Stores a DIB held in one memory buffer as a BMP or JPEG file. The BMP path writes a file header
 * and then the buffer unchanged; the JPEG path first turns the whole picture into top-down RGB
 * rows and feeds those to libjpeg. Both rely on the same size helpers, which work from the header
 * alone, so the RGB conversion checks their results against the buffer length before it reads
 * pixels. A fatal libjpeg error comes back through longjmp to the cleanup in the JPEG writer.
 */
#include "PlayerSnapshot.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
}

DWORD DibStride(const BITMAPINFOHEADER& bih) {
    unsigned long long bits = (unsigned long long)(bih.biWidth < 0 ? -(long long)bih.biWidth : bih.biWidth) *
                              bih.biBitCount;
    // Rounds up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4, so
    // 16 bytes.
    unsigned long long stride = ((bits + 31) / 32) * 4;
    return stride > 0x7FFFFFFF ? 0 : (DWORD)stride;
}

DWORD DibImageSize(const BITMAPINFOHEADER& bih) {
    unsigned long long rows = bih.biHeight < 0 ? -(long long)bih.biHeight : bih.biHeight;
    // A stride of 0, the mark for an oversized row, makes the size 0 too, so callers need only one
    // test.
    unsigned long long size = rows * DibStride(bih);
    return size > 0x7FFFFFFF ? 0 : (DWORD)size;
}

DWORD DibPaletteEntries(const BITMAPINFOHEADER& bih) {
    if (bih.biBitCount > 8)
        return 0;
    DWORD nMax = 1u << bih.biBitCount;
    // A count of 0 or one above the maximum means the full table: at 8 bits, 0 gives 256 and 16
    // gives 16.
    return bih.biClrUsed && bih.biClrUsed < nMax ? bih.biClrUsed : nMax;
}

DWORD DibPixelOffset(const BITMAPINFOHEADER& bih) {
    DWORD off = bih.biSize + DibPaletteEntries(bih) * 4;
    // Only the plain 40-byte header has its masks after it, so 16-bit pixels start at 40 + 12 =
    // 52; larger headers hold the masks inside.
    if (bih.biCompression == BI_BITFIELDS && bih.biSize == sizeof(BITMAPINFOHEADER))
        off += 3 * sizeof(DWORD);
    return off;
}

int WriteBmpFile(const char* pszPath, const BYTE* pBuffer, DWORD cbBuffer) {
    if (!pBuffer || !pszPath || cbBuffer < sizeof(BITMAPINFOHEADER))
        return 0;
    const BITMAPINFOHEADER* pbih = (const BITMAPINFOHEADER*)pBuffer;
    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;  // "BM"
    bfh.bfSize = cbBuffer + sizeof(BITMAPFILEHEADER);
    bfh.bfOffBits = DibPixelOffset(*pbih) + sizeof(BITMAPFILEHEADER);
    FILE* f = fopen(pszPath, "wb");
    if (!f)
        return 0;
    bool bOk = fwrite(&bfh, sizeof(bfh), 1, f) == 1 && fwrite(pBuffer, 1, cbBuffer, f) == cbBuffer;
    // fclose comes first in the expression so that it runs even after a failed write; it also
    // flushes, so it can fail itself.
    bOk = fclose(f) == 0 && bOk;
    if (!bOk)
        remove(pszPath);
    return bOk ? 1 : 0;
}

static void PutRgb(BYTE* pOut, BYTE r, BYTE g, BYTE b) {
    pOut[0] = r;
    pOut[1] = g;
    pOut[2] = b;
}

BOOL DibToRgbRows(const BYTE* pBuffer, DWORD cbBuffer, BYTE** ppRows) {
    if (!pBuffer || !ppRows || cbBuffer < sizeof(BITMAPINFOHEADER))
        return FALSE;
    const BITMAPINFOHEADER& bih = *(const BITMAPINFOHEADER*)pBuffer;
    if (bih.biSize < sizeof(BITMAPINFOHEADER) || bih.biWidth <= 0 || bih.biHeight == 0)
        return FALSE;
    WORD nBits = bih.biBitCount;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
        return FALSE;
    if (bih.biCompression != BI_RGB && !(bih.biCompression == BI_BITFIELDS && (nBits == 16 || nBits == 32)))
        return FALSE;
    DWORD off = DibPixelOffset(bih), size = DibImageSize(bih);
    // Subtracting after the off test keeps the comparison from wrapping, as off + size could.
    if (size == 0 || off > cbBuffer || size > cbBuffer - off)
        return FALSE;
    const RGBQUAD* pPalette = (const RGBQUAD*)(pBuffer + bih.biSize);
    DWORD nPalette = DibPaletteEntries(bih);
    BOOL b565 = FALSE;
    if (nBits == 16 && bih.biCompression == BI_BITFIELDS) {
        const DWORD* pMasks = (const DWORD*)(pBuffer + bih.biSize);
        // The green mask alone decides: 0x07E0 has six bits, and any other value is read as 5-5-5.
        b565 = pMasks[1] == 0x07E0;
    }
    const BYTE* pPixels = pBuffer + off;
    DWORD stride = DibStride(bih);
    int nHeight = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
    BOOL bBottomUp = bih.biHeight > 0;
    for (int y = 0; y < nHeight; y++) {
        // In a bottom-up picture of 480 rows, output row 0 reads stored row 479.
        const BYTE* src = pPixels + (size_t)stride * (bBottomUp ? nHeight - 1 - y : y);
        BYTE* dst = ppRows[y];
        for (int x = 0; x < bih.biWidth; x++, dst += 3) {
            switch (nBits) {
            case 24:
                PutRgb(dst, src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            case 32:
                PutRgb(dst, src[x * 4 + 2], src[x * 4 + 1], src[x * 4]);
                break;
            case 16: {
                WORD w = (WORD)(src[x * 2] | (src[x * 2 + 1] << 8));
                // Scales each field to the full byte range: a 5-bit 31 becomes 255, and 16 becomes
                // 131.
                if (b565)
                    PutRgb(dst, (BYTE)(((w >> 11) & 31) * 255 / 31), (BYTE)(((w >> 5) & 63) * 255 / 63),
                           (BYTE)((w & 31) * 255 / 31));
                else
                    PutRgb(dst, (BYTE)(((w >> 10) & 31) * 255 / 31), (BYTE)(((w >> 5) & 31) * 255 / 31),
                           (BYTE)((w & 31) * 255 / 31));
                break;
            }
            default: {  // 1, 4 or 8 bits through the colour table
                int nPerByte = 8 / nBits;
                BYTE byte = src[x / nPerByte];
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                int shift = 8 - nBits * (x % nPerByte + 1);
                DWORD index = (byte >> shift) & ((1u << nBits) - 1);
                // Rows converted before this point stay filled, so the output is usable only after
                // TRUE.
                if (index >= nPalette)
                    return FALSE;
                PutRgb(dst, pPalette[index].rgbRed, pPalette[index].rgbGreen, pPalette[index].rgbBlue);
                break;
            }
            }
        }
    }
    return TRUE;
}

namespace {

struct JpegErrorManager {
    // Must stay the first member: OnJpegFatalError casts the library's pointer to mgr back to the
    // whole struct.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg requires that error_exit does not return, hence the jump to the setjmp in WriteJpegFile.
void OnJpegFatalError(j_common_ptr cinfo) {
    char szMessage[JMSG_LENGTH_MAX] = {0};
    (*cinfo->err->format_message)(cinfo, szMessage);
    MessageBoxA(NULL, szMessage, "JPEG Error", MB_OK | MB_ICONERROR);
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr) {}

}  // namespace

int WriteJpegFile(const BYTE* pBuffer, DWORD cbBuffer, int nQuality, const char* pszPath) {
    if (nQuality < 0 || nQuality > 100 || !pBuffer || !pszPath || !*pszPath || cbBuffer < sizeof(BITMAPINFOHEADER))
        return 0;
    const BITMAPINFOHEADER* pbih = (const BITMAPINFOHEADER*)pBuffer;
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    // Fills in the default handlers, so the two replacements must follow it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegFatalError;
    err.mgr.output_message = OnJpegMessage;
    jpeg_create_compress(&cinfo);
    FILE* volatile f = fopen(pszPath, "wb");
    if (!f) {
        jpeg_destroy_compress(&cinfo);
        return 0;
    }
    // Returns 0 when armed and 1 when the error handler jumps here.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        fclose(f);
        remove(pszPath);
        return 0;
    }
    jpeg_stdio_dest(&cinfo, f);
    // A width of 0 or less becomes 0, which jpeg_start_compress rejects through the error handler.
    cinfo.image_width = (JDIMENSION)(pbih->biWidth > 0 ? pbih->biWidth : 0);
    cinfo.image_height = (JDIMENSION)(pbih->biHeight < 0 ? -pbih->biHeight : pbih->biHeight);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, and resets the quality, so jpeg_set_quality comes after
    // it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, nQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // The rows belong to the library's image pool and go with the finish, abort or destroy call,
    // so nothing frees them here.
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)((j_common_ptr)&cinfo, JPOOL_IMAGE, cinfo.image_width * 3,
                                                 cinfo.image_height);
    BOOL bConverted = DibToRgbRows(pBuffer, cbBuffer, rows);
    if (bConverted) {
        // One call may take fewer rows than offered; next_scanline tells where to go on.
        while (cinfo.next_scanline < cinfo.image_height)
            jpeg_write_scanlines(&cinfo, rows + cinfo.next_scanline, cinfo.image_height - cinfo.next_scanline);
        jpeg_finish_compress(&cinfo);
    } else {
        // Finishing with rows still unwritten would be a fatal library error, so a failed
        // conversion aborts instead.
        jpeg_abort_compress(&cinfo);
    }
    jpeg_destroy_compress(&cinfo);
    bool bClosed = fclose(f) == 0;
    if (!bConverted || !bClosed) {
        remove(pszPath);
        return 0;
    }
    return 1;
}
