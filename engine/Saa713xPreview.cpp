// CSaa713xGraph: the preview graph, input routing, picture and audio settings.
#include "Saa713xGraph.h"

#include <algorithm>

#include "CaptureSize.h"
#include "DebugTrace.h"
#include "DeviceText.h"
#include "EngineTypes.h"
#include "FilterClsids.h"

// Builds and runs the live preview and applies input, picture and sound settings to it. Run drops
// the old connections, adds missing filters, sets the capture format, joins capture, deinterlace
// filter and renderer, then starts the graph and routes the remembered source. Stop removes the
// video renderer, while the other filter pointers are kept for the next Run. Setters called
// between runs store their values in members, so several of them work before the capture filter
// exists.
static const char kVideoRenderer[] = "VRM Render";
static const char kPreviewAudio[] = "Default DirectSound Device";
static const char kPreviewDeinterlace[] = "Orvanta Deinterlace";
// Pin names, looked up on the filters by ConnectByPinNames; a string that differs from the
// filter's own pin name makes the connection fail. The names above only label filters added to the
// graph.
static const char kRendererInput[] = "VMR Input0";
static const char kAudioRendererInput[] = "Audio Input pin (rendered)";

// ---------------------------------------------------------------- preview

int CSaa713xGraph::Run(int, int) {
    CFilterGraphWrapper& graph = m_core.m_graph;
    graph.DisconnectAll();
    if (!AddPreviewFilters()) return 0;

    // The format is set while the capture pin is unconnected, so the connection below is
    // negotiated at this size. A failure is not fatal: the preview goes on with the format the
    // driver already has.
    SetCaptureSize(m_core.m_nCaptureWidth, m_core.m_nCaptureHeight);
    ApplyProcAmpValues();
    ApplyPreviewDeinterlace();

    if (!ConnectPreview()) return 0;
    PlaceVideoInWindow();

    if (m_pCapture) {
        m_pCapture->SetAudioInput(m_nInputCode == 3 ? 0 : 2, TRUE);
        if (Tuner()) Tuner()->SetNotifyWindow(m_core.m_hNotifyWnd);
        m_pCapture->StartRemoteKeyThread();
    }
    ApplyProcAmpValues();

    // The route stays set in the driver once the crossbar is disconnected.
    graph.DisconnectFilter(m_pCrossbar);
    // The result is taken before the source is routed, so a failed route does not turn a running
    // preview into a failure.
    int nResult = graph.Run() ? 1 : 0;
    if (!nResult) DebugTrace("SAA713x preview: the graph does not run");
    SwitchSourVideo(m_nCurrentSource);
    return nResult;
}

// Each filter is added only when its pointer is null, so repeated runs do not stack duplicates.
// Only a missing capture filter or audio capture device fails here; a missing deinterlace filter
// shows up later in ConnectPreview.
BOOL CSaa713xGraph::AddPreviewFilters() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    AddCardFilters();
    if (!m_pCapture) return FALSE;
    CheckTunerStandard();
    if (!m_core.AddAudioCapture()) return FALSE;
    if (!m_pVideoRenderer) m_pVideoRenderer = graph.AddFilterByClsid(&CLSID_VideoMixingRenderer, kVideoRenderer);
    // Only a card with its own "Audio" pin gets a sound renderer.
    if (!m_pPreviewAudio && HasCaptureAudioPin())
        m_pPreviewAudio = m_core.AddByClsidAs<CAudioOutputWrapper>(&CLSID_DSoundRender, kPreviewAudio);
    if (!m_pDeinterlace)
        m_pDeinterlace = m_core.AddByClsidAs<CDeinterlaceFilterWrapper>(&CLSID_OrvantaDeinterlace, kPreviewDeinterlace);
    return TRUE;
}

// Keeps the stored standard if the tuner lists it, otherwise takes the first entry: with 16 and 32
// listed, a stored 1 becomes 16. An empty or absent list changes nothing.
void CSaa713xGraph::CheckTunerStandard() {
    const std::vector<long>* pList = m_pCapture ? m_pCapture->GetTunerStandardList() : NULL;
    if (!pList || pList->empty()) return;
    if (std::find(pList->begin(), pList->end(), m_lTunerStandard) != pList->end()) return;
    m_lTunerStandard = pList->front();
}

BOOL CSaa713xGraph::ConnectPreview() {
    if (!ConnectByPinNames(m_pCapture, m_pDeinterlace, "Capture", "")) {
        DebugTrace("SAA713x preview: capture to deinterlace failed (%s)",
                   m_pDeinterlace ? g_szGraphError : "no deinterlace filter");
        return FALSE;
    }
    if (!ConnectByPinNames(m_pDeinterlace, m_pVideoRenderer, "Preview", kRendererInput)) {
        DebugTrace("SAA713x preview: deinterlace to renderer failed");
        return FALSE;
    }
    // Sound is optional: a failed audio connection is logged and the picture still plays.
    if (m_pPreviewAudio && !ConnectByPinNames(m_pCapture, m_pPreviewAudio, "Audio", kAudioRendererInput))
        DebugTrace("SAA713x preview: the card's sound is not played");
    return TRUE;
}

void CSaa713xGraph::ApplyProcAmpValues() { m_core.ApplyProcAmpValues(m_pCapture); }

int CSaa713xGraph::Stop(int) {
    CFilterGraphWrapper& graph = m_core.m_graph;
    graph.Stop();
    graph.DisconnectAll();
    m_core.m_bRecording = FALSE;
    if (m_pVideoRenderer) {
        // The renderer's window leaves the video window before it goes.
        graph.ShowVideoWindow(FALSE);
        graph.SetVideoOwner(NULL);
        graph.RemoveFilterWrapper(m_pVideoRenderer);
        // The null pointer makes the next AddPreviewFilters create a new renderer.
        m_pVideoRenderer = NULL;
    }
    return graph.GetState() == GRAPH_STOPPED;
}

long CSaa713xGraph::ResetWindowPosition(const RECT& rc) {
    m_core.m_graph.SetWindowPosition(rc.left, rc.top, rc.right, rc.bottom);
    return 0;
}

long CSaa713xGraph::SetNotifyWindow(HWND hWnd) {
    m_core.m_hNotifyWnd = hWnd;
    return 1;
}

// ---------------------------------------------------------------- input routing

void CSaa713xGraph::SwitchSourVideo(int nSource) {
    // A switch asked for during recording or time shift is dropped, not postponed: the remembered
    // source stays as it was.
    if (m_core.m_bRecording || m_core.m_timeShift.m_bRunning) return;
    m_nCurrentSource = nSource;
    switch (nSource) {
    case MMS_SVIDEO: RouteCrossbar(2, TRUE); break;
    case MMS_COMPOSITE: RouteCrossbar(1, TRUE); break;
    case MMS_TUNER: RouteCrossbar(3, TRUE); break;
    default: break;
    }
}

int CSaa713xGraph::RouteCrossbar(int nCode, int bEnable) {
    // Stored before the checks, because Run picks the audio input from this code even when there
    // is no crossbar.
    m_nInputCode = nCode;
    if (nCode < 1 || nCode > 3 || !m_pCrossbar) return 0;
    BOOL bRouted = nCode == 3 ? m_pCrossbar->RouteVideo(0) : m_pCrossbar->Route(nCode, 0);
    if (m_pCapture) {
        // The generic card's driver takes the enable flag the other way round.
        BOOL bAudio = m_nCardType == 1 ? bEnable : !bEnable;
        // With code 2 and bEnable TRUE, card type 1 gets input 2 with TRUE and other types get
        // input 2 with FALSE. The result of this call is not reported; the return value covers the
        // video route alone.
        m_pCapture->SetAudioInput(nCode == 3 ? 0 : 2, bAudio);
    }
    return bRouted ? 1 : 0;
}

// ---------------------------------------------------------------- picture

BOOL CSaa713xGraph::SetCaptureSize(int nWidth, int nHeight) {
    if (!m_pCapture) return FALSE;
    CaptureFormatInfo info;
    if (FAILED(m_pCapture->GetCaptureFormat(&info, 1))) return FALSE;
    GetMode();
    // The mapping may change both numbers, so the size set can differ from the size asked for.
    MapCaptureSize(&nWidth, &nHeight, IsNtsc());
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = nHeight;
    // Empty rectangles: the whole picture of the new size.
    SetRectEmpty(&info.rcSource);
    SetRectEmpty(&info.rcTarget);
    // Success codes other than S_OK also count as failure.
    return m_pCapture->SetCaptureFormat(info, 1) == S_OK;
}

void CSaa713xGraph::SetTunerVideoStandard(long lStandard) {
    m_lTunerStandard = lStandard;
    if (m_pCapture) m_pCapture->SetTunerStandard(lStandard);
}

BOOL CSaa713xGraph::ApplyNoiseReduction() {
    if (!m_pDeinterlace) return FALSE;
    // A negative level means off: -1 disables the filter's noise reduction, while 0 enables it at
    // level 0.
    if (m_core.m_nNoiseLevel < 0) return m_pDeinterlace->EnableNoiseReduction(FALSE);
    BOOL bOn = m_pDeinterlace->EnableNoiseReduction(TRUE);
    return m_pDeinterlace->SetNoiseReductionLevel(m_core.m_nNoiseLevel) && bOn;
}

BOOL CSaa713xGraph::ApplyDeinterlaceOptions(BOOL bDeinterlace, BOOL bOption13) {
    if (!m_pDeinterlace) return FALSE;
    BOOL bOk = m_pDeinterlace->EnableDeinterlace(bDeinterlace);
    // The call stands before "&& bOk" so that every option is still tried after an earlier one
    // failed.
    bOk = m_pDeinterlace->SetOption13(bOption13) && bOk;
    bOk = m_pDeinterlace->SetOption8(FALSE) && bOk;
    return ApplyNoiseReduction() && bOk;
}

int CSaa713xGraph::SetHalfRate(int nValue) {
    m_nHalfRate = nValue;
    if (m_pDeinterlace) m_pDeinterlace->SetOption8(FALSE);
    return 1;
}

int CSaa713xGraph::SetNoiseReduceValue(long lLevel) {
    m_core.m_nNoiseLevel = (int)lLevel;
    ApplyNoiseReduction();
    return 1;
}

int CSaa713xGraph::SetVideoPropertyValue(int nProperty, long lValue) {
    return m_core.SetVideoPropertyValue(m_pCapture, nProperty, lValue);
}

int CSaa713xGraph::GetVideoPropValue(int nProperty, VIDEOPROPERTYRANGE* pRange) {
    return CCardGraphCore::GetVideoPropValue(m_pCapture, nProperty, pRange);
}

int CSaa713xGraph::SnapToFile(HDC, const char* pszPath, int nType, int nQuality) {
    if (!m_pDeinterlace) return 0;
    return m_pDeinterlace->SnapToFile(pszPath, nType, nQuality) ? 1 : 0;
}

// ---------------------------------------------------------------- audio

BOOL CSaa713xGraph::HasCaptureAudioPin() const {
    return m_pCapture && m_pCapture->FindPinByName("Audio") != NULL;
}

// Besides answering, this switches the graph to stream offset sync when the card has an "Audio"
// pin.
int CSaa713xGraph::Is7134Card() {
    if (!HasCaptureAudioPin()) return 0;
    m_core.m_graph.SyncUsingStreamOffset(TRUE);
    return 1;
}

void CSaa713xGraph::SetAudioInput(const char* pszName) {
    if (pszName) CopyAnsiBounded(m_core.m_szCaptureLine, (int)sizeof(m_core.m_szCaptureLine), pszName);
}

void CSaa713xGraph::SetAudioDevInput(const char* pszName) {
    if (m_core.ReplaceAudioCapture(pszName, pszName)) m_core.FillAudioInputNames();
}

// Returns 1 if either the capture device or the second control is muted: the preview renderer's
// volume on cards with an "Audio" pin, the chosen line elsewhere. 0 also covers a state that could
// not be read, even if the device itself reported mute.
int CSaa713xGraph::GetVolumeMute() {
    CAudioCaptureWrapper* pDevice = m_core.m_pAudioCapture;
    if (!pDevice) return 0;
    BOOL bDeviceMuted = FALSE, bSecondMuted = FALSE;
    if (!pDevice->GetMute(&bDeviceMuted)) return 0;
    BOOL bRead = FALSE;
    if (HasCaptureAudioPin()) {
        long lVolume = 0;
        IBasicAudio* pAudio = m_pPreviewAudio ? m_pPreviewAudio->m_pBasicAudio : NULL;
        if (pAudio && SUCCEEDED(pAudio->get_Volume(&lVolume))) {
            bRead = TRUE;
            bSecondMuted = lVolume == KAV_VOLUME_MUTED;
        }
    } else {
        bRead = pDevice->GetLineMute(m_core.m_szCaptureLine, &bSecondMuted);
    }
    return bRead && (bDeviceMuted || bSecondMuted) ? 1 : 0;
}
