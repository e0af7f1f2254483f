/*
 * Manages the life of a DV camera's capture graph and takes its picture, sound and record
 * settings. The core member holds the graph, the device lists and the recording state, while this
 * class keeps pointers to the single filters. Wherever the graph is released or its filter
 * wrappers are removed, ResetMembers follows to clear those pointers. Settings are stored here,
 * handed to a filter if it exists, or passed on to the core.
 */
#include "DvCameraGraph.h"

#include <string.h>

#include "DeviceText.h"

CDvCameraGraph::CDvCameraGraph()
    : m_nViewSizeIndex(-1),
      m_nPreviewSizeIndex(1000),
      m_bFirstPlacement(TRUE),
      m_bLetterBox(TRUE),
      m_bPal(TRUE),
      m_nShowQuality(0),
      m_nHalfRate(1),
      m_bHideRecordPreview(FALSE),
      m_pCodecState(NULL),
      m_nCodecStateSize(KAV_DV_CODEC_STATE_SIZE) {
    m_core.m_nNoiseLevel = 0;
    ResetMembers();
    FillStepTables();
}

CDvCameraGraph::~CDvCameraGraph() { Close(); }

void CDvCameraGraph::FreeDeviceLists() { m_core.m_lists.FreeAll(); }

// Clears the filter pointers without releasing what they point to, so the graph or its wrappers
// must be dropped first. The video standard, half rate, show quality and codec state keep their
// values; only the first-placement flag is set again.
void CDvCameraGraph::ResetMembers() {
    m_core.ResetMembers();
    m_pCamera = NULL;
    m_pRecordSplitter = m_pPreviewSplitter = NULL;
    m_pRecordDecoder = m_pPreviewDecoder = NULL;
    m_pDeinterlace = NULL;
    m_pVideoRenderer = NULL;
    m_pAudioRenderer = NULL;
    m_pTee = NULL;
    m_pAviMux = NULL;
    m_pAviWriter = NULL;
    m_pEncoder = NULL;
    m_pDump = NULL;
    m_pAvSwitch = NULL;
    m_pMpegAcm = m_pMpeg4Acm = NULL;
    m_pXvid = NULL;
    m_pAudioCompressor = NULL;
    m_pOverlayMixer = NULL;
    m_bFirstPlacement = TRUE;
}

// Overwrites the audio codec name chosen before and refills the device lists. An existing graph is
// reused; if the preview filters cannot be added, the wrappers are removed and the pointers
// cleared, and the result is 0.
int CDvCameraGraph::Detect() {
    CopyAnsiBounded(m_core.m_szAudioCompressor, (int)sizeof(m_core.m_szAudioCompressor), "IMA ADPCM");
    m_core.m_lists.Fill();
    ResetMembers();
    if ((!m_core.m_graph.GetGraph() && !m_core.m_graph.MakeGraph()) || !AddPreviewFilters()) {
        m_core.m_graph.RemoveAllFilterWrappers();
        ResetMembers();
        return 0;
    }
    return 1;
}

void CDvCameraGraph::Close() {
    m_core.m_graph.ReleaseGraph();
    ResetMembers();
    // The destructor calls Close as well; the NULL set below makes a second delete harmless.
    delete[] m_pCodecState;
    m_pCodecState = NULL;
}

// Unlike Detect, this replaces an existing graph, adds no filters and leaves the device lists
// alone.
int CDvCameraGraph::PreInitialize() {
    m_core.m_graph.ReleaseGraph();
    ResetMembers();
    return m_core.m_graph.MakeGraph();
}

// The buffer has the full KAV_DV_CODEC_STATE_SIZE whatever nSize is: a shorter state is followed
// by zeros, a longer one is cut. NULL or a size of 0 or less just drops the saved state. The old
// buffer is freed before the copy, so pState must not point into it.
void CDvCameraGraph::SaveCodecState(const void* pState, int nSize) {
    delete[] m_pCodecState;
    m_pCodecState = NULL;
    if (!pState || nSize <= 0) return;
    if (nSize > KAV_DV_CODEC_STATE_SIZE) nSize = KAV_DV_CODEC_STATE_SIZE;
    m_pCodecState = new BYTE[KAV_DV_CODEC_STATE_SIZE]();
    memcpy(m_pCodecState, pState, nSize);
    m_nCodecStateSize = KAV_DV_CODEC_STATE_SIZE;
}

// ---------------------------------------------------------------- settings

void CDvCameraGraph::SetMode(int nMode) {
    if (nMode == 1)
        m_bPal = FALSE;
    else if (nMode == 0)
        m_bPal = TRUE;
}

void CDvCameraGraph::SetShowQuality(int nValue) { m_nShowQuality = nValue; }

int CDvCameraGraph::SetHalfRate(int nValue) {
    if (!m_pDeinterlace) return 0;
    m_nHalfRate = nValue;
    return m_pDeinterlace->SetOption8(FALSE);
}

// The level is kept even while there is no deinterlace filter to take it.
void CDvCameraGraph::SetNoiseReduceValue(long lLevel) {
    m_core.m_nNoiseLevel = (int)lLevel;
    if (m_pDeinterlace) m_pDeinterlace->SetNoiseReductionLevel((int)lLevel);
}

// Only stores the value; an index outside the array is ignored, and the result is 0 in both cases.
int CDvCameraGraph::SetVideoPropertyValue(int nProperty, long lValue) {
    if (nProperty >= 0 && nProperty < KAV_PROC_AMP_COUNT) m_core.m_alProcAmp[nProperty] = lValue;
    return 0;
}

void CDvCameraGraph::HideRecordPrev(int bHide) { m_bHideRecordPreview = bHide; }

// The deinterlace filter supplies the picture, so the device context is not used. A recording that
// runs without the first step table refuses snapshots with 0.
int CDvCameraGraph::SnapToFile(HDC, const char* pszPath, int nType, int nQuality) {
    if (m_core.m_bRecording && !m_core.m_bUseTable1) return 0;
    if (!m_pDeinterlace) return 0;
    return m_pDeinterlace->SnapToFile(pszPath, nType, nQuality);
}

void CDvCameraGraph::SetAudioInput(const char* pszName) {
    if (m_core.m_pAudioCapture) m_core.m_pAudioCapture->EnableInput(pszName, TRUE);
}

void CDvCameraGraph::SetAudioDevInput(const char* pszName) { m_core.ReplaceAudioCapture(pszName, "AudioDevice"); }

// ---------------------------------------------------------------- record settings

int CDvCameraGraph::SetRecordFormat(int nFormat) { return m_core.SetRecordFormat(nFormat); }
int CDvCameraGraph::GetRecordFormat() const { return m_core.GetRecordFormat(); }
void CDvCameraGraph::SetRecdDispQuality(int nValue) { m_core.SetRecdDispQuality(nValue); }
// Set while recording: the recording goes on in the new file without a
// pause of the capture for a new graph (a split at the maximum length lost
// the seconds that tearing down and building the graphs took); when the
// running graph cannot take the new file, the recording stops and starts
// again in it.
void CDvCameraGraph::SetRecordFilePath(const char* pszPath) {
    // The core gets the new path first, so it is already in place if the recording has to restart
    // below.
    m_core.SetRecordFilePath(pszPath);
    if (!m_core.m_bRecording) return;
    // The file is written by the dump filter if there is one, otherwise by the AVI writer.
    CFilterWrapper* pSink = m_pDump ? static_cast<CFilterWrapper*>(m_pDump) : m_pAviWriter;
    if (m_core.ContinueRecordInFile(m_pCamera, NULL, pSink)) return;
    StopRecord();
    StartRecord();
}
int CDvCameraGraph::GetRecordState() const { return m_core.GetRecordState(); }
void CDvCameraGraph::SetRecordState(int nValue) { m_core.SetRecordState(nValue, FALSE); }
