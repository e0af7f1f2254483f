// A recording through the graph wrapper: the test source's frames through
// Wine's AVI Mux and the prefix's File Writer into a file that ffprobe reads
// afterwards (devices_graph_avi_probe).
#include <gtest/gtest.h>

#include "ComScope.h"
#include "FilterGraphWrapper.h"
#include "SoftwareFilterWrappers.h"
#include "TestDevices.h"
#include "TestFilters.h"
#include "TestSupport.h"

namespace {

class GraphRecording : public ComTest {};

// Child: the AVI chain into a file whose folder does not exist. The start
// fails (the writer cannot open its file), and taking the graph down after
// it returns although Wine's mux, paused by the failed start, cannot finish
// the file and refuses to stop. 0 then; otherwise the failed check's number
// (a release that never returns is ended by the parent's time limit).
KAV_TEST_CHILD(graph_avi_missing_folder) {
    if (FAILED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) return 1;
    int nResult = 0;
    {
        CFilterGraphWrapper graph;
        CFilterWrapper* pSource = graph.AddFilterByClsid(&CLSID_KavPushSource, "Source");
        CFilterWrapper* pMux = AddPlainFilter(&graph, &CLSID_AviDest, "Microsoft Mux Filter");
        CFileWriteFilterWrapper* pWriter =
            dynamic_cast<CFileWriteFilterWrapper*>(graph.AddFilterByClsid(&CLSID_FileWriter, "File Write Filter"));
        if (!pSource || !pMux || !pWriter) return 2;
        std::string path = kavtest::ModuleFolder() + "missing\\deep\\dir\\x.avi";
        pWriter->SetFileName(path.c_str());
        ComPtr<IConfigInterleaving> interleave;
        if (FAILED(pMux->m_pFilter->QueryInterface(IID_IConfigInterleaving, (void**)&interleave))) return 3;
        interleave->put_Mode(INTERLEAVE_FULL);
        if (FAILED(OfferVideo(pSource->m_pFilter, 64, 48))) return 4;
        if (!graph.ConnectPins(pMux->FindPin(PINDIR_OUTPUT, TRUE), pWriter->FindPin(PINDIR_INPUT, TRUE)) ||
            !graph.ConnectPins(pSource->FindPin(PINDIR_OUTPUT, TRUE), pMux->FindPin(PINDIR_INPUT, TRUE)))
            return 5;
        if (graph.Run()) nResult = 6;                          // the start must fail
        if (graph.GetState() != GRAPH_STOPPED) nResult = 7;  // and leave the graph stopped
        graph.DisconnectAll();
        graph.ReleaseGraph();
    }
    CoUninitialize();
    return nResult;
}

// The source's frames through Wine's AVI Mux into the File Writer, both
// added through the graph wrapper; the file is checked by ffprobe afterwards
// (devices_graph_avi_probe). The mux writes through the IStream of the
// writer's input pin.
TEST_F(GraphRecording, AviThroughTheMux) {
    std::string path = kavtest::ModuleFolder() + "devices_graph.avi";
    DeleteFileA(path.c_str());
    std::string log = kavtest::MakeTempDir("avirecording") + "\\writer.log";
    SetEnvironmentVariableA("KAV_SYSFILTERS_LOG", log.c_str());
    {
        CFilterGraphWrapper graph;
        ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
        CFilterWrapper* pSource = graph.AddFilterByClsid(&CLSID_KavPushSource, "Source");
        CFilterWrapper* pMux = AddPlainFilter(&graph, &CLSID_AviDest, "Microsoft Mux Filter");
        CFileWriteFilterWrapper* pWriter =
            dynamic_cast<CFileWriteFilterWrapper*>(graph.AddFilterByClsid(&CLSID_FileWriter, "File Write Filter"));
        ASSERT_TRUE(pSource && pMux && pWriter);
        ASSERT_TRUE(pWriter->SetFileName(path.c_str()));
        LPOLESTR pszName = NULL;
        ASSERT_HRESULT_SUCCEEDED(pWriter->m_pFileSink->GetCurFile(&pszName, NULL));
        char szName[MAX_PATH];
        WideCharToMultiByte(CP_ACP, 0, pszName, -1, szName, sizeof(szName), NULL, NULL);
        CoTaskMemFree(pszName);
        EXPECT_EQ(path, szName);
        // Wine's mux writes in full interleave mode only, and a mode set after its
        // inputs are connected makes it reconnect them, which it does not
        // survive: the mode goes first.
        ComPtr<IConfigInterleaving> interleave;
        ASSERT_HRESULT_SUCCEEDED(pMux->m_pFilter->QueryInterface(IID_IConfigInterleaving, (void**)&interleave));
        ASSERT_HRESULT_SUCCEEDED(interleave->put_Mode(INTERLEAVE_FULL));
        ASSERT_HRESULT_SUCCEEDED(OfferVideo(pSource->m_pFilter, 64, 48));

        // Writer first: Wine's mux reconnects its connected inputs when its
        // output connects, which its input pin's allocator does not survive.
        ASSERT_TRUE(graph.ConnectPins(pMux->FindPin(PINDIR_OUTPUT, TRUE), pWriter->FindPin(PINDIR_INPUT, TRUE)));
        ASSERT_TRUE(graph.ConnectPins(pSource->FindPin(PINDIR_OUTPUT, TRUE), pMux->FindPin(PINDIR_INPUT, TRUE)));

        std::string frames(64 * 48 * 3 * 25, '\0');
        for (size_t i = 0; i < frames.size(); i++) frames[i] = (char)(i * 13 / 7);
        ComPtr<IKavPushSource> script;
        pSource->m_pFilter->QueryInterface(IID_IKavPushSource, (void**)&script);
        script->SetData((const BYTE*)frames.data(), (LONG)frames.size());
        script->AddSamples(64 * 48 * 3, 25, KAVSRC_TIMES | KAVSRC_SYNCPOINT, 0, 400000);
        script->AddEndOfStream();

        ASSERT_TRUE(graph.Run());
        EXPECT_EQ(S_OK, script->WaitForIdle(20000));
        long lCode = 0;
        EXPECT_EQ(S_OK, graph.GetEvent()->WaitForCompletion(20000, &lCode));
        EXPECT_EQ(EC_COMPLETE, lCode);
        EXPECT_TRUE(graph.Stop());  // the mux writes its index and header
    }  // the graph and its wrappers go; the writer closes the file
    SetEnvironmentVariableA("KAV_SYSFILTERS_LOG", NULL);
    EXPECT_GT(kavtest::FileSize(path), 64 * 48 * 3 * 25);
    // The mux wrote the whole file through the pin's IStream, no sample.
    std::string text = kavtest::ReadWholeFile(log);
    size_t at = text.find("FileWriter Close received 0 stream writes ");
    ASSERT_NE(std::string::npos, at) << text;
    printf("%s\n", text.substr(at, text.find('\n', at) - at).c_str());
}

// A failed start into a missing folder, then the graph taken down: returns.
TEST_F(GraphRecording, FailedAviStartIsTakenDown) {
    EXPECT_EQ(0, kavtest::RunChild("graph_avi_missing_folder", {}, 60000));
}

}  // namespace
