/*
 * Bytes gather in m_pending until the next start code closes a unit; OnUnit then runs that unit as
 * one step of a small state machine. A sequence header sets the size, a picture header clears the
 * working arrays, and slices fill them row by row with block means. One refusal clears
 * m_bPictureOk, and the rest of that picture is passed over. EndPicture swaps a full picture into
 * the m_last arrays, which Draw and PixelAt read, so a broken picture leaves the one before it in
 * view.
 */
#include "MpegDcDecoder.h"

#include <stdint.h>

#include "BitStream.h"
#include "DcTables.h"
#include "MpegDcPicture.h"

namespace mpegdc {

namespace {

// Size of a DC difference read with the table; -1 when no code matches.
int ReadDcSize(CBitReader& r, const DcSizeCode* pTable) {
    // No code of a table begins a longer one, so trying short lengths first finds the right size.
    // For luminance, 10 matches nothing at two bits, then 101 gives size 3.
    for (int nBits = 2; nBits <= 10; ++nBits) {
        DWORD v = 0;
        if (!r.Peek(nBits, &v)) return -1;
        for (int s = 0; s < 12; ++s)
            if (pTable[s].byBits == nBits && pTable[s].wCode == v) {
                r.Get(nBits, &v);
                return s;
            }
    }
    return -1;
}

// One block: its DC from the predictor, then the end of the block at once
// (anything else means AC coefficients, which these pictures do not have).
bool ReadBlock(CBitReader& r, const DcSizeCode* pTable, int* pnPred) {
    int nSize = ReadDcSize(r, pTable);
    if (nSize < 0) return false;
    int nDiff = 0;
    if (nSize) {
        DWORD v = 0;
        if (!r.Get(nSize, &v)) return false;
        // A leading 1 bit means a positive difference, a leading 0 a negative one. With nSize 3,
        // 101 gives 5 and 010 gives 2 - 8 + 1 = -5.
        nDiff = v >= (1u << (nSize - 1)) ? int(v) : int(v) - (1 << nSize) + 1;
    }
    int nDc = *pnPred + nDiff;
    // Keeps the predictor within a byte, so the BYTE casts in DecodeSlice lose nothing.
    if (nDc < 0 || nDc > 255) return false;
    *pnPred = nDc;
    DWORD eob = 0;
    return r.Get(c_nEndOfBlockBits, &eob) && eob == c_dwEndOfBlock;
}

}  // namespace

void CDcPictureDecoder::Reset() { *this = CDcPictureDecoder(); }

int CDcPictureDecoder::Feed(const BYTE* p, size_t cb) {
    const int nBefore = m_nCompleted;
    m_pending.insert(m_pending.end(), p, p + cb);
    size_t nStart = SIZE_MAX;  // the unit in progress starts here
    for (size_t i = 0; i + 3 < m_pending.size(); ++i) {
        if (m_pending[i] != 0 || m_pending[i + 1] != 0 || m_pending[i + 2] != 1) continue;
        // A unit is handed on only once the next start code bounds it; + 3 is its code byte, + 4
        // its payload.
        if (nStart != SIZE_MAX) OnUnit(m_pending[nStart + 3], m_pending.data() + nStart + 4, i - nStart - 4);
        nStart = i;
        i += 3;
    }
    if (nStart == SIZE_MAX) {
        // No start code yet: keep only the bytes that may begin one.
        if (m_pending.size() > 3) m_pending.erase(m_pending.begin(), m_pending.end() - 3);
    } else {
        // The open unit stays together with its start code, so the next call finds it again and
        // scans on from there.
        m_pending.erase(m_pending.begin(), m_pending.begin() + ptrdiff_t(nStart));
    }
    return m_nCompleted - nBefore;
}

void CDcPictureDecoder::OnUnit(BYTE byCode, const BYTE* p, size_t cb) {
    CBitReader r(p, cb);
    DWORD v = 0;
    if (byCode >= SC_SLICE_FIRST && byCode <= SC_SLICE_LAST) {
        if (!m_bInPicture || !m_bPictureOk) return;
        m_bPictureOk = DecodeSlice(byCode - SC_SLICE_FIRST, p, cb);
        // The last row ends the picture.
        bool bAllRows = m_bPictureOk;
        for (size_t i = 0; i < m_rowsDone.size() && bAllRows; ++i) bAllRows = m_rowsDone[i];
        if (bAllRows) EndPicture();
        return;
    }
    switch (byCode) {
    case SC_SEQUENCE: {
        EndPicture();
        DWORD w = 0, h = 0;
        if (!r.Get(12, &w) || !r.Get(12, &h)) w = h = 0;
        // A side that is no multiple of 16, or a header cut short, becomes 0, and the picture
        // headers that follow are then refused.
        m_nWidth = w % 16 == 0 ? int(w) : 0;
        m_nHeight = h % 16 == 0 ? int(h) : 0;
        m_bMpeg2 = false;
        break;
    }
    case SC_EXTENSION:
        if (!r.Get(4, &v)) break;
        if (v == 1) {
            m_bMpeg2 = true;
        } else if (v == 8 && m_bInPicture) {
            // Decodable: 8-bit DC, a frame picture, frame DCT, no concealment
            // vectors, table zero.
            DWORD fcodes = 0, dc = 0, structure = 0, tff = 0, fpfd = 0, cmv = 0, qst = 0, vlc = 0;
            m_bPictureOk = m_bPictureOk && r.Get(16, &fcodes) && r.Get(2, &dc) && r.Get(2, &structure) &&
                           r.Get(1, &tff) && r.Get(1, &fpfd) && r.Get(1, &cmv) && r.Get(1, &qst) && r.Get(1, &vlc) &&
                           dc == 0 && structure == 3 && fpfd == 1 && cmv == 0 && vlc == 0;
        }
        break;
    case SC_PICTURE: {
        EndPicture();
        DWORD temporal = 0, type = 0;
        m_bInPicture = true;
        m_bPictureOk = m_nWidth > 0 && m_nHeight > 0 && r.Get(10, &temporal) && r.Get(3, &type) && type == 1;
        const size_t cMb = size_t(m_nWidth / 16) * size_t(m_nHeight / 16);
        m_y.assign(cMb * 4, 0);
        m_cb.assign(cMb, 128);
        m_cr.assign(cMb, 128);
        m_rowsDone.assign(size_t(m_nHeight / 16), false);
        break;
    }
    case SC_GOP:
    case SC_SEQUENCE_END:
        EndPicture();
        break;
    default:
        break;  // user data and the like
    }
}

void CDcPictureDecoder::EndPicture() {
    if (!m_bInPicture) return;
    // Cleared first, so that the start code after a finished picture does not count it again.
    m_bInPicture = false;
    if (!m_bPictureOk) return;
    for (bool bDone : m_rowsDone)
        if (!bDone) return;
    m_lastY.swap(m_y);
    m_lastCb.swap(m_cb);
    m_lastCr.swap(m_cr);
    m_nLastWidth = m_nWidth;
    m_nLastHeight = m_nHeight;
    m_bLastMpeg2 = m_bMpeg2;
    ++m_nCompleted;
}

bool CDcPictureDecoder::DecodeSlice(int nRow, const BYTE* p, size_t cb) {
    const int nMbWidth = m_nWidth / 16;
    // A row beyond the picture, or one sent twice, fails the whole picture.
    if (nRow >= int(m_rowsDone.size()) || m_rowsDone[size_t(nRow)]) return false;
    CBitReader r(p, cb);
    DWORD v = 0;
    if (!r.Get(5, &v) || v == 0) return false;  // quantiser scale
    // Each set flag bit brings eight bits of information, hence 9; the clear flag that ends the
    // loop is read after it.
    while (r.Peek(1, &v) && v == 1)             // extra slice information
        if (!r.Get(9, &v)) return false;
    if (!r.Get(1, &v)) return false;
    int anPred[3] = {c_nDcReset, c_nDcReset, c_nDcReset};
    for (int mx = 0; mx < nMbWidth; ++mx) {
        // Address increment 1, then an intra macroblock (with or without a
        // new quantiser scale).
        if (!r.Get(1, &v) || v != 1 || !r.Get(1, &v)) return false;
        // The type is 1, or 01 with a five-bit scale after it, which is read past because the DC
        // values do not depend on it.
        if (v == 0 && (!r.Get(1, &v) || v != 1 || !r.Get(5, &v))) return false;
        const size_t nMb = size_t(nRow) * size_t(nMbWidth) + size_t(mx);
        for (int b = 0; b < 4; ++b) {
            if (!ReadBlock(r, c_dcLuma, &anPred[0])) return false;
            m_y[nMb * 4 + size_t(b)] = BYTE(anPred[0]);
        }
        if (!ReadBlock(r, c_dcChroma, &anPred[1]) || !ReadBlock(r, c_dcChroma, &anPred[2])) return false;
        m_cb[nMb] = BYTE(anPred[1]);
        m_cr[nMb] = BYTE(anPred[2]);
    }
    m_rowsDone[size_t(nRow)] = true;
    return true;
}

void CDcPictureDecoder::PixelAt(int x, int y, int* pR, int* pG, int* pB) const {
    const int nMbWidth = m_nLastWidth / 16;
    const size_t nMb = size_t(y / 16) * size_t(nMbWidth) + size_t(x / 16);
    // Pixel (24, 8) lies in macroblock 1, block 1 * 2 + 1 = 3, so its luminance is at index 7.
    const int nBlock = ((y % 16) / 8) * 2 + (x % 16) / 8;
    YccToRgb(m_lastY[nMb * 4 + size_t(nBlock)], m_lastCb[nMb], m_lastCr[nMb], pR, pG, pB);
}

void CDcPictureDecoder::Draw(BYTE* pOut, int nWidth, int nHeight, bool bRgb32) const {
    if (!HasPicture() || nWidth <= 0 || nHeight <= 0) return;
    for (int y = 0; y < nHeight; ++y) {
        const int sy = int(int64_t(y) * m_nLastHeight / nHeight);
        BYTE* pRow = bRgb32 ? pOut + size_t(nHeight - 1 - y) * size_t(nWidth) * 4 : pOut + size_t(y) * size_t(nWidth) * 2;
        for (int x = 0; x < nWidth; ++x) {
            const int sx = int(int64_t(x) * m_nLastWidth / nWidth);
            const int nMbWidth = m_nLastWidth / 16;
            const size_t nMb = size_t(sy / 16) * size_t(nMbWidth) + size_t(sx / 16);
            const int nY = m_lastY[nMb * 4 + size_t(((sy % 16) / 8) * 2 + (sx % 16) / 8)];
            if (bRgb32) {
                int r, g, b;
                YccToRgb(nY, m_lastCb[nMb], m_lastCr[nMb], &r, &g, &b);
                pRow[4 * x] = BYTE(b);
                pRow[4 * x + 1] = BYTE(g);
                pRow[4 * x + 2] = BYTE(r);
                pRow[4 * x + 3] = 0;
            } else {
                pRow[2 * x] = BYTE(nY);
                pRow[2 * x + 1] = x % 2 == 0 ? m_lastCb[nMb] : m_lastCr[nMb];
            }
        }
    }
}

}  // namespace mpegdc
