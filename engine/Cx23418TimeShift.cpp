// CCx23418Graph: time shift on the tuner input. The encoder's program
// stream is kept in the time-shift filter's buffer file and played back from
// its read position through the MPEG-2 demultiplexer, the decoders and the
// deinterlace filter to the video mixing renderer and the DirectSound
// renderer, whose clock runs the graph. Sizes, positions and the mixer
// steps are the framework's.
#include "Cx23418Graph.h"

#include "Cx23418Names.h"
#include "DebugTrace.h"
#include "FilterClsids.h"
#include "TimeShiftControl.h"
#include "TimeShiftMediaTypes.h"

int CCx23418Graph::StartTimeShift() {
    return StartCardTimeShift(*this, TRUE, [this] { return BuildTimeShift(); },
                              [this] { return RunTimeShiftGraph(); });
}

// The filters, the capture size and the encoder's settings (both tried),
// then the connections.
BOOL CCx23418Graph::BuildTimeShift() {
    BOOL bOk = AddTimeShiftFilters();
    bOk = ConfigureTimeShift() && bOk;
    return bOk && ConnectTimeShift();
}

// The preview filters, then the encoder, the time-shift filter, the
// demultiplexer, the decoders, a DirectSound renderer of its own for the
// buffered sound and the deinterlace filter.
BOOL CCx23418Graph::AddTimeShiftFilters() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    BOOL bOk = AddPreviewFilters();
    if (!AddEncoder()) return FALSE;
    if (!m_pTimeShift) m_pTimeShift = m_core.AddByClsidAs<CTimeShiftWrapper>(&CLSID_OrvantaTimeShift, kCx18TimeShift);
    if (!m_pDemux) m_pDemux = graph.AddFilterByClsid(&CLSID_MPEG2Demultiplexer, kCx18Demux);
    if (m_pDemux) m_pDemux->SetDynamicPins(TRUE);
    if (!m_pVideoDecoder || !m_pAudioDecoder) AddDecoders();
    if (!m_pTimeShiftSound) m_pTimeShiftSound = m_core.AddByClsidAs<CAudioOutputWrapper>(&CLSID_DSoundRender, kCx18Sound);
    if (!m_pTimeShift || !m_pDemux || !m_pVideoDecoder || !m_pAudioDecoder || !m_pTimeShiftSound) {
        DebugTrace("Time shift: filters missing (time shift %d, demultiplexer %d, decoders %d %d, sound %d)",
                   m_pTimeShift != NULL, m_pDemux != NULL, m_pVideoDecoder != NULL, m_pAudioDecoder != NULL,
                   m_pTimeShiftSound != NULL);
        bOk = FALSE;
    }
    return AddPreviewDeinterlace() && bOk;
}

BOOL CCx23418Graph::ConfigureTimeShift() {
    BOOL bOk = SetCaptureSize(720, Is525Lines() ? 480 : 576);
    if (WriteTimeShiftEncoderSettings()) return bOk;
    DebugTrace("Time shift: the encoder refuses its settings");
    return FALSE;
}

BOOL CCx23418Graph::ConnectTimeShift() {
    if (!CreateTimeShiftDemuxPins(m_pDemux->GetFilter())) {
        DebugTrace("Time shift: no demultiplexer pins");
        return FALSE;
    }
    m_pDemux->RefreshPins();
    SetFrequence(m_lFrequency);
    if (!ConnectByPinNames(m_pCapture, m_pEncoder, kCx18VideoPortPin, kCx18VideoPortPin) ||
        !ConnectByPinNames(m_pEncoder, m_pTimeShift, kCx18EncoderOutPin, kCx18TimeShiftIn))
        return FALSE;
    return ConnectDemuxBranch(m_pTimeShift, kCx18TimeShiftOut, TRUE, m_pTimeShiftSound);
}

// The tuner's notices, the remote control, the picture settings and the
// window as in the preview; the tuner input with its sound into the encoder
// (routed after the input: the input's own route would take the encoder's
// sound away again), the live line quiet, the graph runs and the buffered
// sound gets the volume read from the playback mixer.
BOOL CCx23418Graph::RunTimeShiftGraph() {
    SetTunerNotifyWindow();
    m_pCapture->StartRemoteKeyThread();
    ApplyVideoProcAmp();
    m_core.PlaceVideoInWindow();
    RouteCrossbar(3);
    RouteEncoderAudio(3);
    SetFrequence(m_lFrequency);
    SwitchInputLine(TRUE);
    if (!m_core.m_graph.Run()) return FALSE;
    TimeShiftSetVolume(m_pTimeShiftSound, m_core.m_timeShift.m_nVolume, 0);
    return TRUE;
}

// The playback output is muted while the preview is rebuilt; the live line
// comes back afterwards with its monitor volume.
int CCx23418Graph::StopTimeShift() {
    MutePlayLine(TRUE);
    int nResult = StopRecord();
    MutePlayLine(FALSE);
    SwitchInputLine(FALSE);
    RestoreInputMonitor();
    return nResult;
}
