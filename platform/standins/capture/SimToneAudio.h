// The card's own sound as the simulated hardware encoders send it: the 1 kHz
// tone at -20 dB of full scale, 16-bit stereo, that the Selmora card's sound
// pin delivers (SimAudioStream.cpp), encoded as MPEG-1 layer II at 192 kbit/s
// (FFmpeg's MP2 encoder) at the sample rate the encoder is set to, one frame
// of 1152 samples at a time.
#pragma once

#include <windows.h>

#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// The sample rate of an encoder's audio sample-rate code: 0 44.1 kHz, 2 32
// kHz, any other 48 kHz.
DWORD SimAudioRateOfCode(DWORD dwCode);

class CSimToneMp2 {
public:
    static const int c_nFrameSamples = 1152;

    CSimToneMp2() = default;
    ~CSimToneMp2();

    // Starts the tone afresh at the rate (32000, 44100 or 48000 Hz); false
    // when the encoder cannot be opened (the frames are then silence at 48
    // kHz).
    bool Start(DWORD dwRate);
    DWORD Rate() const { return m_dwRate; }
    // Samples of the frames handed out since the start.
    ULONGLONG SamplesSent() const { return m_ullSamples; }
    // The next frame of the tone.
    const std::vector<BYTE>& NextFrame();

private:
    void Close();
    CSimToneMp2(const CSimToneMp2&) = delete;
    CSimToneMp2& operator=(const CSimToneMp2&) = delete;

    AVCodecContext* m_pCodec = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    DWORD m_dwRate = 48000;
    ULONGLONG m_ullSamples = 0;   // samples handed out
    ULONGLONG m_ullEncoded = 0;   // samples given to the encoder
    std::vector<BYTE> m_frame;
};
