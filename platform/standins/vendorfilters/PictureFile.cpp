/*
 * Turns a captured video frame into top-down RGB rows and writes such a picture as a BMP or JPEG
 * file. FrameToRgb removes the differences in row order, padding and pixel layout, so both writers
 * work from one tightly packed form. The BMP is built whole in memory, while the JPEG goes through
 * libjpeg row by row.
 */
#include "PictureFile.h"

#include <setjmp.h>
#include <stdio.h>

#include <dshow.h>

extern "C" {
#include <jpeglib.h>
}

static BYTE Clamp(int v) { return (BYTE)(v < 0 ? 0 : v > 255 ? 255 : v); }

// Integer conversion from limited-range YUV with factors scaled by 256; adding 128 rounds before
// the shift. Black (16, 128, 128) gives 0 and white (235, 128, 128) gives 65390 >> 8 = 255. Clamp
// catches colours outside the RGB range.
static void YuvToRgb(int y, int u, int v, BYTE* p) {
    int c = y - 16, d = u - 128, e = v - 128;
    p[0] = Clamp((298 * c + 409 * e + 128) >> 8);
    p[1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
    p[2] = Clamp((298 * c + 516 * d + 128) >> 8);
}

BOOL FrameToRgb(const BITMAPINFOHEADER* pbih, const BYTE* pb, long cb, RgbPicture* pPicture) {
    int w = pbih->biWidth;
    int h = pbih->biHeight < 0 ? -pbih->biHeight : pbih->biHeight;
    // The limit of 8192 also keeps stride * h within a 32-bit long: at most 8192 * 4 * 8192 =
    // 268435456.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return FALSE;
    pPicture->nWidth = w;
    pPicture->nHeight = h;
    // From here on a FALSE result leaves the picture sized but black.
    pPicture->rgb.assign((size_t)w * h * 3, 0);
    DWORD fcc = pbih->biCompression;
    if ((fcc == BI_RGB || fcc == BI_BITFIELDS) && (pbih->biBitCount == 24 || pbih->biBitCount == 32)) {
        int bpp = pbih->biBitCount / 8;
        // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and occupy 16.
        long stride = ((long)w * bpp + 3) & ~3L;
        if (stride * h > cb)
            return FALSE;
        BOOL bBottomUp = pbih->biHeight > 0;
        for (int y = 0; y < h; y++) {
            const BYTE* src = pb + stride * (bBottomUp ? h - 1 - y : y);
            BYTE* dst = &pPicture->rgb[(size_t)y * w * 3];
            for (int x = 0; x < w; x++, src += bpp, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        }
        return TRUE;
    }
    BOOL bYuy2 = fcc == MAKEFOURCC('Y', 'U', 'Y', '2');
    BOOL bUyvy = fcc == MAKEFOURCC('U', 'Y', 'V', 'Y');
    if (!bYuy2 && !bUyvy)
        return FALSE;
    // Two pixels share 4 bytes, so an odd width is rounded up: 5 pixels take 12 bytes.
    long stride = (long)((w + 1) & ~1) * 2;
    if (stride * h > cb)
        return FALSE;
    for (int y = 0; y < h; y++) {
        const BYTE* src = pb + stride * y;
        BYTE* dst = &pPicture->rgb[(size_t)y * w * 3];
        for (int x = 0; x < w; x += 2, src += 4) {
            int y0 = bYuy2 ? src[0] : src[1], u = bYuy2 ? src[1] : src[0];
            int y1 = bYuy2 ? src[2] : src[3], v = bYuy2 ? src[3] : src[2];
            YuvToRgb(y0, u, v, dst + x * 3);
            // With an odd width the last pair has no second pixel in the picture, and writing it
            // would run past the row.
            if (x + 1 < w)
                YuvToRgb(y1, u, v, dst + (x + 1) * 3);
        }
    }
    return TRUE;
}

HRESULT WriteBmpFile(LPCWSTR pszPath, const RgbPicture& picture) {
    int w = picture.nWidth, h = picture.nHeight;
    DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
    BITMAPFILEHEADER bfh = {};
    BITMAPINFOHEADER bih = {};
    bfh.bfType = 0x4D42;  // "BM"
    bfh.bfOffBits = sizeof(bfh) + sizeof(bih);
    bfh.bfSize = bfh.bfOffBits + stride * (DWORD)h;
    bih.biSize = sizeof(bih);
    bih.biWidth = w;
    bih.biHeight = h;  // bottom-up
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    bih.biSizeImage = stride * (DWORD)h;
    // Zero filling also sets the padding at the end of each row.
    std::vector<BYTE> file(bfh.bfSize, 0);
    memcpy(&file[0], &bfh, sizeof(bfh));
    memcpy(&file[sizeof(bfh)], &bih, sizeof(bih));
    for (int y = 0; y < h; y++) {
        // The last picture row goes first in the file, and the loop swaps R and B into BMP order.
        const BYTE* src = &picture.rgb[(size_t)(h - 1 - y) * w * 3];
        BYTE* dst = &file[bfh.bfOffBits + stride * (DWORD)y];
        for (int x = 0; x < w; x++) {
            dst[x * 3 + 0] = src[x * 3 + 2];
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3 + 0];
        }
    }
    HANDLE hFile = CreateFileW(pszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    DWORD cbDone = 0;
    BOOL bOk = WriteFile(hFile, file.data(), (DWORD)file.size(), &cbDone, NULL) && cbDone == file.size();
    CloseHandle(hFile);
    return bOk ? S_OK : E_FAIL;
}

// mgr must stay the first member: libjpeg hands back a pointer to it, which OnJpegError casts to
// the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg expects error_exit not to return, and its default ends the process; the jump returns to
// WriteJpegFile instead.
static void OnJpegError(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
static void OnJpegMessage(j_common_ptr) {}

HRESULT WriteJpegFile(LPCWSTR pszPath, const RgbPicture& picture, int nQuality) {
    FILE* f = _wfopen(pszPath, L"wb");
    if (!f)
        return E_ACCESSDENIED;
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.output_message = OnJpegMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        fclose(f);
        return E_FAIL;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = (JDIMENSION)picture.nWidth;
    cinfo.image_height = (JDIMENSION)picture.nHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set before; the quality comes after, or the
    // defaults would replace it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, nQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = (JSAMPROW)&picture.rgb[(size_t)cinfo.next_scanline * picture.nWidth * 3];
        // Advances next_scanline, which ends the loop.
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    fclose(f);
    return S_OK;
}
