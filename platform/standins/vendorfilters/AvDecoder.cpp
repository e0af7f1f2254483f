/*
 * Turns MPEG video bytes, cut at arbitrary places, into pictures and keeps the latest for drawing.
 * Feed opens the codec when there is none, lets the parser collect whole coded pictures across
 * calls, and moves each decoded frame into m_pPicture, which Draw scales and converts. A search
 * for the sequence header runs beside this and does not depend on decoding.
 */
#include "AvDecoder.h"

// The last bytes start as all ones because zeros would count as part of a start code: a stream
// opening with 01 B3 would then look like a sequence header.
CAvPictureDecoder::CAvPictureDecoder()
    : m_pParser(NULL),
      m_pCodec(NULL),
      m_pFrame(NULL),
      m_pPicture(NULL),
      m_pPacket(NULL),
      m_pScale(NULL),
      m_bHavePicture(FALSE),
      m_bSawSequence(FALSE),
      m_dwLastBytes(0xFFFFFFFF) {}

// Can be called on a half-opened or already closed decoder. The sequence header state is left
// alone; Reset clears that itself.
void CAvPictureDecoder::Close() {
    if (m_pParser)
        av_parser_close(m_pParser);
    m_pParser = NULL;
    avcodec_free_context(&m_pCodec);
    av_frame_free(&m_pFrame);
    av_frame_free(&m_pPicture);
    av_packet_free(&m_pPacket);
    sws_freeContext(m_pScale);
    m_pScale = NULL;
    m_bHavePicture = FALSE;
}

BOOL CAvPictureDecoder::Open() {
    av_log_set_level(AV_LOG_QUIET);
    // The MPEG-2 decoder reads MPEG-1 video too.
    const AVCodec* pCodec = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
    m_pParser = av_parser_init(AV_CODEC_ID_MPEG2VIDEO);
    m_pCodec = pCodec ? avcodec_alloc_context3(pCodec) : NULL;
    m_pFrame = av_frame_alloc();
    m_pPicture = av_frame_alloc();
    m_pPacket = av_packet_alloc();
    if (!m_pParser || !m_pCodec || !m_pFrame || !m_pPicture || !m_pPacket) {
        Close();
        return FALSE;
    }
    m_pCodec->thread_count = 1;
    // Flags and thread count take effect when the codec is opened, so they must be set before
    // avcodec_open2.
    m_pCodec->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(m_pCodec, pCodec, NULL) < 0) {
        Close();
        return FALSE;
    }
    return TRUE;
}

int CAvPictureDecoder::Feed(const BYTE* pb, size_t cb, int64_t lTime, int64_t* pTimes, int cTimes) {
    // The shift register carries over between calls, so 00 00 01 at the end of one sample and B3
    // at the start of the next still match.
    for (size_t i = 0; i < cb && !m_bSawSequence; i++) {
        m_dwLastBytes = (m_dwLastBytes << 8) | pb[i];
        m_bSawSequence = m_dwLastBytes == 0x000001B3;
    }
    if (!m_pCodec && !Open())
        return 0;
    int nPictures = 0;
    while (cb > 0) {
        uint8_t* pOut = NULL;
        int cbOut = 0;
        // The parser takes an int length; larger input goes through in pieces of at most 1 GiB.
        const int cbIn = cb > 1 << 30 ? 1 << 30 : (int)cb;
        const int nUsed = av_parser_parse2(m_pParser, m_pCodec, &pOut, &cbOut, pb, cbIn, lTime, lTime, 0);
        if (nUsed < 0)
            break;
        pb += nUsed;
        cb -= (size_t)nUsed;
        lTime = AV_NOPTS_VALUE;  // the rest of the bytes start no new sample
        // The bytes were consumed but complete no picture yet; the parser keeps them for a later
        // pass.
        if (cbOut <= 0)
            continue;
        m_pPacket->data = pOut;
        m_pPacket->size = cbOut;
        m_pPacket->pts = m_pParser->pts;
        m_pPacket->dts = m_pParser->dts;
        if (avcodec_send_packet(m_pCodec, m_pPacket) < 0)
            continue;
        while (avcodec_receive_frame(m_pCodec, m_pFrame) == 0) {
            // av_frame_move_ref overwrites its target without freeing it, so the old picture must
            // be dropped first.
            av_frame_unref(m_pPicture);
            av_frame_move_ref(m_pPicture, m_pFrame);
            m_bHavePicture = TRUE;
            // Counting goes on past the array: with cTimes 2 and three pictures, two times are
            // stored and 3 is returned, so callers must limit their index.
            if (nPictures < cTimes)
                pTimes[nPictures] = m_pPicture->pts;
            nPictures++;
        }
    }
    return nPictures;
}

void CAvPictureDecoder::Draw(BYTE* pb, int nWidth, int nHeight, BOOL bRgb) {
    if (!m_bHavePicture)
        return;
    const AVPixelFormat out = bRgb ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUYV422;
    // Reuses the scaler while sizes and formats stay the same and replaces it when the stream or
    // the target changes.
    m_pScale = sws_getCachedContext(m_pScale, m_pPicture->width, m_pPicture->height,
                                    (AVPixelFormat)m_pPicture->format, nWidth, nHeight, out, SWS_FAST_BILINEAR, NULL,
                                    NULL, NULL);
    if (!m_pScale)
        return;
    // Rows have no padding: a width of 320 gives 1280 bytes in RGB32 and 640 in YUY2. The buffer
    // at pb must hold nHeight such rows.
    const int nStride = nWidth * (bRgb ? 4 : 2);
    uint8_t* apDst[4] = {pb, NULL, NULL, NULL};
    int anStride[4] = {nStride, 0, 0, 0};
    if (bRgb) {
        // Bottom-up rows: the top of the picture goes to the last row.
        apDst[0] = pb + size_t(nHeight - 1) * size_t(nStride);
        anStride[0] = -nStride;
    }
    sws_scale(m_pScale, m_pPicture->data, m_pPicture->linesize, 0, m_pPicture->height, apDst, anStride);
}
