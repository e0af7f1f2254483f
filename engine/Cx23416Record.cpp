// CCx23416Graph: recording through the step table, its end and its pause,
// and the record settings of this card.
#include "Cx23416Graph.h"

#include "CaptureSize.h"
#include "DebugTrace.h"
#include "DeviceText.h"
#include "RecordProcedure.h"

// The hardware encoder makes MPEG-1, MPEG-2, VCD and DVD, XviD makes MPEG-4;
// AVI, SVCD and hidvd have no configure step on this card and never record.
// The second table (no connect step for MPEG-1, MPEG-2, SVCD, DVD, hidvd)
// is kept as every graph class keeps one; this card never selects it.
void CCx23416Graph::InitStepTables() {
    typedef CCx23416Graph G;
    static const RecordStepRow<G> rows[8] = {
        {TVRF_AVI, &G::AddAviFilters, &G::StepFails, &G::StepFails, &G::CheckStart, TRUE},
        {TVRF_MPEG1, &G::AddMpegFilters, &G::ConfigureMpeg1, &G::ConnectMpeg, &G::CheckMpegStart, FALSE},
        {TVRF_MPEG2, &G::AddMpegFilters, &G::ConfigureMpeg2, &G::ConnectMpeg, &G::CheckMpegStart, FALSE},
        {TVRF_MPEG4, &G::AddMpeg4Filters, &G::ConfigureMpeg4, &G::ConnectMpeg4, &G::CheckStart, TRUE},
        {TVRF_VCD, &G::AddMpegFilters, &G::ConfigureVcd, &G::ConnectVcd, &G::CheckMpegStart, TRUE},
        {TVRF_SVCD, &G::AddMpegFilters, &G::StepFails, &G::ConnectMpeg, &G::StepFails, FALSE},
        {TVRF_DVD, &G::AddMpegFilters, &G::ConfigureDvd, &G::ConnectMpeg, &G::CheckMpegStart, FALSE},
        {TVRF_HIDVD, &G::AddMpegFilters, &G::StepFails, &G::ConnectMpeg, &G::StepFails, FALSE},
    };
    FillRecordStepTables(m_table1, m_table2, rows, &G::StepFails);
}

void CCx23416Graph::SetRecdDispQuality(int) {
    m_core.m_nDisplayQuality = GOODDISPLAY_GOOD;
    m_core.m_bUseTable1 = TRUE;
    m_nShowQuality = 1;
}

// A recording needs the encoder's stream, which a running time shift holds:
// the time shift ends first, so its flags never tell of a buffer that is
// gone.
void CCx23416Graph::StopTimeShiftForRecord() {
    if (m_core.m_timeShift.m_bRunning) StopTimeShift();
}

// A second start is refused with 1; after a failed step the preview is
// rebuilt.
int CCx23416Graph::StartRecord() {
    static const RecordPolicy<CCx23416Graph> policy = {FALSE, TRUE, 0, &CCx23416Graph::StopTimeShiftForRecord, NULL,
                                                       NULL};
    return StartRecordWithSteps(this, m_core, m_table1, m_table2, policy);
}

// Set while recording: the recording goes on in the new file without a
// pause of the capture for a new graph (a split at the maximum length lost
// the seconds that tearing down and building the graphs took); when the
// running graph cannot take the new file, the recording stops and starts
// again in it.
void CCx23416Graph::SetRecordFilePath(const char* pszPath) {
    m_core.SetRecordFilePath(pszPath);
    if (!m_core.m_bRecording) return;
    CFilterWrapper* pSink = m_pDump ? static_cast<CFilterWrapper*>(m_pDump) : m_pAviWriter;
    if (m_core.ContinueRecordInFile(m_pCapture, NULL, pSink)) return;
    StopRecord();
    StartRecord();
}

// Ends a recording, or the time shift (whose last step this is): the record
// and time-shift filters leave the graph and the preview runs again. The
// result is whether it runs.
int CCx23416Graph::StopRecord() {
    CTimeShiftSettings& tf = m_core.m_timeShift;
    m_core.m_bRecording = FALSE;
    m_core.StopSourceFirst(m_pCapture);
    m_core.m_graph.DisconnectAll();
    tf.m_nState = TF_STATE_STOPPED;
    if (tf.m_bRunning) {
        RouteCrossbar(3);
        NominalViewSize(m_nViewSizeIndex, &m_core.m_nCaptureWidth, &m_core.m_nCaptureHeight);
        tf.m_bRunning = FALSE;
    }
    m_core.RemoveFilter(m_pTimeShift);
    m_core.RemoveFilter(m_pVideoDecoder);
    m_core.RemoveFilter(m_pDemux);
    m_core.RemoveFilter(m_pAudioCompressor);
    m_core.RemoveFilter(m_pAudioDecoder);
    m_core.RemoveFilter(m_pDump);
    m_core.RemoveFilter(m_pDeinterlace);
    RemoveRecordFilters();
    return Run(0, 0);
}

void CCx23416Graph::RemoveRecordFilters() {
    m_core.RemoveFilter(m_pXvid);
    m_core.RemoveFilter(m_pAviMux);
    m_core.RemoveFilter(m_pAviWriter);
    m_core.RemoveFilter(m_pAudioCompressor);
    m_core.RemoveFilter(m_pRecordDeinterlace);
    m_core.RemoveFilter(m_pHalSwitch);
    m_core.RemoveFilter(m_pSmartTee);
}

// The HAL switch holds the encoder's stream back while paused. Only a
// pause or resume the switch made is remembered and reported: an MPEG-4
// recording has no switch and cannot pause.
int CCx23416Graph::PauseRecord(int bPause) {
    if (!m_core.m_bRecording || !m_pHalSwitch) return 0;
    HRESULT hr = bPause ? m_pHalSwitch->Pause() : m_pHalSwitch->Resume();
    if (FAILED(hr)) return 0;
    m_core.m_bRecordPaused = bPause;
    return 1;
}

void CCx23416Graph::SetMPeg4Size(int nWidth, int nHeight) {
    m_nMpeg4Width = nWidth;
    m_nMpeg4Height = nHeight;
    DebugTrace("SetMPeg4Size:%d,%d", nWidth, nHeight);
}

void CCx23416Graph::SetMPEG4Param(unsigned int nMode, unsigned int nValue) {
    m_nMpeg4Mode = nMode;
    m_nMpeg4Value = nValue;
}

// The audio codec of MPEG-4 recordings, by its name among the audio
// compressors (an empty name adds none).
void CCx23416Graph::SetMPEG4AudioCode(const char* pszCodec) {
    CopyAnsiBounded(m_core.m_szAudioCompressor, (int)sizeof(m_core.m_szAudioCompressor), pszCodec);
}
