// MPEG-1/MPEG-2 video decoding on FFmpeg's libraries for the decoder
// stand-in: a byte stream cut into pictures by libavcodec's parser, decoded,
// and the last picture drawn (libswscale) at any size as RGB32 or YUY2.
#pragma once

#include <windows.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

class CAvPictureDecoder {
public:
    CAvPictureDecoder();
    ~CAvPictureDecoder() { Close(); }
    // Takes the next bytes of the stream, with the time of the sample that
    // carries them (AV_NOPTS_VALUE none); returns the pictures completed,
    // whose times (AV_NOPTS_VALUE none) go to pTimes (at most cTimes).
    int Feed(const BYTE* pb, size_t cb, int64_t lTime, int64_t* pTimes, int cTimes);
    // Whether a picture was decoded since the last reset.
    BOOL HasPicture() const { return m_bHavePicture; }
    // Whether the bytes fed since the last reset held a sequence header: the
    // input is MPEG video, whose first picture may still be on its way.
    BOOL SawSequenceHeader() const { return m_bSawSequence; }
    // The last picture scaled to nWidth x nHeight: bottom-up RGB32 or YUY2.
    void Draw(BYTE* pb, int nWidth, int nHeight, BOOL bRgb);
    void Reset() {
        Close();
        m_bSawSequence = FALSE;
        m_dwLastBytes = 0xFFFFFFFF;
    }

private:
    BOOL Open();
    void Close();
    AVCodecParserContext* m_pParser;
    AVCodecContext* m_pCodec;
    AVFrame* m_pFrame;     // the picture being decoded
    AVFrame* m_pPicture;   // the last whole picture
    AVPacket* m_pPacket;
    SwsContext* m_pScale;
    BOOL m_bHavePicture;
    BOOL m_bSawSequence;
    DWORD m_dwLastBytes;  // the last four bytes fed, for start codes split between samples
};
