// The MPEG-2 demultiplexer stand-in as registered in the prefix: output pins
// made at run time, stream-id maps, and real splitting of program streams
// made by ffmpeg between the test push source and the recording sink.
#include <gtest/gtest.h>

#include "PsParser.h"
#include "SysFilterTestSupport.h"

#include <dvdmedia.h>
#include <mmreg.h>
#include "TestFilters.h"

using namespace sysf;

namespace {

// The media types the capture engine gives the two output pins.
struct DemuxPinTypes {
    DemuxPinTypes() {
        ZeroMemory(&video, sizeof(video));
        ZeroMemory(&videoInfo, sizeof(videoInfo));
        video.majortype = MEDIATYPE_Video;
        video.subtype = MEDIASUBTYPE_MPEG2_VIDEO;
        video.formattype = FORMAT_MPEG2Video;
        video.bFixedSizeSamples = TRUE;
        videoInfo.hdr.rcSource.right = 720;
        videoInfo.hdr.rcSource.bottom = 480;
        videoInfo.hdr.dwBitRate = 4000000;
        videoInfo.hdr.AvgTimePerFrame = 333667;
        videoInfo.hdr.dwPictAspectRatioX = 4;
        videoInfo.hdr.dwPictAspectRatioY = 3;
        videoInfo.hdr.bmiHeader.biSize = 40;
        videoInfo.hdr.bmiHeader.biWidth = 720;
        videoInfo.hdr.bmiHeader.biHeight = 480;
        videoInfo.dwProfile = 2;
        videoInfo.dwLevel = 2;
        video.cbFormat = sizeof(videoInfo);
        video.pbFormat = (BYTE*)&videoInfo;

        ZeroMemory(&audio, sizeof(audio));
        ZeroMemory(&audioInfo, sizeof(audioInfo));
        audio.majortype = MEDIATYPE_Audio;
        audio.subtype = MEDIASUBTYPE_MPEG2_AUDIO;
        audio.formattype = FORMAT_WaveFormatEx;
        audioInfo.wfx.wFormatTag = WAVE_FORMAT_MPEG;
        audioInfo.wfx.nChannels = 2;
        audioInfo.wfx.nSamplesPerSec = 48000;
        audioInfo.wfx.nAvgBytesPerSec = 32000;
        audioInfo.wfx.nBlockAlign = 768;
        audioInfo.wfx.cbSize = 22;
        audioInfo.fwHeadLayer = ACM_MPEG_LAYER2;
        audioInfo.dwHeadBitrate = 256000;
        audioInfo.fwHeadMode = ACM_MPEG_STEREO;
        audio.cbFormat = sizeof(audioInfo);
        audio.pbFormat = (BYTE*)&audioInfo;
    }
    AM_MEDIA_TYPE video, audio;
    MPEG2VIDEOINFO videoInfo;
    MPEG1WAVEFORMAT audioInfo;
};

class DemuxGraph : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                                  (void**)&m_graph));
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_MPEG2Demultiplexer, NULL, CLSCTX_INPROC_SERVER,
                                                  IID_IBaseFilter, (void**)&m_demux));
        ASSERT_HRESULT_SUCCEEDED(m_demux->QueryInterface(IID_IMpeg2Demultiplexer, (void**)&m_control));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(m_demux, L"Microsoft Mpeg2 Demux"));
    }
    void TearDown() override {
        if (m_mediaControl.p) m_mediaControl->Stop();
    }

    // A push source (in the graph as "Source") sending the file at path (or
    // the bytes of data when no path is given) in samples of cbSample bytes,
    // then the end of the stream, and a recording sink ("Sink", m_recorder)
    // logging to sinkLog.
    void AddSourceAndSink(const std::string& sinkLog, const std::string& path, const std::string& data, LONG cbSample,
                          ComPtr<IBaseFilter>& source, ComPtr<IBaseFilter>& sink) {
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_KavPushSource, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&source));
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&sink));
        ComPtr<IKavPushSource> script;
        ASSERT_HRESULT_SUCCEEDED(source->QueryInterface(IID_IKavPushSource, (void**)&script));
        ASSERT_HRESULT_SUCCEEDED(sink->QueryInterface(IID_IKavRecordingSink, (void**)&m_recorder));
        ASSERT_HRESULT_SUCCEEDED(m_recorder->SetLogFile(Wide(sinkLog).c_str()));
        if (!path.empty())
            ASSERT_HRESULT_SUCCEEDED(script->LoadFile(Wide(path).c_str()));
        else
            ASSERT_HRESULT_SUCCEEDED(script->SetData((const BYTE*)data.data(), (LONG)data.size()));
        script->AddSamples(cbSample, -1, 0, 0, 0);
        script->AddEndOfStream();
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(source, L"Source"));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(sink, L"Sink"));
    }

    // AddSourceAndSink, and the demultiplexer with a video (0xE0) and an MPEG
    // audio (0xC0) output between them, set up in the engine's order: pins,
    // input connection, maps, output connections. The demultiplexer is no
    // clock.
    void BuildSplitGraph(const std::string& sinkLog, const std::string& path, const std::string& data, LONG cbSample) {
        ComPtr<IBaseFilter> source, sink;
        AddSourceAndSink(sinkLog, path, data, cbSample, source, sink);
        if (HasFatalFailure()) return;
        ComPtr<IPin> video, audio, mpegOut, demuxIn, videoIn, audioIn;
        ASSERT_EQ(S_OK, m_control->CreateOutputPin(&m_types.video, (LPWSTR)L"Video Out", &video));
        ASSERT_EQ(S_OK, m_control->CreateOutputPin(&m_types.audio, (LPWSTR)L"Audio Out", &audio));
        source->FindPin(KAV_PUSH_SOURCE_PIN, &mpegOut);
        ASSERT_HRESULT_SUCCEEDED(m_demux->FindPin(L"MPEG-2 Stream", &demuxIn));
        ASSERT_HRESULT_SUCCEEDED(mpegOut->Connect(demuxIn, NULL));
        ComPtr<IMPEG2StreamIdMap> videoMap, audioMap;
        ASSERT_HRESULT_SUCCEEDED(video->QueryInterface(IID_IMPEG2StreamIdMap, (void**)&videoMap));
        ASSERT_HRESULT_SUCCEEDED(audio->QueryInterface(IID_IMPEG2StreamIdMap, (void**)&audioMap));
        ASSERT_EQ(S_OK, videoMap->MapStreamId(0xE0, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0, 0));
        ASSERT_EQ(S_OK, audioMap->MapStreamId(0xC0, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0, 0));
        sink->FindPin(KAV_SINK_VIDEO_PIN, &videoIn);
        sink->FindPin(KAV_SINK_AUDIO_PIN, &audioIn);
        ASSERT_HRESULT_SUCCEEDED(video->Connect(videoIn, NULL));
        ASSERT_HRESULT_SUCCEEDED(audio->Connect(audioIn, NULL));
        ASSERT_HRESULT_SUCCEEDED(m_demux->SetSyncSource(NULL));
        ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, (void**)&m_mediaControl));
    }

    ComScope m_com;
    StandinLog m_log{"mpeg2demux"};
    DemuxPinTypes m_types;
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IBaseFilter> m_demux;
    ComPtr<IMpeg2Demultiplexer> m_control;
    ComPtr<IMediaControl> m_mediaControl;
    ComPtr<IKavRecordingSink> m_recorder;
};

TEST_F(DemuxGraph, OutputPinsAreMadeNamedAndDeletedAtRunTime) {
    EXPECT_EQ(std::vector<std::string>{"MPEG-2 Stream"}, PinNames(m_demux));
    ComPtr<IPin> video, audio, again;
    ASSERT_EQ(S_OK, m_control->CreateOutputPin(&m_types.video, (LPWSTR)L"Video Out", &video));
    ASSERT_EQ(S_OK, m_control->CreateOutputPin(&m_types.audio, (LPWSTR)L"Audio Out", &audio));
    EXPECT_EQ(E_INVALIDARG, m_control->CreateOutputPin(&m_types.audio, (LPWSTR)L"Audio Out", &again));
    EXPECT_EQ(NULL, again.p);
    EXPECT_EQ((std::vector<std::string>{"MPEG-2 Stream", "Video Out", "Audio Out"}), PinNames(m_demux));

    // The pin offers exactly the type it was made with, format block included.
    ComPtr<IEnumMediaTypes> types;
    ASSERT_HRESULT_SUCCEEDED(video->EnumMediaTypes(&types));
    AM_MEDIA_TYPE* pmt = NULL;
    ASSERT_EQ(S_OK, types->Next(1, &pmt, NULL));
    EXPECT_TRUE(IsEqualGUID(pmt->subtype, MEDIASUBTYPE_MPEG2_VIDEO));
    EXPECT_TRUE(IsEqualGUID(pmt->formattype, FORMAT_MPEG2Video));
    ASSERT_EQ((ULONG)sizeof(MPEG2VIDEOINFO), pmt->cbFormat);
    EXPECT_EQ(333667, ((MPEG2VIDEOINFO*)pmt->pbFormat)->hdr.AvgTimePerFrame);
    CoTaskMemFree(pmt->pbFormat);
    CoTaskMemFree(pmt);

    // Stream maps of a pin.
    ComPtr<IMPEG2StreamIdMap> map;
    ASSERT_HRESULT_SUCCEEDED(video->QueryInterface(IID_IMPEG2StreamIdMap, (void**)&map));
    EXPECT_EQ(S_OK, map->MapStreamId(0xE0, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0, 0));
    EXPECT_EQ(S_OK, map->MapStreamId(0xE1, MPEG2_PROGRAM_PES_STREAM, 0, 0));
    EXPECT_EQ(E_INVALIDARG, map->MapStreamId(0xE0, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0, 0));
    EXPECT_EQ(E_INVALIDARG, map->MapStreamId(0x20, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0, 0));
    ULONG ulUnmap = 0xE1;
    EXPECT_EQ(S_OK, map->UnmapStreamId(1, &ulUnmap));
    ComPtr<IEnumStreamIdMap> maps;
    ASSERT_HRESULT_SUCCEEDED(map->EnumStreamIdMap(&maps));
    STREAM_ID_MAP got[4] = {};
    ULONG c = 0;
    EXPECT_EQ(S_FALSE, maps->Next(4, got, &c));
    ASSERT_EQ(1u, c);
    EXPECT_EQ(0xE0u, got[0].stream_id);
    EXPECT_EQ((DWORD)MPEG2_PROGRAM_ELEMENTARY_STREAM, got[0].dwMediaSampleContent);

    EXPECT_EQ(S_OK, m_control->DeleteOutputPin((LPWSTR)L"Audio Out"));
    EXPECT_EQ(VFW_E_NOT_FOUND, m_control->DeleteOutputPin((LPWSTR)L"Audio Out"));
    EXPECT_EQ((std::vector<std::string>{"MPEG-2 Stream", "Video Out"}), PinNames(m_demux));
    EXPECT_EQ("Audio Out", PinName(audio));  // a held pin stays usable

    std::vector<std::string> lines = m_log.Lines();
    EXPECT_TRUE(HasLine(lines, "Mpeg2Demux MapStreamId \"Video Out\" 0xE0 1 0x0 0"));
    EXPECT_TRUE(HasLine(lines, "Mpeg2Demux DeleteOutputPin \"Audio Out\""));
}

TEST_F(DemuxGraph, ChosenCallsFailWhenTheTestAsks) {
    StandinLog::Fail("Mpeg2Demux.CreateOutputPin");
    ComPtr<IPin> video;
    EXPECT_EQ(E_FAIL, m_control->CreateOutputPin(&m_types.video, (LPWSTR)L"Video Out", &video));
    EXPECT_EQ(NULL, video.p);
    StandinLog::Fail("Mpeg2Demux.MapStreamId");
    ASSERT_EQ(S_OK, m_control->CreateOutputPin(&m_types.video, (LPWSTR)L"Video Out", &video));
    ComPtr<IMPEG2StreamIdMap> map;
    ASSERT_HRESULT_SUCCEEDED(video->QueryInterface(IID_IMPEG2StreamIdMap, (void**)&map));
    EXPECT_EQ(E_FAIL, map->MapStreamId(0xE0, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0, 0));
    std::vector<std::string> lines = m_log.Lines();
    EXPECT_TRUE(HasLine(lines, "Mpeg2Demux CreateOutputPin -> fail"));
    EXPECT_TRUE(HasLine(lines, "Mpeg2Demux MapStreamId -> fail"));
}

// A PES packet with an MPEG-2 header (PTS when pts >= 0).
std::string Pes(int id, const std::string& payload, long long pts) {
    std::string h;
    h += (char)0x81;
    h += (char)(pts >= 0 ? 0x80 : 0x00);
    h += (char)(pts >= 0 ? 5 : 0);
    if (pts >= 0) {
        h += (char)(0x21 | ((pts >> 29) & 0x0E));
        h += (char)(pts >> 22);
        h += (char)(((pts >> 14) & 0xFE) | 1);
        h += (char)(pts >> 7);
        h += (char)(((pts << 1) & 0xFE) | 1);
    }
    std::string body = h + payload;
    std::string p = std::string("\0\0\1", 3) + (char)id + (char)(body.size() >> 8) + (char)(body.size() & 0xFF);
    return p + body;
}

TEST_F(DemuxGraph, SubstreamsDataOffsetAndWholePesPackets) {
    // Pack header, then private stream 1 with substreams 0x80 and 0x81 (four
    // header bytes each, as AC-3 in a DVD stream) and a video packet.
    const std::string pack = std::string("\0\0\1\xBA\x44\0\4\0\4\1\1\x89\xC3\xF8", 14);
    const std::string ac3a = std::string("\x80\x01\0\x01", 4) + "first-substream";
    const std::string ac3b = std::string("\x81\x01\0\x01", 4) + "second-substream";
    const std::string video = Pes(0xE0, "picture-data", -1);
    const std::string stream = pack + Pes(0xBD, ac3a, 90000) + Pes(0xBD, ac3b, 90000) + video + pack +
                               Pes(0xBD, ac3a, 180000);
    std::string sinkLog = kavtest::MakeTempDir("demuxsub") + "\\sink.log";
    ComPtr<IBaseFilter> source, sink;
    AddSourceAndSink(sinkLog, "", stream, 17, source, sink);
    ASSERT_FALSE(HasFatalFailure());
    ComPtr<IKavRecordingSink>& recorder = m_recorder;
    AM_MEDIA_TYPE ac3 = {};
    ac3.majortype = MEDIATYPE_Audio;
    ac3.subtype = MEDIASUBTYPE_DOLBY_AC3;
    ComPtr<IPin> videoPin, audioPin, mpegOut, demuxIn, videoIn, audioIn;
    ASSERT_EQ(S_OK, m_control->CreateOutputPin(&m_types.video, (LPWSTR)L"Video Out", &videoPin));
    ASSERT_EQ(S_OK, m_control->CreateOutputPin(&ac3, (LPWSTR)L"AC3 Out", &audioPin));
    source->FindPin(KAV_PUSH_SOURCE_PIN, &mpegOut);
    m_demux->FindPin(L"MPEG-2 Stream", &demuxIn);
    ASSERT_HRESULT_SUCCEEDED(mpegOut->Connect(demuxIn, NULL));
    ComPtr<IMPEG2StreamIdMap> videoMap, audioMap;
    videoPin->QueryInterface(IID_IMPEG2StreamIdMap, (void**)&videoMap);
    audioPin->QueryInterface(IID_IMPEG2StreamIdMap, (void**)&audioMap);
    ASSERT_EQ(S_OK, videoMap->MapStreamId(0xE0, MPEG2_PROGRAM_PES_STREAM, 0, 0));
    ASSERT_EQ(S_OK, audioMap->MapStreamId(0xBD, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0x80, 4));
    sink->FindPin(KAV_SINK_VIDEO_PIN, &videoIn);
    sink->FindPin(KAV_SINK_AUDIO_PIN, &audioIn);
    ASSERT_HRESULT_SUCCEEDED(videoPin->Connect(videoIn, NULL));
    ASSERT_HRESULT_SUCCEEDED(audioPin->Connect(audioIn, NULL));
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, (void**)&m_mediaControl));
    ASSERT_HRESULT_SUCCEEDED(m_mediaControl->Run());
    EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(0, 20000));
    EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(1, 20000));
    m_mediaControl->Stop();
    EXPECT_EQ(video, kavtest::ReadWholeFile(sinkLog + ".video.bin"));
    EXPECT_EQ("first-substreamfirst-substream", kavtest::ReadWholeFile(sinkLog + ".audio.bin"));
    // Times from the PTS, the first one at 0; the video packet has none.
    std::vector<std::string> lines = ReadLines(sinkLog);
    EXPECT_TRUE(HasLine(lines, "audio sample 0 15 0 - SD 0"));
    EXPECT_TRUE(HasLine(lines, "audio sample 1 15 10000000 - S 15"));
    EXPECT_TRUE(HasLine(lines, "video sample 0 21 - - D 0"));
}

struct SplitCase {
    const char* stream;
    const char* video;
    const char* audio;
    LONG cbSample;  // cuts packets at odd places
};

class DemuxSplit : public DemuxGraph, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(DemuxSplit, ElementaryStreamsEqualFfmpegs) {
    const SplitCase& c = GetParam();
    std::string stream = kavtest::FixturePath(c.stream);
    ASSERT_FALSE(stream.empty());
    std::string sinkLog = kavtest::MakeTempDir("demuxsink") + "\\sink.log";
    BuildSplitGraph(sinkLog, stream, "", c.cbSample);
    ASSERT_FALSE(HasFatalFailure());
    ComPtr<IKavRecordingSink>& recorder = m_recorder;

    ASSERT_HRESULT_SUCCEEDED(m_mediaControl->Run());
    EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(0, 30000));
    EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(1, 30000));
    ASSERT_HRESULT_SUCCEEDED(m_mediaControl->Stop());

    ExpectSinkGotStreams(sinkLog, c.video, c.audio);

    // Samples carry the packets' times: the first is a sync point at 0.
    std::vector<std::string> lines = ReadLines(sinkLog);
    bool bFirstVideo = false;
    for (const std::string& l : lines)
        if (l.rfind("video sample 0 ", 0) == 0) {
            bFirstVideo = true;
            EXPECT_NE(std::string::npos, l.find(" 0 - S")) << l;
        }
    EXPECT_TRUE(bFirstVideo);
    std::vector<std::string> standin = m_log.Lines();
    EXPECT_TRUE(HasLine(standin, "Mpeg2Demux SetSyncSource none"));
    EXPECT_TRUE(HasLine(standin, "Mpeg2Demux EndOfStream"));
}

INSTANTIATE_TEST_SUITE_P(Streams, DemuxSplit,
                         ::testing::Values(SplitCase{"ps_mpeg2.mpg", "ps_mpeg2.m2v", "ps_mpeg2.mp2", 7001},
                                           SplitCase{"ps_vcd.mpg", "ps_vcd.m1v", "ps_vcd.mp2", 1500}));

// Fed live, an output whose downstream holds its samples (a renderer busy
// with its first picture) holds up no other: the input takes the stream
// on meanwhile (a tee before it also feeds the recording, and a live source
// drops what it cannot send), and the held stream gets every packet once
// let go.
TEST_F(DemuxGraph, AHeldOutputLeavesTheLiveInputRunning) {
    // The stream's first 150000 bytes: about fifty video packets.
    std::string data = kavtest::ReadWholeFile(kavtest::FixturePath("ps_mpeg2.mpg"));
    ASSERT_GT(data.size(), 150000u);
    data.resize(150000);
    std::string sinkLog = kavtest::MakeTempDir("demuxheld") + "\\sink.log";
    BuildSplitGraph(sinkLog, "", data, 7001);
    ASSERT_FALSE(HasFatalFailure());
    ComPtr<IKavRecordingSink>& recorder = m_recorder;

    // The picture's renderer holds its first sample: the video packets wait
    // in the demultiplexer while the sound goes on to its end.
    ASSERT_HRESULT_SUCCEEDED(recorder->SetPinOptions(0, KAVSINK_HOLD_SAMPLES));
    ASSERT_HRESULT_SUCCEEDED(m_mediaControl->Run());
    EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(1, 30000)) << "the sound waited for the held picture";
    LONG cVideo = -1;
    ASSERT_HRESULT_SUCCEEDED(recorder->GetCounts(0, &cVideo, NULL, NULL));
    EXPECT_EQ(0, cVideo);
    // Let go, the picture gets every packet of its stream.
    ASSERT_HRESULT_SUCCEEDED(recorder->SetPinOptions(0, 0));
    EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(0, 30000));
    ASSERT_HRESULT_SUCCEEDED(m_mediaControl->Stop());
    ASSERT_HRESULT_SUCCEEDED(recorder->GetCounts(0, &cVideo, NULL, NULL));
    EXPECT_GE(cVideo, 40);
    const std::string got = kavtest::ReadWholeFile(sinkLog + ".video.bin");
    const std::string whole = kavtest::ReadWholeFile(kavtest::FixturePath("ps_mpeg2.m2v"));
    EXPECT_GT(got.size(), 50000u);
    EXPECT_EQ(0, whole.compare(0, got.size(), got)) << "the picture's stream from its start, without a gap";
}

// The parser alone: a stream fed one byte at a time gives the same packets
// as fed whole.
struct Collect : CPsParser::CSink {
    void OnPacket(const PsPacket& p) override {
        ids.push_back(p.streamId);
        payload.append((const char*)p.pbPayload, (size_t)p.cbPayload);
        if (p.bHasPts) pts.push_back(p.llPts);
    }
    std::vector<int> ids;
    std::vector<LONGLONG> pts;
    std::string payload;
};

TEST(PsParser, PacketsDoNotDependOnHowTheBytesArrive) {
    std::string data = kavtest::ReadWholeFile(kavtest::FixturePath("ps_mpeg2.mpg"));
    ASSERT_FALSE(data.empty());
    data.resize(100000);
    Collect whole, bytes;
    CPsParser a(&whole), b(&bytes);
    a.Push((const BYTE*)data.data(), (int)data.size());
    for (char ch : data) b.Push((const BYTE*)&ch, 1);
    EXPECT_EQ(whole.ids, bytes.ids);
    EXPECT_EQ(whole.pts, bytes.pts);
    EXPECT_TRUE(whole.payload == bytes.payload);
    ASSERT_GE(whole.ids.size(), 3u);
    EXPECT_EQ(0xBA, whole.ids[0]);
    EXPECT_GT(a.Pending(), 0);  // the cut packet waits for its end
}

}  // namespace
