// Encoders of the stand-ins on FFmpeg's libraries: pictures as the filters
// receive them (YUY2, UYVY, RGB24, RGB32) converted and scaled with
// libswscale and encoded with libavcodec; 16-bit PCM sound brought to the
// stream's rate with libswresample and encoded as MPEG audio; both muxed by
// libavformat into an MPEG system or program stream whose bytes go to a
// sink. One thread per encoder.
#pragma once

#include <windows.h>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "Streams.h"

// A picture layout as it arrives on an input pin.
struct AvPictureIn {
    int nWidth, nHeight;  // 0: not a layout the encoders read
    int nStride;
    BOOL bTopDown;
    AVPixelFormat format;
    REFERENCE_TIME rtFrame;  // the input's frame time, 0 unknown
};
// The picture layout of a video media type.
AvPictureIn AvPictureOf(const CMediaType& mt);

// Receives what an encoder or the muxer makes.
class IAvPacketSink {
public:
    virtual void OnPacket(AVPacket* pPacket) = 0;

protected:
    ~IAvPacketSink() {}
};

struct AvVideoSettings {
    AVCodecID codec;
    int nWidth, nHeight;
    AVRational frameRate;
    long lBitRate;
    long lMinRate;     // 0: none
    long lMaxRate;     // 0: none
    long lBufferSize;  // 0: none
    int nGop;
    unsigned int uTag;  // codec tag, 0 none
    int nQuantizer;     // a constant quantizer (1..31) instead of the bit rate; 0 none
};

class CAvVideoEncoder {
public:
    CAvVideoEncoder();
    ~CAvVideoEncoder() { Close(); }
    BOOL Open(const AvVideoSettings& settings, const AvPictureIn& in);
    void Close();
    BOOL IsOpen() const { return m_pCodec != NULL; }
    // One picture (the last one again when pbIn is NULL or short) at
    // presentation time lPts in frames; the packets go to the sink.
    BOOL Encode(const BYTE* pbIn, long cbIn, int64_t lPts, IAvPacketSink* pSink);
    // The pictures still held by the encoder.
    void Flush(IAvPacketSink* pSink);
    AVCodecContext* Context() const { return m_pCodec; }

private:
    void Drain(IAvPacketSink* pSink);
    AVCodecContext* m_pCodec;
    SwsContext* m_pScale;
    AVFrame* m_pFrame;
    AVPacket* m_pPacket;
    AvPictureIn m_in;
    BOOL m_bHavePicture;
};

// MPEG-1 layer II sound from interleaved 16-bit PCM.
class CAvAudioEncoder {
public:
    CAvAudioEncoder();
    ~CAvAudioEncoder() { Close(); }
    BOOL Open(int nRate, int nChannels, long lBitRate);
    void Close();
    BOOL IsOpen() const { return m_pCodec != NULL; }
    // Interleaved samples (NULL: silence); whole frames go to the sink.
    void Encode(const short* pSamples, size_t cFrames, IAvPacketSink* pSink);
    // What is left, padded with silence to a whole frame.
    void Flush(IAvPacketSink* pSink);
    // Sample frames given so far.
    int64_t Samples() const { return m_lSamples; }
    int Rate() const { return m_pCodec ? m_pCodec->sample_rate : 0; }
    AVCodecContext* Context() const { return m_pCodec; }

private:
    void EncodeFrame(IAvPacketSink* pSink);
    AVCodecContext* m_pCodec;
    AVFrame* m_pFrame;
    AVPacket* m_pPacket;
    int m_nFill;  // samples in m_pFrame
    int64_t m_lSamples;
    int64_t m_lFramePts;
};

// Interleaved 16-bit PCM from the rate and channel count it arrives in to
// those of the encoder it feeds (libswresample); passed on unchanged when
// they are the same.
class CAvResampler {
public:
    CAvResampler();
    ~CAvResampler() { Close(); }
    BOOL Open(int nInRate, int nInChannels, int nOutRate, int nOutChannels);
    void Close();
    // Frames as they arrive; what they become goes to the encoder.
    void Convert(const short* pSamples, size_t cFrames, CAvAudioEncoder& encoder, IAvPacketSink* pSink);
    // The frames the resampler still holds.
    void Flush(CAvAudioEncoder& encoder, IAvPacketSink* pSink);

private:
    void Run(const short* pSamples, size_t cFrames, CAvAudioEncoder& encoder, IAvPacketSink* pSink);
    SwrContext* m_pSwr;  // NULL: passed on as they are
    int m_nInChannels, m_nOutChannels;
    std::vector<short> m_out;
};

// Receives the muxed bytes.
class IAvByteSink {
public:
    virtual void OnBytes(const BYTE* pb, int cb) = 0;

protected:
    ~IAvByteSink() {}
};

// An MPEG system or program stream ("mpeg", "vcd", "vob", "svcd", "dvd")
// of one video and one audio stream.
class CAvProgramMuxer {
public:
    CAvProgramMuxer();
    ~CAvProgramMuxer() { Close(); }
    BOOL Open(const char* pszFormat, AVCodecContext* pVideo, AVCodecContext* pAudio, IAvByteSink* pSink);
    // A packet of the video (0) or audio (1) encoder, in its time base.
    void Write(int nStream, AVPacket* pPacket);
    // Hands what is muxed so far to the sink.
    void Push();
    // Writes what is held and the end code, then closes.
    void Finish();
    void Close();
    BOOL IsOpen() const { return m_pFormat != NULL; }

private:
    static int WriteBytes(void* pOpaque, uint8_t* pb, int cb);
    AVFormatContext* m_pFormat;
    AVRational m_aTimeBase[2];
    IAvByteSink* m_pSink;
};
