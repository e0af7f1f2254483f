/*
 * Turns a computed sine wave into MP2 frames through libavcodec. Start opens the codec and resets
 * both sample counts, and each NextFrame then yields one frame of 1152 samples. A null m_pCodec
 * marks silence: NextFrame hands out the silent frame instead, so callers get a frame and an
 * advancing sample count either way.
 */
#include "SimToneAudio.h"

#include <cmath>

#include "ProgramStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace {

const double c_dToneHz = 1000.0;
const double c_dAmplitude = 3277.0;  // -20 dB of full scale, as the Selmora card's pin
const long c_lBitRate = 192000;

}  // namespace

DWORD SimAudioRateOfCode(DWORD dwCode) {
    switch (dwCode) {
    case 0: return 44100;
    case 2: return 32000;
    }
    return 48000;
}

CSimToneMp2::~CSimToneMp2() { Close(); }

// The three free functions accept null and set the pointer to null, so Close may run at any stage
// of Start and again in the destructor.
void CSimToneMp2::Close() {
    avcodec_free_context(&m_pCodec);
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
}

bool CSimToneMp2::Start(DWORD dwRate) {
    Close();
    m_ullSamples = m_ullEncoded = 0;
    m_dwRate = dwRate;
    const AVCodec* pCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (pCodec) {
        m_pCodec = avcodec_alloc_context3(pCodec);
        m_pFrame = av_frame_alloc();
        m_pPacket = av_packet_alloc();
    }
    if (m_pCodec && m_pFrame && m_pPacket) {
        m_pCodec->sample_fmt = AV_SAMPLE_FMT_S16;
        m_pCodec->sample_rate = int(dwRate);
        av_channel_layout_default(&m_pCodec->ch_layout, 2);
        m_pCodec->bit_rate = c_lBitRate;
        m_pCodec->time_base = AVRational{1, int(dwRate)};
        m_pCodec->thread_count = 1;
        // NextFrame fills and counts exactly 1152 samples at a time, so a codec with another frame
        // size is turned down.
        if (avcodec_open2(m_pCodec, pCodec, NULL) == 0 && m_pCodec->frame_size == c_nFrameSamples) {
            m_pFrame->format = m_pCodec->sample_fmt;
            m_pFrame->nb_samples = c_nFrameSamples;
            m_pFrame->sample_rate = int(dwRate);
            if (av_channel_layout_copy(&m_pFrame->ch_layout, &m_pCodec->ch_layout) == 0 &&
                av_frame_get_buffer(m_pFrame, 0) == 0)
                return true;
        }
    }
    Close();
    m_dwRate = mpegdc::c_dwAudioRate;
    return false;
}

const std::vector<BYTE>& CSimToneMp2::NextFrame() {
    m_ullSamples += c_nFrameSamples;
    if (!m_pCodec) {
        m_frame = mpegdc::SilentAudioFrame();
        return m_frame;
    }
    // The encoder may hold a frame back at first: frames go in until one
    // comes out.
    for (int nTries = 0; nTries < 4; ++nTries) {
        // The codec may still hold a reference to the last frame's buffer, which must not be
        // overwritten.
        if (av_frame_make_writable(m_pFrame) < 0) break;
        short* pPcm = reinterpret_cast<short*>(m_pFrame->data[0]);
        for (int i = 0; i < c_nFrameSamples; ++i) {
            // The phase comes from the running count, so the wave goes on smoothly across frames;
            // at 48 kHz a cycle takes 48 samples.
            double t = double(m_ullEncoded + ULONGLONG(i)) / m_dwRate;
            short s = short(c_dAmplitude * std::sin(2.0 * 3.14159265358979 * c_dToneHz * t));
            pPcm[2 * i] = pPcm[2 * i + 1] = s;
        }
        m_pFrame->pts = (int64_t)m_ullEncoded;
        m_ullEncoded += c_nFrameSamples;
        if (avcodec_send_frame(m_pCodec, m_pFrame) < 0) break;
        if (avcodec_receive_packet(m_pCodec, m_pPacket) == 0) {
            // Copied out because av_packet_unref releases the packet's data.
            m_frame.assign(m_pPacket->data, m_pPacket->data + m_pPacket->size);
            av_packet_unref(m_pPacket);
            return m_frame;
        }
    }
    m_frame = mpegdc::SilentAudioFrame();
    return m_frame;
}
