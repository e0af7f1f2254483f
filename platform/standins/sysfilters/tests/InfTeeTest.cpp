// The Infinite Pin Tee stand-in between the test source and sink: a new
// output pin each time the last free one connects, the same bytes on every
// connected output, a spare output removed on disconnection.
#include <gtest/gtest.h>

#include "SysFilterTestSupport.h"
#include "TestFilters.h"

using namespace sysf;

namespace {

class TeeGraph : public ::testing::Test {
protected:
    void SetUp() override {
        m_sinkLog = kavtest::MakeTempDir("teesink") + "\\sink.log";
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                                  (void**)&m_graph));
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_InfTee, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&m_tee));
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_KavPushSource, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&m_source));
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&m_sink));
        m_source->QueryInterface(IID_IKavPushSource, (void**)&m_script);
        m_sink->QueryInterface(IID_IKavRecordingSink, (void**)&m_recorder);
        ASSERT_HRESULT_SUCCEEDED(m_recorder->SetLogFile(Wide(m_sinkLog).c_str()));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(m_source, L"Source"));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(m_tee, L"Infinite Pin Tee Filter"));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(m_sink, L"Sink"));
        m_source->FindPin(KAV_PUSH_SOURCE_PIN, &m_mpegOut);
        m_sink->FindPin(KAV_SINK_VIDEO_PIN, &m_videoIn);
        m_sink->FindPin(KAV_SINK_AUDIO_PIN, &m_audioIn);
    }
    void TearDown() override {
        // Null unless a test asked for the control interface; OutputConnectionFailsWhenTheTestAsks
        // never runs the graph.
        if (m_control.p) m_control->Stop();
    }

    // Declared first, so it is built before the interface pointers below and destroyed after them.
    ComScope m_com;
    StandinLog m_log{"inftee"};
    std::string m_sinkLog;
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IBaseFilter> m_tee, m_source, m_sink;
    ComPtr<IKavPushSource> m_script;
    ComPtr<IKavRecordingSink> m_recorder;
    ComPtr<IMediaControl> m_control;
    ComPtr<IPin> m_mpegOut, m_videoIn, m_audioIn;
};

TEST_F(TeeGraph, EachConnectedOutputGetsTheSameBytesAndAFreeOutputRemains) {
    EXPECT_EQ((std::vector<std::string>{"Input", "Output1"}), PinNames(m_tee));
    ComPtr<IPin> in, out1, out2;
    ASSERT_HRESULT_SUCCEEDED(m_tee->FindPin(L"Input", &in));
    ASSERT_HRESULT_SUCCEEDED(m_tee->FindPin(L"Output1", &out1));
    EXPECT_TRUE(FAILED(out1->Connect(m_videoIn, NULL)));  // the type comes from the input
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(m_mpegOut, in, NULL));
    // Taking the last free output makes the tee add the next one, so Output2 can be looked up only
    // after this call.
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(out1, m_videoIn, NULL));
    EXPECT_EQ((std::vector<std::string>{"Input", "Output1", "Output2"}), PinNames(m_tee));
    ASSERT_HRESULT_SUCCEEDED(m_tee->FindPin(L"Output2", &out2));
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(out2, m_audioIn, NULL));
    EXPECT_EQ((std::vector<std::string>{"Input", "Output1", "Output2", "Output3"}), PinNames(m_tee));

    std::string data(50000, '\0');
    // The i / 7 term stretches the pattern's period to 1792 bytes. Neither 3000 nor 4096 is a
    // multiple of that, so a lost or repeated sample would shift the bytes and show in the
    // comparison.
    for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 13 + i / 7);
    m_script->SetData((const BYTE*)data.data(), (LONG)data.size());
    m_script->AddSamples(4096, 1, KAVSRC_TIMES | KAVSRC_SYNCPOINT, 1000, 500);
    // The timed sample took 4096 bytes; the other 45904 go out untimed as fifteen samples of 3000
    // and one of 904.
    m_script->AddSamples(3000, -1, 0, 0, 0);
    m_script->AddEndOfStream();
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, (void**)&m_control));
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, m_recorder->WaitForEndOfStream(0, 20000));
    EXPECT_EQ(S_OK, m_recorder->WaitForEndOfStream(1, 20000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    EXPECT_TRUE(data == kavtest::ReadWholeFile(m_sinkLog + ".video.bin"));
    EXPECT_TRUE(data == kavtest::ReadWholeFile(m_sinkLog + ".audio.bin"));
    std::vector<std::string> sink = ReadLines(m_sinkLog);
    // Number, size, start and stop: the stop is the start of 1000 plus the length of 500 given to
    // AddSamples.
    EXPECT_TRUE(HasLine(sink, "video sample 0 4096 1000 1500 S 0"));
    EXPECT_TRUE(HasLine(sink, "audio sample 0 4096 1000 1500 S 0"));

    // A disconnected output goes while another one is free.
    ASSERT_HRESULT_SUCCEEDED(m_graph->Disconnect(out2));
    // The graph's Disconnect breaks only the pin it is given, so each end of the connection needs
    // its own call.
    ASSERT_HRESULT_SUCCEEDED(m_graph->Disconnect(m_audioIn));
    // Output3 keeps its name: the remaining outputs are not numbered again when one between them
    // goes.
    EXPECT_EQ((std::vector<std::string>{"Input", "Output1", "Output3"}), PinNames(m_tee));
    std::vector<std::string> lines = m_log.Lines();
    EXPECT_TRUE(HasLine(lines, "InfTee Connect Output1"));
    EXPECT_TRUE(HasLine(lines, "InfTee Connect Output2"));
    EXPECT_TRUE(HasLine(lines, "InfTee Disconnect Output2"));
}

TEST_F(TeeGraph, OutputConnectionFailsWhenTheTestAsks) {
    ComPtr<IPin> in, out1;
    m_tee->FindPin(L"Input", &in);
    m_tee->FindPin(L"Output1", &out1);
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(m_mpegOut, in, NULL));
    StandinLog::Fail("InfTee.ConnectOutput");
    EXPECT_TRUE(FAILED(m_graph->ConnectDirect(out1, m_videoIn, NULL)));
    // A refused connection leaves Output1 free, so no further output may appear.
    EXPECT_EQ((std::vector<std::string>{"Input", "Output1"}), PinNames(m_tee));
    EXPECT_TRUE(HasLine(m_log.Lines(), "InfTee ConnectOutput -> fail"));
    // Clears the requested failure; the same pin must then connect, which shows that the refusal
    // left nothing behind.
    StandinLog::Fail(NULL);
    EXPECT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(out1, m_videoIn, NULL));
}

}  // namespace
