// The push source and the recording sink as registered in the prefix, in
// real Wine graphs: registration from setup data, streaming of a file's
// bytes, on-demand flush/new segment/end of stream, IPinConnection answers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MediaType.h"
#include "StandinTesting.h"
#include "TestFilters.h"
#include "TestSupport.h"

namespace {

using kavstandin::ComPtr;
using kavstandin::ComScope;
using kavstandin::Fields;
using kavstandin::MakeData;
using kavstandin::ReadLines;
using kavstandin::Wide;

// A Wine graph with the registered source and sink in it.
class StandinGraph : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, so later members
    // may be null there.
    void SetUp() override {
        m_dir = kavtest::MakeTempDir("testfilters");
        m_log = m_dir + "\\sink.log";
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                                  (void**)&m_graph));
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_KavPushSource, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                                  (void**)&m_sourceFilter));
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER,
                                                  IID_IBaseFilter, (void**)&m_sinkFilter));
        ASSERT_HRESULT_SUCCEEDED(m_sourceFilter->QueryInterface(IID_IKavPushSource, (void**)&m_source));
        ASSERT_HRESULT_SUCCEEDED(m_sinkFilter->QueryInterface(IID_IKavRecordingSink, (void**)&m_sink));
        ASSERT_HRESULT_SUCCEEDED(m_sink->SetLogFile(Wide(m_log).c_str()));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(m_sourceFilter, L"Source"));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(m_sinkFilter, L"Sink"));
        ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, (void**)&m_control));
        ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaEvent, (void**)&m_events));
        ASSERT_HRESULT_SUCCEEDED(m_sourceFilter->FindPin(KAV_PUSH_SOURCE_PIN, &m_out));
        ASSERT_HRESULT_SUCCEEDED(m_sinkFilter->FindPin(KAV_SINK_VIDEO_PIN, &m_videoIn));
        ASSERT_HRESULT_SUCCEEDED(m_sinkFilter->FindPin(KAV_SINK_AUDIO_PIN, &m_audioIn));
    }
    void TearDown() override {
        // The pointer is null when SetUp failed early. Stopping comes before the members release
        // their interfaces, so no streaming goes on while the graph is taken down.
        if (m_control.p) m_control->Stop();
    }
    // Waits at most 20 seconds. On timeout the code is 0, which differs from EC_COMPLETE, so the
    // caller's comparison fails instead of the test hanging.
    long WaitForCompletion() {
        long lCode = 0;
        m_events->WaitForCompletion(20000, &lCode);
        return lCode;
    }

    // Declared first and so destroyed last, after all the interface pointers below have been
    // released.
    ComScope m_com;
    std::string m_dir, m_log;
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IBaseFilter> m_sourceFilter, m_sinkFilter;
    ComPtr<IKavPushSource> m_source;
    ComPtr<IKavRecordingSink> m_sink;
    ComPtr<IMediaControl> m_control;
    ComPtr<IMediaEvent> m_events;
    ComPtr<IPin> m_out, m_videoIn, m_audioIn;
};

TEST_F(StandinGraph, FileBytesArriveInChosenSampleSizesWithTimesAndFlags) {
    const std::string data = MakeData(100000);
    std::string file = m_dir + "\\input.mpg";
    ASSERT_TRUE(kavtest::WriteWholeFile(file, data));
    ASSERT_HRESULT_SUCCEEDED(m_source->LoadFile(Wide(file).c_str()));
    // One sample from bytes 0 to 2999, with start 0 + 0 x 400000 = 0 and stop 0 + 400000. The next
    // command goes on at byte 3000, without times or flags.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(3000, 1, KAVSRC_DISCONTINUITY | KAVSRC_SYNCPOINT | KAVSRC_TIMES, 0, 400000));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(3000, -1, 0, 0, 0));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddEndOfStream());
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(m_out, m_videoIn, NULL));

    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    // "Audio In" is not connected, so the end of stream on "Video In" has to be enough for the
    // graph to complete.
    EXPECT_EQ(EC_COMPLETE, WaitForCompletion());
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());

    LONG cSamples = 0, cEos = 0;
    LONGLONG cbBytes = 0;
    m_sink->GetCounts(0, &cSamples, &cbBytes, &cEos);
    EXPECT_EQ(34, cSamples);  // 33 x 3000 + 1000
    EXPECT_EQ(100000, cbBytes);
    EXPECT_EQ(1, cEos);
    // The counts alone would not show swapped or damaged bytes; this compares the whole content in
    // order.
    EXPECT_EQ(data, kavtest::ReadWholeFile(m_log + ".video.bin"));

    std::vector<std::string> lines = ReadLines(m_log);
    // One connect line, 34 samples and one end of stream make 36. It is an ASSERT because the
    // fixed indexes below reach up to 35.
    ASSERT_GE(lines.size(), 36u);
    std::vector<std::string> f = Fields(lines[0]);
    ASSERT_GE(f.size(), 3u);
    EXPECT_EQ("video", f[0]);
    EXPECT_EQ("connect", f[1]);
    EXPECT_EQ("E436EB83-524F-11CE-9F53-0020AF0BA770", f[2]);  // MEDIATYPE_Stream
    // Sample n stands on line n + 1, after the connect line. The letters follow the log's own
    // order, S before D, whatever the order of the flags in the call.
    EXPECT_EQ("video sample 0 3000 0 400000 SD 0", lines[1]);
    EXPECT_EQ("video sample 1 3000 - - - 3000", lines[2]);
    // The last sample starts at 33 x 3000 = 99000 and holds the 1000 bytes that are left.
    EXPECT_EQ("video sample 33 1000 - - - 99000", lines[34]);
    EXPECT_EQ("video eos", lines[35]);
}

TEST_F(StandinGraph, OnDemandFlushNewSegmentPrerollAndTypeChange) {
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)"0123456789", 10));
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(m_out, m_videoIn, NULL));
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    // Nothing scripted yet: the source waits for commands while running.
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    // From here on the commands reach a running source and are carried out as they come. This one
    // takes bytes 0 to 3 and has no times, so the log shows dashes for them.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(4, 1, KAVSRC_PREROLL, 0, 0));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddNewSegment(0, 50000000, 1.0));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddFlush());
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Stream);
    mt.SetSubtype(&MEDIASUBTYPE_MPEG1System);
    mt.SetFormatType(&FORMAT_None);
    ASSERT_HRESULT_SUCCEEDED(m_source->AddMediaTypeChange(&mt));
    // Five samples are asked for, but only 6 of the 10 bytes remain: bytes 4 to 7 go out at 1000
    // to 1010 and bytes 8 and 9 at 1010 to 1020, and then the command ends.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(4, 5, KAVSRC_TIMES, 1000, 10));
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    // A timeout of 0 only polls. Running out of data must not end the stream by itself; that takes
    // the explicit command below.
    EXPECT_EQ(S_FALSE, m_sink->WaitForEndOfStream(0, 0));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddEndOfStream());
    // Waiting before Stop makes sure the end of stream has reached the sink and is not cut off by
    // stopping.
    EXPECT_EQ(S_OK, m_sink->WaitForEndOfStream(0, 10000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());

    std::vector<std::string> lines = ReadLines(m_log);
    // Connect, sample, new segment, begin flush, end flush, two samples and end of stream: 8
    // lines.
    ASSERT_EQ(8u, lines.size()) << kavtest::ReadWholeFile(m_log);
    EXPECT_EQ("video sample 0 4 - - P 0", lines[1]);
    // The rate is logged times 1000, so 1.0 becomes 1000.
    EXPECT_EQ("video newsegment 0 50000000 1000", lines[2]);
    EXPECT_EQ("video beginflush", lines[3]);
    EXPECT_EQ("video endflush", lines[4]);
    // Finding the text at position 0 makes this a prefix test; the format fields after the subtype
    // are left open. Sample number 1 and offset 4 show that the flush restarts neither the
    // numbering nor the data.
    EXPECT_EQ(0u, lines[5].find("video sample 1 4 1000 1010 T 4 type E436EB83-524F-11CE-9F53-0020AF0BA770 "
                                "E436EB84-524F-11CE-9F53-0020AF0BA770 "))
        << lines[5];
    // No T here: the type change marks only the first sample that carries the new type.
    EXPECT_EQ("video sample 2 2 1010 1020 - 8", lines[6]);  // the data ends
    EXPECT_EQ("video eos", lines[7]);
}

TEST_F(StandinGraph, TypeChangeRefusedByTheSinkStopsTheStreamWithAnError) {
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)"abcdefgh", 8));
    // The option acts only on a connected pin, so the connection below still succeeds with the
    // source's default type.
    ASSERT_HRESULT_SUCCEEDED(m_sink->SetPinOptions(0, KAVSINK_REFUSE_NEW_TYPES));
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(m_out, m_videoIn, NULL));
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Stream);
    mt.SetSubtype(&MEDIASUBTYPE_MPEG1System);
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(2, 1, 0, 0, 0));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddMediaTypeChange(&mt));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(2, 1, 0, 0, 0));
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    // The script also counts as done when the sink refuses a sample; otherwise this wait would
    // time out.
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    LONG cDelivered = 0;
    HRESULT hrLast = S_OK;
    m_source->GetDelivered(&cDelivered, NULL, &hrLast);
    // Only the sample before the type change counts as delivered.
    EXPECT_EQ(1, cDelivered);
    // Receive returns this code to the source, while the graph gets a different one,
    // VFW_E_TYPE_NOT_ACCEPTED, with its EC_ERRORABORT event.
    EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, hrLast);
    // The graph hears of the error; the sink ended its stream.
    bool bErrorAbort = false;
    // Other events may come first, so they are read and dropped. With 100 tries of up to 100 ms
    // each, the loop gives up after about 10 seconds.
    for (int i = 0; i < 100 && !bErrorAbort; i++) {
        long lCode = 0;
        LONG_PTR p1 = 0, p2 = 0;
        if (m_events->GetEvent(&lCode, &p1, &p2, 100) != S_OK)
            continue;
        bErrorAbort = lCode == EC_ERRORABORT && p1 == VFW_E_TYPE_NOT_ACCEPTED;
        // Each event that GetEvent returned needs this call, as its parameters may hold allocated
        // data.
        m_events->FreeEventParams(lCode, p1, p2);
    }
    EXPECT_TRUE(bErrorAbort);
    std::vector<std::string> lines = ReadLines(m_log);
    // Connect, the first sample and end of stream; the refused sample leaves no line.
    ASSERT_EQ(3u, lines.size()) << kavtest::ReadWholeFile(m_log);
    EXPECT_EQ("video sample 0 2 - - - 0", lines[1]);
    EXPECT_EQ("video eos", lines[2]);
}

TEST_F(StandinGraph, PinConnectionAnswersAndRefusals) {
    // Connects with the source's default stream type, so both the video and the audio type in the
    // cases below count as new types.
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(m_out, m_videoIn, NULL));
    CMediaType video;
    video.SetType(&MEDIATYPE_Video);
    video.SetSubtype(&MEDIASUBTYPE_MPEG2_VIDEO);
    CMediaType audio;
    audio.SetType(&MEDIATYPE_Audio);
    audio.SetSubtype(&MEDIASUBTYPE_MPEG1AudioPayload);
    // The two answers vary separately: KAVSINK_REFUSE_DYNAMIC changes only the dynamic one, while
    // KAVSINK_REFUSE_NEW_TYPES turns both into refusals.
    struct Case {
        DWORD dwOptions;
        const CMediaType* pmt;
        HRESULT hrDynamic;  // S_FALSE: no IPinConnection at all
        HRESULT hrQueryAccept;
    } cases[] = {
        {0, &video, S_OK, S_OK},
        {0, &audio, VFW_E_TYPE_NOT_ACCEPTED, S_FALSE},
        {KAVSINK_REFUSE_DYNAMIC, &video, VFW_E_TYPE_NOT_ACCEPTED, S_OK},
        {KAVSINK_REFUSE_NEW_TYPES, &video, VFW_E_TYPE_NOT_ACCEPTED, S_FALSE},
        {KAVSINK_NO_PINCONNECTION, &video, S_FALSE, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwOptions);
        // Has to come before QueryInterface, whose answer for IPinConnection depends on the
        // options.
        ASSERT_HRESULT_SUCCEEDED(m_sink->SetPinOptions(0, c.dwOptions));
        ComPtr<IPinConnection> connection;
        HRESULT hr = m_videoIn->QueryInterface(IID_IPinConnection, (void**)&connection);
        if (c.hrDynamic == S_FALSE) {
            EXPECT_EQ(E_NOINTERFACE, hr);
        } else {
            ASSERT_HRESULT_SUCCEEDED(hr);
            EXPECT_EQ(c.hrDynamic, connection->DynamicQueryAccept(c.pmt));
            EXPECT_EQ(S_OK, connection->IsEndPin());
        }
        // QueryAccept refuses with S_FALSE, which is a success code, so the exact value is
        // compared.
        EXPECT_EQ(c.hrQueryAccept, m_videoIn->QueryAccept(c.pmt));
    }
    // End of stream is signalled to the event given through IPinConnection.
    ASSERT_HRESULT_SUCCEEDED(m_sink->SetPinOptions(0, 0));
    ComPtr<IPinConnection> connection;
    ASSERT_HRESULT_SUCCEEDED(m_videoIn->QueryInterface(IID_IPinConnection, (void**)&connection));
    // Manual-reset and not signalled at first: if the end of stream comes before the wait starts,
    // the event is still set then.
    HANDLE hEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
    ASSERT_HRESULT_SUCCEEDED(connection->NotifyEndOfStream(hEvent));
    // The script holds nothing but this command, so no sample data has to be loaded.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddEndOfStream());
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hEvent, 10000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    // Takes the event back before it is closed, so that the pin is not left with a closed handle.
    connection->NotifyEndOfStream(NULL);
    CloseHandle(hEvent);
}

TEST_F(StandinGraph, SinkPinsTakeOnlyTheirKindOfType) {
    // The source's default stream type goes to either pin; an audio type
    // only to "Audio In".
    CMediaType audio;
    audio.SetType(&MEDIATYPE_Audio);
    audio.SetSubtype(&MEDIASUBTYPE_MPEG1AudioPayload);
    audio.SetFormatType(&FORMAT_WaveFormatEx);
    audio.AllocFormatBuffer(sizeof(WAVEFORMATEX));
    // Must come before connecting: the source then offers only this audio type.
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&audio));
    // ConnectDirect puts no other filter in between, so the refusal by the video pin shows up as a
    // failure.
    EXPECT_HRESULT_FAILED(m_graph->ConnectDirect(m_out, m_videoIn, NULL));
    ComPtr<IPin> peer;
    // The failed attempt must leave the pin unconnected.
    EXPECT_EQ(VFW_E_NOT_CONNECTED, m_videoIn->ConnectedTo(&peer));
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(m_out, m_audioIn, NULL));
    AM_MEDIA_TYPE mt;
    // Fills mt with a copy whose format block belongs to the caller, hence the FreeMediaType
    // below.
    ASSERT_HRESULT_SUCCEEDED(m_audioIn->ConnectionMediaType(&mt));
    EXPECT_TRUE(IsEqualGUID(MEDIATYPE_Audio, mt.majortype));
    EXPECT_EQ(sizeof(WAVEFORMATEX), mt.cbFormat);
    FreeMediaType(mt);
    // Even the type already in use is turned down while the pin is connected.
    EXPECT_EQ(VFW_E_ALREADY_CONNECTED, m_source->SetOutputType(&audio));
}

// ---- registration ----

bool MapperFindsSink() {
    ComPtr<IFilterMapper2> mapper;
    if (FAILED(CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, (void**)&mapper)))
        return false;
    // One major type and subtype pair, which is why the call below passes a count of 1 and not 2.
    GUID types[2] = {MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO};
    ComPtr<IEnumMoniker> monikers;
    // The minimum merit is 0 because the sink is registered with MERIT_DO_NOT_USE and a higher
    // limit could leave it out. With no match the call can succeed and still give no enumerator,
    // hence the null test.
    if (FAILED(mapper->EnumMatchingFilters(&monikers, 0, FALSE, 0, TRUE, 1, types, NULL, NULL, FALSE, FALSE, 0,
                                           NULL, NULL, NULL)) || !monikers.p)
        return false;
    bool found = false;
    IMoniker* pMoniker = NULL;
    // Testing found first means that no further moniker is fetched after a match, so each one
    // fetched is released in the loop.
    while (!found && monikers->Next(1, &pMoniker, NULL) == S_OK) {
        IPropertyBag* pBag = NULL;
        // Reads the name from the registration data without creating the filter.
        if (SUCCEEDED(pMoniker->BindToStorage(NULL, NULL, IID_IPropertyBag, (void**)&pBag))) {
            VARIANT v;
            VariantInit(&v);
            if (SUCCEEDED(pBag->Read(L"FriendlyName", &v, NULL)) && v.vt == VT_BSTR)
                found = lstrcmpW(v.bstrVal, KAV_RECORDING_SINK_NAME) == 0;
            VariantClear(&v);
            pBag->Release();
        }
        pMoniker->Release();
    }
    return found;
}

// Returns a value of the class's InprocServer32 key; a NULL name reads the default value, which is
// the path of the DLL. If the key is missing, sz keeps its initial empty string, and the test
// relies on that after unregistering.
std::wstring ReadServer(const GUID& clsid, LPCWSTR szValue) {
    // A GUID in text form has 38 characters and a terminator, so 40 is enough; the full key has 6
    // + 38 + 15 = 59 characters and fits in 80.
    WCHAR szClsid[40], szKey[80], sz[MAX_PATH] = L"";
    StringFromGUID2(clsid, szClsid, 40);
    wsprintfW(szKey, L"CLSID\\%s\\InprocServer32", szClsid);
    // The size is in bytes, not characters.
    DWORD cb = sizeof(sz);
    RegGetValueW(HKEY_CLASSES_ROOT, szKey, szValue, RRF_RT_REG_SZ, NULL, sz, &cb);
    return sz;
}

TEST(TestFilterRegistration, SetupDataReachesTheFilterMapperAndUnregisteringRemovesIt) {
    ComScope com;
    // The name is appended without a separator, so the folder has to end with one.
    std::wstring dll = Wide(kavtest::ModuleFolder()) + L"kav_testfilters.dll";
    // Ignores case, as Windows paths do.
    EXPECT_EQ(0, lstrcmpiW(dll.c_str(), ReadServer(CLSID_KavRecordingSink, NULL).c_str()));
    EXPECT_EQ(L"Both", ReadServer(CLSID_KavRecordingSink, L"ThreadingModel"));
    EXPECT_EQ(L"Both", ReadServer(CLSID_KavPushSource, L"ThreadingModel"));
    EXPECT_TRUE(MapperFindsSink());

    HMODULE hDll = LoadLibraryW(dll.c_str());
    ASSERT_TRUE(hDll);
    typedef HRESULT(WINAPI * PFN)();
    PFN pfnRegister = (PFN)(void*)GetProcAddress(hDll, "DllRegisterServer");
    PFN pfnUnregister = (PFN)(void*)GetProcAddress(hDll, "DllUnregisterServer");
    PFN pfnCanUnload = (PFN)(void*)GetProcAddress(hDll, "DllCanUnloadNow");
    ASSERT_TRUE(pfnRegister && pfnUnregister && pfnCanUnload);
    // S_OK means that no object or server lock of the DLL is alive, which gives the starting point
    // for the checks at the end.
    EXPECT_EQ(S_OK, pfnCanUnload());

    EXPECT_EQ(S_OK, pfnUnregister());
    EXPECT_FALSE(MapperFindsSink());
    // An empty string stands for the removed key.
    EXPECT_EQ(L"", ReadServer(CLSID_KavRecordingSink, NULL));
    IUnknown* pUnk = NULL;
    EXPECT_EQ(REGDB_E_CLASSNOTREG,
              CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&pUnk));

    // Also puts back the registration that the other tests need to create their filters.
    EXPECT_EQ(S_OK, pfnRegister());
    EXPECT_TRUE(MapperFindsSink());
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&pUnk));
    // COM uses the DLL already loaded in this process, so the new object counts in the same module
    // that pfnCanUnload asks.
    EXPECT_EQ(S_FALSE, pfnCanUnload());  // an object of the module lives
    pUnk->Release();
    EXPECT_EQ(S_OK, pfnCanUnload());
    // Comes last, as the function pointers above point into the DLL.
    FreeLibrary(hDll);
}

}  // namespace
