// CCx23416Graph: construction, detection, tear-down and the card's identity.
#include "Cx23416Graph.h"

#include "CaptureSize.h"
#include "Cx23416Names.h"
#include "DeviceText.h"

// The three standard references bind to fields of m_standards, which the class declares before
// them. Members are initialised in declaration order, so that order must be kept.
CCx23416Graph::CCx23416Graph()
    : m_nDefaultViewSizeIndex(0),
      m_nViewSizeIndex(1),
      m_nShowQuality(1),
      m_nHalfRate(0),
      m_nMpeg4Width(720),
      m_nMpeg4Height(576),
      m_nMpeg4Mode(1),
      m_nMpeg4Value(7),
      m_nCurrentSource(MMS_TUNER),
      m_nCrossbarCode(3),
      m_lTunerStandard(m_standards.m_lTuner),
      m_lCompositeStandard(m_standards.m_lComposite),
      m_lSVideoStandard(m_standards.m_lSVideo),
      m_ulCountryCode(1201),
      m_lFrequency(128250),
      m_bTunerInitialised(FALSE),
      m_bSwitchingInput(FALSE),
      m_nHalChipType(KSHAL_NONE),
      m_bHalCard(FALSE),
      m_nInputLevel(50) {
    // The initialiser list leaves out the filter pointers. The Add functions take a non-null
    // pointer as a filter already added, so these must be null before any of them runs.
    ClearFilterPointers();
    InitStepTables();
    InitDefaultProfiles();
    m_core.m_timeShift.m_nVolume = 50;
    CopyAnsiBounded(m_core.m_szAudioCompressor, (int)sizeof(m_core.m_szAudioCompressor), kCx16DefaultAudioCodec);
    // The result is not needed here, because Detect makes the graph again when there is none.
    m_core.m_graph.MakeGraph();
}

CCx23416Graph::~CCx23416Graph() {
    m_core.m_graph.RemoveAllFilterWrappers();
    m_core.m_graph.ReleaseGraph();
}

void CCx23416Graph::FreeDeviceLists() { m_core.m_lists.FreeAll(); }

void CCx23416Graph::ClearFilterPointers() {
    m_pCapture = NULL;
    m_pEncoder = NULL;
    m_pDeinterlace = NULL;
    m_pRecordDeinterlace = NULL;
    m_pRenderer = NULL;
    m_pAviMux = NULL;
    m_pAviWriter = NULL;
    m_pSmartTee = NULL;
    m_pHalSwitch = NULL;
    m_pXvid = NULL;
    m_pAudioCompressor = NULL;
    m_pPreDump = NULL;
    m_pDump = NULL;
    m_pTimeShift = NULL;
    m_pDemux = NULL;
    m_pVideoDecoder = NULL;
    m_pAudioDecoder = NULL;
    m_pSound = NULL;
}

void CCx23416Graph::ResetMembers() {
    // This only forgets the pointers. The wrappers belong to m_core.m_graph, so Close and the
    // failure path of Detect remove them there first.
    ClearFilterPointers();
    m_core.ResetMembers();
}

// The card is muted as it is left, in the SAA713x graph's sense.
void CCx23416Graph::Close() {
    if (m_pCapture) m_pCapture->StopRemoteKeyThread();
    MuteCard(0);
    m_core.m_graph.Stop();
    m_core.m_graph.RemoveAllFilterWrappers();
    m_core.m_graph.ReleaseGraph();
    ResetMembers();
}

int CCx23416Graph::Detect() {
    m_core.m_lists.Fill();
    CopyAnsiBounded(m_core.m_szAudioCompressor, (int)sizeof(m_core.m_szAudioCompressor), kCx16DefaultAudioCodec);
    ResetMembers();
    if (!m_core.m_graph.GetGraph() && !m_core.m_graph.MakeGraph()) return 0;
    if (!AddPreviewFilters()) {
        // A failure can come after some filters were added, for example a capture card without an
        // audio device, so whatever was added is removed before the pointers are cleared.
        m_core.m_graph.RemoveAllFilterWrappers();
        ResetMembers();
        return 0;
    }
    m_core.ChooseCaptureInputLine();
    // A level that cannot be read is not written.
    if (m_core.ReadRecordingLevel(&m_nInputLevel)) m_core.ApplyRecordingLevel(m_nInputLevel);
    FillAudioInputNames();
    return 1;
}

BOOL CCx23416Graph::AddCaptureFilter() {
    if (m_pCapture) return TRUE;
    m_pCapture = m_core.AddByNameAs<CBlackBirdVideoCaptureWrapper>(&CLSID_VideoInputDeviceCategory, kCx16Capture,
                                                                    kCx16Capture);
    if (!m_pCapture) return FALSE;
    // The identity is set only once the capture filter is found, and ResetMembers leaves both
    // fields alone, so they keep their values after Close although IsHaveCard is 0 again.
    m_nHalChipType = KSHAL_CX23416;
    m_bHalCard = TRUE;
    return TRUE;
}

BOOL CCx23416Graph::AddDeinterlaceFilter(const char* pszGraphName) {
    // A filter already present keeps its first name; pszGraphName counts only when the filter is
    // added.
    if (!m_pDeinterlace)
        m_pDeinterlace = m_core.AddByClsidAs<CDeinterlaceFilterWrapper>(&CLSID_OrvantaDeinterlace, pszGraphName);
    return m_pDeinterlace != NULL;
}

BOOL CCx23416Graph::AddPreviewFilters() {
    // The capture filter comes first, so without the card nothing else is added.
    if (!AddCaptureFilter()) return FALSE;
    if (!AddAudioCapture()) return FALSE;
    if (!m_pRenderer) m_pRenderer = m_core.m_graph.AddFilterByClsid(&CLSID_VideoMixingRenderer, kCx16Renderer);
    if (!m_pRenderer) return FALSE;
    return AddDeinterlaceFilter(kCx16Deinterlace);
}

int CCx23416Graph::GetDataSignal() { return CCardGraphCore::GetDataSignal(m_pCapture); }

