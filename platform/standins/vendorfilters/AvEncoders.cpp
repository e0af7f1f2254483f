/*
 * Takes raw pictures and PCM sound through encoding to one muxed byte stream. Each encoder refills
 * a single frame, sends it to libavcodec and passes finished packets to an IAvPacketSink;
 * CAvResampler feeds the audio encoder, and CAvProgramMuxer turns packets into bytes for an
 * IAvByteSink. Both encoders must be open before the muxer, which copies their parameters and time
 * bases. At the end the order is resampler, audio encoder, then muxer, with the video encoder also
 * flushed before the muxer finishes, because each stage may still hold data for the next.
 */
#include "AvEncoders.h"

#include <string.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

// The size is filled in only when both the subtype and the dimensions are accepted. Otherwise
// nWidth stays 0, which is the mark callers must test, since format and rtFrame may be set even
// then.
AvPictureIn AvPictureOf(const CMediaType& mt) {
    AvPictureIn in = {};
    const BITMAPINFOHEADER* pbmi = NULL;
    if (mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        pbmi = &((const VIDEOINFOHEADER*)mt.pbFormat)->bmiHeader;
        in.rtFrame = ((const VIDEOINFOHEADER*)mt.pbFormat)->AvgTimePerFrame;
    } else if (mt.formattype == FORMAT_VideoInfo2 && mt.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        pbmi = &((const VIDEOINFOHEADER2*)mt.pbFormat)->bmiHeader;
        in.rtFrame = ((const VIDEOINFOHEADER2*)mt.pbFormat)->AvgTimePerFrame;
    }
    // Bytes per pixel, 0 for a subtype not listed. The value 2 also stands for the YUV layouts
    // when the row direction is chosen below.
    int nBytes = 0;
    if (mt.subtype == MEDIASUBTYPE_YUY2 || mt.subtype == MEDIASUBTYPE_YUYV)
        in.format = AV_PIX_FMT_YUYV422, nBytes = 2;
    else if (mt.subtype == MEDIASUBTYPE_UYVY)
        in.format = AV_PIX_FMT_UYVY422, nBytes = 2;
    else if (mt.subtype == MEDIASUBTYPE_RGB24)
        in.format = AV_PIX_FMT_BGR24, nBytes = 3;
    else if (mt.subtype == MEDIASUBTYPE_RGB32)
        in.format = AV_PIX_FMT_BGR0, nBytes = 4;
    if (pbmi && nBytes && pbmi->biWidth > 0 && pbmi->biWidth <= 4096 && pbmi->biHeight != 0 &&
        pbmi->biHeight >= -4096 && pbmi->biHeight <= 4096) {
        in.nWidth = pbmi->biWidth;
        in.nHeight = pbmi->biHeight < 0 ? -pbmi->biHeight : pbmi->biHeight;
        // Rows are padded to a multiple of four bytes: RGB24 at width 322 has 966 bytes of pixels
        // and a stride of 968.
        in.nStride = (in.nWidth * nBytes + 3) & ~3;
        // YUV pictures run top-down; RGB ones bottom-up unless the height is negative.
        in.bTopDown = nBytes == 2 || pbmi->biHeight < 0;
    }
    return in;
}

CAvVideoEncoder::CAvVideoEncoder()
    : m_pCodec(NULL), m_pScale(NULL), m_pFrame(NULL), m_pPacket(NULL), m_in(), m_bHavePicture(FALSE) {}

void CAvVideoEncoder::Close() {
    avcodec_free_context(&m_pCodec);
    sws_freeContext(m_pScale);
    m_pScale = NULL;
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
    m_bHavePicture = FALSE;
}

// Any earlier session is closed first, and a failure on the way closes again, so IsOpen is true
// only after a complete setup.
BOOL CAvVideoEncoder::Open(const AvVideoSettings& s, const AvPictureIn& in) {
    Close();
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* pCodec = avcodec_find_encoder(s.codec);
    if (!pCodec)
        return FALSE;
    m_pCodec = avcodec_alloc_context3(pCodec);
    m_pFrame = av_frame_alloc();
    m_pPacket = av_packet_alloc();
    if (!m_pCodec || !m_pFrame || !m_pPacket) {
        Close();
        return FALSE;
    }
    AVCodecContext* c = m_pCodec;
    c->width = s.nWidth;
    c->height = s.nHeight;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->framerate = s.frameRate;
    // One tick is one frame, which is why Encode takes its time in frames: at 25 frames a second,
    // pts 50 means two seconds.
    c->time_base = av_inv_q(s.frameRate);
    c->bit_rate = s.lBitRate;
    c->rc_max_rate = s.lMaxRate;
    c->rc_min_rate = s.lMinRate;
    c->rc_buffer_size = (int)s.lBufferSize;
    // With a maximum rate set, the rate control buffer starts three quarters full, for example
    // 300000 bits of 400000.
    if (s.lMaxRate > 0)
        c->rc_initial_buffer_occupancy = (int)(s.lBufferSize * 3 / 4);
    c->gop_size = s.nGop;
    // Without B pictures nothing is reordered, so packets leave in presentation order.
    c->max_b_frames = 0;
    c->thread_count = 1;
    c->codec_tag = s.uTag;
    if (s.nQuantizer > 0) {
        // Each macroblock coded the way that takes the fewest bits: a still
        // part of the picture costs next to nothing at any quantizer.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        // libavcodec states quality in lambda units, so the quantizer is multiplied: 4 becomes 4 *
        // 118 = 472.
        c->global_quality = s.nQuantizer * FF_QP2LAMBDA;
        c->mb_decision = FF_MB_DECISION_BITS;
    }
    if (avcodec_open2(c, pCodec, NULL) < 0) {
        Close();
        return FALSE;
    }
    // av_frame_get_buffer works out the planes from format and size, so these come first.
    m_pFrame->format = c->pix_fmt;
    m_pFrame->width = c->width;
    m_pFrame->height = c->height;
    if (av_frame_get_buffer(m_pFrame, 0) < 0) {
        Close();
        return FALSE;
    }
    // Mid-grey until the first picture arrives.
    for (int p = 0; p < 3; p++)
        for (int y = 0; y < (p ? c->height / 2 : c->height); y++)
            memset(m_pFrame->data[p] + y * m_pFrame->linesize[p], p ? 128 : 16, size_t(p ? c->width / 2 : c->width));
    m_in = in;
    // With no usable input layout there is no scaler, and Encode keeps sending the picture already
    // in m_pFrame.
    if (in.nWidth > 0)
        m_pScale = sws_getContext(in.nWidth, in.nHeight, in.format, c->width, c->height, c->pix_fmt,
                                  SWS_FAST_BILINEAR, NULL, NULL, NULL);
    return TRUE;
}

// Runs until the encoder has no packet ready. The packet is reused for the next one, so a sink
// must take over or copy the data before OnPacket returns.
void CAvVideoEncoder::Drain(IAvPacketSink* pSink) {
    while (avcodec_receive_packet(m_pCodec, m_pPacket) == 0) {
        pSink->OnPacket(m_pPacket);
        av_packet_unref(m_pPacket);
    }
}

BOOL CAvVideoEncoder::Encode(const BYTE* pbIn, long cbIn, int64_t lPts, IAvPacketSink* pSink) {
    // The encoder may still refer to the frame's buffers. Making it writable copies them if so and
    // keeps their content, which a repeated picture relies on.
    if (!m_pCodec || av_frame_make_writable(m_pFrame) < 0)
        return FALSE;
    // The input must cover every padded row: 322 x 240 in RGB24 needs 968 * 240 = 232320 bytes.
    // With less, the scaling is skipped and the previous content goes out under the new time.
    if (pbIn && m_pScale && cbIn >= (long)m_in.nStride * m_in.nHeight) {
        const uint8_t* apSrc[4] = {pbIn, NULL, NULL, NULL};
        int anStride[4] = {m_in.nStride, 0, 0, 0};
        if (!m_in.bTopDown) {
            // Bottom-up rows: start at the last one and step back.
            apSrc[0] = pbIn + size_t(m_in.nHeight - 1) * size_t(m_in.nStride);
            anStride[0] = -m_in.nStride;
        }
        sws_scale(m_pScale, apSrc, anStride, 0, m_in.nHeight, m_pFrame->data, m_pFrame->linesize);
        m_bHavePicture = TRUE;
    }
    m_pFrame->pts = lPts;
    // Leaves the choice of picture type to the encoder, which follows gop_size.
    m_pFrame->pict_type = AV_PICTURE_TYPE_NONE;
    m_pFrame->quality = m_pCodec->global_quality;  // the constant quantizer, when one is set
    if (avcodec_send_frame(m_pCodec, m_pFrame) < 0)
        return FALSE;
    // Emptying the encoder after each frame keeps it ready to accept the next one.
    Drain(pSink);
    return TRUE;
}

void CAvVideoEncoder::Flush(IAvPacketSink* pSink) {
    if (!m_pCodec)
        return;
    // A NULL frame puts the encoder into draining. It accepts no more pictures afterwards until
    // Open is called again.
    if (avcodec_send_frame(m_pCodec, NULL) == 0)
        Drain(pSink);
}

CAvAudioEncoder::CAvAudioEncoder()
    : m_pCodec(NULL), m_pFrame(NULL), m_pPacket(NULL), m_nFill(0), m_lSamples(0), m_lFramePts(0) {}

void CAvAudioEncoder::Close() {
    avcodec_free_context(&m_pCodec);
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
    m_nFill = 0;
    m_lSamples = m_lFramePts = 0;
}

BOOL CAvAudioEncoder::Open(int nRate, int nChannels, long lBitRate) {
    Close();
    const AVCodec* pCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!pCodec)
        return FALSE;
    m_pCodec = avcodec_alloc_context3(pCodec);
    m_pFrame = av_frame_alloc();
    m_pPacket = av_packet_alloc();
    if (!m_pCodec || !m_pFrame || !m_pPacket) {
        Close();
        return FALSE;
    }
    AVCodecContext* c = m_pCodec;
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = nRate;
    av_channel_layout_default(&c->ch_layout, nChannels);
    c->bit_rate = lBitRate;
    // Times count sample frames, so EncodeFrame can advance the pts by the frame size alone.
    c->time_base = AVRational{1, nRate};
    c->thread_count = 1;
    if (avcodec_open2(c, pCodec, NULL) < 0) {
        Close();
        return FALSE;
    }
    m_pFrame->format = c->sample_fmt;
    // The codec sets frame_size while opening, so the frame can be sized only now; for layer II it
    // is 1152 samples per channel.
    m_pFrame->nb_samples = c->frame_size;
    m_pFrame->sample_rate = nRate;
    if (av_channel_layout_copy(&m_pFrame->ch_layout, &c->ch_layout) < 0 || av_frame_get_buffer(m_pFrame, 0) < 0) {
        Close();
        return FALSE;
    }
    return TRUE;
}

// Sends the full frame and starts an empty one. The pts runs 0, 1152, 2304 and so on, and both it
// and the fill level move on before the send, so a refused frame leaves a gap and later sound
// keeps its time.
void CAvAudioEncoder::EncodeFrame(IAvPacketSink* pSink) {
    m_pFrame->pts = m_lFramePts;
    m_lFramePts += m_pCodec->frame_size;
    m_nFill = 0;
    if (avcodec_send_frame(m_pCodec, m_pFrame) < 0)
        return;
    while (avcodec_receive_packet(m_pCodec, m_pPacket) == 0) {
        pSink->OnPacket(m_pPacket);
        av_packet_unref(m_pPacket);
    }
}

void CAvAudioEncoder::Encode(const short* pSamples, size_t cFrames, IAvPacketSink* pSink) {
    if (!m_pCodec)
        return;
    const int nChannels = m_pCodec->ch_layout.nb_channels;
    m_lSamples += (int64_t)cFrames;
    while (cFrames > 0) {
        // Checked on every pass, because EncodeFrame may have left the encoder holding the buffer;
        // samples already gathered are kept.
        if (av_frame_make_writable(m_pFrame) < 0)
            return;
        // Takes what still fits. With 1000 samples waiting and 500 arriving, 152 complete the
        // frame of 1152 and the next pass puts 348 into a new one.
        size_t n = size_t(m_pCodec->frame_size - m_nFill);
        if (n > cFrames)
            n = cFrames;
        // The fill level counts sample frames, so it is multiplied by the channels to reach the
        // place in the interleaved buffer.
        short* pDst = (short*)m_pFrame->data[0] + size_t(m_nFill) * size_t(nChannels);
        if (pSamples) {
            memcpy(pDst, pSamples, n * size_t(nChannels) * sizeof(short));
            pSamples += n * size_t(nChannels);
        } else {
            memset(pDst, 0, n * size_t(nChannels) * sizeof(short));
        }
        m_nFill += (int)n;
        cFrames -= n;
        if (m_nFill == m_pCodec->frame_size)
            EncodeFrame(pSink);
    }
}

void CAvAudioEncoder::Flush(IAvPacketSink* pSink) {
    if (!m_pCodec)
        return;
    if (m_nFill > 0) {
        // Encode counts the padding as samples too; restoring the total keeps Samples at what was
        // really given. After 1000 samples, 152 of silence are added and the total stays 1000.
        const int64_t lSamples = m_lSamples;
        Encode(NULL, size_t(m_pCodec->frame_size - m_nFill), pSink);
        m_lSamples = lSamples;
    }
    // Starts the final drain, after which the encoder must be reopened before it takes more sound.
    if (avcodec_send_frame(m_pCodec, NULL) == 0)
        while (avcodec_receive_packet(m_pCodec, m_pPacket) == 0) {
            pSink->OnPacket(m_pPacket);
            av_packet_unref(m_pPacket);
        }
}

CAvResampler::CAvResampler() : m_pSwr(NULL), m_nInChannels(0), m_nOutChannels(0) {}

void CAvResampler::Close() {
    swr_free(&m_pSwr);
    m_nInChannels = m_nOutChannels = 0;
}

BOOL CAvResampler::Open(int nInRate, int nInChannels, int nOutRate, int nOutChannels) {
    Close();
    m_nInChannels = nInChannels;
    m_nOutChannels = nOutChannels;
    // Equal formats leave m_pSwr NULL, which Convert and Flush read as passing samples straight
    // through.
    if (nInRate == nOutRate && nInChannels == nOutChannels)
        return TRUE;
    AVChannelLayout in, out;
    av_channel_layout_default(&in, nInChannels);
    av_channel_layout_default(&out, nOutChannels);
    const BOOL bOk = swr_alloc_set_opts2(&m_pSwr, &out, AV_SAMPLE_FMT_S16, nOutRate, &in, AV_SAMPLE_FMT_S16, nInRate,
                                         0, NULL) == 0 &&
                     swr_init(m_pSwr) == 0;
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    // A failed open also leaves m_pSwr NULL, like the pass-through case, so callers can tell the
    // two apart only by the return value.
    if (!bOk)
        Close();
    return bOk;
}

void CAvResampler::Run(const short* pSamples, size_t cFrames, CAvAudioEncoder& encoder, IAvPacketSink* pSink) {
    // An upper bound in frames that includes what the resampler still holds; the real count is the
    // result of swr_convert.
    const int nRoom = swr_get_out_samples(m_pSwr, (int)cFrames);
    if (nRoom <= 0)
        return;
    m_out.resize(size_t(nRoom) * size_t(m_nOutChannels));
    uint8_t* apOut[1] = {(uint8_t*)m_out.data()};
    const uint8_t* apIn[1] = {(const uint8_t*)pSamples};
    // A NULL input asks for the held samples, which is how Flush uses this method.
    const int nOut = swr_convert(m_pSwr, apOut, nRoom, pSamples ? apIn : NULL, pSamples ? (int)cFrames : 0);
    if (nOut > 0)
        encoder.Encode(m_out.data(), size_t(nOut), pSink);
}

void CAvResampler::Convert(const short* pSamples, size_t cFrames, CAvAudioEncoder& encoder, IAvPacketSink* pSink) {
    // NULL must not get further: the resampler would take it as a flush and the encoder as
    // silence.
    if (!pSamples || cFrames == 0)
        return;
    if (!m_pSwr)
        encoder.Encode(pSamples, cFrames, pSink);
    else
        Run(pSamples, cFrames, encoder, pSink);
}

// Must come before the encoder's own Flush, since the held samples are encoded here as ordinary
// sound.
void CAvResampler::Flush(CAvAudioEncoder& encoder, IAvPacketSink* pSink) {
    if (m_pSwr)
        Run(NULL, 0, encoder, pSink);
}

CAvProgramMuxer::CAvProgramMuxer() : m_pFormat(NULL), m_aTimeBase(), m_pSink(NULL) {}

// libavformat calls this when its buffer fills or is flushed. It reports all bytes as written even
// without a sink, as a negative result would count as a write error.
int CAvProgramMuxer::WriteBytes(void* pOpaque, uint8_t* pb, int cb) {
    CAvProgramMuxer* pThis = (CAvProgramMuxer*)pOpaque;
    if (pThis->m_pSink && cb > 0)
        pThis->m_pSink->OnBytes(pb, cb);
    return cb;
}

// Drops whatever has not been written and adds no trailer; Finish is the orderly end.
void CAvProgramMuxer::Close() {
    if (!m_pFormat)
        return;
    if (m_pFormat->pb) {
        // The I/O context was made by Open, so avformat_free_context does not free it. The buffer
        // is freed through the context because libavformat may have replaced the one first
        // allocated.
        av_freep(&m_pFormat->pb->buffer);
        avio_context_free(&m_pFormat->pb);
    }
    avformat_free_context(m_pFormat);
    m_pFormat = NULL;
}

BOOL CAvProgramMuxer::Open(const char* pszFormat, AVCodecContext* pVideo, AVCodecContext* pAudio, IAvByteSink* pSink) {
    Close();
    // Only the pointer is kept, so the sink must outlive the open muxer.
    m_pSink = pSink;
    if (avformat_alloc_output_context2(&m_pFormat, NULL, pszFormat, NULL) < 0 || !m_pFormat)
        return FALSE;
    // Small pieces: what is muxed reaches the writer within a few packs.
    const int cbBuffer = 32 * 1024;
    uint8_t* pBuffer = (uint8_t*)av_malloc(cbBuffer);
    // The context keeps this object's address for WriteBytes, so the muxer must not move while
    // open. No seek callback is given: the output is written strictly forward.
    m_pFormat->pb = pBuffer ? avio_alloc_context(pBuffer, cbBuffer, 1, this, NULL, WriteBytes, NULL) : NULL;
    if (!m_pFormat->pb) {
        av_free(pBuffer);
        Close();
        return FALSE;
    }
    // In microseconds: 0.7 seconds is 700000.
    m_pFormat->max_delay = (int)(0.7 * AV_TIME_BASE);
    // The streams interleave within a second, so a stalled one holds little back.
    m_pFormat->max_interleave_delta = AV_TIME_BASE;
    // The order fixes the stream numbers that Write expects: 0 for video, 1 for audio.
    AVCodecContext* apCodec[2] = {pVideo, pAudio};
    for (int i = 0; i < 2; i++) {
        AVStream* pStream = avformat_new_stream(m_pFormat, NULL);
        if (!pStream || avcodec_parameters_from_context(pStream->codecpar, apCodec[i]) < 0) {
            Close();
            return FALSE;
        }
        pStream->time_base = apCodec[i]->time_base;
        if (i == 0) {
            // The encoder's buffer model tells the muxer its buffer sizes.
            AVCPBProperties* pCpb = av_cpb_properties_alloc(NULL);
            // Once added, the side data belongs to the stream; it is freed here only when adding
            // fails.
            if (pCpb) {
                pCpb->max_bitrate = apCodec[i]->rc_max_rate;
                pCpb->avg_bitrate = apCodec[i]->bit_rate;
                pCpb->buffer_size = apCodec[i]->rc_buffer_size;
                if (av_stream_add_side_data(pStream, AV_PKT_DATA_CPB_PROPERTIES, (uint8_t*)pCpb, sizeof(*pCpb)) < 0)
                    av_free(pCpb);
            }
        }
        // The stream's time base is just a request that writing the header may change, so the
        // encoder's own is kept for Write to convert from.
        m_aTimeBase[i] = apCodec[i]->time_base;
    }
    if (avformat_write_header(m_pFormat, NULL) < 0) {
        Close();
        return FALSE;
    }
    return TRUE;
}

void CAvProgramMuxer::Write(int nStream, AVPacket* pPacket) {
    if (!m_pFormat || nStream < 0 || nStream > 1)
        return;
    pPacket->stream_index = nStream;
    // For a stream counting in 1/90000 seconds, video pts 50 at 1/25 becomes 180000, and 1152
    // audio samples at 48000 Hz become 2160.
    av_packet_rescale_ts(pPacket, m_aTimeBase[nStream], m_pFormat->streams[nStream]->time_base);
    // Takes the packet's data; the caller's packet is left blank.
    av_interleaved_write_frame(m_pFormat, pPacket);
}

void CAvProgramMuxer::Push() {
    // Empties the byte buffer only; packets that libavformat holds back for interleaving stay
    // there.
    if (m_pFormat)
        avio_flush(m_pFormat->pb);
}

void CAvProgramMuxer::Finish() {
    if (!m_pFormat)
        return;
    // The trailer also writes the packets still held for interleaving, so it must precede the last
    // flush, and both must precede Close, which frees the buffer.
    av_write_trailer(m_pFormat);
    avio_flush(m_pFormat->pb);
    Close();
}
