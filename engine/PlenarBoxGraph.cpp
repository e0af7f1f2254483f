// CPlenarBoxGraph: construction, discovery of the box and its devices,
// tear-down, and the small operations the other parts share (crossbar
// routes, stored standards, connections by pin name).
#include "PlenarBoxGraph.h"

#include "DebugTrace.h"
#include "DeviceText.h"
#include "RecordProfiles.h"
#include "FilterClsids.h"
#include "PlenarBoxNames.h"
#include "contracts/ConverterFilters.h"
#include "contracts/MainConceptFilters.h"

#include <ks.h>
#include <ksmedia.h>

CPlenarBoxGraph::CPlenarBoxGraph()
    : m_nViewSizeIndex(1000),
      m_bShow(TRUE),
      m_nMpeg4Width(720),
      m_nMpeg4Height(576),
      m_nMpeg4Mode(1),
      m_nMpeg4Value(7),
      m_bSorvadex(FALSE),
      m_nCurrentSource(MMS_TUNER),
      m_nCrossbarRoute(3),
      m_lTunerStandard(m_standards.m_lTuner),
      m_lCompositeStandard(m_standards.m_lComposite),
      m_lSVideoStandard(m_standards.m_lSVideo),
      m_ulCountryCode(86),
      m_lFrequency(128250),
      m_bFirstPreviewDone(FALSE),
      m_nCaptureLevel(50),
      m_nBoxKind(KSHAL_NONE),
      m_bBoxFound(FALSE) {
    ClearFilterPointers();
    InitStepTables();
    InitDefaultProfiles();
    // No format until the caller chooses one.
    m_core.m_nRecordFormat = TVRF_NONE;
    m_core.m_timeShift.m_nVolume = 50;
    CopyAnsiBounded(m_core.m_szAudioCompressor, (int)sizeof(m_core.m_szAudioCompressor), kBoxDefaultAudioCodec);
    m_core.m_graph.MakeGraph();
}

// The name lists go with the core, whether or not FreeDeviceLists ran.
CPlenarBoxGraph::~CPlenarBoxGraph() {
    m_core.m_graph.RemoveAllFilterWrappers();
    m_core.m_graph.ReleaseGraph();
}

void CPlenarBoxGraph::ClearFilterPointers() {
    m_pAviMux = NULL;
    m_pAviWriter = NULL;
    m_pVideoTee = NULL;
    m_pTee = NULL;
    m_pCapture = NULL;
    m_pAudioTee = NULL;
    m_pDeinterlace = NULL;
    m_pRenderer = NULL;
    m_pSound = NULL;
    m_pColorConverter = NULL;
    m_pHalSwitch = NULL;
    m_pCrossbar = NULL;
    m_pXvid = NULL;
    m_pAudioCompressor = NULL;
    m_pDemux = NULL;
    m_pVideoDecoder = NULL;
    m_pAudioDecoder = NULL;
    m_pTimeShiftSound = NULL;
    m_pTimeShift = NULL;
    m_pDump = NULL;
}

int CPlenarBoxGraph::ResetMembers() {
    ClearFilterPointers();
    m_bSorvadex = FALSE;
    m_core.m_pAudioCapture = NULL;
    m_core.m_timeShift.m_bRunning = FALSE;
    m_core.m_timeShift.m_bPaused = FALSE;
    return 0;
}

int CPlenarBoxGraph::Detect() {
    ListMpeg4Compressors();
    ListAudioDevices();
    ResetMembers();
    if (!m_core.m_graph.GetGraph() && !m_core.m_graph.MakeGraph()) return 0;
    if (!FindDevices()) {
        m_core.m_graph.RemoveAllFilterWrappers();
        ResetMembers();
        return 0;
    }
    ChooseAudioInputLine();
    // A level that cannot be read is not written.
    if (ReadCaptureLevel()) SetCaptureLevel(m_nCaptureLevel);
    FillAudioInputNames();
    return 1;
}

// The "Mpeg1" and "Mpeg2" profiles as the CX23416 card graph has them.
void CPlenarBoxGraph::InitDefaultProfiles() {
    InitRecordProfiles(&m_mpeg1Profile, 2000000, &m_mpeg2Profile, 5000000);
}

// The box's audio-input switch is turned off as it is left.
void CPlenarBoxGraph::Close() {
    if (m_pCapture) m_pCapture->StopRemoteKeyThread();
    MuteCard(FALSE);
    m_core.m_graph.ReleaseGraph();
    ResetMembers();
}

BOOL CPlenarBoxGraph::FindBox() {
    if (!m_pCapture) {
        const GUID* pVideo = &CLSID_VideoInputDeviceCategory;
        if ((m_pCapture = m_core.AddByNameAs<CCaptureWrapper>(pVideo, kBoxPlenar, kBoxPlenar)) != NULL) {
            m_nBoxKind = KSHAL_PLENARBOX;
        } else if ((m_pCapture = m_core.AddByNameAs<CCaptureWrapper>(pVideo, kBoxHalmor, kBoxHalmor)) != NULL) {
            m_nBoxKind = KSHAL_HALMOR;
        } else {
            return FALSE;
        }
        m_bBoxFound = TRUE;
    }
    // Either box takes either crossbar.
    if (!m_pCrossbar) {
        const GUID* pCrossbars = &AM_KSCATEGORY_CROSSBAR;
        m_pCrossbar = m_core.AddByNameAs<CCrossbarWrapper>(pCrossbars, kBoxPlenarCrossbar, kBoxPlenarCrossbar);
        if (!m_pCrossbar)
            m_pCrossbar = m_core.AddByNameAs<CCrossbarWrapper>(pCrossbars, kBoxHalmorCrossbar, kBoxHalmorCrossbar);
    }
    return m_pCrossbar != NULL;
}

BOOL CPlenarBoxGraph::AddDecoders() {
    if (!m_pVideoDecoder)
        m_pVideoDecoder = m_core.AddByClsidAs<CMainConceptDemoMpegVideoDecoderWrapper>(&CLSID_McMpegVideoDecoder,
                                                                                        kBoxVideoDecoder);
    if (!m_pAudioDecoder) m_pAudioDecoder = m_core.m_graph.AddFilterByClsid(&CLSID_McMpegAudioDecoder, kBoxAudioDecoder);
    return m_pVideoDecoder && m_pAudioDecoder;
}

BOOL CPlenarBoxGraph::ReplaceDemux(const GUID* pClsid, const char* pszGraphName) {
    m_core.RemoveFilter(m_pDemux);
    m_bSorvadex = FALSE;
    m_pDemux = m_core.m_graph.AddFilterByClsid(pClsid, pszGraphName);
    if (!m_pDemux) return FALSE;
    // The MPEG-2 demultiplexer makes its output pins when asked.
    m_pDemux->SetDynamicPins(TRUE);
    m_bSorvadex = *pClsid == CLSID_OrvantaSorvadux;
    return TRUE;
}

BOOL CPlenarBoxGraph::FindAudioDevice() {
    if (m_core.AddAudioCaptureDevice() && !m_core.EnableCaptureInput() && HasLineInSource())
        m_core.EnableCaptureInput();
    return m_core.m_pAudioCapture != NULL;
}

// The box, its crossbar and a usable audio capture device: a box without
// one is not taken. Then the decoders, the demultiplexer (PlenarBox), the
// deinterlace filter and the renderers.
int CPlenarBoxGraph::FindDevices() {
    if (!FindBox()) return 0;
    if (!FindAudioDevice()) {
        DebugTrace("Encoder box: no usable audio capture device");
        return 0;
    }
    BOOL bOk = TRUE;
    if (m_nBoxKind == KSHAL_HALMOR) {
        m_core.RemoveFilter(m_pVideoDecoder);
        m_core.RemoveFilter(m_pAudioDecoder);
        bOk = AddDecoders();
    } else {
        if (!m_pColorConverter)
            m_pColorConverter = m_core.m_graph.AddFilterByClsid(&CLSID_ColorConvert, kBoxColorConverter);
        bOk = m_pColorConverter && AddDecoders() && ReplaceDemux(&CLSID_MPEG2Demultiplexer, kBoxMpeg2Demux);
    }
    if (bOk && !m_pDeinterlace)
        m_pDeinterlace = m_core.AddByClsidAs<CDeinterlaceFilterWrapper>(&CLSID_OrvantaDeinterlace, kBoxPreviewDeinterlace);
    m_core.RemoveFilter(m_pRenderer);
    if (bOk && m_pDeinterlace) m_pRenderer = m_core.m_graph.AddFilterByClsid(&CLSID_VideoMixingRenderer, kBoxRenderer);
    if (bOk && m_pRenderer && !m_pSound)
        m_pSound = m_core.AddByClsidAs<CAudioOutputWrapper>(&CLSID_DSoundRender, kBoxPreviewSound);
    if (bOk && m_pSound) return 1;
    DebugTrace("Encoder box: preview filters missing (%s)", g_szGraphError);
    return 0;
}

BOOL CPlenarBoxGraph::HasTunerInputs() const { return m_pCrossbar && m_pCrossbar->m_nPinCount > 5; }

int CPlenarBoxGraph::CrossbarInputOfSource(int nSource) const {
    switch (nSource) {
    case MMS_TUNER: return 3;
    case MMS_COMPOSITE: return 1;
    case MMS_SVIDEO: return 2;
    }
    return 0;
}

// Video output 0 takes composite (input 0), S-Video (1) or the tuner (2);
// audio output 1 the line (3, or 2 on a crossbar without the tuner's
// inputs) or the tuner's sound (4).
int CPlenarBoxGraph::RouteCrossbar(int nInput, BOOL) {
    if (!m_pCapture || !m_pCrossbar) return 1;
    const int nLine = HasTunerInputs() ? 3 : 2;
    int nVideo, nAudio;
    switch (nInput) {
    case 1: nVideo = 0, nAudio = nLine; break;
    case 2: nVideo = 1, nAudio = nLine; break;
    case 3: nVideo = 2, nAudio = 4; break;
    default: return 1;
    }
    BOOL bVideo = m_pCrossbar->Route(nVideo, 0);
    BOOL bAudio = m_pCrossbar->Route(nAudio, 1);
    m_nCrossbarRoute = nInput;
    return bVideo && bAudio;
}

int CPlenarBoxGraph::ConnectFilters(CFilterWrapper* pFrom, CFilterWrapper* pTo, const char* pszOutPin,
                                    const char* pszInPin) {
    if (ConnectByPinNames(pFrom, pTo, pszOutPin, pszInPin)) return 1;
    DebugTrace("Encoder box: %s \"%s\" to %s \"%s\" not connected", pFrom ? pFrom->GetName() : "(none)", pszOutPin,
               pTo ? pTo->GetName() : "(none)", pszInPin);
    return 0;
}
