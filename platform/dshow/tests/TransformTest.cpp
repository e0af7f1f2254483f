// CTransformFilter between the registered test source and sink: bytes
// transformed, skipped samples mark the next one discontinuous, end of
// stream and flush pass through.
#include <gtest/gtest.h>

#include <sstream>

#include "StandinTesting.h"
#include "Streams.h"
#include "TestFilters.h"
#include "TestSupport.h"

namespace {

// {5A0C7B11-9E2D-4F3A-B6C8-7D1E2F3A4B5D}
const GUID CLSID_KavInvertFilter = {0x5a0c7b11, 0x9e2d, 0x4f3a, {0xb6, 0xc8, 0x7d, 0x1e, 0x2f, 0x3a, 0x4b, 0x5d}};

// Inverts every byte; drops samples that start with '!'.
class CInvertFilter : public CTransformFilter {
public:
    CInvertFilter() : CTransformFilter(TEXT("Invert"), NULL, CLSID_KavInvertFilter) {}
    // Count the streaming starts and stops; one Run and Stop of the graph must raise each by
    // exactly one.
    int m_cStart = 0, m_cStop = 0;

    HRESULT CheckInputType(const CMediaType* mt) override {
        return IsEqualGUID(*mt->Type(), MEDIATYPE_Stream) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // The bytes keep their layout, so major type and subtype must be the same on both sides; the
    // format block is not compared.
    HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override {
        return IsEqualGUID(*in->Type(), *out->Type()) && IsEqualGUID(*in->Subtype(), *out->Subtype())
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Offers a single type, a copy of the one the input was connected with. It has a meaning only
    // once the input is connected, which is why the test joins xin before xout.
    HRESULT GetMediaType(int i, CMediaType* pmt) override {
        if (i < 0) return E_INVALIDARG;
        if (i > 0) return VFW_S_NO_MORE_ITEMS;
        return pmt->Set(m_pInput->CurrentMediaType());
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pReq) override {
        ALLOCATOR_PROPERTIES want = *pReq, got;
        want.cBuffers = 2;
        want.cbBuffer = 65536;
        return pAlloc->SetProperties(&want, &got);
    }
    HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override {
        BYTE *pbIn = NULL, *pbOut = NULL;
        pIn->GetPointer(&pbIn);
        pOut->GetPointer(&pbOut);
        long cb = pIn->GetActualDataLength();
        // S_FALSE makes the base class drop this output sample and carry on, marking the next
        // delivered one discontinuous. The length test comes first so that an empty sample's first
        // byte isn't read.
        if (cb > 0 && pbIn[0] == '!')
            return S_FALSE;
        for (long i = 0; i < cb; i++) pbOut[i] = (BYTE)~pbIn[i];
        pOut->SetActualDataLength(cb);
        return S_OK;
    }
    HRESULT StartStreaming() override { m_cStart++; return S_OK; }
    HRESULT StopStreaming() override { m_cStop++; return S_OK; }
};

using kavstandin::ComPtr;

TEST(Transform, BytesTransformedSkipsMarkedAndStreamEndsPassThrough) {
    // The inner block ends before CoUninitialize, so that the ComPtr members of the test release
    // their interfaces while COM is still up.
    CoInitializeEx(NULL, COINIT_MULTITHREADED);
    {
        std::string dir = kavtest::MakeTempDir("transform");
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
        CInvertFilter* pInvert = new CInvertFilter;
        // A new filter starts with a count of zero. This reference belongs to the test and keeps
        // pInvert valid for reading the counters, whatever the graph releases.
        pInvert->AddRef();
        ComPtr<IKavPushSource> script;
        source->QueryInterface(IID_IKavPushSource, (void**)&script);
        ComPtr<IKavRecordingSink> recorder;
        sink->QueryInterface(IID_IKavRecordingSink, (void**)&recorder);
        recorder->SetLogFile(wlog.c_str());
        ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(source, L"Source"));
        ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(pInvert, L"Invert"));
        ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(sink, L"Sink"));

        ComPtr<IPin> out, xin, xout, videoIn;
        source->FindPin(L"Mpeg Out", &out);
        ASSERT_HRESULT_SUCCEEDED(pInvert->FindPin(L"XForm In", &xin));
        ASSERT_HRESULT_SUCCEEDED(pInvert->FindPin(L"XForm Out", &xout));
        sink->FindPin(L"Video In", &videoIn);
        // The output waits for the input.
        EXPECT_HRESULT_FAILED(graph->ConnectDirect(xout, videoIn, NULL));
        ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(out, xin, NULL));
        ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(xout, videoIn, NULL));

        // Nine bytes, cut into three samples of three by the two calls below: "abc" at 100 to 110,
        // "!de" at 200 to 210 and "fgh" at 210 to 220.
        script->SetData((const BYTE*)"abc!defgh", 9);
        script->AddSamples(3, 1, KAVSRC_SYNCPOINT | KAVSRC_TIMES, 100, 10);
        script->AddSamples(3, 2, KAVSRC_TIMES, 200, 10);  // "!de" skipped, "fgh" delivered
        script->AddEndOfStream();
        ComPtr<IMediaControl> control;
        graph->QueryInterface(IID_IMediaControl, (void**)&control);
        ASSERT_HRESULT_SUCCEEDED(control->Run());
        // Stopping earlier could discard samples still on their way, so the end of stream has to
        // reach the sink first.
        EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(0, 20000));
        ASSERT_HRESULT_SUCCEEDED(control->Stop());
        EXPECT_EQ(1, pInvert->m_cStart);
        EXPECT_EQ(1, pInvert->m_cStop);

        std::string expect = "abcfgh";
        // The expected bytes go through the same inversion as in Transform: 'a', 0x61, becomes
        // 0x9E. "!de" is absent because it was skipped.
        for (char& c : expect) c = (char)~c;
        EXPECT_EQ(expect, kavtest::ReadWholeFile(log + ".video.bin"));
        std::istringstream in(kavtest::ReadWholeFile(log));
        std::vector<std::string> lines;
        // Each line is cut at its carriage return; where there is none, find gives npos and substr
        // keeps the whole line.
        std::string line;
        while (std::getline(in, line)) lines.push_back(line.substr(0, line.find('\r')));
        // One line before the samples, one for each of the two delivered samples and one for the
        // end of stream; the skipped sample leaves none.
        ASSERT_EQ(4u, lines.size());
        EXPECT_EQ("video sample 0 3 100 110 S 0", lines[1]);
        // The sample is numbered 1, not 2, since the sink never saw "!de", but it keeps its own
        // times of 210 to 220. D is the discontinuity the skip caused, and the closing 3 equals
        // the bytes delivered before it.
        EXPECT_EQ("video sample 1 3 210 220 D 3", lines[2]);  // after the skipped one
        EXPECT_EQ("video eos", lines[3]);

        // The graph gives up its reference first, then the test its own. xin and xout still keep
        // the filter alive until the block ends, as a pin's references count on its filter.
        graph->RemoveFilter(pInvert);
        pInvert->Release();
    }
    CoUninitialize();
}

}  // namespace
