// What the capture side relies on, with every filter registered in the
// prefix: the box graph's push source, Sorvadex added as "Demux for
// orvanta", and the recording sink standing for the MPEG decoders.
#include <gtest/gtest.h>

#include "ISorvadex.h"
#include "TestFilters.h"
#include "TestSupport.h"

namespace {

// Returns a counted reference that the caller releases, or null when the filter has no pin of that
// name.
IPin* FindPin(IBaseFilter* pFilter, LPCWSTR name) {
    IPin* p = nullptr;
    pFilter->FindPin(name, &p);
    return p;
}

// The first input pin of the filter that is not connected.
IPin* FirstFreeInput(IBaseFilter* pFilter) {
    IEnumPins* pEnum = nullptr;
    pFilter->EnumPins(&pEnum);
    IPin* pPin = nullptr;
    while (pEnum->Next(1, &pPin, nullptr) == S_OK) {
        PIN_DIRECTION dir;
        IPin* pPeer = nullptr;
        pPin->QueryDirection(&dir);
        // A connected pin hands back a counted peer, which has to be released even though only the
        // result code matters.
        bool free = dir == PINDIR_INPUT && pPin->ConnectedTo(&pPeer) == VFW_E_NOT_CONNECTED;
        if (pPeer) pPeer->Release();
        // Leaving before the Release below passes the pin's reference on to the caller.
        if (free) break;
        pPin->Release();
        // Cleared so that running out of pins returns null and not a released pointer.
        pPin = nullptr;
    }
    pEnum->Release();
    return pPin;
}

std::wstring Wide(const std::string& s) {
    std::wstring w(s.size() + 1, L'\0');
    // A length of -1 makes the conversion include the terminator, which the final -1 takes off
    // again: "abc" converts to 4 characters and leaves 3.
    w.resize(MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, &w[0], (int)w.size()) - 1);
    return w;
}

TEST(DemuxContract, BoxGraphSplitsStopsAndDisconnects) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The two streams cover both video kinds, one compared with an .m1v file and the other with an
    // .m2v file.
    for (const char* name : {"vcd_pal", "dvd_multi"}) {
        SCOPED_TRACE(name);
        std::string dir = kavtest::MakeTempDir("contract");
        IGraphBuilder* pGraph = nullptr;
        IBaseFilter *pSource = nullptr, *pDemux = nullptr, *pSink = nullptr;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                         (void**)&pGraph));
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_KavPushSource, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                         (void**)&pSource));
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_DemuxFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                         (void**)&pDemux));
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_KavRecordingSink, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                         (void**)&pSink));
        IKavPushSource* pScript = nullptr;
        IKavRecordingSink* pRecord = nullptr;
        ISorvadex_Orvanta* pControl = nullptr;
        pSource->QueryInterface(IID_IKavPushSource, (void**)&pScript);
        pSink->QueryInterface(IID_IKavRecordingSink, (void**)&pRecord);
        ASSERT_EQ(S_OK, pDemux->QueryInterface(IID_ISorvadex_Orvanta, (void**)&pControl));
        std::string mpg = kavtest::FixturePath(std::string(name) + ".mpg");
        ASSERT_EQ(S_OK, pScript->LoadFile(Wide(mpg).c_str()));
        pScript->AddSamples(3000, -1, 0, 0, 0);
        // Queued behind the samples; the waits for end of stream further down depend on it.
        pScript->AddEndOfStream();
        std::string log = dir + "\\sink.log";
        // The sink's recordings are read back later under this path with .video.bin and .audio.bin
        // appended.
        pRecord->SetLogFile(Wide(log).c_str());
        pGraph->AddFilter(pSource, L"Mpeg encoder");
        pGraph->AddFilter(pDemux, L"Demux for orvanta");
        pGraph->AddFilter(pSink, L"Decoders");
        // As the box graph does it: first free input, then the two outputs by name.
        IPin* pOut = FindPin(pSource, KAV_PUSH_SOURCE_PIN);
        IPin* pIn = FirstFreeInput(pDemux);
        ASSERT_NE(nullptr, pIn);
        // The input is connected before the outputs. A null media type leaves the choice of type
        // to the two pins.
        ASSERT_EQ(S_OK, pGraph->ConnectDirect(pOut, pIn, nullptr));
        // The connection holds its own references, so the local ones can go at once.
        pOut->Release();
        pIn->Release();
        for (auto names : {std::make_pair(L"Video", KAV_SINK_VIDEO_PIN), std::make_pair(L"Audio", KAV_SINK_AUDIO_PIN)}) {
            IPin* o = FindPin(pDemux, names.first);
            IPin* i = FindPin(pSink, names.second);
            ASSERT_NE(nullptr, o);
            ASSERT_EQ(S_OK, pGraph->ConnectDirect(o, i, nullptr));
            o->Release();
            i->Release();
        }
        IMediaControl* pMc = nullptr;
        pGraph->QueryInterface(IID_IMediaControl, (void**)&pMc);
        // Run may return S_FALSE while the graph is still changing state, so any success code is
        // accepted.
        ASSERT_TRUE(SUCCEEDED(pMc->Run()));
        // Both streams must end before the stop, or the recordings could be cut short. Each wait
        // is limited to 60000 ms, so a stalled stream fails the test without hanging it.
        EXPECT_EQ(S_OK, pRecord->WaitForEndOfStream(0, 60000));
        EXPECT_EQ(S_OK, pRecord->WaitForEndOfStream(1, 60000));
        // Before stopping the graph the program stops the filter's input.
        EXPECT_EQ(S_OK, pControl->StopReceiveData());
        EXPECT_EQ(S_OK, pMc->Stop());
        for (LPCWSTR pinName : {L"Input", L"Video", L"Audio"}) {
            IPin* p = FindPin(pDemux, pinName);
            IPin* peer = nullptr;
            // The peer has to be fetched while the pins are still connected, since both ends are
            // disconnected separately afterwards and each call must succeed.
            ASSERT_EQ(S_OK, p->ConnectedTo(&peer));
            EXPECT_EQ(S_OK, pGraph->Disconnect(peer));
            EXPECT_EQ(S_OK, pGraph->Disconnect(p));
            peer->Release();
            p->Release();
        }
        // Removal comes after all three pins are disconnected, as its own step with its own
        // result.
        EXPECT_EQ(S_OK, pGraph->RemoveFilter(pDemux));
        pRecord->SetLogFile(nullptr);
        // rfind with position 0 tests for a prefix: "vcd_pal" gives .m1v and "dvd_multi" gives
        // .m2v.
        std::string ext = std::string(name).rfind("vcd", 0) == 0 ? ".m1v" : ".m2v";
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole binary files into the
        // test output.
        EXPECT_TRUE(kavtest::ReadWholeFile(log + ".video.bin") ==
                    kavtest::ReadWholeFile(kavtest::FixturePath(std::string(name) + ext)));
        EXPECT_TRUE(kavtest::ReadWholeFile(log + ".audio.bin") ==
                    kavtest::ReadWholeFile(kavtest::FixturePath(std::string(name) + ".mp2")));
        pMc->Release();
        pControl->Release();
        pRecord->Release();
        pScript->Release();
        pSink->Release();
        pDemux->Release();
        pSource->Release();
        pGraph->Release();
    }
    // Balances the CoInitializeEx at the top, and must follow the release of every interface taken
    // in the loop.
    CoUninitialize();
}

}  // namespace
