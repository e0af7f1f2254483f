// Dump, pre-dump and the two switches between the test source and sink.
#include "DumpStandin.h"
#include "SwitchStandins.h"
#include "VendorGraphTest.h"

namespace {

// Pushes generated bytes through the pre-dump and dump filters, the HAL switch or the AV switch,
// and compares what comes out with the expected part of the input. The source cuts its samples
// from the data in order, so each test can tell by offset which bytes must be missing. The switch
// tests wait until the source is idle before they change a switch, since samples under way would
// otherwise meet the wrong state. Output files are read after the stop, and the vendor log then
// shows each control call with its result.
class StreamFiltersTest : public VendorGraph {};

TEST_F(StreamFiltersTest, DumpWritesWhatPassesThePreDumpFilter) {
    // The dump filter is the only renderer: the graph completes on its end of stream.
    ASSERT_HRESULT_SUCCEEDED(m_graph->RemoveFilter(m_sinkFilter));
    ComPtr<IBaseFilter> preDump, dump;
    AddVendor(CLSID_PreDumpFilter, L"PreDump", &preDump);
    AddVendor(CLSID_DumpFilter, L"Orvanta Dump", &dump);
    ComPtr<IFileSinkFilter> sink;
    ASSERT_HRESULT_SUCCEEDED(dump->QueryInterface(IID_IFileSinkFilter, (void**)&sink));
    std::string file = m_dir + "\\record.mpg";
    // A missing name is refused, and the filter still accepts a proper one afterwards.
    EXPECT_EQ(E_POINTER, sink->SetFileName(NULL, NULL));
    EXPECT_EQ(S_OK, sink->SetFileName(Wide(file).c_str(), NULL));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, preDump, PREDUMP_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(preDump, PREDUMP_OUTPUT_PIN, dump, DUMP_INPUT_PIN));

    // Not a multiple of the sample size: 30 samples of 4096 bytes make 122880, and a short one of
    // 577 bytes follows. A filter that wrote whole buffers instead of actual lengths would fail
    // the comparison.
    const std::string data = MakeData(123457);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)data.data(), (LONG)data.size()));
    // A count of -1 queues samples until the data is used up.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(4096, -1, 0, 0, 0));
    // Without the end of stream the graph would not complete, and the wait below would run into
    // its 20 second limit.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddEndOfStream());
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    ComPtr<IMediaEvent> events;
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaEvent, (void**)&events));
    long lCode = 0;
    EXPECT_HRESULT_SUCCEEDED(events->WaitForCompletion(20000, &lCode));
    EXPECT_EQ(EC_COMPLETE, lCode);
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    EXPECT_EQ(data, kavtest::ReadWholeFile(file));

    LPOLESTR pszCur = NULL;
    ASSERT_HRESULT_SUCCEEDED(sink->GetCurFile(&pszCur, NULL));
    EXPECT_EQ(Wide(file), std::wstring(pszCur));
    CoTaskMemFree(pszCur);
}

TEST_F(StreamFiltersTest, HalSwitchDropsWhatArrivesWhilePaused) {
    ComPtr<IBaseFilter> hal;
    AddVendor(CLSID_OrvantaHalSwitch, L"HALSwitch", &hal);
    ComPtr<IHalSwitch> control;
    ASSERT_HRESULT_SUCCEEDED(hal->QueryInterface(IID_IHalSwitch, (void**)&control));
    EXPECT_EQ(S_OK, control->Reset(0));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, hal, HALSWITCH_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(hal, HALSWITCH_OUTPUT_PIN, m_sinkFilter, KAV_SINK_VIDEO_PIN));
    const std::string data = MakeData(3500);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)data.data(), (LONG)data.size()));
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());

    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(1000, 1, 0, 0, 0));
    // The first sample must be through before the switch pauses, or it could be dropped as well.
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    EXPECT_EQ(S_OK, control->Pause());
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(1000, 2, 0, 0, 0));
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    // The filter itself still runs: the switch's Pause is not IMediaFilter's.
    FILTER_STATE fs = State_Stopped;
    EXPECT_EQ(S_OK, hal->GetState(0, &fs));
    EXPECT_EQ(State_Running, fs);
    EXPECT_EQ(S_OK, control->Resume());
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(500, 1, 0, 0, 0));
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    // Bytes 0 to 999 and 3000 to 3499 arrive. The two samples sent during the pause, 1000 to 2999,
    // are lost for good and not delivered on Resume.
    EXPECT_EQ(data.substr(0, 1000) + data.substr(3000), kavtest::ReadWholeFile(m_log + ".video.bin"));

    // An entry of filter name and method without a value makes the call return E_FAIL, logged as
    // 0x80004005. The switch still answers and logs although the graph is stopped.
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", "Orvanta HAL Switch:Pause");
    EXPECT_EQ(E_FAIL, control->Pause());
    std::vector<std::string> lines = ReadLines(m_vendorLog);
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("Orvanta HAL Switch Reset 0 -> 0x00000000", lines[0]);
    EXPECT_EQ("Orvanta HAL Switch Pause -> 0x00000000", lines[1]);
    EXPECT_EQ("Orvanta HAL Switch Resume -> 0x00000000", lines[2]);
    EXPECT_EQ("Orvanta HAL Switch Pause -> 0x80004005", lines[3]);
}

TEST_F(StreamFiltersTest, AvSwitchHoldsBackWhileNotSelected) {
    ComPtr<IBaseFilter> sw;
    AddVendor(CLSID_OrvantaAvSwitch, L"AVISwitch", &sw);
    ComPtr<IAvSwitchControl> control;
    ASSERT_HRESULT_SUCCEEDED(sw->QueryInterface(IID_IAvSwitchControl, (void**)&control));
    // The video pins are connected with a real video type, because this filter carries video and
    // audio side by side.
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&MEDIASUBTYPE_MPEG2_VIDEO);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&mt));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, sw, AVSWITCH_VIDEO_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(sw, AVSWITCH_VIDEO_OUTPUT_PIN, m_sinkFilter, KAV_SINK_VIDEO_PIN));
    ComPtr<IPin> audioIn, audioOut;
    // The audio pins are only looked up and stay unconnected; the video path has to work without
    // them.
    audioIn.p = PinOf(sw, AVSWITCH_AUDIO_INPUT_PIN);
    audioOut.p = PinOf(sw, AVSWITCH_AUDIO_OUTPUT_PIN);
    EXPECT_TRUE(audioIn.p && audioOut.p);
    const std::string data = MakeData(300);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)data.data(), (LONG)data.size()));
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    // 0 deselects the switch and -1 selects it. Both calls are made while the graph runs, so they
    // act on the stream at once.
    EXPECT_EQ(S_OK, control->Select(0));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(100, 1, 0, 0, 0));
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    EXPECT_EQ(S_OK, control->Select(-1));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(100, 2, 0, 0, 0));
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    // The first 100 bytes, sent while the switch was deselected, are dropped rather than kept for
    // later; bytes 100 to 299 pass.
    EXPECT_EQ(data.substr(100), kavtest::ReadWholeFile(m_log + ".video.bin"));
    std::vector<std::string> lines = ReadLines(m_vendorLog);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Orvanta AV Switch Select 0 -> 0x00000000", lines[0]);
    EXPECT_EQ("Orvanta AV Switch Select -1 -> 0x00000000", lines[1]);
}

}  // namespace
