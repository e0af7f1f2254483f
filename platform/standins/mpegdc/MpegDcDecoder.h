// Decodes the video elementary stream that MpegDcPicture.h writes: intra
// pictures whose blocks carry their DC coefficient only. Any other picture
// (predicted, with AC coefficients, fields, other coding choices) is not
// decoded, so a stream of a full MPEG encoder yields no pictures at all.
#pragma once

#include <windows.h>

#include <vector>

namespace mpegdc {

class CDcPictureDecoder {
public:
    // Adds elementary-stream bytes in stream order, in pieces of any size;
    // returns how many pictures were completed by them. A picture is complete
    // once the unit after its last slice starts.
    int Feed(const BYTE* p, size_t cb);
    void Reset();

    bool HasPicture() const { return !m_lastY.empty(); }
    int Width() const { return m_nLastWidth; }
    int Height() const { return m_nLastHeight; }
    bool IsMpeg2() const { return m_bLastMpeg2; }
    // The last picture scaled (nearest pixel) to nWidth x nHeight: bottom-up
    // RGB32, or top-down YUY2. Nothing without a picture.
    void Draw(BYTE* pOut, int nWidth, int nHeight, bool bRgb32) const;
    // Colour of one pixel of the last picture (top-down coordinates).
    void PixelAt(int x, int y, int* pR, int* pG, int* pB) const;

private:
    void OnUnit(BYTE byCode, const BYTE* p, size_t cb);
    void EndPicture();
    bool DecodeSlice(int nRow, const BYTE* p, size_t cb);

    std::vector<BYTE> m_pending;  // bytes from the last start code on
    // Sequence.
    int m_nWidth = 0, m_nHeight = 0;
    bool m_bMpeg2 = false;
    // Picture being decoded: DC of every luminance block, of every
    // macroblock's two colour blocks, and the rows done.
    bool m_bInPicture = false, m_bPictureOk = false;
    std::vector<BYTE> m_y, m_cb, m_cr;
    std::vector<bool> m_rowsDone;
    // Last complete picture.
    std::vector<BYTE> m_lastY, m_lastCb, m_lastCr;
    int m_nLastWidth = 0, m_nLastHeight = 0;
    bool m_bLastMpeg2 = false;
    int m_nCompleted = 0;  // pictures completed so far
};

}  // namespace mpegdc
