// Recording of the DV graph: the step tables, start and stop, pause, and the
// filters the record steps add.
#include "DvCameraGraph.h"

#include "DvCameraNames.h"
#include "RecordProcedure.h"

void CDvCameraGraph::FillStepTables() {
    typedef CDvCameraGraph G;
    m_table1.Add(TVRF_AVI, &G::AddAviFilters, &G::ConfigureAvi, &G::ConnectAvi, &G::StepStub1);
    m_table1.Add(TVRF_MPEG1, &G::AddMpegFilters, &G::ConfigureMpeg1, &G::ConnectMpeg, &G::CheckMpeg1Size);
    m_table1.Add(TVRF_MPEG2, &G::AddMpegFilters, &G::ConfigureMpeg2, &G::ConnectMpeg, &G::CheckMpeg2Size);
    m_table1.Add(TVRF_MPEG4, &G::AddMpeg4Filters, &G::ConfigureMpeg4, &G::ConnectMpeg4, &G::StepStub1);
    m_table1.Add(TVRF_VCD, &G::AddMpegFilters, &G::ConfigureVcd, &G::ConnectMpeg, &G::CheckVcdPreset);
    m_table1.Add(TVRF_SVCD, &G::AddMpegFilters, &G::ConfigureSvcd, &G::ConnectMpeg, &G::CheckSvcdPreset);
    m_table1.Add(TVRF_DVD, &G::AddMpegFilters, &G::ConfigureDvd, &G::ConnectMpeg, &G::CheckDvdPreset);
    m_table1.Add(TVRF_HIDVD, &G::AddMpegFilters, &G::ConfigureHiDvd, &G::ConnectMpeg, &G::CheckHiDvdPreset);

    m_table2.Add(TVRF_AVI, &G::AddAviFilters, &G::ConfigureAvi, &G::ConnectAvi, &G::StepStub1);
    m_table2.Add(TVRF_MPEG1, &G::AddMpegFilters, &G::ConfigureMpeg1, &G::StepStub0, &G::CheckMpeg1Size);
    m_table2.Add(TVRF_MPEG2, &G::AddMpegFilters, &G::ConfigureMpeg2, &G::StepStub0, &G::CheckMpeg2Size);
    m_table2.Add(TVRF_MPEG4, &G::AddMpeg4Filters, &G::ConfigureSavedStateMpeg4, &G::ConnectMpeg4,
                 &G::CheckMpeg4FrameRate);
    m_table2.Add(TVRF_VCD, &G::AddMpegFilters, &G::ConfigureVcd, &G::ConnectMpegTable2, &G::CheckVcdPreset);
    m_table2.Add(TVRF_SVCD, &G::AddMpegFilters, &G::ConfigureSvcd, &G::StepStub0, &G::CheckSvcdPreset);
    m_table2.Add(TVRF_DVD, &G::AddMpegFilters, &G::ConfigureDvd, &G::StepStub0, &G::CheckDvdPreset);
    m_table2.Add(TVRF_HIDVD, &G::AddMpegFilters, &G::ConfigureHiDvd, &G::StepStub0, &G::CheckHiDvdPreset);
}

int CDvCameraGraph::StartRecord() {
    // A start while recording ends the recording; a failed step brings the
    // preview back shown.
    RecordPolicy<CDvCameraGraph> policy = {TRUE, FALSE, 1, NULL, NULL, NULL};
    return StartRecordWithSteps(this, m_core, m_table1, m_table2, policy);
}

int CDvCameraGraph::StopRecord() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    m_core.m_bRecording = FALSE;
    // The camera stops delivering before the record filters stop: Wine's AVI
    // Mux writes a frame that reaches it after its own stop into a stream it
    // has already let go, and crashes.
    if (m_pCamera && m_pCamera->GetFilter() && graph.GetState() != GRAPH_STOPPED) m_pCamera->GetFilter()->Stop();
    graph.Stop();
    graph.DisconnectAll();
    RemoveWrapper(m_pAudioCompressor);
    if (!AddWhenMissing(m_pAvSwitch, &CLSID_OrvantaAvSwitch, KAV_DV_AV_SWITCH_NAME)) return 0;
    graph.ReleaseGraph();
    m_core.m_bRecording = FALSE;
    ResetMembers();
    if (!graph.MakeGraph()) return 0;
    // The message window is told only when the preview runs again; the
    // recording has stopped either way: 1.
    if (Run(0, 1) && m_core.m_hMsgWnd) PostMessageA(m_core.m_hMsgWnd, WM_DV_RECORD_STOPPED, 0, 0);
    return 1;
}

int CDvCameraGraph::PauseRecord(int bPause) {
    if (!m_core.m_bRecording) return 0;
    m_core.m_bRecordPaused = bPause;
    if (m_pAvSwitch) m_pAvSwitch->Select(!bPause);
    return 0;
}

// ---------------------------------------------------------------- filters

BOOL CDvCameraGraph::AddOwnWrapper(CFilterWrapper* pWrapper, const char* pszGraphName) {
    CFilterGraphWrapper& graph = m_core.m_graph;
    pWrapper->SetName(pszGraphName);
    if (!pWrapper->m_bBound || !graph.AddFilter(pWrapper)) {
        delete pWrapper;
        return FALSE;
    }
    pWrapper->m_pNextInGraph = graph.m_pFilters;
    graph.m_pFilters = pWrapper;
    return TRUE;
}

BOOL CDvCameraGraph::AddWhenMissingOrPlain(CFilterWrapper*& pWrapper, const GUID* pClsid, const char* pszGraphName) {
    if (AddWhenMissing(pWrapper, pClsid, pszGraphName)) return TRUE;
    CFilterWrapper* pPlain = new CFilterWrapper(&m_core.m_graph, pClsid);
    if (!AddOwnWrapper(pPlain, pszGraphName)) return FALSE;
    pWrapper = pPlain;
    return TRUE;
}

BOOL CDvCameraGraph::AddAviMuxWhenMissing() {
    if (m_pAviMux) return TRUE;
    if (AddWhenMissing(m_pAviMux, &CLSID_AviDest, KAV_DV_AVI_MUX_NAME)) return TRUE;
    // A mux that refuses the compatibility index (Wine's) records through a
    // plain wrapper, in full interleave mode, set before any connection.
    CFilterWrapper* pMux = new CFilterWrapper(&m_core.m_graph, &CLSID_AviDest);
    pMux->m_bDynamicPins = TRUE;
    if (!AddOwnWrapper(pMux, KAV_DV_AVI_MUX_NAME)) return FALSE;
    IConfigInterleaving* pInterleaving = NULL;
    if (SUCCEEDED(pMux->GetFilter()->QueryInterface(IID_IConfigInterleaving, (void**)&pInterleaving)) &&
        pInterleaving) {
        pInterleaving->put_Mode(INTERLEAVE_FULL);
        pInterleaving->Release();
    }
    m_pAviMux = pMux;
    return TRUE;
}

BOOL CDvCameraGraph::AddXvidWhenMissing() {
    if (m_pXvid) return TRUE;
    CVideoCompressorWrapper* pXvid =
        new CVideoCompressorWrapper(&m_core.m_graph, &CLSID_VideoCompressorCategory, KAV_DV_XVID_NAME, FALSE);
    if (pXvid->m_bBound && !pXvid->Init()) pXvid->m_bBound = FALSE;
    if (!AddOwnWrapper(pXvid, KAV_DV_XVID_NAME)) return FALSE;
    m_pXvid = pXvid;
    return TRUE;
}
