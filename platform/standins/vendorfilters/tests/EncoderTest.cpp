// The MPEG encoder stand-in: its six interfaces, the defaults it hands out,
// what it logs of the settings, and a real program stream on "Output"
// (checked afterwards by ffprobe, check_encoder_output.sh).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DumpStandin.h"
#include "McAudioDecoderStandin.h"
#include "McDecoderStandin.h"
#include "McEncoderStandin.h"
#include "TimeShiftStandin.h"
#include "VendorClsids.h"
#include "VendorGraphTest.h"

namespace {

// Bytes the encoder sends for n video samples: pieces of at most 32 KiB,
// a whole copy of the clip before the next.
size_t PiecesTotal(size_t cbClip, int n) {
    size_t pos = 0, total = 0;
    for (int i = 0; i < n; i++) {
        size_t cb = std::min<size_t>(32768, cbClip - pos);
        total += cb;
        pos = pos + cb >= cbClip ? 0 : pos + cb;
    }
    return total;
}

class EncoderTest : public VendorGraph {
protected:
    void SetUp() override {
        VendorGraph::SetUp();
        AddVendor(CLSID_McMpegEncoder, L"MAC MPEG Encoder Filter", &m_encoder);
    }
    ComPtr<IBaseFilter> m_encoder;
};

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
    EXPECT_EQ((BYTE)(812 * 7 + 16 + 1), block[812]);
    double avg = 1150000, max = 9800000;
    INT32 w = 352, h = 288, one = 1;
    memcpy(block + MC_VS_VCD_FLAG, &one, 4);
    memcpy(block + MC_VS_AVERAGE_RATE, &avg, 8);
    memcpy(block + MC_VS_MAXIMUM_RATE, &max, 8);
    memcpy(block + MC_VS_WIDTH, &w, 4);
    memcpy(block + MC_VS_HEIGHT, &h, 4);
    block[MC_VS_MODE_BYTE] = (BYTE)((block[MC_VS_MODE_BYTE] & ~0x1E) | (1 << 1));
    memcpy(block + MC_VS_AVERAGE_RATE2, &avg, 8);
    EXPECT_EQ(S_OK, video->SetSettings(block));
    EXPECT_EQ(E_INVALIDARG, video->GetDefaults(5, 0, block));
    EXPECT_EQ(S_OK, videoParams->SetParameter(97, 0));
    EXPECT_EQ(S_OK, audioParams->SetParameter(96, 1));
    DWORD record[MC_AUDIO_SETTINGS_WORDS] = {};
    EXPECT_EQ(S_OK, audio->GetDefaults(MC_STREAM_DVD, record));
    EXPECT_EQ(0x402u, record[2]);
    record[0] = 0;
    record[1] = 2;
    record[3] = 11;
    EXPECT_EQ(S_OK, audio->SetSettings(record));
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", "MuxSetStreamType");
    EXPECT_EQ(E_FAIL, mux->SetStreamType(4));

    std::vector<std::string> lines = ReadLines(m_vendorLog);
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

TEST_F(EncoderTest, SendsTheClipAsAProgramStreamToTheDumpFilter) {
    std::string clip = kavtest::FixturePath("clip.mpg");
    ASSERT_FALSE(clip.empty()) << "KAV_FIXTURES not set";
    SetEnvironmentVariableA("KAV_VENDOR_CLIP", clip.c_str());
    ASSERT_HRESULT_SUCCEEDED(m_graph->RemoveFilter(m_sinkFilter));
    ComPtr<IBaseFilter> dump;
    AddVendor(CLSID_DumpFilter, L"DumpFile Filter", &dump);
    ComPtr<IFileSinkFilter> sink;
    ASSERT_HRESULT_SUCCEEDED(dump->QueryInterface(IID_IFileSinkFilter, (void**)&sink));
    const char* out = std::getenv("KAV_ENCODER_OUT");
    std::string file = out && *out ? out : m_dir + "\\encoded.mpg";
    ASSERT_HRESULT_SUCCEEDED(sink->SetFileName(Wide(file).c_str(), NULL));

    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&MEDIASUBTYPE_YUY2);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&mt));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, m_encoder, MCENC_VIDEO_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_encoder, MCENC_OUTPUT_PIN, dump, DUMP_INPUT_PIN));
    const std::string frame = MakeData(1000);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)frame.data(), (LONG)frame.size()));
    for (int i = 0; i < 80; i++) ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(10, 1, 0, 0, 0));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddEndOfStream());
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    ComPtr<IMediaEvent> events;
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaEvent, (void**)&events));
    long lCode = 0;
    EXPECT_HRESULT_SUCCEEDED(events->WaitForCompletion(20000, &lCode));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    SetEnvironmentVariableA("KAV_VENDOR_CLIP", NULL);

    // Whole copies of the clip, one after the other.
    std::string clipBytes = kavtest::ReadWholeFile(clip), written = kavtest::ReadWholeFile(file);
    ASSERT_FALSE(clipBytes.empty());
    ASSERT_GT(written.size(), clipBytes.size());
    EXPECT_EQ(clipBytes, written.substr(0, clipBytes.size()));
    EXPECT_EQ(PiecesTotal(clipBytes.size(), 80), written.size());
    EXPECT_EQ(clipBytes.substr(0, 1000), written.substr(clipBytes.size(), 1000));
}

// Offsets of the byte sequence in the data.
std::vector<size_t> Find(const std::string& data, const std::string& what) {
    std::vector<size_t> at;
    for (size_t pos = data.find(what); pos != std::string::npos; pos = data.find(what, pos + 1)) at.push_back(pos);
    return at;
}

// Without a clip (as run.sh starts the program) the encoder encodes each
// picture it receives: an MPEG-2 program stream whose video has one intra
// picture per sample, with its size in each sequence header, and silent
// MPEG audio beside it.
TEST_F(EncoderTest, WithoutAClipEncodesThePicturesItReceives) {
    SetEnvironmentVariableA("KAV_VENDOR_CLIP", NULL);
    ASSERT_HRESULT_SUCCEEDED(m_graph->RemoveFilter(m_sinkFilter));
    ComPtr<IBaseFilter> dump;
    AddVendor(CLSID_DumpFilter, L"DumpFile Filter", &dump);
    ComPtr<IFileSinkFilter> sink;
    ASSERT_HRESULT_SUCCEEDED(dump->QueryInterface(IID_IFileSinkFilter, (void**)&sink));
    std::string file = m_dir + "\\pictures.mpg";
    ASSERT_HRESULT_SUCCEEDED(sink->SetFileName(Wide(file).c_str(), NULL));

    const int cx = 64, cy = 48;
    VIDEOINFOHEADER vih = {};
    vih.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih.bmiHeader.biWidth = cx;
    vih.bmiHeader.biHeight = cy;
    vih.bmiHeader.biPlanes = 1;
    vih.bmiHeader.biBitCount = 24;
    vih.bmiHeader.biSizeImage = cx * cy * 3;
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&MEDIASUBTYPE_RGB24);
    mt.SetFormatType(&FORMAT_VideoInfo);
    mt.SetFormat((BYTE*)&vih, sizeof(vih));
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&mt));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, m_encoder, MCENC_VIDEO_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_encoder, MCENC_OUTPUT_PIN, dump, DUMP_INPUT_PIN));
    const int nPictures = 5;
    const LONG cbPicture = cx * cy * 3;
    std::string pictures(size_t(cbPicture) * nPictures, '\x40');
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)pictures.data(), (LONG)pictures.size()));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(cbPicture, nPictures, 0, 0, 0));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddEndOfStream());
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    ComPtr<IMediaEvent> events;
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaEvent, (void**)&events));
    long lCode = 0;
    EXPECT_HRESULT_SUCCEEDED(events->WaitForCompletion(20000, &lCode));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());

    const std::string written = kavtest::ReadWholeFile(file);
    ASSERT_GT(written.size(), 4u);
    EXPECT_EQ(std::string("\x00\x00\x01\xBA", 4), written.substr(0, 4)) << "a pack first";
    const std::vector<size_t> sequences = Find(written, std::string("\x00\x00\x01\xB3", 4));
    ASSERT_EQ(size_t(nPictures), sequences.size());
    for (size_t at : sequences) {
        ASSERT_LT(at + 7, written.size());
        const BYTE* p = (const BYTE*)written.data() + at + 4;
        EXPECT_EQ(cx, (p[0] << 4) | (p[1] >> 4));
        EXPECT_EQ(cy, ((p[1] & 0x0F) << 8) | p[2]);
    }
    EXPECT_FALSE(Find(written, std::string("\x00\x00\x01\xC0", 4)).empty()) << "no sound";
}

TEST_F(EncoderTest, TimeShiftPlaysTheEncodedStreamOutUnchanged) {
    std::string clip = kavtest::FixturePath("clip.mpg");
    ASSERT_FALSE(clip.empty()) << "KAV_FIXTURES not set";
    SetEnvironmentVariableA("KAV_VENDOR_CLIP", clip.c_str());
    ComPtr<IBaseFilter> ts, dump;
    AddVendor(CLSID_OrvantaTimeShift, L"orvanta Time Shift", &ts);
    AddVendor(CLSID_DumpFilter, L"DumpFile Filter", &dump);
    ComPtr<ITimeShiftFilter> control;
    ASSERT_HRESULT_SUCCEEDED(ts->QueryInterface(IID_ITimeShiftFilter, (void**)&control));
    std::string data = m_dir + "\\shift.mpg", index = m_dir + "\\shift.idx", file = m_dir + "\\played.mpg";
    LONGLONG llSize = 354300000;
    ASSERT_EQ(S_OK, control->SetFile(data.c_str(), index.c_str()));
    ASSERT_EQ(S_OK, control->SetBuffer(&llSize, FALSE));
    ComPtr<IFileSinkFilter> sink;
    ASSERT_HRESULT_SUCCEEDED(dump->QueryInterface(IID_IFileSinkFilter, (void**)&sink));
    ASSERT_HRESULT_SUCCEEDED(sink->SetFileName(Wide(file).c_str(), NULL));
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&MEDIASUBTYPE_YUY2);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&mt));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, m_encoder, MCENC_VIDEO_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_encoder, MCENC_OUTPUT_PIN, ts, TIMESHIFT_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(ts, TIMESHIFT_OUTPUT_PIN, dump, DUMP_INPUT_PIN));
    const std::string frame = MakeData(100);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)frame.data(), (LONG)frame.size()));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(1, 10, 0, 0, 0));
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    std::string clipBytes = kavtest::ReadWholeFile(clip);
    const LONGLONG llTotal = (LONGLONG)PiecesTotal(clipBytes.size(), 10);
    LONGLONG a = 0, b = 0, c = 0;
    for (int i = 0; i < 1000 && b < llTotal; i++) {
        Sleep(10);
        control->GetPositions(&a, &b, &c);
    }
    EXPECT_EQ(llTotal, a);  // all held: the buffer is far larger
    EXPECT_EQ(llTotal, b);  // and all played out
    EXPECT_EQ(354300000, c);
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    SetEnvironmentVariableA("KAV_VENDOR_CLIP", NULL);
    std::string played = kavtest::ReadWholeFile(file);
    ASSERT_EQ((size_t)llTotal, played.size());
    EXPECT_EQ(kavtest::ReadWholeFile(data), played);
    EXPECT_EQ(clipBytes, played.substr(0, clipBytes.size()));
}

}  // namespace

namespace {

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
    DWORD record[10] = {40};
    ASSERT_EQ(S_OK, config->GetConfig(record));
    record[4] = 1;
    EXPECT_EQ(S_OK, config->SetConfig(record));
    DWORD again[10] = {40};
    ASSERT_EQ(S_OK, config->GetConfig(again));
    EXPECT_EQ(1u, again[4]);
    DWORD wrongSize[10] = {0};
    EXPECT_EQ(E_INVALIDARG, config->GetConfig(wrongSize));

    CMediaType in;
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
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(1000, 3, KAVSRC_TIMES, 0, 400000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    EXPECT_EQ(3 * 720 * 480 * 2, WaitSinkBytes(3 * 720 * 480 * 2));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    std::vector<std::string> lines = ReadLines(m_log);
    ASSERT_GE(lines.size(), 4u);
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
    ASSERT_HRESULT_SUCCEEDED(m_sink->SetAcceptedType(1, &out));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, decoder, MCADEC_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(decoder, MCADEC_OUTPUT_PIN, m_sinkFilter, KAV_SINK_AUDIO_PIN));
    const std::string data = MakeData(3000);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)data.data(), (LONG)data.size()));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(1000, 2, KAVSRC_TIMES, 0, 400000));  // 40 ms each
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(1000, 1, 0, 0, 0));                 // no times: one frame
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    for (int i = 0; i < 1000 && SinkBytes(1) < 2 * 7680 + 4608; i++) Sleep(10);
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    EXPECT_EQ(2 * 7680 + 4608, SinkBytes(1));
    EXPECT_EQ(std::string(2 * 7680 + 4608, '\0'), kavtest::ReadWholeFile(m_log + ".audio.bin"));
}

TEST(CodecState, VideoCodecsKeepTheStateTheyAreGiven) {
    ComScope com;
    for (const CLSID* pClsid : {&CLSID_KavXvidCodec, &CLSID_KavVkiCodecV3}) {
        ComPtr<IBaseFilter> codec;
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(*pClsid, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&codec));
        ComPtr<IAMVfwCompressDialogs> dialogs;
        ASSERT_EQ(S_OK, codec->QueryInterface(IID_IAMVfwCompressDialogs, (void**)&dialogs));
        BYTE state[120];
        for (int i = 0; i < 120; i++) state[i] = (BYTE)(i * 3);
        EXPECT_EQ(S_OK, dialogs->SetState(state, sizeof(state)));
        int cb = 0;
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
    IUnknown* p = NULL;
    EXPECT_EQ(E_NOINTERFACE, adpcm->QueryInterface(IID_IAMVfwCompressDialogs, (void**)&p));
}

}  // namespace
