// CSaa713xGraph: recording through the step tables, its end and its pause.
#include "Saa713xGraph.h"

#include "CaptureSize.h"
#include "RecordProcedure.h"

// Table 1 records every format; table 2 has no MPEG chain for MPEG-1,
// MPEG-2, SVCD, DVD and HiDVD, which therefore never record with it.
void CSaa713xGraph::InitStepTables() {
    typedef CSaa713xGraph G;
    static const RecordStepRow<G> rows[8] = {
        {TVRF_AVI, &G::AddAviFilters, &G::ConfigureAvi, &G::ConnectAvi, &G::IsGraphStopped, TRUE},
        {TVRF_MPEG1, &G::AddMpegFilters, &G::ConfigureMpeg1, &G::ConnectMpeg, &G::ApplyMpeg1Preset, FALSE},
        {TVRF_MPEG2, &G::AddMpegFilters, &G::ConfigureMpeg2, &G::ConnectMpeg, &G::ApplyMpeg2Preset, FALSE},
        {TVRF_MPEG4, &G::AddMpeg4Filters, &G::ConfigureMpeg4, &G::ConnectMpeg4, &G::IsGraphStopped, TRUE},
        {TVRF_VCD, &G::AddMpegFilters, &G::ConfigureVcd, &G::ConnectMpeg, &G::ApplyVcdPreset, TRUE},
        {TVRF_SVCD, &G::AddMpegFilters, &G::ConfigureSvcd, &G::ConnectMpeg, &G::ApplySvcdPreset, FALSE},
        {TVRF_DVD, &G::AddMpegFilters, &G::ConfigureDvd, &G::ConnectMpeg, &G::ApplyDvdPreset, FALSE},
        {TVRF_HIDVD, &G::AddMpegFilters, &G::ConfigureHiDvd, &G::ConnectMpeg, &G::ApplyHiDvdPreset, FALSE},
    };
    FillRecordStepTables(m_table1, m_table2, rows, &G::StepFails);
}

void CSaa713xGraph::DisconnectCrossbar() {
    if (m_pCrossbar) m_core.m_graph.DisconnectFilter(m_pCrossbar);
}

// A second start ends the recording; after a failed step the preview is
// rebuilt with Run(0, 0).
int CSaa713xGraph::StartRecord() {
    static const RecordPolicy<CSaa713xGraph> policy = {TRUE, TRUE, 0, NULL, &CSaa713xGraph::DisconnectCrossbar,
                                                       NULL};
    int nResult = StartRecordWithSteps(this, m_core, m_table1, m_table2, policy);
    // A record graph that does not run, or whose file filter stayed stopped
    // (its file cannot be made: a graph may call itself started when another
    // filter's "not yet" hid that failure, as Wine's does), records nothing:
    // the start fails and the preview comes back.
    if (nResult && m_core.m_bRecording && (m_core.GetGraphState() != GRAPH_RUNNING || !FileFilterRuns())) {
        DebugTrace("SAA713x record: the record graph does not run");
        m_core.m_graph.StopAfterPartialRun();
        StopRecord();
        return 0;
    }
    return nResult;
}

// Set while recording: the recording goes on in the new file without a
// pause of the capture for a new graph (a split at the maximum length lost
// the seconds that tearing down and building the graphs took); when the
// running graph cannot take the new file, the recording stops and starts
// again in it.
void CSaa713xGraph::SetRecordFilePath(const char* pszPath) {
    m_core.SetRecordFilePath(pszPath);
    if (!m_core.m_bRecording) return;
    CFilterWrapper* pSink = m_pDump ? static_cast<CFilterWrapper*>(m_pDump) : m_pAviWriter;
    if (m_core.ContinueRecordInFile(m_pCapture, m_pEncoder, pSink)) return;
    StopRecord();
    StartRecord();
}

BOOL CSaa713xGraph::FileFilterRuns() {
    CFilterWrapper* pSink = m_pDump ? static_cast<CFilterWrapper*>(m_pDump) : m_pAviWriter;
    if (!pSink || !pSink->m_pFilter) return TRUE;
    FILTER_STATE state = State_Stopped;
    return SUCCEEDED(pSink->m_pFilter->GetState(0, &state)) && state != State_Stopped;
}

// Ends the recording by dropping the whole graph, then builds the preview
// again at the default view size. The result is whether the preview runs.
int CSaa713xGraph::StopRecord() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    m_core.m_bRecording = FALSE;
    // The MPEG encoder goes after the source: what it holds is written.
    m_core.StopSourceFirst(m_pCapture, m_pEncoder);
    graph.DisconnectAll();
    // The decoder's standard as it is now decides the size of the preview.
    if (m_pCapture) GetMode();
    graph.ReleaseGraph();
    ResetMembers();
    if (!graph.MakeGraph()) return 0;

    BOOL bPal = IsPalFamily(m_lDecoderStandard);
    int cx = 640, cy = 480;
    if (m_nDefaultViewSizeIndex == 0) {
        cx = 352;
        cy = bPal ? 288 : 240;
    } else if (m_nDefaultViewSizeIndex == 2) {
        cx = 720;
        cy = bPal ? 576 : 480;
    }
    m_core.m_nCaptureWidth = cx;
    m_core.m_nCaptureHeight = cy;
    return Run(0, 0);
}

// Remembers the flag and lets the AV switch drop (pause) or pass the
// streams; the flag stays when the switch refuses. Always 0.
int CSaa713xGraph::PauseRecord(int bPause) {
    if (!m_core.m_bRecording) return 0;
    m_core.m_bRecordPaused = bPause;
    if (m_pAvSwitch) m_pAvSwitch->Select(!bPause);
    return 0;
}
