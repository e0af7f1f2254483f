// CSaa713xGraph: time shift on the tuner input. The capture filter's video
// and the audio capture device's sound are encoded to an MPEG-2 program
// stream, kept in the time-shift filter's buffer file and played back from
// its read position through the MPEG-2 demultiplexer, the decoders, the
// deinterlace filter and the overlay mixer.
#include "Saa713xGraph.h"

#include "DebugTrace.h"
#include "TimeShiftControl.h"
#include "TimeShiftMediaTypes.h"

static const char kTimeShiftName[] = "orvanta Time Shift";
static const char kDemuxName[] = "Microsoft Mpeg2 Demux";
static const char kVideoDecoderName[] = "MAC Video Decoder";
static const char kAudioDecoderName[] = "MAC Audio Decodec";
static const char kDeinterlaceName[] = "Deinterlace for orvanta";
static const char kEncoderName[] = "MAC MPEG Encoder";
static const char kRendererName[] = "Video Default Video Reander";
static const char kOverlayMixerName[] = "Overlay Mixer";
static const char kAcmName[] = "ACM Wrapper";
static const char kSoundName[] = "Default DirectSound Device";

// A connection of the time-shift graph; a failure is traced with its pins.
static BOOL Connect(CSaa713xGraph& graph, CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOut,
                    const char* pszIn) {
    if (graph.ConnectByPinNames(pOut, pIn, pszOut, pszIn)) return TRUE;
    DebugTrace("Time shift: %s \"%s\" to %s \"%s\" not connected", pOut ? pOut->GetName() : "(none)", pszOut,
               pIn ? pIn->GetName() : "(none)", pszIn);
    return FALSE;
}

BOOL CSaa713xGraph::AddTimeShiftFilters() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    AddCardFilters();
    if (!m_pCapture) return FALSE;
    CheckTunerStandard();
    if (!m_core.AddAudioCapture()) return FALSE;
    m_pTimeShift = m_core.AddByClsidAs<CTimeShiftWrapper>(&CLSID_OrvantaTimeShift, kTimeShiftName);
    m_pDemux = graph.AddFilterByClsid(&CLSID_MPEG2Demultiplexer, kDemuxName);
    m_pVideoDecoder = graph.AddFilterByClsid(&CLSID_McMpegVideoDecoder, kVideoDecoderName);
    m_pAudioDecoder = graph.AddFilterByClsid(&CLSID_McMpegAudioDecoder, kAudioDecoderName);
    m_pTimeShiftAudio = m_core.AddByClsidAs<CAudioOutputWrapper>(&CLSID_DSoundRender, kSoundName);
    m_pDeinterlace = m_core.AddByClsidAs<CDeinterlaceFilterWrapper>(&CLSID_OrvantaDeinterlace, kDeinterlaceName);
    m_pEncoder = m_core.AddByClsidAs<CMainConceptDemoMpegEncoderWrapper>(&CLSID_McMpegEncoder, kEncoderName);
    m_pDefaultRenderer = graph.AddFilterByClsid(&CLSID_VideoRendererDefault, kRendererName);
    m_pOverlayMixer = m_core.AddByClsidAs<COverlayMixerWrapper>(&CLSID_OverlayMixer, kOverlayMixerName);
    if (m_pOverlayMixer) m_pOverlayMixer->SetLetterBox(FALSE);
    m_pAcm = graph.AddFilterByClsid(&CLSID_ACMWrapper, kAcmName);
    if (!m_pAcm) {
        DebugTrace("Time shift: no ACM wrapper");
        return FALSE;
    }
    if (m_pDemux) m_pDemux->SetDynamicPins(TRUE);
    if (!m_pOverlayMixer) DebugTrace("Time shift: no overlay mixer");
    return m_pOverlayMixer != NULL;
}

// The live sound into the encoder: the capture filter's own "Audio" pin when
// it has one, otherwise the audio capture device, through the ACM wrapper.
// An ACM wrapper that takes no PCM (Wine's) is left out and the sound goes
// straight into the encoder. A device without an output pin
// leaves the buffer without sound; the picture still shifts.
void CSaa713xGraph::ConnectTimeShiftAudio() {
    BOOL bCardAudio = HasCaptureAudioPin();
    CFilterWrapper* pSource = bCardAudio ? static_cast<CFilterWrapper*>(m_pCapture) : m_core.m_pAudioCapture;
    const char* pszSourcePin = bCardAudio ? "Audio" : "";
    if (Connect(*this, pSource, m_pAcm, pszSourcePin, "Input")) {
        if (!Connect(*this, m_pAcm, m_pEncoder, "Output", "Input Audio"))
            DebugTrace("Time shift: no live sound into the encoder");
        return;
    }
    if (!Connect(*this, pSource, m_pEncoder, pszSourcePin, "Input Audio"))
        DebugTrace("Time shift: no live sound into the encoder");
}

BOOL CSaa713xGraph::ConnectTimeShift() {
    if (!m_pCapture || !m_pEncoder || !m_pTimeShift || !m_pDemux || !m_pVideoDecoder || !m_pDeinterlace ||
        !m_pDefaultRenderer) {
        DebugTrace("Time shift: filters missing (encoder %d, time shift %d, demultiplexer %d, decoder %d, "
                   "deinterlace %d, renderer %d)",
                   m_pEncoder != NULL, m_pTimeShift != NULL, m_pDemux != NULL, m_pVideoDecoder != NULL,
                   m_pDeinterlace != NULL, m_pDefaultRenderer != NULL);
        return FALSE;
    }
    if (!Connect(*this, m_pCapture, m_pEncoder, "Capture", "Input Video")) return FALSE;
    ConnectTimeShiftAudio();
    if (!Connect(*this, m_pEncoder, m_pTimeShift, "Output", "XForm In")) return FALSE;

    if (!CreateTimeShiftDemuxPins(m_pDemux->GetFilter())) return FALSE;
    m_pDemux->RefreshPins();
    if (!Connect(*this, m_pTimeShift, m_pDemux, "XForm Out", "MPEG-2 Stream")) return FALSE;
    CPinWrapper* pVideoOut = m_pDemux->FindPinByName(KAV_TF_VIDEO_PIN);
    if (!pVideoOut || !MapDemuxStreamId(pVideoOut->m_pPin, KAV_TF_VIDEO_STREAM_ID) ||
        !Connect(*this, m_pDemux, m_pVideoDecoder, KAV_TF_VIDEO_PIN, "Video In"))
        return FALSE;
    CPinWrapper* pAudioOut = m_pDemux->FindPinByName(KAV_TF_AUDIO_PIN);
    BOOL bSound = pAudioOut && MapDemuxStreamId(pAudioOut->m_pPin, KAV_TF_AUDIO_STREAM_ID) &&
                  Connect(*this, m_pDemux, m_pAudioDecoder, KAV_TF_AUDIO_PIN, "Audio In");

    // Video: decoder, deinterlace filter, overlay mixer, renderer (its first
    // input: the default renderer may be the VMR, whose input is "VMR
    // Input0"); then the decoded sound to its renderer.
    if (!Connect(*this, m_pVideoDecoder, m_pDeinterlace, "Video Out", "Input") ||
        !Connect(*this, m_pDeinterlace, m_pOverlayMixer, "Preview", "Input0") ||
        !Connect(*this, m_pOverlayMixer, m_pDefaultRenderer, "Output", ""))
        return FALSE;
    if (!bSound || !Connect(*this, m_pAudioDecoder, m_pTimeShiftAudio, "Audio Out", ""))
        DebugTrace("Time shift: the buffered sound is not played");
    PlaceVideoInWindow();
    return TRUE;
}

// As in the preview: the card's sound for its input, the tuner's notices,
// the remote control and the picture settings; the crossbar leaves the graph
// with its route set, the live line goes quiet, the graph runs and the
// buffered sound gets the volume read from the playback mixer.
BOOL CSaa713xGraph::RunTimeShiftGraph() {
    MuteCard(0);
    if (m_pCapture->GetTuner()) m_pCapture->GetTuner()->SetNotifyWindow(m_core.m_hNotifyWnd);
    m_pCapture->StartRemoteKeyThread();
    ApplyProcAmpValues();
    if (m_pCrossbar) m_core.m_graph.DisconnectFilter(m_pCrossbar);
    m_tfMixer.SwitchCaptureLineOff(m_core);
    if (!m_core.m_graph.Run()) return FALSE;
    TimeShiftSetVolume(m_pTimeShiftAudio, m_core.m_timeShift.m_nVolume, 0);
    return TRUE;
}

int CSaa713xGraph::StartTimeShift() {
    if (m_core.m_bRecording) return 0;
    CTimeShiftSettings& tf = m_core.m_timeShift;
    CTimeShiftMixer::ReadPlayVolume(m_core, &tf.m_nVolume);
    m_core.m_graph.ReleaseGraph();
    ResetMembers();
    if (!m_core.m_graph.MakeGraph()) return 0;

    BOOL bOk = AddTimeShiftFilters();
    BOOL bNtsc = bOk && GetMode();  // the decoder's standard
    if (bOk) {
        SetCaptureSize(352, bNtsc ? 480 : 576);
        ApplyProcAmpValues();
        bOk = ConnectTimeShift();
    }
    if (bOk) {
        MpegEncoderPreset preset;
        bOk = tf.ApplyToFilter(m_pTimeShift);
        if (!bOk) DebugTrace("Time shift: the buffer file \"%s\" is refused", (LPCSTR)tf.m_strFilePath);
        else if (!FillMpeg2Preset(&preset, !bNtsc) ||
                 !m_pEncoder->ApplyPreset(&preset)) {
            DebugTrace("Time shift: the encoder refuses its preset");
            bOk = FALSE;
        }
    }
    if (bOk) {
        bOk = RunTimeShiftGraph();
        if (!bOk) DebugTrace("Time shift: the graph does not run");
    }
    if (!bOk) {
        tf.m_nState = TF_STATE_STOPPED;
        StopTimeShift();
        return 0;
    }
    tf.m_bRunning = TRUE;
    tf.m_bPaused = FALSE;
    tf.m_nState = TF_STATE_PLAYING;
    return 1;
}

int CSaa713xGraph::StopTimeShift() {
    CTimeShiftSettings& tf = m_core.m_timeShift;
    BOOL bStarted = tf.m_bRunning;
    tf.Reset();
    m_tfMixer.BeginStop(m_core, bStarted);
    int nResult = StopRecord();
    m_tfMixer.EndStop(m_core);
    return nResult;
}
