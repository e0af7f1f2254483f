#include "MpegDcPicture.h"

#include "BitStream.h"
#include "DcTables.h"

namespace mpegdc {

namespace {

const int c_nQuantiserScale = 8;
const DWORD c_dwBitRate400 = 7500;  // 3 Mbit/s in units of 400 bit/s

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Size category and bits of a DC difference.
void PutDcDifference(CBitWriter& w, int nDiff, const DcSizeCode* pTable) {
    int nAbs = nDiff < 0 ? -nDiff : nDiff;
    int nSize = 0;
    while (nAbs >> nSize) ++nSize;
    w.Put(pTable[nSize].wCode, pTable[nSize].byBits);
    if (nSize) w.Put(DWORD(nDiff > 0 ? nDiff : nDiff + (1 << nSize) - 1), nSize);
}

void PutSequenceHeader(CBitWriter& w, const PictureFormat& f) {
    w.StartCode(SC_SEQUENCE);
    w.Put(DWORD(f.nWidth), 12);
    w.Put(DWORD(f.nHeight), 12);
    w.Put(f.bMpeg2 ? 2 : 1, 4);  // 4:3 display (MPEG-2), square pixels (MPEG-1)
    w.Put(f.b30Fps ? 4 : 3, 4);  // 29.97 or 25 frames a second
    w.Put(c_dwBitRate400, 18);
    w.Put(1, 1);    // marker
    w.Put(112, 10);  // VBV buffer size
    w.Put(0, 3);    // not constrained, default matrices
    if (!f.bMpeg2) return;
    w.StartCode(SC_EXTENSION);
    w.Put(1, 4);     // sequence extension
    w.Put(0x48, 8);  // main profile at main level
    w.Put(1, 1);     // progressive sequence
    w.Put(1, 2);     // 4:2:0
    w.Put(0, 4);     // size extensions
    w.Put(0, 12);    // bit rate extension
    w.Put(1, 1);     // marker
    w.Put(0, 8);     // VBV buffer size extension
    w.Put(1, 1);     // low delay: no B pictures
    w.Put(0, 7);     // frame rate extension
}

void PutGopAndPicture(CBitWriter& w, const PictureFormat& f, int nFrame) {
    const int nRate = f.b30Fps ? 30 : 25;
    const int nSeconds = nFrame / nRate;
    w.StartCode(SC_GOP);
    w.Put(0, 1);                                   // no drop frame
    w.Put(DWORD(nSeconds / 3600 % 24), 5);
    w.Put(DWORD(nSeconds / 60 % 60), 6);
    w.Put(1, 1);                                   // marker
    w.Put(DWORD(nSeconds % 60), 6);
    w.Put(DWORD(nFrame % nRate), 6);
    w.Put(1, 1);  // closed GOP
    w.Put(0, 1);  // not broken
    w.StartCode(SC_PICTURE);
    w.Put(0, 10);       // temporal reference: first of its GOP
    w.Put(1, 3);        // intra picture
    w.Put(0xFFFF, 16);  // VBV delay unknown
    w.Put(0, 1);        // no extra information
    if (!f.bMpeg2) return;
    w.StartCode(SC_EXTENSION);
    w.Put(8, 4);        // picture coding extension
    w.Put(0xFFFF, 16);  // no motion vectors
    w.Put(0, 2);        // 8-bit DC
    w.Put(3, 2);        // frame picture
    w.Put(0, 1);        // top field first
    w.Put(1, 1);        // frame DCT
    w.Put(0, 4);        // no concealment vectors, linear quantiser, table zero, zigzag scan
    w.Put(0, 1);        // no repeated field
    w.Put(1, 1);        // 4:2:0 progressive chroma
    w.Put(1, 1);        // progressive frame
    w.Put(0, 1);        // no composite display information
}

}  // namespace

void RgbToYcc(int r, int g, int b, int* pY, int* pCb, int* pCr) {
    *pY = Clamp255(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    *pCb = Clamp255(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
    *pCr = Clamp255(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

void YccToRgb(int y, int cb, int cr, int* pR, int* pG, int* pB) {
    int c = 298 * (y - 16), d = cb - 128, e = cr - 128;
    *pR = Clamp255((c + 409 * e + 128) >> 8);
    *pG = Clamp255((c - 100 * d - 208 * e + 128) >> 8);
    *pB = Clamp255((c + 516 * d + 128) >> 8);
}

void RowToRgb(const BYTE* pIn, PixelLayout layout, long cx, BYTE* pOut, int cbOutPixel) {
    for (long x = 0; x < cx; x++, pOut += cbOutPixel) {
        int r, g, b;
        if (layout == LAYOUT_YUY2 || layout == LAYOUT_UYVY) {
            const BYTE* q = pIn + (x / 2) * 4;
            const bool bYuy2 = layout == LAYOUT_YUY2;
            YccToRgb(bYuy2 ? q[(x & 1) * 2] : q[1 + (x & 1) * 2], bYuy2 ? q[1] : q[0], bYuy2 ? q[3] : q[2], &r, &g, &b);
        } else {
            const BYTE* p = pIn + x * (layout == LAYOUT_RGB32 ? 4 : 3);
            b = p[0], g = p[1], r = p[2];
        }
        pOut[0] = (BYTE)b, pOut[1] = (BYTE)g, pOut[2] = (BYTE)r;
        if (cbOutPixel == 4) pOut[3] = 0;
    }
}

void EncodePicture(const PictureFormat& f, const BYTE* pRgb, int nStride, int nFrame, std::vector<BYTE>* pEs) {
    CBitWriter w(pEs);
    PutSequenceHeader(w, f);
    PutGopAndPicture(w, f, nFrame);
    const int nMbWidth = f.nWidth / 16, nMbHeight = f.nHeight / 16;
    for (int my = 0; my < nMbHeight; ++my) {
        w.StartCode(BYTE(SC_SLICE_FIRST + my));
        w.Put(c_nQuantiserScale, 5);
        w.Put(0, 1);  // no extra slice information
        int anPred[3] = {c_nDcReset, c_nDcReset, c_nDcReset};
        for (int mx = 0; mx < nMbWidth; ++mx) {
            w.Put(1, 1);  // address increment 1
            w.Put(1, 1);  // intra macroblock
            // Means of the four luminance blocks and of the macroblock's colour.
            int anY[4] = {}, nCb = 0, nCr = 0;
            for (int y = 0; y < 16; ++y) {
                // The picture is bottom-up: row 0 of the coded picture is its last row.
                const BYTE* pRow = pRgb + size_t(f.nHeight - 1 - (my * 16 + y)) * size_t(nStride) + size_t(mx) * 48;
                for (int x = 0; x < 16; ++x) {
                    int Y, Cb, Cr;
                    RgbToYcc(pRow[3 * x + 2], pRow[3 * x + 1], pRow[3 * x], &Y, &Cb, &Cr);
                    anY[(y / 8) * 2 + x / 8] += Y;
                    nCb += Cb;
                    nCr += Cr;
                }
            }
            for (int i = 0; i < 4; ++i) {
                int nDc = (anY[i] + 32) / 64;
                PutDcDifference(w, nDc - anPred[0], c_dcLuma);
                anPred[0] = nDc;
                w.Put(c_dwEndOfBlock, c_nEndOfBlockBits);
            }
            const int anChroma[2] = {(nCb + 128) / 256, (nCr + 128) / 256};
            for (int i = 0; i < 2; ++i) {
                PutDcDifference(w, anChroma[i] - anPred[1 + i], c_dcChroma);
                anPred[1 + i] = anChroma[i];
                w.Put(c_dwEndOfBlock, c_nEndOfBlockBits);
            }
        }
    }
    w.Align();
}

}  // namespace mpegdc
