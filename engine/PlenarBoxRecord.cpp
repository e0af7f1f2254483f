// CPlenarBoxGraph: recording through the step table, its pause, the record
// settings of the boxes and the XviD settings library.
// The afx layer before the DirectShow headers.
#include "AfxApp.h"
#include "PlenarBoxGraph.h"

#include "DebugTrace.h"
#include "DeviceText.h"
#include "RecordProfiles.h"
#include "contracts/Galtrex.h"
#include "RecordProcedure.h"

// The hardware encoder makes MPEG-1, MPEG-2, VCD, SVCD and DVD; XviD makes
// MPEG-4 from the PlenarBox's uncompressed picture. AVI cannot be connected
// and "hidvd" cannot be configured on either box. The second table is the
// one every graph class keeps; this class never selects it.
void CPlenarBoxGraph::InitStepTables() {
    typedef CPlenarBoxGraph G;
    static const RecordStepRow<G> rows[8] = {
        {TVRF_AVI, &G::AddAviFilters, &G::ConfigureAvi, &G::ReturnZero, &G::IsGraphStopped, TRUE},
        {TVRF_MPEG1, &G::AddMpegFilters, &G::ConfigureMpeg1, &G::ConnectMpeg, &G::RetuneAfterRecordStart, TRUE},
        {TVRF_MPEG2, &G::AddMpegFilters, &G::ConfigureMpeg2, &G::ConnectMpeg, &G::RetuneAfterRecordStart, TRUE},
        {TVRF_MPEG4, &G::AddMpeg4Filters, &G::ConfigureMpeg4, &G::ConnectMpeg4, &G::IsGraphStopped, TRUE},
        {TVRF_VCD, &G::AddMpegFilters, &G::ConfigureVcd, &G::ConnectVcd, &G::RetuneAfterRecordStart, TRUE},
        {TVRF_SVCD, &G::AddMpegFilters, &G::ConfigureSvcd, &G::ConnectMpeg, &G::RetuneChecked, TRUE},
        {TVRF_DVD, &G::AddMpegFilters, &G::ConfigureDvd, &G::ConnectMpeg, &G::CheckDvd, TRUE},
        {TVRF_HIDVD, &G::AddMpegFilters, &G::ReturnZero, &G::ConnectMpeg, &G::ReturnZero, TRUE},
    };
    FillRecordStepTables(m_table1, m_table2, rows, &G::ReturnZero);
}

void CPlenarBoxGraph::SetRecdDispQuality(int) {
    m_bShow = TRUE;
    m_core.m_bUseTable1 = TRUE;
}

// A failed step says which one in a message box; the video keeps its place
// in the window either way.
void CPlenarBoxGraph::OnRecordStepFailed(int nStep) {
    static const char* const c_texts[3] = {"创建失败", "设置失败", "连接失败"};
    if (nStep >= RECORD_STEP_ADD_FILTERS && nStep <= RECORD_STEP_CONNECT) AfxMessageBox(c_texts[nStep], MB_OK);
    PlaceVideo(FALSE);
}

// A second start is refused with 1 (trace). A record graph that does not run
// records nothing: the start fails and the preview comes back.
int CPlenarBoxGraph::StartRecord() {
    static const RecordPolicy<CPlenarBoxGraph> policy = {FALSE, TRUE, 0, &CPlenarBoxGraph::BeforeRecordStop, NULL,
                                                         &CPlenarBoxGraph::OnRecordStepFailed};
    const BOOL bWasRecording = m_core.m_bRecording;
    int nFailed = RECORD_STEP_NONE;
    int nResult = StartRecordWithSteps(this, m_core, m_table1, m_table2, policy, &nFailed);
    if (bWasRecording || nFailed != RECORD_STEP_NONE || !m_core.m_bRecording) return nResult;
    if (m_core.m_graph.GetState() != GRAPH_RUNNING) {
        DebugTrace("Encoder box: the record graph does not run");
        StopRecord();
        return 0;
    }
    PlaceVideo(FALSE);
    return nResult;
}

// Set while recording: the recording goes on in the new file. The record
// graph stops (the box first), the dump filter or the AVI writer takes the
// name and the graph runs again, nothing built anew, so the next file starts
// where the last one ended. A sink that refuses the name, or a graph that
// does not run again, falls back to a stop and a start in the new file.
void CPlenarBoxGraph::SetRecordFilePath(const char* pszPath) {
    m_core.SetRecordFilePath(pszPath);
    if (!m_core.m_bRecording) return;
    CFilterWrapper* pSink = m_pDump ? static_cast<CFilterWrapper*>(m_pDump) : m_pAviWriter;
    if (m_core.ContinueRecordInFile(m_pCapture, NULL, pSink)) return;
    StopRecord();
    StartRecord();
}

int CPlenarBoxGraph::PauseRecord(int bPause) {
    if (!m_core.m_bRecording || !m_pHalSwitch) return 0;
    HRESULT hr = bPause ? m_pHalSwitch->Pause() : m_pHalSwitch->Resume();
    if (FAILED(hr)) return 0;
    m_core.m_bRecordPaused = bPause;
    return 1;
}

void CPlenarBoxGraph::RemoveRecordFilters() {
    m_core.RemoveFilter(m_pXvid);
    m_core.RemoveFilter(m_pAviMux);
    m_core.RemoveFilter(m_pAviWriter);
    m_core.RemoveFilter(m_pAudioCompressor);
    m_core.RemoveFilter(m_pDeinterlace);
    m_core.RemoveFilter(m_pHalSwitch);
    m_core.RemoveFilter(m_pVideoTee);
    m_core.RemoveFilter(m_pAudioTee);
}

int CPlenarBoxGraph::SetCustionRecFormatParam(const CPlenarBoxRecordParm* pParam) {
    return CopyRecordProfileByName(pParam, &m_mpeg1Profile, &m_mpeg2Profile) ? 1 : 0;
}

// Mode 1: a constant quantizer; otherwise a bit rate. The result is the
// library's answer to the value. The export passes no result on, so a
// refusal is traced where the user's log shows it.
int CPlenarBoxGraph::SetMPEG4Param(unsigned int nMode, unsigned int nValue) {
    m_nMpeg4Mode = (int)nMode;
    m_nMpeg4Value = (int)nValue;
    const int nModeTaken = XD_SetEncodingMode(m_nMpeg4Mode);
    const int nResult = m_nMpeg4Mode == 1 ? XD_SetQuantizer(m_nMpeg4Value) : XD_SetBitrate(m_nMpeg4Value);
    if (!nModeTaken || !nResult)
        DebugTrace("SetMPEG4Param(%u, %u): the XviD settings refuse the %s", nMode, nValue,
                   !nModeTaken ? "mode" : m_nMpeg4Mode == 1 ? "quantizer" : "bit rate");
    return nResult;
}

void CPlenarBoxGraph::SetMPeg4Size(int nWidth, int nHeight) {
    m_nMpeg4Width = nWidth;
    m_nMpeg4Height = nHeight;
}

// The audio codec of MPEG-4 recordings, by its name among the audio
// compressors (an empty name records no sound).
void CPlenarBoxGraph::SetMPEG4AudioCode(const char* pszCodec) {
    CopyAnsiBounded(m_core.m_szAudioCompressor, (int)sizeof(m_core.m_szAudioCompressor), pszCodec ? pszCodec : "");
}
