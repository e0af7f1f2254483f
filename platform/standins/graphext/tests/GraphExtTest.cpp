// The filter graph that CoCreateInstance gives in the test prefix: every
// interface of Wine's own graph plus IAMGraphStreams; registration that
// restores Wine's graph when removed.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "../GraphExtRegistration.h"
#include "../GraphExtension.h"
#include "TestSupport.h"

namespace {

// Keeps COM initialised for a test's scope. Interfaces obtained inside it have to be released
// before it ends.
struct ComScope {
    ComScope() { CoInitializeEx(NULL, COINIT_MULTITHREADED); }
    ~ComScope() { CoUninitialize(); }
};

// Pairs an interface id with its name so that a failed check can say which interface was meant.
struct NamedIid {
    const IID* piid;
    const char* pszName;
};

// Builds both members from one word: IID_ENTRY(IPersist) becomes {&IID_IPersist, "IPersist"}.
#define IID_ENTRY(name) {&IID_##name, #name}
// Wine's graph need not answer all of these; the list only sets what is asked of both graphs.
// Results are matched to it by position.
const NamedIid c_aIids[] = {
    IID_ENTRY(IUnknown), IID_ENTRY(IFilterGraph), IID_ENTRY(IGraphBuilder), IID_ENTRY(IFilterGraph2),
    IID_ENTRY(IMediaControl), IID_ENTRY(IMediaSeeking), IID_ENTRY(IMediaPosition), IID_ENTRY(IBasicAudio),
    IID_ENTRY(IBasicVideo), IID_ENTRY(IBasicVideo2), IID_ENTRY(IVideoWindow), IID_ENTRY(IMediaEvent),
    IID_ENTRY(IMediaEventEx), IID_ENTRY(IMediaEventSink), IID_ENTRY(IMediaFilter), IID_ENTRY(IPersist),
    IID_ENTRY(IObjectWithSite), IID_ENTRY(IGraphConfig), IID_ENTRY(IGraphVersion), IID_ENTRY(IFilterMapper),
    IID_ENTRY(IFilterMapper2), IID_ENTRY(IFilterMapper3), IID_ENTRY(IFilterChain), IID_ENTRY(IQueueCommand),
    IID_ENTRY(IServiceProvider), IID_ENTRY(IVideoFrameStep), IID_ENTRY(IAMStats), IID_ENTRY(IResourceManager),
    IID_ENTRY(IDispatch), IID_ENTRY(IPersistStream), IID_ENTRY(IAMClockAdjust), IID_ENTRY(IAMOpenProgress),
    IID_ENTRY(IMarshal), IID_ENTRY(IRegisterServiceProvider), IID_ENTRY(IAMGraphStreams),
    IID_ENTRY(IConnectionPointContainer),
    IID_ENTRY(IProvideClassInfo), IID_ENTRY(IAMovieSetup), IID_ENTRY(IConfigAviMux),
};

// Returns one answer per entry of c_aIids, in the same order. An interface counts only if the call
// succeeds and also yields a pointer, and it is released at once so that the graph's reference
// count ends where it began.
std::vector<bool> Probe(IUnknown* pGraph) {
    std::vector<bool> answers;
    for (const NamedIid& n : c_aIids) {
        IUnknown* pItf = NULL;
        HRESULT hr = pGraph->QueryInterface(*n.piid, (void**)&pItf);
        answers.push_back(SUCCEEDED(hr) && pItf);
        if (pItf)
            pItf->Release();
    }
    return answers;
}

// Goes through the registry, so the current registration decides which graph is made. Returns NULL
// on failure; otherwise the caller owns the reference.
IUnknown* CreateRegisteredGraph() {
    IUnknown* pGraph = NULL;
    CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&pGraph);
    return pGraph;
}

// A NULL name reads the key's default value, the server path. The buffer starts empty, so a
// missing value gives an empty string.
std::wstring ReadServer(LPCWSTR szName) {
    WCHAR sz[MAX_PATH * 2] = L"";
    DWORD cb = sizeof(sz);
    RegGetValueW(HKEY_CLASSES_ROOT, L"CLSID\\{E436EBB3-524F-11CE-9F53-0020AF0BA770}\\InprocServer32", szName,
                 RRF_RT_REG_SZ, NULL, sz, &cb);
    return sz;
}

std::wstring GraphExtPath() {
    std::string folder = kavtest::ModuleFolder();
    // Widens the folder byte by byte, which is right for ASCII paths. No separator is added, so
    // the folder has to end with one.
    return std::wstring(folder.begin(), folder.end()) + L"kav_graphext.dll";
}

// Child: 1 when CoCreateInstance(CLSID_FilterGraph) answers IAMGraphStreams,
// 0 when it makes a graph without it, 2 when no graph.
KAV_TEST_CHILD(graph_streams) {
    // In a process of its own the class is looked up in the registry as it stands now, whatever
    // graph server the parent has already loaded.
    ComScope com;
    IUnknown* pGraph = CreateRegisteredGraph();
    if (!pGraph)
        return 2;
    IAMGraphStreams* pStreams = NULL;
    HRESULT hr = pGraph->QueryInterface(IID_IAMGraphStreams, (void**)&pStreams);
    if (pStreams)
        pStreams->Release();
    pGraph->Release();
    return SUCCEEDED(hr) ? 1 : 0;
}

// Compares a graph made straight from quartz.dll with one made through the registration. The check
// runs one way: what Wine's graph answers ours must answer too, while ours may offer more.
TEST(GraphExtension, AnswersEveryInterfaceOfWinesGraphPlusGraphStreams) {
    ComScope com;
    IUnknown* pWine = NULL;
    ASSERT_HRESULT_SUCCEEDED(CreateWineFilterGraph(NULL, IID_IUnknown, (void**)&pWine));
    IUnknown* pOurs = CreateRegisteredGraph();
    ASSERT_TRUE(pOurs);
    std::vector<bool> wine = Probe(pWine), ours = Probe(pOurs);
    int cWine = 0;
    std::string answered;
    for (size_t i = 0; i < wine.size(); i++) {
        if (wine[i]) {
            cWine++;
            answered += std::string(" ") + c_aIids[i].pszName;
            EXPECT_TRUE(ours[i]) << c_aIids[i].pszName << " answered by Wine's graph only";
        }
        // Checked apart from the comparison above, which would pass over this interface when
        // Wine's graph does not answer it.
        if (*c_aIids[i].piid == IID_IAMGraphStreams) {
            EXPECT_TRUE(ours[i]);
        }
    }
    EXPECT_GE(cWine, 10);  // the probe list really covers Wine's graph
    printf("Wine's graph answers:%s\n", answered.c_str());
    pWine->Release();
    pOurs->Release();
}

// COM demands that a query for IUnknown gives the same pointer from every interface of an object.
// Here the builder and control interfaces come from the inner graph and the streams interface from
// the outer one, so the test crosses the boundary both ways.
TEST(GraphExtension, ObjectIdentityHoldsAcrossInnerAndOuterInterfaces) {
    ComScope com;
    IUnknown* pGraph = CreateRegisteredGraph();
    ASSERT_TRUE(pGraph);
    IGraphBuilder* pBuilder = NULL;
    ASSERT_HRESULT_SUCCEEDED(pGraph->QueryInterface(IID_IGraphBuilder, (void**)&pBuilder));
    // From an interface of Wine's graph to ours, and back.
    IAMGraphStreams* pStreams = NULL;
    ASSERT_HRESULT_SUCCEEDED(pBuilder->QueryInterface(IID_IAMGraphStreams, (void**)&pStreams));
    IMediaControl* pControl = NULL;
    ASSERT_HRESULT_SUCCEEDED(pStreams->QueryInterface(IID_IMediaControl, (void**)&pControl));
    IUnknown *pUnk1 = NULL, *pUnk2 = NULL, *pUnk3 = NULL;
    pBuilder->QueryInterface(IID_IUnknown, (void**)&pUnk1);
    pStreams->QueryInterface(IID_IUnknown, (void**)&pUnk2);
    pControl->QueryInterface(IID_IUnknown, (void**)&pUnk3);
    EXPECT_EQ(pGraph, pUnk1);
    EXPECT_EQ(pGraph, pUnk2);
    EXPECT_EQ(pGraph, pUnk3);
    pUnk1->Release();
    pUnk2->Release();
    pUnk3->Release();

    EXPECT_EQ(S_OK, pStreams->SyncUsingStreamOffset(TRUE));
    EXPECT_EQ(S_OK, pStreams->SetMaxGraphLatency(5000000));
    // Starts as a non-null dummy so that the check for NULL proves the call cleared it, even
    // though it fails.
    void* pv = (void*)1;
    EXPECT_EQ(E_NOTIMPL, pStreams->FindUpstreamInterface(NULL, IID_IAMPushSource, &pv, AM_INTF_SEARCH_OUTPUT_PIN));
    EXPECT_EQ(NULL, pv);

    // The aggregated graph still works as a graph: filters join it and it
    // runs and stops.
    IBaseFilter* pRenderer = NULL;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_DSoundRender, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                              (void**)&pRenderer));
    ASSERT_HRESULT_SUCCEEDED(pBuilder->AddFilter(pRenderer, L"Sound"));
    FILTER_INFO fi;
    ASSERT_HRESULT_SUCCEEDED(pRenderer->QueryFilterInfo(&fi));
    ASSERT_TRUE(fi.pGraph);
    IUnknown* pGraphOfFilter = NULL;
    // QueryFilterInfo hands out a counted reference in fi.pGraph, so both that and the IUnknown
    // taken from it are released below.
    fi.pGraph->QueryInterface(IID_IUnknown, (void**)&pGraphOfFilter);
    EXPECT_EQ(pGraph, pGraphOfFilter);  // the filter sees the outer graph
    pGraphOfFilter->Release();
    fi.pGraph->Release();
    EXPECT_HRESULT_SUCCEEDED(pControl->Run());
    EXPECT_HRESULT_SUCCEEDED(pControl->Stop());
    EXPECT_HRESULT_SUCCEEDED(pBuilder->RemoveFilter(pRenderer));
    pRenderer->Release();

    pControl->Release();
    pStreams->Release();
    pBuilder->Release();
    // Zero proves that every reference was given back, including those taken through the inner
    // graph's interfaces, which count on the outer object. A release forgotten above would show up
    // here.
    EXPECT_EQ(0u, pGraph->Release());
}

// The builder must accept the extended graph and hand back one that still answers IAMGraphStreams,
// so the extension is not lost on the way through.
TEST(GraphExtension, CaptureGraphBuilderWorksOnTheExtendedGraph) {
    // (Wine's capture graph builder makes no graph of its own on
    // GetFiltergraph: it answers E_UNEXPECTED until one is set.)
    ComScope com;
    ICaptureGraphBuilder2* pBuilder = NULL;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_CaptureGraphBuilder2, NULL, CLSCTX_INPROC_SERVER,
                                              IID_ICaptureGraphBuilder2, (void**)&pBuilder));
    IGraphBuilder* pGraph = NULL;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&pGraph));
    ASSERT_HRESULT_SUCCEEDED(pBuilder->SetFiltergraph(pGraph));
    IGraphBuilder* pGot = NULL;
    // GetFiltergraph adds a reference, so pGot is released as well as pGraph.
    ASSERT_HRESULT_SUCCEEDED(pBuilder->GetFiltergraph(&pGot));
    IAMGraphStreams* pStreams = NULL;
    EXPECT_HRESULT_SUCCEEDED(pGot->QueryInterface(IID_IAMGraphStreams, (void**)&pStreams));
    if (pStreams)
        pStreams->Release();
    pGot->Release();
    pBuilder->Release();
    pGraph->Release();
}

TEST(GraphExtension, SettingsAreLoggedForTests) {
    std::string dir = kavtest::MakeTempDir("graphext_log");
    std::string log = dir + "\\graphext.log";
    // The extension runs inside this process and reads the variable at each logged call, so
    // setting it before the calls is enough, and clearing it afterwards stops the logging.
    SetEnvironmentVariableA("KAV_GRAPHEXT_LOG", log.c_str());
    {
        ComScope com;
        IAMGraphStreams* pStreams = NULL;
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IAMGraphStreams,
                                                  (void**)&pStreams));
        pStreams->SyncUsingStreamOffset(TRUE);
        pStreams->SetMaxGraphLatency(2000000);
        pStreams->Release();
    }
    SetEnvironmentVariableA("KAV_GRAPHEXT_LOG", NULL);
    std::string text = kavtest::ReadWholeFile(log);
    // Searches for the text instead of comparing the whole file, because each line begins with a
    // process id that differs from run to run.
    EXPECT_NE(std::string::npos, text.find("SyncUsingStreamOffset 1\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("SetMaxGraphLatency 2000000\r\n")) << text;
}

// Changes the machine-wide registration, so it works in steps that depend on each other: ours at
// the start, Wine's after unregistering, ours again at the end.
TEST(GraphExtension, RegistrationIsOursAndUnregisteringRestoresWinesGraph) {
    std::wstring ours = GraphExtPath();
    // The extension must already be registered before the test runs; without that, the rest would
    // prove nothing.
    ASSERT_EQ(0, lstrcmpiW(ours.c_str(), ReadServer(NULL).c_str()));
    EXPECT_EQ(L"Both", ReadServer(L"ThreadingModel"));
    EXPECT_EQ(1, kavtest::RunChild("graph_streams"));

    // Loaded by path and held to the end, so that its exports can be called even while the
    // registry names Wine's graph.
    HMODULE hDll = LoadLibraryW(ours.c_str());
    ASSERT_TRUE(hDll);
    typedef HRESULT(WINAPI * PFN)();
    PFN pfnRegister = (PFN)(void*)GetProcAddress(hDll, "DllRegisterServer");
    PFN pfnUnregister = (PFN)(void*)GetProcAddress(hDll, "DllUnregisterServer");
    ASSERT_TRUE(pfnRegister && pfnUnregister);

    // Registering again keeps Wine's registration as the one to restore.
    EXPECT_EQ(S_OK, pfnRegister());
    // Had the second registration saved our own path as the one replaced, this would restore ours
    // and the next check would fail.
    EXPECT_EQ(S_OK, pfnUnregister());
    std::wstring restored = ReadServer(NULL);
    EXPECT_EQ(0, lstrcmpiW(L"C:\\windows\\system32\\quartz.dll", restored.c_str())) << std::string(restored.begin(), restored.end());
    EXPECT_EQ(L"Both", ReadServer(L"ThreadingModel"));
    EXPECT_EQ(0, kavtest::RunChild("graph_streams"));  // Wine's own graph again

    // Unregistering twice leaves Wine's graph alone.
    EXPECT_EQ(S_OK, pfnUnregister());
    // The second call finds a path other than ours, so it returns S_OK without writing.
    EXPECT_EQ(0, lstrcmpiW(L"C:\\windows\\system32\\quartz.dll", ReadServer(NULL).c_str()));

    // Puts back the registration the test started with, since other tests that create the graph
    // through COM depend on it.
    EXPECT_EQ(S_OK, pfnRegister());
    EXPECT_EQ(0, lstrcmpiW(ours.c_str(), ReadServer(NULL).c_str()));
    EXPECT_EQ(1, kavtest::RunChild("graph_streams"));
    FreeLibrary(hDll);
}

}  // namespace
