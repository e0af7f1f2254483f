// CCx23418Graph: recording through the step table, its end and its pause,
// and the record settings of this card.
#include "Cx23418Graph.h"

#include "DeviceText.h"
#include "RecordProcedure.h"

// The hardware encoder makes MPEG-1, MPEG-2, VCD and DVD, XviD makes MPEG-4;
// AVI, SVCD and hidvd fail at their configure step on this card. The second
// table (no connect step for AVI, MPEG-1, MPEG-2, SVCD, DVD and hidvd) is
// kept as every graph class keeps one; this card never selects it.
void CCx23418Graph::InitStepTables() {
    typedef CCx23418Graph G;
    static const RecordStepRow<G> rows[8] = {
        {TVRF_AVI, &G::AddAviFilters, &G::StepFails, &G::StepFails, &G::CheckStoppedOrTune, FALSE},
        {TVRF_MPEG1, &G::AddMpegFilters, &G::ConfigureMpeg1, &G::ConnectMpeg, &G::TuneIfTuner, FALSE},
        {TVRF_MPEG2, &G::AddMpegFilters, &G::ConfigureMpeg2, &G::ConnectMpeg, &G::TuneIfTuner, FALSE},
        {TVRF_MPEG4, &G::AddMpeg4Filters, &G::ConfigureMpeg4, &G::ConnectMpeg4, &G::CheckStoppedOrTune, TRUE},
        {TVRF_VCD, &G::AddMpegFilters, &G::ConfigureVcd, &G::ConnectVcd, &G::TuneIfTuner, TRUE},
        {TVRF_SVCD, &G::AddMpegFilters, &G::StepFails, &G::ConnectMpeg, &G::StepFails, FALSE},
        {TVRF_DVD, &G::AddMpegFilters, &G::ConfigureDvd, &G::ConnectMpeg, &G::TuneIfTuner, FALSE},
        {TVRF_HIDVD, &G::AddMpegFilters, &G::StepFails, &G::ConnectMpeg, &G::StepFails, FALSE},
    };
    FillRecordStepTables(m_table1, m_table2, rows, &G::StepFails);
}

// The value is kept; this card always records with the first table.
void CCx23418Graph::SetRecdDispQuality(int nValue) {
    m_core.m_nDisplayQuality = nValue;
    m_core.m_bUseTable1 = TRUE;
    m_nShowQuality = nValue == GOODDISPLAY_GOOD ? 1 : 0;
}

// A recording needs the encoder's stream, which a running time shift holds:
// the time shift ends first, so its flags never tell of a buffer that is
// gone.
void CCx23418Graph::StopTimeShiftForRecord() {
    if (m_core.m_timeShift.m_bRunning) StopTimeShift();
}

// A second start is refused with 1; after a failed step the preview is
// rebuilt. The capture filter is added anew before the steps.
int CCx23418Graph::StartRecord() {
    static const RecordPolicy<CCx23418Graph> policy = {FALSE, TRUE, 0, NULL, NULL, NULL};
    if (!m_core.m_bRecording && m_pCapture) {
        StopTimeShiftForRecord();
        m_core.m_graph.DisconnectAll();
        m_core.RemoveFilter(m_pCapture);
        AddCaptureFilter();
    }
    return StartRecordWithSteps(this, m_core, m_table1, m_table2, policy);
}

// Set while recording: the recording goes on in the new file without a
// pause of the capture for a new graph (a split at the maximum length lost
// the seconds that tearing down and building the graphs took); when the
// running graph cannot take the new file, the recording stops and starts
// again in it.
void CCx23418Graph::SetRecordFilePath(const char* pszPath) {
    m_core.SetRecordFilePath(pszPath);
    if (!m_core.m_bRecording) return;
    CFilterWrapper* pSink = m_pDump ? static_cast<CFilterWrapper*>(m_pDump) : m_pAviWriter;
    if (m_core.ContinueRecordInFile(m_pCapture, NULL, pSink)) return;
    StopRecord();
    StartRecord();
}

// The record and time-shift filters leave the graph; the pre-dump filter,
// the capture filter, the audio capture device, the record colour converter,
// the preview sound renderer and the time-shift graph's sound renderer stay.
void CCx23418Graph::TeardownRecordFilters() {
    CTimeShiftSettings& tf = m_core.m_timeShift;
    m_core.m_bRecording = FALSE;
    m_core.StopSourceFirst(m_pCapture);
    m_core.m_graph.DisconnectAll();
    tf.m_nState = TF_STATE_STOPPED;
    tf.m_bRunning = FALSE;
    CFilterWrapper** apFilters[] = {
        reinterpret_cast<CFilterWrapper**>(&m_pTimeShift),
        &m_pVideoDecoder,
        &m_pAudioDecoder,
        &m_pDemux,
        &m_pAudioCompressor,
        reinterpret_cast<CFilterWrapper**>(&m_pDump),
        reinterpret_cast<CFilterWrapper**>(&m_pRecordDeinterlace),
        reinterpret_cast<CFilterWrapper**>(&m_pEncoder),
        reinterpret_cast<CFilterWrapper**>(&m_pDeinterlace),
        &m_pRenderer,
        &m_pTee,
        &m_pXvid,
        reinterpret_cast<CFilterWrapper**>(&m_pAviMux),
        reinterpret_cast<CFilterWrapper**>(&m_pAviWriter),
        reinterpret_cast<CFilterWrapper**>(&m_pHalSwitch),
        &m_pVideoSmartTee,
        &m_pAudioSmartTee,
        &m_pViewConvert,
        &m_pNullRenderer,
    };
    for (CFilterWrapper** pp : apFilters) m_core.RemoveFilter(*pp);
}

// Ends a recording, or the time shift (whose last step this is); the result
// is whether the preview runs again.
int CCx23418Graph::StopRecord() {
    TeardownRecordFilters();
    return Run(0, 0);
}

// The HAL switch holds the encoder's stream back while paused. Only a
// pause or resume the switch made is remembered and reported.
int CCx23418Graph::PauseRecord(int bPause) {
    if (!m_core.m_bRecording || !m_pHalSwitch) return 0;
    HRESULT hr = bPause ? m_pHalSwitch->Pause() : m_pHalSwitch->Resume();
    if (FAILED(hr)) return 0;
    m_core.m_bRecordPaused = bPause;
    return 1;
}

void CCx23418Graph::SetMPeg4Size(int nWidth, int nHeight) {
    m_nMpeg4Width = nWidth;
    m_nMpeg4Height = nHeight;
}

// Kept only: this card's MPEG-4 recordings leave the rate to the codec.
void CCx23418Graph::SetMPEG4Param(unsigned int nMode, unsigned int nValue) {
    m_nMpeg4Mode = nMode;
    m_nMpeg4Value = nValue;
}

// The audio codec of MPEG-4 recordings, by its name among the audio
// compressors (an empty name adds none).
void CCx23418Graph::SetMPEG4AudioCode(const char* pszCodec) {
    CopyAnsiBounded(m_core.m_szAudioCompressor, (int)sizeof(m_core.m_szAudioCompressor), pszCodec ? pszCodec : "");
}
