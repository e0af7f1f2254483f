// A splitter-like filter on the base classes between the registered test
// source and sink in a Wine graph: output pin made on input connection,
// queued delivery, flush and end of stream through the queue, seeking
// passed upstream.
#include <gtest/gtest.h>

#include "PassFilter.h"
#include "StandinTesting.h"
#include "TestFilters.h"
#include "TestSupport.h"

namespace {

using kavstandin::ComPtr;
using kavstandin::ReadLines;

TEST(FilterChain, SourceThroughQueuedFilterToSink) {
    CoInitializeEx(NULL, COINIT_MULTITHREADED);
    {
        // This inner block ends before CoUninitialize, so the smart pointers in it release their
        // interfaces while COM is still up.
        std::string dir = kavtest::MakeTempDir("chain");
        std::string log = dir + "\\sink.log";
        std::wstring wlog(log.begin(), log.end());
        ComPtr<IGraphBuilder> graph;
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph));
        ComPtr<IBaseFilter> source, sink;
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_KavPushSource, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&source));
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&sink));
        HRESULT hr = S_OK;
        CPassFilter* pPass = new CPassFilter(&hr);
        // The test's own reference, given back at the end, keeps pPass usable whatever the graph
        // does with its references.
        pPass->AddRef();
        ComPtr<IKavPushSource> script;
        source->QueryInterface(IID_IKavPushSource, (void**)&script);
        ComPtr<IKavRecordingSink> recorder;
        sink->QueryInterface(IID_IKavRecordingSink, (void**)&recorder);
        recorder->SetLogFile(wlog.c_str());

        std::string data(20000, '\0');
        // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while
        // byte 256 is 1792 + 1, which is 1 in a char. Data that was shifted or sent twice
        // therefore shows up in the comparison.
        for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 7 + i / 251);
        script->SetData((const BYTE*)data.data(), (LONG)data.size());
        script->AddSamples(5000, 1, KAVSRC_DISCONTINUITY, 0, 0);
        // The other 15000 bytes go in pieces that fit the 3072-byte output buffer, so only the
        // first sample is cut. They make four full pieces and one of 2712 bytes.
        script->AddSamples(3072, -1, 0, 0, 0);
        script->AddEndOfStream();

        ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(source, L"Source"));
        ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(pPass, L"Pass"));
        ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(sink, L"Sink"));
        // Only the input pin exists before the source is connected.
        EXPECT_EQ(1, pPass->GetPinCount());
        ComPtr<IPin> out, in, passOut, videoIn;
        source->FindPin(L"Mpeg Out", &out);
        pPass->FindPin(L"Input", &in);
        ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(out, in, NULL));
        EXPECT_EQ(2, pPass->GetPinCount());  // made by the connection
        ASSERT_HRESULT_SUCCEEDED(pPass->FindPin(L"Output", &passOut));
        sink->FindPin(L"Video In", &videoIn);
        ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(passOut, videoIn, NULL));

        // The output pin's seeking goes upstream; the source has none.
        ComPtr<IMediaSeeking> seeking;
        ASSERT_HRESULT_SUCCEEDED(passOut->QueryInterface(IID_IMediaSeeking, (void**)&seeking));
        LONGLONG llDuration = 0;
        EXPECT_EQ(E_NOTIMPL, seeking->GetDuration(&llDuration));
        // COM identity: two interfaces belong to the same object when their IID_IUnknown pointers
        // are equal.
        ComPtr<IUnknown> unkPin, unkSeeking;
        passOut->QueryInterface(IID_IUnknown, (void**)&unkPin);
        seeking->QueryInterface(IID_IUnknown, (void**)&unkSeeking);
        EXPECT_EQ(unkPin.p, unkSeeking.p);  // one object with the pin

        ComPtr<IMediaControl> control;
        graph->QueryInterface(IID_IMediaControl, (void**)&control);
        ASSERT_HRESULT_SUCCEEDED(control->Run());
        // Both waits come before the next SetData, so the first script has played out before its
        // data is replaced.
        EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(0, 20000));
        EXPECT_EQ(S_OK, script->WaitForIdle(10000));
        // A flush and more data while running.
        script->SetData((const BYTE*)"XYZ", 3);
        script->AddFlush();
        script->AddNewSegment(0, 10000000, 1.0);
        script->AddSamples(3, 1, 0, 0, 0);
        script->AddEndOfStream();
        EXPECT_EQ(S_OK, script->WaitForIdle(10000));
        // An idle source does not mean that the sink has everything, since samples may still be in
        // the filter's queue. This polls for the second end of stream for about two seconds (200
        // times 10 ms); if it runs out, the log checks below decide.
        for (int i = 0; i < 200; i++) {
            LONG cEos = 0;
            recorder->GetCounts(0, NULL, NULL, &cEos);
            if (cEos >= 2) break;
            Sleep(10);
        }
        ASSERT_HRESULT_SUCCEEDED(control->Stop());

        // The first sample (5000 bytes) is cut to the 3072-byte output buffer.
        std::vector<std::string> lines = ReadLines(log);
        std::string bin = kavtest::ReadWholeFile(log + ".video.bin");
        EXPECT_EQ(data.substr(0, 3072), bin.substr(0, 3072));
        // The cut drops source bytes 3072 to 4999, so source offset 5000 lands at file offset
        // 3072.
        EXPECT_EQ(data.substr(5000), bin.substr(3072, 15000));
        EXPECT_EQ("XYZ", bin.substr(bin.size() - 3));
        ASSERT_GE(lines.size(), 10u);
        EXPECT_EQ("video sample 0 3072 - - D 0", lines[1]);
        // iEos keeps the first end of stream, while iFlush and iLast keep the last match. That
        // separates the end of the first run from the one after the flush.
        size_t iEos = 0, iFlush = 0, iLast = 0;
        for (size_t i = 0; i < lines.size(); i++) {
            if (lines[i] == "video eos" && !iEos) iEos = i;
            if (lines[i] == "video beginflush") iFlush = i;
            if (lines[i].find(" 3 - - - ") != std::string::npos) iLast = i;
        }
        EXPECT_GT(iFlush, iEos);
        EXPECT_EQ("video endflush", lines[iFlush + 1]);
        EXPECT_EQ("video newsegment 0 10000000 1000", lines[iFlush + 2]);
        EXPECT_EQ(iFlush + 3, iLast);
        EXPECT_EQ("video eos", lines.back());
        // The graph lets go of the filter before the test does. The pin pointers are released
        // later, at the end of the block.
        graph->RemoveFilter(pPass);
        pPass->Release();
    }
    CoUninitialize();
}

}  // namespace
