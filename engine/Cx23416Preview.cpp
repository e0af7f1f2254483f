// CCx23416Graph: the preview graph, input routing, video standards, capture
// sizes and picture settings.
#include "Cx23416Graph.h"

#include "CaptureSize.h"
#include "Cx23416Names.h"
#include "DebugTrace.h"
#include "FilterClsids.h"

// ---------------------------------------------------------------- preview

int CCx23416Graph::Run(int, int) {
    // Starts from a stopped, unconnected graph, so a second call rebuilds the preview instead of
    // adding to the old connections.
    CFilterGraphWrapper& graph = m_core.m_graph;
    graph.Stop();
    graph.DisconnectAll();
    // A filter that cannot be added (an audio device gone) ends nothing
    // here: the preview fails only when its picture cannot be connected.
    AddPreviewFilters();
    // Settings go on while nothing is connected, because this also writes the capture format.
    // ConnectPreview joins the pins afterwards.
    ApplyPreviewSettings();
    if (!ConnectPreview()) return 0;
    if (Tuner()) Tuner()->SetNotifyWindow(m_core.m_hNotifyWnd);
    ApplyProcAmpValues();
    int nResult = graph.Run() ? 1 : 0;
    if (!nResult) DebugTrace("CX23416 preview: the graph does not run");
    // Tuned whether or not the graph runs, and after ConnectPreview has applied the video
    // standard. The result tells only of the graph.
    SetFrequence(m_lFrequency);
    return nResult;
}

void CCx23416Graph::ApplyPreviewSettings() {
    // References, not copies: the size computed and mapped below becomes the core's stored capture
    // size. While an input is being switched the stored size is kept; otherwise the view size
    // index gives it anew.
    int& cx = m_core.m_nCaptureWidth;
    int& cy = m_core.m_nCaptureHeight;
    if (m_bSwitchingInput)
        SetCardPreviewSize(cx, cy);
    else
        NominalViewSize(m_nViewSizeIndex, &cx, &cy);
    MapCaptureSize(&cx, &cy, Is525Lines());
    SetCardPreviewSize(cx, cy);
    ApplyProcAmpValues();
    if (!m_pDeinterlace) return;
    // Only a show quality other than 0 turns deinterlacing on.
    m_pDeinterlace->EnableDeinterlace(m_nShowQuality != 0);
    m_pDeinterlace->SetOption13(TRUE);
    m_pDeinterlace->SetOption8(FALSE);
    ApplyNoiseReduction(m_pDeinterlace);
}

// The first preview (and the first after a country change) puts the country
// on the tuner; every preview tunes the stored frequency once its standard
// is applied.
BOOL CCx23416Graph::ConnectPreview() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    graph.Stop();
    graph.DisconnectAll();
    if (!m_bTunerInitialised) {
        if (m_nCurrentSource == MMS_TUNER) {
            ApplyTunerCountry();
            SetFrequence(m_lFrequency);
        }
        m_bTunerInitialised = TRUE;
    }
    // This must come before the pins are connected, since ApplyVideoStandard itself stops the
    // graph and disconnects every filter.
    ApplyVideoStandard();
    if (m_nCurrentSource == MMS_TUNER) SetFrequence(m_lFrequency);
    // The deinterlace filter has to be in the graph before either connection names it. The tests
    // stop at the first failure, so the traced error belongs to the step that failed.
    if (!AddDeinterlaceFilter(kCx16Deinterlace) ||
        !ConnectByPinNames(m_pCapture, m_pDeinterlace, kCx16CapturePin, "") ||
        !ConnectByPinNames(m_pDeinterlace, m_pRenderer, kCx16PreviewPin, kCx16RendererPin)) {
        DebugTrace("CX23416 preview: not connected (%s)", g_szGraphError);
        return FALSE;
    }
    m_core.PlaceVideoInWindow();
    return TRUE;
}

int CCx23416Graph::Stop(int nFlag) {
    CFilterGraphWrapper& graph = m_core.m_graph;
    // With nFlag 0 the graph only stops and keeps its filters and connections. Otherwise, once the
    // graph really reports the stopped state, the deinterlace filter and renderer are taken out
    // too. The result is that of the stop alone, not of the removal.
    BOOL bStopped = graph.Stop();
    m_core.m_bRecording = FALSE;
    if (nFlag && graph.GetState() == GRAPH_STOPPED) {
        graph.DisconnectAll();
        m_core.RemoveFilter(m_pDeinterlace);
        if (m_pRenderer) {
            // The renderer's window leaves the video window before it goes.
            graph.ShowVideoWindow(FALSE);
            graph.SetVideoOwner(NULL);
        }
        m_core.RemoveFilter(m_pRenderer);
    }
    return bStopped;
}

// ---------------------------------------------------------------- inputs and standards

void CCx23416Graph::ApplyVideoStandard() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    // Callers must connect the graph again after this: it is stopped and disconnected even when
    // there is no capture filter to set.
    graph.Stop();
    graph.DisconnectAll();
    if (!m_pCapture) return;
    long lStandard = 0;
    // Without a known standard the card keeps the one it has, but the frame duration is still
    // written.
    if (CurrentStandard(&lStandard)) {
        if (m_nCurrentSource == MMS_TUNER) m_pCapture->SetTunerStandard(lStandard);
        m_pCapture->SetVideoStandard(lStandard);
    }
    ResetFrameDuration();
}

void CCx23416Graph::ResetFrameDuration() {
    // Reads the current format and writes it back at the same size; what changes is the frame
    // duration, which WriteCaptureFormat takes from the line count.
    CaptureFormatInfo info;
    if (!m_pCapture || FAILED(m_pCapture->GetCaptureFormat(&info, 1))) return;
    // A bitmap header gives a top-down picture a negative height, so -480 is passed on as 480.
    WriteCaptureFormat(info, info.bmiHeader.biWidth, labs(info.bmiHeader.biHeight));
}

void CCx23416Graph::SetMode(int nSource, int nMode) {
    // Any other mode is ignored before the source or the graph is touched.
    if (nMode != MM_PAL && nMode != MM_NTSC) return;
    m_nCurrentSource = nSource;
    long lStandard = nMode == MM_NTSC ? AnalogVideo_NTSC_M : AnalogVideo_PAL_D;
    m_core.m_graph.Stop();
    m_core.m_graph.DisconnectAll();
    if (!m_pCapture) return;
    // The source's standard is stored before Run, whose ApplyVideoStandard sets the current
    // standard again. A source without a stored standard gets it on the card only.
    if (long* pStandard = StandardOfSource(nSource)) *pStandard = lStandard;
    if (nSource == MMS_TUNER) m_pCapture->SetTunerStandard(lStandard);
    m_pCapture->SetVideoStandard(lStandard);
    ResetFrameDuration();
    Run(0, 0);
}

void CCx23416Graph::SwitchSourVideo(int nSource) {
    // Inputs stay as they are during a recording or a running time shift.
    if (m_core.m_bRecording || m_core.m_timeShift.m_bRunning) return;
    m_bSwitchingInput = TRUE;
    switch (nSource) {
    case MMS_SVIDEO: RouteCrossbar(2); break;
    case MMS_COMPOSITE: RouteCrossbar(1); break;
    case MMS_TUNER: RouteCrossbar(3); break;
    default: break;
    }
    m_bSwitchingInput = FALSE;
    m_nCurrentSource = nSource;
    // For the tuner this leaves the graph stopped and disconnected; the picture returns with the
    // next Run.
    if (nSource == MMS_TUNER) ApplyVideoStandard();
}

// Video output 0 from the tuner (input 0), S-Video (input 1) or composite
// (input 2); audio output 1 from the tuner's sound (input 3) or the line
// (input 4). The result is that of the last route.
HRESULT CCx23416Graph::RouteCrossbar(int nCode) {
    // Maps the route code to the video input: 3 gives 0, 2 gives 1, 1 gives 2. Any other code
    // gives -1, no input.
    int nVideoInput = nCode == 3 ? 0 : nCode == 2 ? 1 : nCode == 1 ? 2 : -1;
    return CCardGraphCore::RouteCardCrossbar(m_pCapture, nCode, nVideoInput, &m_nCrossbarCode);
}

void CCx23416Graph::SetTunerVideoStandard(int nSource, long lStandard) {
    // Changes only the stored value; nothing is written to the card here.
    if (long* pStandard = StandardOfSource(nSource)) *pStandard = lStandard;
}

// ---------------------------------------------------------------- capture sizes

void CCx23416Graph::NominalViewSize(int nIndex, int* pnWidth, int* pnHeight) const {
    // Index 0 is the small picture, 352x240 with 525 lines or 352x288 otherwise. Index 2 gives
    // 720x480 or 720x576, and any other index 640x480 or 640x576.
    BOOL b525 = Is525Lines();
    *pnWidth = nIndex == 0 ? 352 : nIndex == 2 ? 720 : 640;
    if (nIndex == 0)
        *pnHeight = b525 ? 240 : 288;
    else
        *pnHeight = b525 ? 480 : 576;
}

int CCx23416Graph::SetVidoViewSize(int nSource, int nIndex) {
    // The index is kept because ApplyPreviewSettings computes the size from it again at each
    // normal preview start. The result is 1 even if the card refuses the size.
    m_nViewSizeIndex = nIndex;
    m_nCurrentSource = nSource;
    int cx = 0, cy = 0;
    NominalViewSize(nIndex, &cx, &cy);
    MapCaptureSize(&cx, &cy, Is525Lines());
    m_core.m_nCaptureWidth = cx;
    m_core.m_nCaptureHeight = cy;
    SetCardPreviewSize(cx, cy);
    return 1;
}

HRESULT CCx23416Graph::WriteCaptureFormat(CaptureFormatInfo info, int nWidth, int nHeight) {
    // The info is a copy, so the caller's stays unchanged.
    return WriteYuy2CaptureFormat(m_pCapture, info, nWidth, nHeight, FrameDurationOf(Is525Lines()));
}

int CCx23416Graph::SetCardPreviewSize(int nWidth, int nHeight) {
    if (!m_pCapture) return 0;
    // The card's present format is the base of the new one; if it cannot be read, nothing is
    // written.
    CaptureFormatInfo info;
    if (FAILED(m_pCapture->GetCaptureFormat(&info, 1))) return 0;
    MapCaptureSize(&nWidth, &nHeight, Is525Lines());
    DebugTrace("SetCardPreviewSize:%d,%d", nWidth, nHeight);
    // Only S_OK counts: another success code, such as S_FALSE, gives 0 as well.
    return WriteCaptureFormat(info, nWidth, nHeight) == S_OK;
}

// ---------------------------------------------------------------- picture

void CCx23416Graph::ApplyProcAmpValues() { m_core.ApplyProcAmpValues(m_pCapture); }

int CCx23416Graph::SetNoiseReduceValue(long lLevel) {
    // Stored first, as ApplyNoiseReduction is handed only the filter and not the level.
    m_core.m_nNoiseLevel = (int)lLevel;
    ApplyNoiseReduction(m_pDeinterlace);
    ApplyNoiseReduction(m_pRecordDeinterlace);
    return 1;
}

int CCx23416Graph::SetHalfRate(int nValue) {
    m_nHalfRate = nValue;
    if (m_pDeinterlace) m_pDeinterlace->SetOption8(FALSE);
    if (m_pRecordDeinterlace) m_pRecordDeinterlace->SetOption8(FALSE);
    return 1;
}

int CCx23416Graph::SetVideoPropertyValue(int nProperty, long lValue) {
    return m_core.SetVideoPropertyValue(m_pCapture, nProperty, lValue);
}

int CCx23416Graph::GetVideoPropValue(int nProperty, VIDEOPROPERTYRANGE* pRange) {
    return CCardGraphCore::GetVideoPropValue(m_pCapture, nProperty, pRange);
}
