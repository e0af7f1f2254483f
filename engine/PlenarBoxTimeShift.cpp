// CPlenarBoxGraph: time shift on the tuner input. The box's MPEG stream is
// kept in the time-shift filter's buffer file and played back from its read
// position through the MPEG-2 demultiplexer, the decoders and the
// deinterlace filter to the renderer, and to the time-shift graph's own
// DirectSound renderer, whose clock runs the graph. The live line-in sound
// is held out of the speakers meanwhile.
#include "PlenarBoxGraph.h"

#include "DebugTrace.h"
#include "FilterClsids.h"
#include "TimeShiftMediaTypes.h"
#include "PlenarBoxNames.h"
#include "TimeShiftControl.h"
#include "contracts/MainConceptFilters.h"

int CPlenarBoxGraph::StartTimeShift() {
    if (m_core.m_bRecording) return 0;
    CTimeShiftSettings& tf = m_core.m_timeShift;
    CFilterGraphWrapper& graph = m_core.m_graph;
    ReadOutputVolume();
    if (m_nBoxKind == KSHAL_HALMOR) {
        graph.ReleaseGraph();
        ResetMembers();
        if (!graph.MakeGraph()) {
            DebugTrace("Time shift: no filter graph");
            return 0;
        }
    } else {
        graph.Stop();
        graph.DisconnectAll();
    }
    BOOL bOk = AddTimeShiftFilters();
    bOk = ConfigureTimeShiftEncoder() && bOk;
    bOk = bOk && ConnectTimeShift() && SetTimeShiftBuffer();
    if (bOk) {
        ApplyNotifyWindow(m_core.m_hNotifyWnd);
        StartRemoteKeys();
        ApplyVideoProcAmp();
        PlaceVideo();
        RouteCrossbar(3);
        SetFrequence(m_lFrequency);
        SwitchInputLine(TRUE);
        bOk = graph.Run();
        if (!bOk) DebugTrace("Time shift: the graph does not run");
        TimeShiftSetVolume(m_pTimeShiftSound, tf.m_nVolume, 0);
    }
    tf.m_bRunning = bOk;
    tf.m_bPaused = FALSE;
    tf.m_nState = bOk ? TF_STATE_PLAYING : TF_STATE_STOPPED;
    if (!bOk) StopTimeShift();
    return bOk ? 1 : 0;
}

// The box and the preview filters, then the time-shift filter, the MPEG-2
// demultiplexer, the decoders and the time-shift sound renderer (a missing
// one fails the build once all were tried) and the deinterlace filter.
int CPlenarBoxGraph::AddTimeShiftFilters() {
    BOOL bOk = FindDevices();
    if (!m_pTimeShift) m_pTimeShift = m_core.AddByClsidAs<CTimeShiftWrapper>(&CLSID_OrvantaTimeShift, kBoxTimeShift);
    if (m_nBoxKind == KSHAL_PLENARBOX) {
        m_core.RemoveFilter(m_pDemux);
        m_core.RemoveFilter(m_pVideoDecoder);
        m_core.RemoveFilter(m_pAudioDecoder);
        m_core.RemoveFilter(m_pTimeShiftSound);
        m_core.RemoveFilter(m_pDeinterlace);
    }
    if (!m_pDemux) ReplaceDemux(&CLSID_MPEG2Demultiplexer, kBoxMpeg2Demux);
    AddDecoders();
    if (!m_pTimeShiftSound)
        m_pTimeShiftSound = m_core.AddByClsidAs<CAudioOutputWrapper>(&CLSID_DSoundRender, kBoxPreviewSound);
    if (!m_pTimeShift || !m_pDemux || !m_pVideoDecoder || !m_pAudioDecoder || !m_pTimeShiftSound) {
        DebugTrace("Time shift: filters missing (time shift %d, demultiplexer %d, decoders %d %d, sound %d)",
                   m_pTimeShift != NULL, m_pDemux != NULL, m_pVideoDecoder != NULL, m_pAudioDecoder != NULL,
                   m_pTimeShiftSound != NULL);
        bOk = FALSE;
    }
    if (!m_pDeinterlace)
        m_pDeinterlace = m_core.AddByClsidAs<CDeinterlaceFilterWrapper>(&CLSID_OrvantaDeinterlace, kBoxDeinterlace);
    return m_pDeinterlace && bOk;
}

// Full-size pictures; the time-shift record is the one the stream starts with.
int CPlenarBoxGraph::ConfigureTimeShiftEncoder() {
    BOOL bOk = ConfigureRecordDeinterlace(FALSE);
    bOk = SetCaptureSize(720, IsNtsc() ? 480 : 576) && bOk;
    if (!bOk) return 0;
    if (m_nBoxKind != KSHAL_PLENARBOX && m_nBoxKind != KSHAL_HALMOR) return 1;
    return SendEncoderSettingsToBox(EncoderSettingsFor(BOX_ENCODE_TIMESHIFT));
}

int CPlenarBoxGraph::ConnectTimeShift() {
    if (!CreateDemuxPins()) return 0;
    SetFrequence(m_lFrequency);
    if (!ConnectFilters(m_pCapture, m_pTimeShift, kBoxMpegOutPin, kBoxTimeShiftInPin) ||
        !ConnectPinsDirectly(m_pTimeShift->FindPinByName(kBoxTimeShiftOutPin), m_pDemux->FindPinByName(kBoxDemuxInputPin)) ||
        !MapAndConnectDemuxPins(TRUE))
        return 0;
    BOOL bOk = ConnectFilters(m_pVideoDecoder, m_pDeinterlace, kBoxVideoOutPin, kBoxDeinterlaceInPin);
    bOk = ConnectFilters(m_pDeinterlace, m_pRenderer, kBoxDeinterlacePreviewPin, kBoxRendererPin) && bOk;
    // The sound's own connection is not counted; its renderer's is.
    ConnectDemuxAudio(m_pDemux, m_pAudioDecoder->FindPinByName(kBoxAudioInPin));
    bOk = ConnectFilters(m_pAudioDecoder, m_pTimeShiftSound, "", "") && bOk;
    // The clock of the renderer that plays the buffered sound.
    if (!UseSoundClock(m_core.m_graph.GetGraph(), m_pDemux->GetFilter(), m_pTimeShiftSound->GetFilter())) {
        DebugTrace("Time shift: the graph refuses the sound renderer's clock");
        return 0;
    }
    return bOk;
}

int CPlenarBoxGraph::SetTimeShiftBuffer() {
    const CTimeShiftSettings& tf = m_core.m_timeShift;
    if (tf.SetTimeShiftBuffer(m_pTimeShift)) return 1;
    DebugTrace("Time shift: the buffer file \"%s\" is refused", (LPCSTR)tf.m_strFilePath);
    return 0;
}

// The playback output is muted while the preview is rebuilt; the live line
// comes back afterwards with its monitor volume. The next preview on the
// tuner gives it its country.
int CPlenarBoxGraph::StopTimeShift() {
    MuteOutputLine(TRUE);
    m_bFirstPreviewDone = FALSE;
    int nResult = StopRecord();
    MuteOutputLine(FALSE);
    SwitchInputLine(FALSE);
    RestoreInputMonitor();
    return nResult;
}
