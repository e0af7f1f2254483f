// The DV graph's preview: camera -> DV splitter -> DV decoder -> deinterlace
// -> video renderer, the splitter's sound to the DirectSound renderer.
#include "DvCameraGraph.h"

#include "DebugTrace.h"
#include "DvCameraNames.h"

namespace {

// Preview decoder resolution by view size index.
const long kViewResolutions[4] = {DVRESOLUTION_FULL, DVRESOLUTION_HALF, DVRESOLUTION_QUARTER, DVRESOLUTION_DC};

}  // namespace

int CDvCameraGraph::Pause() { return m_core.Pause(); }
int CDvCameraGraph::GetGraphState() const { return m_core.GetGraphState(); }

HRESULT CDvCameraGraph::GetGraphEvent(long* plCode, LONG_PTR* plParam1, LONG_PTR* plParam2) {
    return m_core.GetGraphEvent(plCode, plParam1, plParam2);
}

HRESULT CDvCameraGraph::FreeGraphEvent(long lCode, LONG_PTR lParam1, LONG_PTR lParam2) {
    return m_core.FreeGraphEvent(lCode, lParam1, lParam2);
}

// Only stores the handles: the video window takes effect when PlaceVideoWindow next runs. The
// owner window shares its field with SetMsgWindow, so whichever of the two is called last decides
// who gets the posted messages.
void CDvCameraGraph::SetDisplayWindow(HWND hVideoWnd, HWND hOwnerWnd) {
    m_core.m_hVideoWnd = hVideoWnd;
    m_core.m_hMsgWnd = hOwnerWnd;
}

void CDvCameraGraph::SetMsgWindow(HWND hWnd) { m_core.m_hMsgWnd = hWnd; }

long CDvCameraGraph::SetNotifyWindow(HWND hWnd) {
    m_core.m_hNotifyWnd = hWnd;
    return m_pCamera != NULL;
}

int CDvCameraGraph::SetVideoSize(int nWidth, int nHeight) {
    m_core.m_graph.SetWindowPosition(0, 0, nWidth, nHeight);
    return 1;
}

// ---------------------------------------------------------------- building

BOOL CDvCameraGraph::AddCameraWhenMissing() {
    if (m_pCamera) return TRUE;
    m_pCamera = dynamic_cast<CMicrosoftDvCameraAndVcrWrapper*>(
        m_core.m_graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, KAV_DV_CAMERA_NAME, KAV_DV_CAMERA_NAME));
    return m_pCamera != NULL;
}

// Filters already present are kept, so a repeated call adds just the missing ones. The first
// failure returns 0 and leaves the earlier filters in the graph; Run then clears them.
int CDvCameraGraph::AddPreviewFilters() {
    if (!AddCameraWhenMissing()) return 0;
    if (!AddWhenMissing(m_pPreviewSplitter, &CLSID_DVSplitter, KAV_DV_SPLITTER_NAME)) return 0;
    // A DV splitter creates its output pins only once its input is connected, so its pins cannot
    // be treated as a fixed set.
    m_pPreviewSplitter->SetDynamicPins(TRUE);
    if (!AddWhenMissing(m_pPreviewDecoder, &CLSID_DVVideoCodec, KAV_DV_DECODER_NAME)) return 0;
    if (!AddWhenMissing(m_pDeinterlace, &CLSID_OrvantaDeinterlace, KAV_DV_DEINTERLACE_NAME))
        return 0;
    if (!AddWhenMissing(m_pVideoRenderer, &CLSID_VideoMixingRenderer, KAV_DV_RENDERER_NAME)) return 0;
    if (!AddWhenMissing(m_pAudioRenderer, &CLSID_DSoundRender, KAV_DV_AUDIO_RENDERER_NAME))
        return 0;
    RemoveOverlayMixer();
    return 1;
}

void CDvCameraGraph::RemoveOverlayMixer() { RemoveWrapper(m_pOverlayMixer); }

void CDvCameraGraph::SetDeinterlaceMode(int nMode) {
    if (m_pDeinterlace) {
        m_pDeinterlace->EnableDeinterlace(nMode == 1 || nMode == 2);
        m_pDeinterlace->EnableNoiseReduction(nMode == 2);
        if (nMode == 2) m_pDeinterlace->SetNoiseReductionLevel(m_core.m_nNoiseLevel);
        m_pDeinterlace->SetOption8(FALSE);
    }
    // Cross-multiplied test for a 4:3 capture size, which avoids rounding: 640x480 gives 1920 ==
    // 1920 and turns the letter box on, 720x576 gives 2160 against 2304 and turns it off.
    if (m_pOverlayMixer && m_bLetterBox)
        m_pOverlayMixer->SetLetterBox(m_core.m_nCaptureWidth * 3 == m_core.m_nCaptureHeight * 4);
}

// An index outside 0 to 3, such as -1 or 1000 for "none", leaves the decoder at its current
// resolution. plTable must hold four entries.
BOOL CDvCameraGraph::SetDecoderByIndex(CFilterWrapper* pDecoder, int nIndex, const long* plTable) {
    if (!pDecoder || nIndex < 0 || nIndex > 3) return FALSE;
    return pDecoder->SetDisplayResolution(plTable[nIndex]);
}

void CDvCameraGraph::ApplyDisplaySettings() {
    SetDeinterlaceMode(2);
    SetDecoderByIndex(m_pPreviewDecoder, m_nViewSizeIndex, kViewResolutions);
}

BOOL CDvCameraGraph::ConnectPair(CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOutPin,
                                 const char* pszInPin, BOOL bStrict) {
    if (!pOut || !pIn) return !bStrict;
    // The names are dereferenced here, so "first free pin" has to be passed as an empty string,
    // not as NULL.
    CPinWrapper* pOutPin = *pszOutPin ? pOut->FindPinByName(pszOutPin) : pOut->FindPin(PINDIR_OUTPUT, TRUE);
    CPinWrapper* pInPin = *pszInPin ? pIn->FindPinByName(pszInPin) : pIn->FindPin(PINDIR_INPUT, TRUE);
    if (!pOutPin || !pInPin) return !bStrict;
    if (!m_core.m_graph.ConnectPins(pOutPin, pInPin)) {
        DebugTrace("DV graph: %s.%s -> %s.%s failed", pOut->GetName(), pOutPin->m_szName, pIn->GetName(),
                   pInPin->m_szName);
        return FALSE;
    }
    return TRUE;
}

// Connects from the source downwards, because the splitter's output pins exist only after its
// input is connected. The links are loose: a stream without a sound pin still gives TRUE, while a
// refused connection ends the chain with FALSE.
BOOL CDvCameraGraph::ConnectPreviewBranch(CFilterWrapper* pSource) {
    const char* pszSourcePin = pSource == m_pCamera ? KAV_DV_CAMERA_PIN : KAV_DV_TEE_PREVIEW_PIN;
    return ConnectPair(pSource, m_pPreviewSplitter, pszSourcePin, "") &&
           ConnectPair(m_pPreviewSplitter, m_pPreviewDecoder, KAV_DV_SPLITTER_VIDEO_PIN, KAV_DV_DECODER_IN_PIN) &&
           ConnectPair(m_pPreviewDecoder, m_pDeinterlace, KAV_DV_DECODER_OUT_PIN, KAV_DV_DEINTERLACE_IN_PIN) &&
           ConnectPair(m_pDeinterlace, m_pVideoRenderer, KAV_DV_DEINTERLACE_PREVIEW_PIN, KAV_DV_RENDERER_PIN) &&
           ConnectPair(m_pPreviewSplitter, m_pAudioRenderer, KAV_DV_SPLITTER_AUDIO_PIN, KAV_DV_AUDIO_RENDERER_PIN);
}

BOOL CDvCameraGraph::ConnectPreview() {
    if (m_core.m_graph.GetState() != GRAPH_STOPPED) m_core.m_graph.DisconnectAll();
    // No camera, no picture: nothing to run.
    if (!m_pCamera || !ConnectPreviewBranch(m_pCamera)) return FALSE;
    PlaceVideoWindow();
    return TRUE;
}

void CDvCameraGraph::PlaceVideoWindow() {
    // Without a video window the flag stays set, so the placement is made up for at a later
    // connection.
    if (!m_core.m_hVideoWnd || !m_bFirstPlacement) return;
    CFilterGraphWrapper& graph = m_core.m_graph;
    graph.SetVideoOwner(m_core.m_hVideoWnd);
    graph.SetMessageDrain(m_core.m_hMsgWnd);
    graph.SetWindowStyle(WS_CHILD | WS_CLIPSIBLINGS);
    RECT rc = {0, 0, 0, 0};
    GetClientRect(m_core.m_hVideoWnd, &rc);
    // A client rectangle starts at (0, 0), so the video fills the whole window.
    graph.SetWindowPosition(0, 0, rc.right - rc.left, rc.bottom - rc.top);
    graph.ShowVideoWindow(TRUE);
    m_bFirstPlacement = FALSE;
    graph.SetNotifyWindow(m_core.m_hNotifyWnd, WM_DVGRAPH_NOTIFY, KAV_DV_NOTIFY_INSTANCE);
}

// ---------------------------------------------------------------- running

int CDvCameraGraph::Run(int nKeep, int) {
    CFilterGraphWrapper& graph = m_core.m_graph;
    if (graph.GetState() != GRAPH_STOPPED) {
        graph.Stop();
        graph.DisconnectAll();
    }
    // The graph owns the wrappers, so releasing it leaves the member pointers stale; ResetMembers
    // has to follow before AddPreviewFilters tests them for null. With nKeep set, the filters stay
    // and are only reconnected.
    if (!nKeep) {
        graph.ReleaseGraph();
        ResetMembers();
        if (!graph.MakeGraph() || !AddPreviewFilters()) {
            graph.RemoveAllFilterWrappers();
            ResetMembers();
            return 0;
        }
    }
    // Needs the filters in place, and comes before the connection so that the decoder's resolution
    // is set when its output pin negotiates a format.
    ApplyDisplaySettings();
    if (!ConnectPreview()) return 0;
    // Notices go out from the first event of this run on.
    graph.SetNotifyWindow(m_core.m_hNotifyWnd, WM_DVGRAPH_NOTIFY, KAV_DV_NOTIFY_INSTANCE);
    return graph.Run();
}

int CDvCameraGraph::Stop(int nFlag) {
    CFilterGraphWrapper& graph = m_core.m_graph;
    BOOL bStopped = graph.Stop();
    m_core.m_bRecording = FALSE;
    // Filters are taken out only once the graph has really stopped. RemoveWrapper also nulls the
    // two pointers, so AddWhenMissing will create these filters again. The result is that of the
    // stop alone.
    if (nFlag && graph.GetState() == GRAPH_STOPPED) {
        graph.DisconnectAll();
        RemoveWrapper(m_pDeinterlace);
        RemoveWrapper(m_pVideoRenderer);
    }
    return bStopped;
}
