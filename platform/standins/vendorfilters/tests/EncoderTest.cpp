// The MPEG encoder stand-in: its six interfaces, the defaults it hands out,
// what it logs of the settings, and the pictures it receives encoded on
// "Output" (checked afterwards by ffprobe, check_encoder_output.sh).
#include <dvdmedia.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "DumpStandin.h"
#include "contracts/CodecFilters.h"
#include "contracts/Galtrex.h"
#include "McAudioDecoderStandin.h"
#include "McDecoderStandin.h"
#include "McEncoderStandin.h"
#include "TimeShiftStandin.h"
#include "VendorClsids.h"
#include "VendorGraphTest.h"

namespace {

// One YUY2 picture full of detail: a fixed pseudo-random texture.
std::string TexturedPicture(int nWidth, int nHeight) {
    std::string picture;
    // The fixed seed gives the same bytes on every run, so the compressed sizes can be compared
    // from run to run.
    unsigned int uSeed = 12345;
    for (int i = 0; i < nWidth * nHeight * 2; i++) {
        uSeed = uSeed * 1103515245u + 12345u;
        // Even bytes are luma from 16 to 235, odd bytes are chroma at the neutral 128, so the
        // picture is grey noise. The upper bits of the seed are taken because the low bits of such
        // a generator repeat after a short period.
        picture += (char)(i % 2 ? 128 : 16 + (uSeed >> 16) % 220);
    }
    return picture;
}

// One YUY2 picture: the upper half white, the lower half black.
std::string HalfWhitePicture(int nWidth, int nHeight) {
    std::string picture;
    // Four bytes hold two pixels, so a row takes nWidth / 2 steps and the width must be even. Luma
    // 0xEB (235) is white and 0x10 (16) is black, with chroma at 0x80. None of the bytes is zero,
    // so appending the literal as a C string adds all four.
    for (int y = 0; y < nHeight; y++)
        for (int x = 0; x < nWidth / 2; x++) picture += y < nHeight / 2 ? "\xEB\x80\xEB\x80" : "\x10\x80\x10\x80";
    return picture;
}

// Describes uncompressed YUY2 pictures at two bytes a pixel: 352x288 gives 202752 bytes for both
// the image size and the sample size. rtFrame is in units of 100 ns, so 400000 means 25 pictures a
// second.
CMediaType Yuy2Type(int nWidth, int nHeight, REFERENCE_TIME rtFrame) {
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&MEDIASUBTYPE_YUY2);
    mt.SetFormatType(&FORMAT_VideoInfo);
    VIDEOINFOHEADER* pvih = (VIDEOINFOHEADER*)mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER));
    // Cleared first so that the fields not set below, such as the source and target rectangles,
    // are zero.
    ZeroMemory(pvih, sizeof(*pvih));
    pvih->AvgTimePerFrame = rtFrame;
    pvih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    pvih->bmiHeader.biWidth = nWidth;
    pvih->bmiHeader.biHeight = nHeight;
    pvih->bmiHeader.biPlanes = 1;
    pvih->bmiHeader.biBitCount = 16;
    pvih->bmiHeader.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
    pvih->bmiHeader.biSizeImage = (DWORD)(nWidth * nHeight * 2);
    mt.SetSampleSize((ULONG)(nWidth * nHeight * 2));
    return mt;
}

// 16-bit stereo PCM: a 1 kHz tone at half of full scale.
std::string Tone(int nRate, int cFrames) {
    std::string pcm;
    for (int i = 0; i < cFrames; i++) {
        // At 48000 Hz one period of the tone is 48 frames. The peak of 16384 is half of 32768, and
        // the same value goes to both channels, so a frame takes 4 bytes.
        const short v = (short)(16384.0 * std::sin(2.0 * 3.14159265358979 * 1000.0 * i / nRate));
        for (int ch = 0; ch < 2; ch++) pcm.append((const char*)&v, sizeof(v));
    }
    return pcm;
}

// Block align is 2 channels of 2 bytes, which is 4, and the byte rate follows from it: 48000 Hz
// gives 192000 bytes a second. These have to agree with the frames that Tone builds.
CMediaType PcmType(int nRate) {
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Audio);
    mt.SetSubtype(&MEDIASUBTYPE_PCM);
    mt.SetFormatType(&FORMAT_WaveFormatEx);
    WAVEFORMATEX* pwfx = (WAVEFORMATEX*)mt.AllocFormatBuffer(sizeof(WAVEFORMATEX));
    ZeroMemory(pwfx, sizeof(*pwfx));
    pwfx->wFormatTag = WAVE_FORMAT_PCM;
    pwfx->nChannels = 2;
    pwfx->nSamplesPerSec = (DWORD)nRate;
    pwfx->wBitsPerSample = 16;
    pwfx->nBlockAlign = 4;
    pwfx->nAvgBytesPerSec = (DWORD)nRate * 4;
    mt.SetSampleSize(4);
    return mt;
}

// Starts from the encoder's own defaults for the stream type and changes only the size, so the
// other settings stay as the encoder gave them. The function returns void because the ASSERT
// macros need that; a failed one leaves this helper but not the test that called it.
void SetStream(IBaseFilter* pEncoder, LONG lStreamType, INT32 nWidth, INT32 nHeight) {
    ComPtr<IMcVideoSettings> video;
    ComPtr<IMcMuxSettings> mux;
    ASSERT_EQ(S_OK, pEncoder->QueryInterface(IID_IMcVideoSettings, (void**)&video));
    ASSERT_EQ(S_OK, pEncoder->QueryInterface(IID_IMcMuxSettings, (void**)&mux));
    BYTE block[MC_VIDEO_SETTINGS_SIZE] = {};
    ASSERT_EQ(S_OK, video->GetDefaults(lStreamType, 1, block));
    // Copied as bytes because the settings are a raw block addressed by offsets, not a structure.
    memcpy(block + MC_VS_WIDTH, &nWidth, 4);
    memcpy(block + MC_VS_HEIGHT, &nHeight, 4);
    ASSERT_EQ(S_OK, video->SetSettings(block));
    ASSERT_EQ(S_OK, mux->SetStreamType(lStreamType));
}

class EncoderTest : public VendorGraph {
protected:
    void SetUp() override {
        // The base class comes first, since it prepares the graph in which the encoder is then
        // used.
        VendorGraph::SetUp();
        AddVendor(CLSID_McMpegEncoder, L"MAC MPEG Encoder Filter", &m_encoder);
    }
    ComPtr<IBaseFilter> m_encoder;
};

// Makes eight control calls and then reads them back from the vendor log in call order. The
// interface queries add no lines, so the line index is simply the number of the call.
TEST_F(EncoderTest, AnswersItsSixInterfacesAndLogsTheSettings) {
    ComPtr<IMcVideoSettings> video;
    ComPtr<IMcAudioSettings> audio;
    ComPtr<IMcMuxSettings> mux;
    ComPtr<IMcParams> videoParams, audioParams;
    ComPtr<IFileSinkFilter> fileSink;
    ASSERT_EQ(S_OK, m_encoder->QueryInterface(IID_IMcVideoSettings, (void**)&video));
    ASSERT_EQ(S_OK, m_encoder->QueryInterface(IID_IMcAudioSettings, (void**)&audio));
    ASSERT_EQ(S_OK, m_encoder->QueryInterface(IID_IMcMuxSettings, (void**)&mux));
    ASSERT_EQ(S_OK, m_encoder->QueryInterface(IID_IMcVideoParams, (void**)&videoParams));
    ASSERT_EQ(S_OK, m_encoder->QueryInterface(IID_IMcAudioParams, (void**)&audioParams));
    ASSERT_EQ(S_OK, m_encoder->QueryInterface(IID_IFileSinkFilter, (void**)&fileSink));

    BYTE block[MC_VIDEO_SETTINGS_SIZE] = {};
    EXPECT_EQ(S_OK, video->GetDefaults(MC_STREAM_VCD, 1, block));
    // 812 * 7 + 17 is 5701, which the cast cuts to 69. Checking a byte this far in shows that the
    // defaults fill the block well past its start.
    EXPECT_EQ((BYTE)(812 * 7 + 16 + 1), block[812]);
    double avg = 1150000, max = 9800000;
    INT32 w = 352, h = 288, one = 1;
    memcpy(block + MC_VS_VCD_FLAG, &one, 4);
    memcpy(block + MC_VS_AVERAGE_RATE, &avg, 8);
    memcpy(block + MC_VS_MAXIMUM_RATE, &max, 8);
    memcpy(block + MC_VS_WIDTH, &w, 4);
    memcpy(block + MC_VS_HEIGHT, &h, 4);
    // The mode sits in bits 1 to 4 of this byte: the mask 0x1E clears them, 1 << 1 stores mode 1,
    // and the neighbouring bits keep their defaults. The log then shows mode=1.
    block[MC_VS_MODE_BYTE] = (BYTE)((block[MC_VS_MODE_BYTE] & ~0x1E) | (1 << 1));
    memcpy(block + MC_VS_AVERAGE_RATE2, &avg, 8);
    EXPECT_EQ(S_OK, video->SetSettings(block));
    // Stream type 5 is refused, but the refused call is logged too; it takes up lines[2], which is
    // not compared below.
    EXPECT_EQ(E_INVALIDARG, video->GetDefaults(5, 0, block));
    EXPECT_EQ(S_OK, videoParams->SetParameter(97, 0));
    EXPECT_EQ(S_OK, audioParams->SetParameter(96, 1));
    DWORD record[MC_AUDIO_SETTINGS_WORDS] = {};
    EXPECT_EQ(S_OK, audio->GetDefaults(MC_STREAM_DVD, record));
    // This word is left as the defaults gave it, so it comes back in the log as 1026, the third
    // number of the AudioSetSettings line.
    EXPECT_EQ(0x402u, record[2]);
    record[0] = 0;
    record[1] = 2;
    record[3] = 11;
    EXPECT_EQ(S_OK, audio->SetSettings(record));
    // An entry without a filter name applies to the method of that name in whichever filter asks.
    // With no "=" part the result is E_FAIL, which the log shows as 0x80004005.
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", "MuxSetStreamType");
    EXPECT_EQ(E_FAIL, mux->SetStreamType(4));

    std::vector<std::string> lines = ReadLines(m_vendorLog);
    // An ASSERT, because the checks below index the lines; a shorter log would be read out of
    // bounds.
    ASSERT_EQ(8u, lines.size()) << kavtest::ReadWholeFile(m_vendorLog);
    const char* prefix = "MainConcept Demo MPEG Encoder ";
    EXPECT_EQ(std::string(prefix) + "VideoGetDefaults 1 1 -> 0x00000000", lines[0]);
    EXPECT_EQ(std::string(prefix) +
                  "VideoSetSettings vcd=1 avg=1150000 max=9800000 size=352x288 mode=1 avg2=1150000 -> 0x00000000",
              lines[1]);
    EXPECT_EQ(std::string(prefix) + "VideoSetParameter 97 0 -> 0x00000000", lines[3]);
    EXPECT_EQ(std::string(prefix) + "AudioSetParameter 96 1 -> 0x00000000", lines[4]);
    EXPECT_EQ(std::string(prefix) + "AudioSetSettings 0 2 1026 11 -> 0x00000000", lines[6]);
    EXPECT_EQ(std::string(prefix) + "MuxSetStreamType 4 -> 0x80004005", lines[7]);
}

// One run of the encoder: what to set, what to feed it, and the text that must follow "Stream " in
// the vendor log. rtFrame also picks the height of the source pictures.
struct EncodeCase {
    LONG lStreamType;
    INT32 nWidth, nHeight;
    REFERENCE_TIME rtFrame;
    const char* pszFile;
    const char* pszLogged;
    int nSoundRate;  // the tone on "Input Audio"; 0: nothing connected there
};

// Takes the graph and the encoder from EncoderTest, and GetParam from the parameter interface.
class EncoderStreamTest : public EncoderTest, public ::testing::WithParamInterface<EncodeCase> {};

// Each picture received is encoded in the stream type and size set, at the
// input's frame rate, with the tone received as MPEG audio (silence without
// sound); check_encoder_output.sh has ffprobe read the files (codec, size,
// picture count, duration, the white upper half, the tone's level and pitch).
TEST_P(EncoderStreamTest, EncodesEveryPictureInTheStreamTypeAndSizeSet) {
    const EncodeCase& c = GetParam();
    const char* out = std::getenv("KAV_ENCODER_DIR");
    // With the variable set, the files go to a directory of the caller's choice, where the later
    // ffprobe script can find them; unset or empty means the test's own directory.
    std::string dir = out && *out ? out : m_dir;
    // The graph reports completion once its renderers have finished. The sink gets no stream in
    // this test, so it is taken out and the dump filter is left as the one to wait for.
    ASSERT_HRESULT_SUCCEEDED(m_graph->RemoveFilter(m_sinkFilter));
    SetStream(m_encoder, c.lStreamType, c.nWidth, c.nHeight);
    ComPtr<IBaseFilter> dump;
    AddVendor(CLSID_DumpFilter, L"DumpFile Filter", &dump);
    ComPtr<IFileSinkFilter> sink;
    ASSERT_HRESULT_SUCCEEDED(dump->QueryInterface(IID_IFileSinkFilter, (void**)&sink));
    std::string file = dir + "\\" + c.pszFile;
    ASSERT_HRESULT_SUCCEEDED(sink->SetFileName(Wide(file).c_str(), NULL));
    // 50 pictures of the source's own size, scaled to the size set.
    const int nInHeight = c.rtFrame == 400000 ? 288 : 240;
    // Sources at 400000 are 288 lines high and the others 240, so the DVD case scales 352x288 up
    // to 720x576, and the 29.97 case scales 352x240 up to 480x480.
    const std::string picture = HalfWhitePicture(352, nInHeight);
    std::string pictures;
    for (int i = 0; i < 50; i++) pictures += picture;
    CMediaType mt = Yuy2Type(352, nInHeight, c.rtFrame);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&mt));
    // Each buffer holds exactly one picture, matching the sample size passed to AddSamples below.
    ASSERT_HRESULT_SUCCEEDED(m_source->SetBuffers(4, (LONG)picture.size()));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, m_encoder, MCENC_VIDEO_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_encoder, MCENC_OUTPUT_PIN, dump, DUMP_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)pictures.data(), (LONG)pictures.size()));
    // Picture i runs from i * rtFrame to (i + 1) * rtFrame: 50 pictures last 2 seconds at 400000,
    // and about 1.67 seconds at 333667.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples((LONG)picture.size(), 50, KAVSRC_TIMES, 0, c.rtFrame));
    // Without the end of stream the graph would not complete, and the wait below would run into
    // its time limit.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddEndOfStream());
    // The tone for as long as the pictures last, in 40 ms samples.
    ComPtr<IBaseFilter> soundFilter;
    // The sound source and its data are declared outside the branch so that they live until the
    // graph has been stopped.
    ComPtr<IKavPushSource> sound;
    std::string tone;
    if (c.nSoundRate) {
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_KavPushSource, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                                  (void**)&soundFilter));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(soundFilter, L"Sound"));
        ASSERT_HRESULT_SUCCEEDED(soundFilter->QueryInterface(IID_IKavPushSource, (void**)&sound));
        // One 25th of a second: 1920 frames at 48000 Hz, 1764 at 44100 Hz.
        const int cPerSample = c.nSoundRate / 25;
        // 50 pictures of 400000 give 50 sound samples. The division rounds down, so the tone does
        // not outlast the pictures.
        const int cSamples = (int)(50 * c.rtFrame / 400000);
        tone = Tone(c.nSoundRate, cPerSample * cSamples);
        CMediaType pcm = PcmType(c.nSoundRate);
        ASSERT_HRESULT_SUCCEEDED(sound->SetOutputType(&pcm));
        ASSERT_HRESULT_SUCCEEDED(sound->SetBuffers(4, cPerSample * 4));
        ASSERT_HRESULT_SUCCEEDED(Connect(soundFilter, KAV_PUSH_SOURCE_PIN, m_encoder, MCENC_AUDIO_INPUT_PIN));
        ASSERT_HRESULT_SUCCEEDED(sound->SetData((const BYTE*)tone.data(), (LONG)tone.size()));
        // The step is 400000 whatever the picture rate is, because each sound sample holds 40 ms.
        ASSERT_HRESULT_SUCCEEDED(sound->AddSamples(cPerSample * 4, cSamples, KAVSRC_TIMES, 0, 400000));
        ASSERT_HRESULT_SUCCEEDED(sound->AddEndOfStream());
    }
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    ComPtr<IMediaEvent> events;
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaEvent, (void**)&events));
    long lCode = 0;
    // A run that takes longer than 20 seconds returns a failure code here. EXPECT rather than
    // ASSERT lets the test go on and stop the graph.
    EXPECT_HRESULT_SUCCEEDED(events->WaitForCompletion(20000, &lCode));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    // At least the headers of every picture.
    EXPECT_GT(kavtest::FileSize(file), 50 * 100);
    std::string text = kavtest::ReadWholeFile(m_vendorLog);
    // The whole log is searched, since the stream line stands among the lines of the settings
    // calls. The case without sound still expects "sound 44100 Hz", as its stream carries silence.
    EXPECT_NE(std::string::npos, text.find(std::string("Stream ") + c.pszLogged + " -> 0x00000000")) << text;
}

// The card's 48 kHz sound becomes 44.1 kHz on VCD and SVCD, 44.1 kHz sound
// 48 kHz on DVD; the rate is logged with the stream.
INSTANTIATE_TEST_SUITE_P(StreamTypes, EncoderStreamTest,
                         ::testing::Values(EncodeCase{MC_STREAM_VCD, 352, 288, 400000, "vcd.mpg",
                                                      "MPEG-1 352x288 25, sound 44100 Hz", 48000},
                                           EncodeCase{MC_STREAM_DVD, 720, 576, 400000, "dvd.mpg",
                                                      "MPEG-2 720x576 25, sound 48000 Hz", 44100},
                                           EncodeCase{MC_STREAM_SVCD, 480, 576, 400000, "svcd.mpg",
                                                      "MPEG-2 480x576 25, sound 44100 Hz", 48000},
                                           EncodeCase{MC_STREAM_SVCD, 480, 480, 333667, "svcd_ntsc.mpg",
                                                      "MPEG-2 480x480 29.97, sound 44100 Hz", 0}));

// Puts the time shift filter between encoder and dump, then compares three things byte for byte:
// the position count, the buffer file and the file played out.
TEST_F(EncoderTest, TimeShiftPlaysTheEncodedStreamOutUnchanged) {
    ComPtr<IBaseFilter> ts, dump;
    AddVendor(CLSID_OrvantaTimeShift, L"orvanta Time Shift", &ts);
    AddVendor(CLSID_DumpFilter, L"DumpFile Filter", &dump);
    ComPtr<ITimeShiftFilter> control;
    ASSERT_HRESULT_SUCCEEDED(ts->QueryInterface(IID_ITimeShiftFilter, (void**)&control));
    std::string data = m_dir + "\\shift.mpg", index = m_dir + "\\shift.idx", file = m_dir + "\\played.mpg";
    LONGLONG llSize = 354300000;
    ASSERT_EQ(S_OK, control->SetFile(data.c_str(), index.c_str()));
    ASSERT_EQ(S_OK, control->SetBuffer(&llSize, TRUE));  // kept: the buffer is read after the stop
    ComPtr<IFileSinkFilter> sink;
    ASSERT_HRESULT_SUCCEEDED(dump->QueryInterface(IID_IFileSinkFilter, (void**)&sink));
    ASSERT_HRESULT_SUCCEEDED(sink->SetFileName(Wide(file).c_str(), NULL));
    CMediaType mt = Yuy2Type(352, 288, 400000);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&mt));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, m_encoder, MCENC_VIDEO_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_encoder, MCENC_OUTPUT_PIN, ts, TIMESHIFT_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(ts, TIMESHIFT_OUTPUT_PIN, dump, DUMP_INPUT_PIN));
    std::string pictures;
    for (int i = 0; i < 10; i++) pictures += HalfWhitePicture(352, 288);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)pictures.data(), (LONG)pictures.size()));
    // No flags, so the samples carry no times. No end of stream is queued either, so the test
    // finds the end by watching the positions instead of waiting for completion.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples((LONG)pictures.size() / 10, 10, 0, 0, 0));
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    LONGLONG a = 0, b = 0, c = 0;
    // Polls for at most 1000 steps of 10 ms. The test for a == 0 matters: before the first data
    // arrives both positions are zero and would already look equal.
    for (int i = 0; i < 1000 && (a == 0 || b < a); i++) {
        Sleep(10);
        control->GetPositions(&a, &b, &c);
    }
    EXPECT_GT(a, 10 * 100);  // ten pictures held: the buffer is far larger
    EXPECT_EQ(a, b);         // and all played out
    // The third position gives back the size passed to SetBuffer, however little of it is filled.
    EXPECT_EQ(354300000, c);
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    std::string played = kavtest::ReadWholeFile(file);
    // Ties the reported position to the real file: it is a count of bytes, and as many must have
    // reached the dump.
    ASSERT_EQ((size_t)a, played.size());
    EXPECT_EQ(kavtest::ReadWholeFile(data), played);
    // The length is given because the literal starts with zero bytes and would otherwise make an
    // empty string. These four bytes are the start code of an MPEG pack header.
    EXPECT_EQ(std::string("\x00\x00\x01\xBA", 4), played.substr(0, 4));
}

}  // namespace

namespace {

// Adds no filter of its own; each test puts the codec it needs between the source and the sink.
class DecoderTest : public VendorGraph {};

TEST_F(DecoderTest, SendsOnePicturePerSampleAndKeepsItsConfiguration) {
    ComPtr<IBaseFilter> decoder;
    AddVendor(CLSID_McMpegVideoDecoder, L"MAC Video Decoder", &decoder);
    ComPtr<IMcDecoderConfig> config;
    ComPtr<IMcParams> params;
    ASSERT_EQ(S_OK, decoder->QueryInterface(IID_IMcDecoderConfig, (void**)&config));
    ASSERT_EQ(S_OK, decoder->QueryInterface(IID_IMcDecoderParams, (void**)&params));
    EXPECT_EQ(S_OK, config->EnableOutputFormat(MAKEFOURCC('Y', 'U', 'Y', '2'), -1));
    EXPECT_EQ(S_OK, params->SetParameter(32, 0));
    // The first word holds the size of the record in bytes, 10 words of 4, and must be set before
    // the call. The record with 0 there is refused below.
    DWORD record[10] = {40};
    ASSERT_EQ(S_OK, config->GetConfig(record));
    // Changes one word of a record just read, so the rest goes back as it was; the second read
    // shows that the change was kept.
    record[4] = 1;
    EXPECT_EQ(S_OK, config->SetConfig(record));
    DWORD again[10] = {40};
    ASSERT_EQ(S_OK, config->GetConfig(again));
    EXPECT_EQ(1u, again[4]);
    DWORD wrongSize[10] = {0};
    EXPECT_EQ(E_INVALIDARG, config->GetConfig(wrongSize));

    CMediaType in;
    // The input type has no format block and so names no picture size. The 720x480 pictures
    // expected below therefore come from the decoder itself.
    in.SetType(&MEDIATYPE_Video);
    in.SetSubtype(&MEDIASUBTYPE_MPEG2_VIDEO);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&in));
    CMediaType out;
    out.SetType(&MEDIATYPE_Video);
    out.SetSubtype(&MEDIASUBTYPE_YUY2);
    ASSERT_HRESULT_SUCCEEDED(m_sink->SetAcceptedType(0, &out));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, decoder, MCVDEC_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(decoder, MCVDEC_OUTPUT_PIN, m_sinkFilter, KAV_SINK_VIDEO_PIN));
    const std::string data = MakeData(3000);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)data.data(), (LONG)data.size()));
    // 3000 bytes in samples of 1000 make three inputs, and one picture is expected for each.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(1000, 3, KAVSRC_TIMES, 0, 400000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    // A YUY2 picture of 720x480 takes 691200 bytes, so three make 2073600.
    EXPECT_EQ(3 * 720 * 480 * 2, WaitSinkBytes(3 * 720 * 480 * 2));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    std::vector<std::string> lines = ReadLines(m_log);
    ASSERT_GE(lines.size(), 4u);
    // Sample numbers start at 0 and one other line comes first, so index 2 is the second picture.
    // It keeps the times of its input, 400000 to 800000, and is marked as a sync point.
    EXPECT_EQ("video sample 1 691200 400000 800000 S 691200", lines[2]);
}

}  // namespace

namespace {

TEST_F(DecoderTest, AudioDecoderSendsSilentPcmForTheSampleTimes) {
    ComPtr<IBaseFilter> decoder;
    AddVendor(CLSID_McMpegAudioDecoder, L"MAC Audio Decodec", &decoder);
    CMediaType in;
    in.SetType(&MEDIATYPE_Audio);
    in.SetSubtype(&MEDIASUBTYPE_MPEG2_AUDIO);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&in));
    CMediaType out;
    out.SetType(&MEDIATYPE_Audio);
    out.SetSubtype(&MEDIASUBTYPE_PCM);
    // Index 1 is the sink's audio input, the same index that SinkBytes takes below; the video
    // tests use 0.
    ASSERT_HRESULT_SUCCEEDED(m_sink->SetAcceptedType(1, &out));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, decoder, MCADEC_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(decoder, MCADEC_OUTPUT_PIN, m_sinkFilter, KAV_SINK_AUDIO_PIN));
    const std::string data = MakeData(3000);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)data.data(), (LONG)data.size()));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(1000, 2, KAVSRC_TIMES, 0, 400000));  // 40 ms each
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(1000, 1, 0, 0, 0));                 // no times: one frame
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    // 40 ms of 48 kHz 16-bit stereo is 1920 frames of 4 bytes, or 7680. The sample without times
    // gives one MPEG audio frame of 1152 samples, or 4608 bytes. Together that is 19968, waited
    // for at most 10 seconds.
    for (int i = 0; i < 1000 && SinkBytes(1) < 2 * 7680 + 4608; i++) Sleep(10);
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    EXPECT_EQ(2 * 7680 + 4608, SinkBytes(1));
    // Counting bytes would not show silence, so the recorded sound is compared with a string of
    // zeros of the same length.
    EXPECT_EQ(std::string(2 * 7680 + 4608, '\0'), kavtest::ReadWholeFile(m_log + ".audio.bin"));
}

// The XviD codec compresses each picture to MPEG-4 Part 2 at the input's
// size, keeps the sample's times and marks key pictures as sync points (one
// every two seconds); check_encoder_output.sh has ffprobe read the stream.
TEST_F(DecoderTest, XvidCompressesEachPictureToMpeg4WithItsTimes) {
    ComPtr<IBaseFilter> xvid;
    AddVendor(CLSID_KavXvidCodec, L"" XVID_CODEC_NAME, &xvid);
    const std::string picture = HalfWhitePicture(352, 288);
    std::string pictures;
    for (int i = 0; i < 60; i++) pictures += picture;
    CMediaType mt = Yuy2Type(352, 288, 400000);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&mt));
    ASSERT_HRESULT_SUCCEEDED(m_source->SetBuffers(4, (LONG)picture.size()));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, xvid, L"Input"));
    CMediaType xvidType;
    xvidType.SetType(&MEDIATYPE_Video);
    // Subtypes made from a four-character code differ only in Data1, so the YUY2 identifier with
    // that field replaced is the XVID one.
    GUID xvidSubtype = MEDIASUBTYPE_YUY2;
    xvidSubtype.Data1 = MAKEFOURCC('X', 'V', 'I', 'D');
    xvidType.SetSubtype(&xvidSubtype);
    ASSERT_HRESULT_SUCCEEDED(m_sink->SetAcceptedType(0, &xvidType));
    ASSERT_HRESULT_SUCCEEDED(Connect(xvid, L"Output", m_sinkFilter, KAV_SINK_VIDEO_PIN));
    ComPtr<IPin> out;
    out.p = PinOf(xvid, L"Output");
    AM_MEDIA_TYPE got = {};
    ASSERT_EQ(S_OK, out->ConnectionMediaType(&got));
    EXPECT_EQ((DWORD)MAKEFOURCC('X', 'V', 'I', 'D'), got.subtype.Data1);
    // The format type and length are checked before the block is read as a VIDEOINFOHEADER.
    ASSERT_TRUE(got.formattype == FORMAT_VideoInfo && got.cbFormat >= sizeof(VIDEOINFOHEADER));
    const VIDEOINFOHEADER* pvih = (const VIDEOINFOHEADER*)got.pbFormat;
    EXPECT_EQ((DWORD)MAKEFOURCC('X', 'V', 'I', 'D'), pvih->bmiHeader.biCompression);
    EXPECT_EQ(352, pvih->bmiHeader.biWidth);
    EXPECT_EQ(288, pvih->bmiHeader.biHeight);
    EXPECT_EQ(400000, pvih->AvgTimePerFrame);
    // Frees the format block that ConnectionMediaType allocated; pvih points into it and must not
    // be used after this.
    FreeMediaType(got);

    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)pictures.data(), (LONG)pictures.size()));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples((LONG)picture.size(), 60, KAVSRC_TIMES, 0, 400000));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddEndOfStream());
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    // Waits for the end of stream at the sink, not at the source, so pictures still inside the
    // codec are counted too.
    EXPECT_EQ(S_OK, m_sink->WaitForEndOfStream(0, 20000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    std::vector<std::string> samples;
    // The log holds other lines as well. rfind with position 0 matches only at the start of a
    // line, so it works as a prefix test.
    for (const std::string& line : ReadLines(m_log))
        if (line.rfind("video sample ", 0) == 0) samples.push_back(line);
    ASSERT_EQ(60u, samples.size()) << kavtest::ReadWholeFile(m_log);
    for (int i = 0; i < 60; i++) {
        std::istringstream fields(samples[i]);
        std::string tag, word, flags;
        long n = -1, cb = 0;
        long long tStart = -1, tStop = -1;
        fields >> tag >> word >> n >> cb >> tStart >> tStop >> flags;
        EXPECT_EQ(i, n);
        // A raw picture has 202752 bytes, so each compressed one must stay below 50688.
        EXPECT_LT(cb, (long)picture.size() / 4) << samples[i];  // compressed
        // Picture 3, for example, must run from 1200000 to 1600000.
        EXPECT_EQ(400000LL * i, tStart) << samples[i];
        EXPECT_EQ(400000LL * (i + 1), tStop) << samples[i];
        // At 25 pictures a second two seconds are 50 pictures, so of the 60 only 0 and 50 may
        // carry the S flag. The comparison works both ways: a flag on any other picture fails too.
        EXPECT_EQ(i % 50 == 0, flags.find('S') != std::string::npos) << samples[i];
    }
    const char* dir = std::getenv("KAV_ENCODER_DIR");
    if (dir && *dir) {
        // FALSE lets the copy replace a file left by an earlier run.
        EXPECT_TRUE(CopyFileA((m_log + ".video.bin").c_str(), (std::string(dir) + "\\xvid.m4v").c_str(), FALSE));
    }
}

// The XviD codec compresses as the settings library last told it, with the
// values the library keeps where the codec reads them: quantizer 31 makes
// far less of a detailed picture than quantizer 2, and a constant bit rate
// fills each second with that many bits even for a plain picture (stuffed).
TEST_F(DecoderTest, XvidFollowsTheRateControlTheSettingsLibraryKeeps) {
    ComPtr<IBaseFilter> xvid;
    AddVendor(CLSID_KavXvidCodec, L"" XVID_CODEC_NAME, &xvid);
    const int c_nPictures = 100;  // four seconds
    CMediaType mt = Yuy2Type(352, 288, 400000);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&mt));
    ASSERT_HRESULT_SUCCEEDED(m_source->SetBuffers(4, 352 * 288 * 2));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, xvid, L"Input"));
    CMediaType xvidType;
    xvidType.SetType(&MEDIATYPE_Video);
    GUID xvidSubtype = MEDIASUBTYPE_YUY2;
    xvidSubtype.Data1 = MAKEFOURCC('X', 'V', 'I', 'D');
    xvidType.SetSubtype(&xvidSubtype);
    ASSERT_HRESULT_SUCCEEDED(m_sink->SetAcceptedType(0, &xvidType));
    ASSERT_HRESULT_SUCCEEDED(Connect(xvid, L"Output", m_sinkFilter, KAV_SINK_VIDEO_PIN));

    const std::string textured = TexturedPicture(352, 288), plain = HalfWhitePicture(352, 288);
    // The two quantizer cases share the textured picture so that only the quantizer differs. The
    // bit rate case takes the plain one, which needs few bits, so reaching the rate shows that the
    // stream is filled up.
    const struct {
        const char* pszName;
        DWORD dwMode, dwValue;
        const std::string* pPicture;
    } c_cases[] = {{"quantizer 2", GALTREX_MODE_QUANTIZER, 2, &textured},
                   {"quantizer 31", GALTREX_MODE_QUANTIZER, 31, &textured},
                   {"CBR 7570 kbit/s", GALTREX_MODE_BITRATE, 7570, &plain}};
    std::vector<LONGLONG> bytes;
    for (const auto& c : c_cases) {
        SCOPED_TRACE(c.pszName);
        const char* pszValue = c.dwMode == GALTREX_MODE_QUANTIZER ? GALTREX_XVID_QUANTIZER : GALTREX_XVID_BITRATE;
        // Written while the graph is stopped and before each run. The pins stay connected
        // throughout, so the codec has to pick up the new values when it starts again, not just
        // when it is connected. RegSetKeyValueA creates the key if it is not there.
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueA(HKEY_CURRENT_USER, GALTREX_XVID_KEY, GALTREX_XVID_MODE, REG_DWORD,
                                                 &c.dwMode, sizeof(DWORD)));
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueA(HKEY_CURRENT_USER, GALTREX_XVID_KEY, pszValue, REG_DWORD,
                                                 &c.dwValue, sizeof(DWORD)));
        std::string pictures;
        for (int i = 0; i < c_nPictures; i++) pictures += *c.pPicture;
        ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)pictures.data(), (LONG)pictures.size()));
        ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples((LONG)c.pPicture->size(), c_nPictures, KAVSRC_TIMES, 0, 400000));
        ASSERT_HRESULT_SUCCEEDED(m_source->AddEndOfStream());
        ASSERT_HRESULT_SUCCEEDED(m_control->Run());
        EXPECT_EQ(S_OK, m_sink->WaitForEndOfStream(0, 30000));
        ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
        // Taken after the stop and kept in case order: the checks below read index 0 as quantizer
        // 2, 1 as quantizer 31 and 2 as the constant bit rate.
        bytes.push_back(SinkBytes(0));
    }
    // Removed before the sizes are checked, so a failed size check does not leave the settings
    // behind for other tests.
    RegDeleteTreeA(HKEY_CURRENT_USER, GALTREX_XVID_KEY);
    ASSERT_EQ(3u, bytes.size());
    // Quantizer 31 must give less than half the bytes of quantizer 2.
    EXPECT_LT(bytes[1] * 2, bytes[0]) << "quantizer 31: " << bytes[1] << " bytes, 2: " << bytes[0];
    // 7570000 bits are 946250 bytes a second, and 100 pictures at 25 a second last 4 seconds,
    // which makes 3785000 bytes. The checks allow 5 percent either way, from 3595750 to 3974250.
    const LONGLONG llCbr = 7570000LL / 8 * c_nPictures / 25;
    EXPECT_GT(bytes[2], llCbr * 95 / 100) << bytes[2];
    EXPECT_LT(bytes[2], llCbr * 105 / 100) << bytes[2];
}

TEST(CodecState, VideoCodecsKeepTheStateTheyAreGiven) {
    // This test has no fixture, so it sets up COM itself. Declared first, the scope ends last,
    // after the codec pointers have released their objects.
    ComScope com;
    for (const CLSID* pClsid : {&CLSID_KavXvidCodec, &CLSID_KavVkiCodecV3}) {
        ComPtr<IBaseFilter> codec;
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(*pClsid, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&codec));
        ComPtr<IAMVfwCompressDialogs> dialogs;
        ASSERT_EQ(S_OK, codec->QueryInterface(IID_IAMVfwCompressDialogs, (void**)&dialogs));
        BYTE state[120];
        // The values wrap at 256, yet all 120 differ, so a shifted or shortened copy would not
        // compare equal.
        for (int i = 0; i < 120; i++) state[i] = (BYTE)(i * 3);
        EXPECT_EQ(S_OK, dialogs->SetState(state, sizeof(state)));
        int cb = 0;
        // The usual two-step query: a NULL buffer asks for the size, and the second call passes
        // that size along with a buffer to be filled.
        EXPECT_EQ(S_OK, dialogs->GetState(NULL, &cb));
        EXPECT_EQ(120, cb);
        BYTE back[120] = {};
        EXPECT_EQ(S_OK, dialogs->GetState(back, &cb));
        EXPECT_EQ(0, memcmp(state, back, sizeof(state)));
    }
    // The audio codecs and the other pass-throughs have no such interface.
    ComPtr<IBaseFilter> adpcm;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_KavMsAdpcmCodec, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&adpcm));
    // A plain pointer will do, since the query is expected to fail and hand out no reference.
    IUnknown* p = NULL;
    EXPECT_EQ(E_NOINTERFACE, adpcm->QueryInterface(IID_IAMVfwCompressDialogs, (void**)&p));
}

}  // namespace
