// CCx23418Graph: construction, detection, tear-down, the card's identity
// and the filters every graph of the card starts from.
#include "Cx23418Graph.h"

#include "CaptureSize.h"
#include "Cx23418Names.h"
#include "DeviceText.h"
#include "FilterClsids.h"
#include "contracts/MainConceptFilters.h"

// Sets up the card object, finds the card by trying to add its preview filters, and takes the
// graph down again. The filter pointers are the shared state: NULL means the filter has still to
// be added, and the add methods reuse a pointer that is set unless they replace the filter on
// purpose. Detect fills the device lists, makes sure there is a graph, adds the filters and then
// reads the audio settings. Close undoes this, after which Detect can build a graph anew.
CCx23418Graph::CCx23418Graph()
    : m_nDefaultViewSizeIndex(1),
      m_nShowQuality(1),
      m_nHalfRate(0),
      m_nMpeg4Width(720),
      m_nMpeg4Height(576),
      m_nMpeg4Mode(1),
      m_nMpeg4Value(7),
      m_b3DComb(FALSE),
      m_nCurrentSource(MMS_TUNER),
      m_nCrossbarCode(3),
      m_lTunerStandard(m_standards.m_lTuner),
      m_lCompositeStandard(m_standards.m_lComposite),
      m_lSVideoStandard(m_standards.m_lSVideo),
      m_lLastTunerStandard(AnalogVideo_PAL_D),
      m_lDecoderStandard(AnalogVideo_PAL_D),
      m_ulCountryCode(1201),
      m_lFrequency(128250),
      m_bPreviewBuilt(FALSE),
      m_bSwitchingInput(FALSE),
      m_nHalChipType(KSHAL_NONE),
      m_bHalCard(FALSE),
      m_nRecordingLevel(50) {
    ClearFilterPointers();
    InitStepTables();
    InitDefaultProfiles();
    InitDefaultDvdParam(&m_dvdParam);
    m_core.m_nRecordFormat = TVRF_NONE;
    m_core.m_timeShift.m_nVolume = 50;
    CopyAnsiBounded(m_core.m_szAudioCompressor, (int)sizeof(m_core.m_szAudioCompressor), kCx18DefaultAudioCodec);
    m_core.m_graph.MakeGraph();
}

CCx23418Graph::~CCx23418Graph() {
    m_core.m_graph.RemoveAllFilterWrappers();
    m_core.m_graph.ReleaseGraph();
}

void CCx23418Graph::FreeDeviceLists() { m_core.m_lists.FreeAll(); }

// Only forgets the filters; nothing is taken out of the graph here. A pointer left set after its
// wrapper is gone would make methods such as AddCaptureFilter report a filter that no longer
// exists.
void CCx23418Graph::ClearFilterPointers() {
    m_pEncoder = NULL;
    m_pAviMux = NULL;
    m_pAviWriter = NULL;
    m_pVideoSmartTee = NULL;
    m_pCapture = NULL;
    m_pAudioSmartTee = NULL;
    m_pDeinterlace = NULL;
    m_pRenderer = NULL;
    m_pSound = NULL;
    m_pColorConvert = NULL;
    m_pViewConvert = NULL;
    m_pRecordDeinterlace = NULL;
    m_pHalSwitch = NULL;
    m_pXvid = NULL;
    m_pAudioCompressor = NULL;
    m_pDemux = NULL;
    m_pVideoDecoder = NULL;
    m_pAudioDecoder = NULL;
    m_pTimeShiftSound = NULL;
    m_pPreDump = NULL;
    m_pTee = NULL;
    m_pNullRenderer = NULL;
    m_pTimeShift = NULL;
    m_pDump = NULL;
}

void CCx23418Graph::ResetMembers() {
    ClearFilterPointers();
    m_core.ResetMembers();
}

void CCx23418Graph::Close() {
    // The key thread is stopped while the capture wrapper that runs it is still there; the
    // pointers are cleared last, once the wrappers and the graph are gone.
    if (m_pCapture) m_pCapture->StopRemoteKeyThread();
    m_core.m_graph.Stop();
    m_core.m_graph.RemoveAllFilterWrappers();
    m_core.m_graph.ReleaseGraph();
    ResetMembers();
}

int CCx23418Graph::Detect() {
    m_core.m_lists.Fill();
    ResetMembers();
    // The constructor has already made a graph, so a new one is needed only after Close has
    // released it.
    if (!m_core.m_graph.GetGraph() && !m_core.m_graph.MakeGraph()) return 0;
    if (!AddPreviewFilters()) {
        // Filters added before the failing one are dropped too, so a failed detection leaves no
        // half-built preview behind.
        m_core.m_graph.RemoveAllFilterWrappers();
        ResetMembers();
        return 0;
    }
    SelectAudioInputLine();
    // A level that cannot be read is not written.
    if (ReadRecordingLevel()) ApplyRecordingLevel(m_nRecordingLevel);
    FillAudioInputNames();
    return 1;
}

// ---------------------------------------------------------------- filters

BOOL CCx23418Graph::AddCaptureFilter() {
    if (m_pCapture) return TRUE;
    m_pCapture = m_core.AddByNameAs<CConexantRaptorVideoCaptureWrapper>(&CLSID_VideoInputDeviceCategory,
                                                                         kCx18Capture, kCx18Capture);
    if (!m_pCapture) return FALSE;
    m_bHalCard = TRUE;
    m_nHalChipType = KSHAL_CX23418;
    return TRUE;
}

// The pointer comes in by reference, so the caller's member itself receives the new filter, or
// NULL when it cannot be added.
CFilterWrapper* CCx23418Graph::AddAnew(CFilterWrapper*& pWrapper, const GUID* pClsid, const char* pszGraphName) {
    m_core.RemoveFilter(pWrapper);
    pWrapper = m_core.m_graph.AddFilterByClsid(pClsid, pszGraphName);
    return pWrapper;
}

// An encoder already present is kept. SetEncoderInputFormat relies on this to add one for a single
// write and remove it afterwards.
BOOL CCx23418Graph::AddEncoder() {
    if (!m_pEncoder)
        m_pEncoder = m_core.AddByNameAs<CConexantRaptorEncoderWrapper>(&KSCATEGORY_ENCODER, kCx18Encoder, kCx18Encoder);
    return m_pEncoder != NULL;
}

// Works only because RemoveFilter leaves the pointer NULL; AddEncoder would otherwise keep the old
// one.
BOOL CCx23418Graph::ReplaceEncoder() {
    m_core.RemoveFilter(m_pEncoder);
    return AddEncoder();
}

// A new preview deinterlace filter gets the preview defaults.
BOOL CCx23418Graph::AddPreviewDeinterlace() {
    if (m_pDeinterlace) return TRUE;
    m_pDeinterlace = m_core.AddByClsidAs<CDeinterlaceFilterWrapper>(&CLSID_OrvantaDeinterlace, kCx18Deinterlace);
    if (!m_pDeinterlace) return FALSE;
    ApplyDeinterlaceDefaults(TRUE);
    return TRUE;
}

BOOL CCx23418Graph::AddRenderer(BOOL bReplace) {
    if (bReplace) m_core.RemoveFilter(m_pRenderer);
    if (!m_pRenderer) m_pRenderer = m_core.m_graph.AddFilterByClsid(&CLSID_VideoMixingRenderer, kCx18Renderer);
    return m_pRenderer != NULL;
}

// The demultiplexer and the decoders, each added anew.
BOOL CCx23418Graph::AddDecoders() {
    BOOL bOk = AddAnew(m_pDemux, &CLSID_MPEG2Demultiplexer, kCx18Demux) != NULL;
    if (m_pDemux) m_pDemux->SetDynamicPins(TRUE);
    // The add stands before bOk so that it still runs after an earlier failure.
    bOk = AddAnew(m_pVideoDecoder, &CLSID_McMpegVideoDecoder, kCx18VideoDecoder) && bOk;
    return AddAnew(m_pAudioDecoder, &CLSID_McMpegAudioDecoder, kCx18AudioDecoder) && bOk;
}

// The capture filter, the audio capture device, the renderer, a fresh
// deinterlace filter, the sound renderer and, for pictures wider than 352,
// the demultiplexer and the decoders.
BOOL CCx23418Graph::AddPreviewFilters() {
    if (!AddCaptureFilter() || !AddAudioCapture() || !AddRenderer(FALSE)) return FALSE;
    // Removed first because AddPreviewDeinterlace returns early for an existing filter and would
    // not apply the defaults to it.
    m_core.RemoveFilter(m_pDeinterlace);
    if (!AddPreviewDeinterlace()) return FALSE;
    if (!m_pSound) m_pSound = m_core.AddByClsidAs<CAudioOutputWrapper>(&CLSID_DSoundRender, kCx18Sound);
    if (!m_pSound) return FALSE;
    // At a width of 352 this succeeds without touching the decoders; at 720 one missing decoder
    // fails the call.
    return m_core.m_nCaptureWidth <= 352 || AddDecoders();
}

// ---------------------------------------------------------------- identity and standards

int CCx23418Graph::GetDataSignal() { return CCardGraphCore::GetDataSignal(m_pCapture); }


// Without a capture filter the stored decoder standard stays as it was, at first PAL-D.
int CCx23418Graph::GetMode() {
    long lAvailable = 0;
    if (m_pCapture) m_pCapture->GetVideoStandards(&m_lDecoderStandard, &lAvailable);
    return IsNtsc();
}

int CCx23418Graph::CrossbarCodeOfSource() const {
    switch (m_nCurrentSource) {
    case MMS_TUNER: return 3;
    case MMS_COMPOSITE: return 1;
    case MMS_SVIDEO: return 2;
    }
    return 0;
}

// A graph already paused counts as success and is not set again.
int CCx23418Graph::Pause() {
    if (m_core.m_graph.GetState() == GRAPH_PAUSED) return 1;
    return SUCCEEDED(m_core.m_graph.SetState(GRAPH_PAUSED)) ? 1 : 0;
}
