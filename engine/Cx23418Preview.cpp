// CCx23418Graph: the preview graph (the direct path below 640 pixels, the
// path back through the encoder and the demultiplexer from 640 on), input
// routing, video standards and picture settings.
#include "Cx23418Graph.h"

#include "CaptureSize.h"
#include "Cx23418Names.h"
#include "DebugTrace.h"
#include "FilterClsids.h"
#include "TimeShiftMediaTypes.h"
#include "contracts/ConverterFilters.h"

// ---------------------------------------------------------------- preview

int CCx23418Graph::Run(int, int) {
    CFilterGraphWrapper& graph = m_core.m_graph;
    graph.DisconnectAll();
    // A filter that cannot be added (an audio device gone) ends nothing
    // here: the preview fails only when it cannot be connected.
    AddPreviewFilters();
    ApplyPreviewSettings();
    if (!ConnectPreview()) {
        DebugTrace("CX23418 preview: not connected");
        return 0;
    }
    SetTunerNotifyWindow();
    ApplyVideoProcAmp();
    if (m_pCapture) m_pCapture->StartRemoteKeyThread();
    return graph.Run() ? 1 : 0;
}

// The capture size of the default view (or, while an input is switched,
// the current one) mapped to the standard; wider than 352 the encoder is
// made anew and set for the preview.
BOOL CCx23418Graph::ApplyPreviewSettings() {
    if (!m_pCapture) return FALSE;
    int& cx = m_core.m_nCaptureWidth;
    int& cy = m_core.m_nCaptureHeight;
    if (!m_bSwitchingInput) DefaultPreviewSize(&cx, &cy);
    MapCaptureSize(&cx, &cy);
    BOOL bOk = SetCaptureSize(cx, cy);
    if (cx > 352) {
        ReplaceEncoder();
        WritePreviewEncoderSettings(cx, cy);
    }
    ApplyVideoProcAmp();
    return bOk;
}

// Index 0 352 wide, 2 720 wide, any other 640 wide; 288 or 576 lines for a
// 625-line source (the tuner, or an input whose standard is PAL-D or PAL-I),
// 240 or 480 otherwise. The capture size mapping then fits the standard.
void CCx23418Graph::DefaultPreviewSize(int* pnWidth, int* pnHeight) const {
    long lStandard = 0;
    BOOL b625 = m_nCurrentSource == MMS_TUNER || (CurrentStandard(&lStandard) && (lStandard == AnalogVideo_PAL_D ||
                                                                                   lStandard == AnalogVideo_PAL_I));
    int nIndex = m_nDefaultViewSizeIndex;
    *pnWidth = nIndex == 0 ? 352 : nIndex == 2 ? 720 : 640;
    *pnHeight = nIndex == 0 ? (b625 ? 288 : 240) : (b625 ? 576 : 480);
}

BOOL CCx23418Graph::ConnectPreview() {
    if (!m_pCapture) return FALSE;
    if (!m_bPreviewBuilt) {
        if (m_nCurrentSource == MMS_TUNER) ApplyTunerCountry();
        m_bPreviewBuilt = TRUE;
    }
    ApplyVideoStandard();
    if (m_nCurrentSource == MMS_TUNER) SetFrequence(m_lFrequency);
    Apply3DComb();
    BOOL bDirect = m_core.m_nCaptureWidth < 640;
    if (bDirect) ReplaceEncoder();
    if (!AddRenderer(TRUE)) return FALSE;
    if (!(bDirect ? ConnectDirectPreview() : ConnectEncoderPreview())) return FALSE;
    m_core.PlaceVideoInWindow();
    return TRUE;
}

// The capture pin's picture through the colour converter and the
// deinterlace filter; the card's sound straight to the sound renderer; the
// encoder runs into the null renderer.
BOOL CCx23418Graph::ConnectDirectPreview() {
    if (!AddAnew(m_pNullRenderer, &CLSID_NullRendererFilter, kCx18NullRenderer)) return FALSE;
    if (!ConnectByPinNames(m_pCapture, m_pSound, kCx18CaptureAudioPin, kCx18SoundPin)) return FALSE;
    if (!AddAnew(m_pColorConvert, &CLSID_OrvantaColorConverter, kCx18ColorConvert) ||
        !ConnectByPinNames(m_pCapture, m_pColorConvert, kCx18CapturePin, ""))
        return FALSE;
    if (!AddPreviewDeinterlace()) return FALSE;
    EnableDeinterlace();
    return ConnectByPinNames(m_pColorConvert, m_pDeinterlace, "", "") &&
           ConnectByPinNames(m_pDeinterlace, m_pRenderer, kCx18PreviewPin, kCx18RendererPin) &&
           ConnectByPinNames(m_pCapture, m_pEncoder, kCx18VideoPortPin, kCx18VideoPortPin) &&
           ConnectByPinNames(m_pEncoder, m_pNullRenderer, kCx18EncoderOutPin, kCx18NullRendererPin);
}

// The picture and sound come back from the encoder's program stream.
BOOL CCx23418Graph::ConnectEncoderPreview() {
    if (m_core.m_nCaptureWidth < 720) {
        if (!AddPreviewDeinterlace()) return FALSE;
        EnableDeinterlace();
    }
    if ((!m_pDemux || !m_pVideoDecoder || !m_pAudioDecoder) && !AddDecoders()) return FALSE;
    if (!CreateTimeShiftDemuxPins(m_pDemux->GetFilter())) return FALSE;
    m_pDemux->RefreshPins();
    if (m_nCurrentSource == MMS_TUNER) SetFrequence(m_lFrequency);
    if (!ConnectByPinNames(m_pCapture, m_pEncoder, kCx18VideoPortPin, kCx18VideoPortPin)) return FALSE;
    // This picture's sound is the encoder's too: the capture filter's own
    // sound pin is not connected on this path.
    RouteEncoderAudio(m_nCurrentSource == MMS_TUNER ? 3 : 1);
    return ConnectDemuxBranch(m_pEncoder, kCx18EncoderOutPin, TRUE, m_pSound);
}

BOOL CCx23418Graph::ConnectDemuxBranch(CFilterWrapper* pFeed, const char* pszFeedPin, BOOL bCheckFeed,
                                       CAudioOutputWrapper* pSound) {
    CCardGraphCore& c = m_core;
    if (!m_pDemux) return FALSE;
    if (!ConnectByPinNames(pFeed, m_pDemux, pszFeedPin, kCx18DemuxInPin) && bCheckFeed) return FALSE;
    CPinWrapper* pVideoOut = m_pDemux->FindPinByName(KAV_TF_VIDEO_PIN);
    CPinWrapper* pAudioOut = m_pDemux->FindPinByName(KAV_TF_AUDIO_PIN);
    if (!pVideoOut || !MapDemuxStreamId(pVideoOut->m_pPin, KAV_TF_VIDEO_STREAM_ID) ||
        !ConnectByPinNames(m_pDemux, m_pVideoDecoder, KAV_TF_VIDEO_PIN, kCx18VideoDecoderIn) || !pAudioOut ||
        !MapDemuxStreamId(pAudioOut->m_pPin, KAV_TF_AUDIO_STREAM_ID))
        return FALSE;
    if (!ConnectByPinNames(m_pVideoDecoder, m_pDeinterlace, kCx18VideoDecoderOut, kCx18DeinterlaceInPin) ||
        !ConnectByPinNames(m_pDeinterlace, m_pRenderer, kCx18PreviewPin, kCx18RendererPin) ||
        !ConnectByPinNames(m_pDemux, m_pAudioDecoder, KAV_TF_AUDIO_PIN, kCx18AudioDecoderIn) ||
        !ConnectByPinNames(m_pAudioDecoder, pSound, "", ""))
        return FALSE;
    // The sound renderer's clock runs the graph; whether the graph took it is
    // not looked at.
    UseSoundClock(c.m_graph.GetGraph(), m_pDemux->GetFilter(), pSound ? pSound->GetFilter() : NULL);
    return TRUE;
}

int CCx23418Graph::Stop(int nFlag) {
    CFilterGraphWrapper& graph = m_core.m_graph;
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

// The current input's standard on the decoder, then the capture size once
// more. (The tuner gets its standard from SetMode.)
void CCx23418Graph::ApplyVideoStandard() {
    m_core.m_graph.DisconnectAll();
    if (!m_pCapture) return;
    long lStandard = 0;
    if (CurrentStandard(&lStandard)) m_pCapture->SetVideoStandard(lStandard);
    SetCaptureSize(m_core.m_nCaptureWidth, m_core.m_nCaptureHeight);
}

void CCx23418Graph::SetMode(int nSource, int nMode) {
    m_nCurrentSource = nSource;
    long lStandard = nMode == MM_NTSC ? AnalogVideo_NTSC_M : AnalogVideo_PAL_D;
    m_core.m_graph.DisconnectAll();
    if (!m_pCapture) return;
    if (long* pStandard = StandardOfSource(nSource)) *pStandard = lStandard;
    if (nSource == MMS_TUNER) m_pCapture->SetTunerStandard(lStandard);
    Run(0, 0);
}

void CCx23418Graph::SwitchSourVideo(int nSource) {
    if (m_core.m_bRecording || m_core.m_timeShift.m_bRunning) return;
    m_bSwitchingInput = TRUE;
    switch (nSource) {
    case MMS_SVIDEO: RouteCrossbar(2); break;
    case MMS_COMPOSITE: RouteCrossbar(1); break;
    case MMS_TUNER: RouteCrossbar(3); break;
    default: break;
    }
    m_nCurrentSource = nSource;
    m_bSwitchingInput = FALSE;
    if (nSource == MMS_TUNER) ApplyVideoStandard();
}

HRESULT CCx23418Graph::RouteCrossbar(int nCode) {
    int nVideoInput = nCode == 3 ? 0 : nCode == 1 ? 1 : nCode == 2 ? 2 : -1;
    return CCardGraphCore::RouteCardCrossbar(m_pCapture, nCode, nVideoInput, &m_nCrossbarCode);
}

HRESULT CCx23418Graph::RouteEncoderAudio(int nCode) {
    IAMCrossbar* pCrossbar = NULL;
    if (!m_pCapture || FAILED(m_pCapture->GetCrossbar(&pCrossbar)) || !pCrossbar) return E_FAIL;
    HRESULT hr = pCrossbar->Route(1, nCode == 3 ? 5 : 6);
    pCrossbar->Release();
    return hr;
}

void CCx23418Graph::SetTunerVideoStandard(int nSource, long lStandard) {
    m_lLastTunerStandard = lStandard;
    if (long* pStandard = StandardOfSource(nSource)) *pStandard = lStandard;
}

// ---------------------------------------------------------------- capture sizes

// A 704- or 720-wide half picture of a 625-line standard is 352 lines high.
void CCx23418Graph::MapCaptureSize(int* pnWidth, int* pnHeight) const {
    MapEncoderCaptureSize(pnWidth, pnHeight, Is525Lines());
}

int CCx23418Graph::SetVidoViewSize(int nSource, int nIndex) {
    if (nIndex < 0 || nIndex > 2) return 0;
    m_nCurrentSource = nSource;
    long lStandard = 0;
    BOOL bPal = CurrentStandard(&lStandard) && (lStandard & 0x7F0) != 0;
    int cx = nIndex == 0 ? 352 : nIndex == 2 ? 720 : 640;
    int cy = nIndex == 0 ? (bPal ? 288 : 240) : (bPal ? 576 : 480);
    MapCaptureSize(&cx, &cy);
    m_core.m_nCaptureWidth = cx;
    m_core.m_nCaptureHeight = cy;
    SetCaptureSize(cx, cy);
    return 1;
}

// ---------------------------------------------------------------- picture

void CCx23418Graph::ApplyVideoProcAmp() { m_core.ApplyProcAmpValues(m_pCapture); }

// The tuner's channel-search notices and the capture filter's callbacks go
// to the notify window.
void CCx23418Graph::SetTunerNotifyWindow() {
    if (Tuner()) Tuner()->SetNotifyWindow(m_core.m_hNotifyWnd);
    if (m_pCapture) m_pCapture->SetNotifyWindow(m_core.m_hNotifyWnd);
}

// Deinterlacing, option 13 off, noise reduction and (on) level 6.
void CCx23418Graph::ApplyDeinterlaceDefaults(BOOL bOn) {
    if (!m_pDeinterlace) return;
    m_pDeinterlace->EnableDeinterlace(bOn);
    m_pDeinterlace->SetOption13(FALSE);
    m_pDeinterlace->EnableNoiseReduction(bOn);
    if (bOn) m_pDeinterlace->SetNoiseReductionLevel(6);
}

void CCx23418Graph::EnableDeinterlace() {
    if (m_pDeinterlace) m_pDeinterlace->EnableDeinterlace(TRUE);
    if (m_pRecordDeinterlace) m_pRecordDeinterlace->EnableDeinterlace(TRUE);
}

int CCx23418Graph::SetNoiseReduceValue(long lLevel) {
    m_core.m_nNoiseLevel = (int)lLevel;
    m_core.ApplyNoiseReduction(m_pDeinterlace);
    return 1;
}

int CCx23418Graph::SetHalfRate(int nValue) {
    m_nHalfRate = nValue;
    return 1;
}

int CCx23418Graph::SetVideoPropertyValue(int nProperty, long lValue) {
    return m_core.SetVideoPropertyValue(m_pCapture, nProperty, lValue);
}

int CCx23418Graph::GetVideoPropValue(int nProperty, VIDEOPROPERTYRANGE* pRange) {
    return CCardGraphCore::GetVideoPropValue(m_pCapture, nProperty, pRange);
}
