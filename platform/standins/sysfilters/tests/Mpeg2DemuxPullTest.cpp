// The MPEG-2 demultiplexer stand-in fed by Wine's file source (pull mode):
// output pins made from the streams of an ffmpeg program stream, the same
// elementary bytes ffmpeg extracts, sample times, duration and seeking.
#include <gtest/gtest.h>

#include "SysFilterTestSupport.h"

#include <dvdmedia.h>
#include <mmreg.h>
#include "TestFilters.h"

using namespace sysf;

namespace {

// Lets the demultiplexer read program stream files through the graph's own file source and checks
// what it makes of them. Connecting the input is the step all else depends on: the Video and Audio
// pins exist only once the file's streams have been found, so each test calls ConnectFile before
// it looks up an output. One test inspects the offered types, the duration and a reconnection; the
// others join both outputs to a recording sink, run the graph to the end of both streams and read
// the sink's log and counts. Times are in units of 100 ns, which makes this constant one second.
const LONGLONG c_llSecond = 10000000;

class DemuxPull : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                                  (void**)&m_graph));
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_MPEG2Demultiplexer, NULL, CLSCTX_INPROC_SERVER,
                                                  IID_IBaseFilter, (void**)&m_demux));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(m_demux, L"Mpeg2 DeMux "));
        ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, (void**)&m_control));
    }
    void TearDown() override {
        // Null if SetUp failed before it got the interface; otherwise the graph is stopped before
        // the members release its filters.
        if (m_control.p)
            m_control->Stop();
    }
    // Adds the fixture file through the graph's file source and connects
    // its output to the demultiplexer's input.
    void ConnectFile(const char* pszFile) {
        std::string path = kavtest::FixturePath(pszFile);
        ASSERT_FALSE(path.empty());
        ComPtr<IBaseFilter> source;
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddSourceFilter(Wide(path).c_str(), L"Source File", &source));
        ComPtr<IEnumPins> pins;
        ComPtr<IPin> out, in;
        ASSERT_HRESULT_SUCCEEDED(source->EnumPins(&pins));
        // Takes the first pin the source lists as its output.
        ASSERT_EQ(S_OK, pins->Next(1, &out, NULL));
        ASSERT_HRESULT_SUCCEEDED(m_demux->FindPin(L"MPEG-2 Stream", &in));
        ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(out, in, NULL));
    }
    // Returns the first media type the named output offers, or NULL if the pin is missing or
    // offers none. The caller owns the result and hands it to FreeType.
    AM_MEDIA_TYPE* PinType(LPCWSTR pszPin) {
        ComPtr<IPin> pin;
        ComPtr<IEnumMediaTypes> types;
        AM_MEDIA_TYPE* pmt = NULL;
        if (SUCCEEDED(m_demux->FindPin(pszPin, &pin)) && SUCCEEDED(pin->EnumMediaTypes(&types)) &&
            types->Next(1, &pmt, NULL) == S_OK)
            return pmt;
        return NULL;
    }

    ComScope m_com;
    StandinLog m_log{"mpeg2pull"};
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IBaseFilter> m_demux;
    ComPtr<IMediaControl> m_control;
};

// Frees a media type from IEnumMediaTypes::Next: the format block and the structure are separate
// allocations, and pUnk may hold a reference. The block has to go first, as its pointer lies in
// the structure.
void FreeType(AM_MEDIA_TYPE* pmt) {
    if (!pmt)
        return;
    if (pmt->pbFormat)
        CoTaskMemFree(pmt->pbFormat);
    if (pmt->pUnk)
        pmt->pUnk->Release();
    CoTaskMemFree(pmt);
}

TEST_F(DemuxPull, OutputPinsComeFromTheStreamsOfTheFile) {
    ConnectFile("ps_mpeg2.mpg");
    std::vector<std::string> names = PinNames(m_demux);
    // The input comes first, then one output for each of the two streams.
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ("Video", names[1]);
    EXPECT_EQ("Audio", names[2]);

    AM_MEDIA_TYPE* pmt = PinType(L"Video");
    ASSERT_TRUE(pmt);
    EXPECT_TRUE(pmt->majortype == MEDIATYPE_Video);
    EXPECT_TRUE(pmt->subtype == MEDIASUBTYPE_MPEG2_VIDEO);
    ASSERT_TRUE(pmt->formattype == FORMAT_MPEG2Video);
    // At least, not exactly: the sequence header is stored at the end of the structure and makes
    // the block longer.
    ASSERT_GE(pmt->cbFormat, sizeof(MPEG2VIDEOINFO));
    const MPEG2VIDEOINFO* pInfo = (const MPEG2VIDEOINFO*)pmt->pbFormat;
    EXPECT_EQ(720, pInfo->hdr.bmiHeader.biWidth);
    EXPECT_EQ(480, pInfo->hdr.bmiHeader.biHeight);
    // One frame at 30000/1001 frames per second: 10000000 * 1001 / 30000 = 333666.7, rounded up.
    EXPECT_EQ(333667, pInfo->hdr.AvgTimePerFrame);
    EXPECT_EQ(2u, pInfo->dwProfile) << "main profile";
    EXPECT_EQ(2u, pInfo->dwLevel) << "main level";
    // Four bytes of start code and eight of fixed fields are the shortest MPEG sequence header.
    // The start code is 00 00 01 B3, hence the check of byte 3 below.
    ASSERT_GE(pInfo->cbSequenceHeader, 12u);
    const BYTE* pbSeq = (const BYTE*)pInfo->dwSequenceHeader;
    EXPECT_EQ(0xB3, pbSeq[3]) << "the sequence header follows the format";
    FreeType(pmt);

    pmt = PinType(L"Audio");
    ASSERT_TRUE(pmt);
    EXPECT_TRUE(pmt->majortype == MEDIATYPE_Audio);
    EXPECT_TRUE(pmt->subtype == MEDIASUBTYPE_MPEG2_AUDIO);
    ASSERT_TRUE(pmt->formattype == FORMAT_WaveFormatEx);
    const MPEG1WAVEFORMAT* pwf = (const MPEG1WAVEFORMAT*)pmt->pbFormat;
    EXPECT_EQ(WAVE_FORMAT_MPEG, pwf->wfx.wFormatTag);
    EXPECT_EQ(48000u, pwf->wfx.nSamplesPerSec);
    EXPECT_EQ(1, pwf->wfx.nChannels) << "ffmpeg's sine is mono";
    EXPECT_EQ(ACM_MPEG_SINGLECHANNEL, pwf->fwHeadMode);
    EXPECT_EQ(ACM_MPEG_LAYER2, pwf->fwHeadLayer);
    EXPECT_EQ(256000u, pwf->dwHeadBitrate);
    FreeType(pmt);

    // The duration, through the pins' seeking.
    ComPtr<IPin> video;
    ComPtr<IMediaSeeking> seeking;
    ASSERT_HRESULT_SUCCEEDED(m_demux->FindPin(L"Video", &video));
    ASSERT_HRESULT_SUCCEEDED(video->QueryInterface(IID_IMediaSeeking, (void**)&seeking));
    LONGLONG llDuration = 0;
    ASSERT_EQ(S_OK, seeking->GetDuration(&llDuration));
    // Between 1.8 and 2.2 seconds, which leaves room for how the length is worked out from the
    // stream.
    EXPECT_GT(llDuration, 18 * c_llSecond / 10);
    EXPECT_LT(llDuration, 22 * c_llSecond / 10);
    EXPECT_TRUE(HasLine(m_log.Lines(), "Mpeg2Demux Pull mpeg2 streams 2 duration " + std::to_string(llDuration)));

    // Disconnected and connected again, it keeps one pin for each stream.
    ComPtr<IPin> in;
    ASSERT_HRESULT_SUCCEEDED(m_demux->FindPin(L"MPEG-2 Stream", &in));
    ComPtr<IPin> out;
    // The peer has to be fetched while the pins are still connected, as ConnectedTo fails
    // afterwards. Holding it also allows the same two pins to be joined again.
    ASSERT_HRESULT_SUCCEEDED(in->ConnectedTo(&out));
    ASSERT_HRESULT_SUCCEEDED(m_graph->Disconnect(in));
    ASSERT_HRESULT_SUCCEEDED(m_graph->Disconnect(out));
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(out, in, NULL));
    // Still the input and two outputs; pins added afresh at each connection would make it five.
    EXPECT_EQ(3u, PinNames(m_demux).size());
}

// A program stream to pull, and the elementary streams its two outputs have to reproduce.
struct PullCase {
    const char* stream;
    const char* video;
    const char* audio;
};

class DemuxPullSplit : public DemuxPull, public ::testing::WithParamInterface<PullCase> {};

TEST_P(DemuxPullSplit, PulledStreamsEqualFfmpegsWithTimes) {
    const PullCase& c = GetParam();
    std::string sinkLog = kavtest::MakeTempDir("demuxpull") + "\\sink.log";
    ConnectFile(c.stream);
    ComPtr<IBaseFilter> sink;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&sink));
    ComPtr<IKavRecordingSink> recorder;
    sink->QueryInterface(IID_IKavRecordingSink, (void**)&recorder);
    ASSERT_HRESULT_SUCCEEDED(recorder->SetLogFile(Wide(sinkLog).c_str()));
    ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(sink, L"Sink"));
    ComPtr<IPin> video, audio, videoIn, audioIn;
    // Succeeds only because ConnectFile has already made the output pins.
    ASSERT_HRESULT_SUCCEEDED(m_demux->FindPin(L"Video", &video));
    ASSERT_HRESULT_SUCCEEDED(m_demux->FindPin(L"Audio", &audio));
    sink->FindPin(KAV_SINK_VIDEO_PIN, &videoIn);
    sink->FindPin(KAV_SINK_AUDIO_PIN, &audioIn);
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(video, videoIn, NULL));
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(audio, audioIn, NULL));
    ComPtr<IMediaFilter> filter;
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaFilter, (void**)&filter));
    // Without a reference clock nothing in the graph is paced by the sample times, so the file
    // runs through as fast as it can be read.
    ASSERT_HRESULT_SUCCEEDED(filter->SetSyncSource(NULL));

    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(0, 30000));
    EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(1, 30000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());

    ExpectSinkGotStreams(sinkLog, c.video, c.audio);

    // Every stream starts with a timed sync point; no time is before the
    // first one of the file.
    std::vector<std::string> lines = ReadLines(sinkLog);
    for (const char* pszTag : {"video sample 0 ", "audio sample 0 "}) {
        bool bFound = false;
        for (const std::string& l : lines)
            if (l.rfind(pszTag, 0) == 0) {
                bFound = true;
                // The sink logs a missing time as a dash, so two dashes in a row mean a sample
                // with neither start nor stop.
                EXPECT_EQ(std::string::npos, l.find(" - - ")) << l;
                EXPECT_NE(std::string::npos, l.find(" S")) << l;
                EXPECT_EQ(std::string::npos, l.find(" -0")) << l;
            }
        // Without this, a log that lacks the first sample would pass, as the checks above would
        // never run.
        EXPECT_TRUE(bFound) << pszTag;
    }
}

// A seek while the filter streams: the outputs are flushed, get a new
// segment from the place sought and the rest of the file once more.
TEST_F(DemuxPull, ASeekWhileStreamingFlushesAndPullsAgain) {
    std::string sinkLog = kavtest::MakeTempDir("demuxseek") + "\\sink.log";
    ConnectFile("ps_mpeg2.mpg");
    ComPtr<IBaseFilter> sink;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&sink));
    ComPtr<IKavRecordingSink> recorder;
    sink->QueryInterface(IID_IKavRecordingSink, (void**)&recorder);
    ASSERT_HRESULT_SUCCEEDED(recorder->SetLogFile(Wide(sinkLog).c_str()));
    ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(sink, L"Sink"));
    ComPtr<IPin> video, audio, videoIn, audioIn;
    ASSERT_HRESULT_SUCCEEDED(m_demux->FindPin(L"Video", &video));
    ASSERT_HRESULT_SUCCEEDED(m_demux->FindPin(L"Audio", &audio));
    sink->FindPin(KAV_SINK_VIDEO_PIN, &videoIn);
    sink->FindPin(KAV_SINK_AUDIO_PIN, &audioIn);
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(video, videoIn, NULL));
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(audio, audioIn, NULL));
    ComPtr<IMediaFilter> filter;
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaFilter, (void**)&filter));
    ASSERT_HRESULT_SUCCEEDED(filter->SetSyncSource(NULL));
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    ASSERT_EQ(S_OK, recorder->WaitForEndOfStream(0, 30000));
    ASSERT_EQ(S_OK, recorder->WaitForEndOfStream(1, 30000));
    LONG cSamples = 0, cEnds = 0;
    LONGLONG cbWhole = 0;
    // The sink's counts add up over the whole run, so the size of the first pass is kept to be
    // subtracted later.
    ASSERT_HRESULT_SUCCEEDED(recorder->GetCounts(0, &cSamples, &cbWhole, &cEnds));

    ComPtr<IMediaSeeking> videoSeeking, audioSeeking;
    ASSERT_HRESULT_SUCCEEDED(video->QueryInterface(IID_IMediaSeeking, (void**)&videoSeeking));
    ASSERT_HRESULT_SUCCEEDED(audio->QueryInterface(IID_IMediaSeeking, (void**)&audioSeeking));
    LONGLONG llPos = c_llSecond;
    // The audio pin accepts the call but starts no seek, as the count of 0 below shows. If both
    // pins acted, a seek sent to each output would restart the pull twice.
    EXPECT_EQ(S_OK, audioSeeking->SetPositions(&llPos, AM_SEEKING_AbsolutePositioning, NULL,
                                               AM_SEEKING_NoPositioning)) << "the video pin leads";
    // Reads the log afresh at each call; every line with the prefix adds 1.
    auto seeks = [this]() {
        int n = 0;
        for (const std::string& l : m_log.Lines())
            n += l.rfind("Mpeg2Demux Seek ", 0) == 0;
        return n;
    };
    EXPECT_EQ(0, seeks());
    ASSERT_EQ(S_OK, videoSeeking->SetPositions(&llPos, AM_SEEKING_AbsolutePositioning, NULL,
                                               AM_SEEKING_NoPositioning));
    EXPECT_EQ(1, seeks());
    LONGLONG llCurrent = 0;
    EXPECT_EQ(S_OK, videoSeeking->GetCurrentPosition(&llCurrent));
    EXPECT_EQ(c_llSecond, llCurrent);
    LONGLONG cbAfter = 0;
    // The first pass already left one end of stream, so this waits for the count to reach 2, for
    // at most 300 * 50 ms = 15 seconds.
    for (int i = 0; i < 300 && cEnds < 2; i++) {
        Sleep(50);
        recorder->GetCounts(0, &cSamples, &cbAfter, &cEnds);
    }
    ASSERT_EQ(2, cEnds) << "the rest of the file came again";
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    EXPECT_GT(cbAfter - cbWhole, 0);
    // The seek goes to one second of about two, so the second pass must bring some bytes but fewer
    // than the first.
    EXPECT_LT(cbAfter - cbWhole, cbWhole) << "from the place sought, not the start";
    std::vector<std::string> lines = ReadLines(sinkLog);
    int nFlushes = 0, nSegments = 0;
    for (const std::string& l : lines) {
        // Counts one half of a flush from each output, the beginning on video and the end on
        // audio, so one flush of both gives 2.
        nFlushes += l == "video beginflush" || l == "audio endflush";
        // Matches by the first digit of the start time: one second is 10000000, while a segment
        // starting at 0 is not counted.
        nSegments += l.rfind("video newsegment 1", 0) == 0;
    }
    EXPECT_EQ(2, nFlushes) << "one flush of each output";
    EXPECT_EQ(1, nSegments) << "a new segment from one second";
}

// Runs the comparison once for each file; a further program stream needs both of its extracted
// elementary streams as fixtures too.
INSTANTIATE_TEST_SUITE_P(Files, DemuxPullSplit,
                         ::testing::Values(PullCase{"ps_mpeg2.mpg", "ps_mpeg2.m2v", "ps_mpeg2.mp2"},
                                           PullCase{"ps_vcd.mpg", "ps_vcd.m1v", "ps_vcd.mp2"}));

}  // namespace
