// CCx23416Graph: time shift on the tuner input. The hardware encoder's
// program stream is kept in the time-shift filter's buffer file and played
// back from its read position through the MPEG-2 demultiplexer, the
// decoders and the deinterlace filter to the video mixing renderer and the
// DirectSound renderer, whose clock runs the graph.
#include "Cx23416Graph.h"

#include "CaptureSize.h"
#include "Cx23416Names.h"
#include "DebugTrace.h"
#include "FilterClsids.h"
#include "TimeShiftControl.h"
#include "TimeShiftMediaTypes.h"
#include "contracts/MainConceptFilters.h"
#include "contracts/TimeShiftFilter.h"

int CCx23416Graph::StartTimeShift() {
    return StartCardTimeShift(*this, FALSE, [this] { return BuildTimeShift(); },
                              [this] { return RunTimeShiftGraph(); });
}

// The filters (without the recording's deinterlace filter), the encoder's
// preset and the connections.
BOOL CCx23416Graph::BuildTimeShift() {
    BOOL bOk = AddTimeShiftFilters();
    m_core.RemoveFilter(m_pRecordDeinterlace);
    return bOk && ConfigureTimeShiftEncoder() && ConnectTimeShift();
}

// A fresh capture filter and encoder, the preview filters, then the
// time-shift filter, the demultiplexer, the decoders and the DirectSound
// renderer (a missing one fails the build once all were tried).
BOOL CCx23416Graph::AddTimeShiftFilters() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    m_core.RemoveFilter(m_pCapture);
    BOOL bOk = AddCaptureFilter() && AddPreviewFilters();
    m_core.RemoveFilter(m_pEncoder);
    m_pEncoder =
        m_core.AddByNameAs<CBlackBirdMpegEncoderWrapper>(&KSCATEGORY_ENCODER, kCx16EncoderDevice, kCx16Encoder);
    if (!m_pEncoder) return FALSE;
    if (!m_pTimeShift) m_pTimeShift = m_core.AddByClsidAs<CTimeShiftWrapper>(&CLSID_OrvantaTimeShift, kCx16TimeShift);
    if (!m_pDemux) m_pDemux = graph.AddFilterByClsid(&CLSID_MPEG2Demultiplexer, kCx16Demux);
    if (m_pDemux) m_pDemux->SetDynamicPins(TRUE);
    if (!m_pVideoDecoder) m_pVideoDecoder = graph.AddFilterByClsid(&CLSID_McMpegVideoDecoder, kCx16VideoDecoder);
    if (!m_pAudioDecoder) m_pAudioDecoder = graph.AddFilterByClsid(&CLSID_McMpegAudioDecoder, kCx16AudioDecoder);
    if (!m_pSound) m_pSound = m_core.AddByClsidAs<CAudioOutputWrapper>(&CLSID_DSoundRender, kCx16Sound);
    if (!m_pTimeShift || !m_pDemux || !m_pVideoDecoder || !m_pAudioDecoder || !m_pSound) {
        DebugTrace("Time shift: filters missing (time shift %d, demultiplexer %d, decoders %d %d, sound %d)",
                   m_pTimeShift != NULL, m_pDemux != NULL, m_pVideoDecoder != NULL, m_pAudioDecoder != NULL,
                   m_pSound != NULL);
        bOk = FALSE;
    }
    return AddDeinterlaceFilter(kCx16TimeShiftDeinterlace) && bOk;
}

// Full-size pictures into the encoder with the DVD preset.
BOOL CCx23416Graph::ConfigureTimeShiftEncoder() {
    BOOL b525 = Is525Lines();
    int cy = b525 ? 480 : 576;
    SetCardPreviewSize(720, cy);
    ConfigureDeinterlace();
    SetCardPreviewSize(720, cy);
    if (ProgramEncoder(DvdPreset(b525))) return TRUE;
    DebugTrace("Time shift: the encoder refuses its preset");
    return FALSE;
}

BOOL CCx23416Graph::ConnectTimeShift() {
    CCardGraphCore& c = m_core;
    if (!m_pDemux || !CreateTimeShiftDemuxPins(m_pDemux->GetFilter())) {
        DebugTrace("Time shift: no demultiplexer pins");
        return FALSE;
    }
    m_pDemux->RefreshPins();
    ApplyTunerCountry();
    SetFrequence(m_lFrequency);

    if (!c.ConnectTraced(m_pCapture, m_pEncoder, kCx16VideoPortPin, kCx16VideoPortPin) ||
        !c.ConnectTraced(m_pCapture, m_pEncoder, kCx16AudioPortPin, kCx16AudioPortPin) ||
        !c.ConnectTraced(m_pEncoder, m_pTimeShift, kCx16EncoderOutPin, "XForm In"))
        return FALSE;
    CPinWrapper* pFeed = m_pTimeShift->FindPinByName("XForm Out");
    CPinWrapper* pDemuxIn = m_pDemux->FindPinByName("MPEG-2 Stream");
    if (!pFeed || !pDemuxIn || !ConnectPinsDirectly(pFeed, pDemuxIn)) return FALSE;
    if (!ConnectDemuxToDecoders(m_pDemux, m_pVideoDecoder->FindPinByName("Video In"), NULL, FALSE)) return FALSE;
    BOOL bOk = c.ConnectTraced(m_pVideoDecoder, m_pDeinterlace, "Video Out", "Input");
    bOk = c.ConnectTraced(m_pDeinterlace, m_pRenderer, kCx16PreviewPin, kCx16RendererPin) && bOk;
    // The sound's own connection is not counted; its renderer's is.
    ConnectDemuxAudio(m_pDemux, m_pAudioDecoder->FindPinByName("Audio In"));
    bOk = c.ConnectTraced(m_pAudioDecoder, m_pSound, "", "") && bOk;
    return UseSoundClock(c.m_graph.GetGraph(), m_pDemux->GetFilter(), m_pSound->GetFilter()) && bOk;
}

// As in the preview: the S-Video card's sound route, the tuner's notices,
// the remote control, the picture settings and the window; the live line
// goes quiet, the graph runs and the buffered sound gets the volume read
// from the playback mixer.
BOOL CCx23416Graph::RunTimeShiftGraph() {
    if (m_nCrossbarCode == 2) {
        IAMCrossbar* pCrossbar = NULL;
        if (SUCCEEDED(m_pCapture->GetCrossbar(&pCrossbar)) && pCrossbar) {
            pCrossbar->Route(1, 4);
            pCrossbar->Release();
        }
    }
    if (Tuner()) Tuner()->SetNotifyWindow(m_core.m_hNotifyWnd);
    m_pCapture->StartRemoteKeyThread();
    ApplyProcAmpValues();
    m_core.PlaceVideoInWindow();
    CTimeShiftMixer::SwitchInputLine(m_core, TRUE);
    if (!m_core.m_graph.Run()) return FALSE;
    TimeShiftSetVolume(m_pSound, m_core.m_timeShift.m_nVolume, 0);
    return TRUE;
}

// The playback output is muted while the preview is rebuilt; the live line
// comes back afterwards with its monitor volume, at every stop.
int CCx23416Graph::StopTimeShift() {
    CTimeShiftMixer::MutePlayLine(m_core, TRUE);
    int nResult = StopRecord();
    CTimeShiftMixer::MutePlayLine(m_core, FALSE);
    CTimeShiftMixer::SwitchInputLine(m_core, FALSE);
    CTimeShiftMixer::RestoreInputMonitor(m_core);
    return nResult;
}
