// CPlenarBoxGraph: the preview graph (the box's MPEG stream demultiplexed,
// decoded, deinterlaced and shown, its sound on the DirectSound renderer
// whose clock runs the graph), the capture format, Run, Stop and the end of
// a recording or time shift.
#include "PlenarBoxGraph.h"

#include "CaptureSize.h"
#include "DebugTrace.h"
#include "FilterClsids.h"
#include "TimeShiftMediaTypes.h"
#include "PlenarBoxNames.h"

// ---------------------------------------------------------------- capture sizes

void CPlenarBoxGraph::MapCaptureSize(int* pnWidth, int* pnHeight, BOOL bNtsc) {
    MapEncoderCaptureSize(pnWidth, pnHeight, bNtsc);
}

// Index 0 small, 1 640 wide (720 on the Halmor box), 2 full size; any other
// the full 625-line picture or 640 by 480. Composite and S-Video take the
// 50-Hz sizes when their standard is PAL-D and the 60-Hz sizes with any
// other; every other source, the tuner whatever its standard, the 50-Hz
// sizes. The capture size fitting then follows the standard.
void CPlenarBoxGraph::ViewSizeFromIndex() {
    const BOOL bCameraInput = m_nCurrentSource == MMS_COMPOSITE || m_nCurrentSource == MMS_SVIDEO;
    const BOOL b60Hz = bCameraInput && GetSourceStandard() != AnalogVideo_PAL_D;
    const int cyFull = b60Hz ? 480 : 576;
    int& cx = m_core.m_nCaptureWidth;
    int& cy = m_core.m_nCaptureHeight;
    switch (m_nViewSizeIndex) {
    case 0:
        cx = 352;
        cy = b60Hz ? 240 : 288;
        break;
    case 1:
        cx = m_nBoxKind == KSHAL_HALMOR ? 720 : 640;
        cy = cyFull;
        break;
    case 2:
        cx = 720;
        cy = cyFull;
        break;
    default:
        cx = b60Hz ? 640 : 720;
        cy = cyFull;
        break;
    }
}

int CPlenarBoxGraph::SetCaptureSize(int nWidth, int nHeight) {
    if (!m_pCapture) return 0;
    CaptureFormatInfo info;
    if (SUCCEEDED(m_pCapture->GetCaptureFormat(&info, 1))) {
        int cx = nWidth, cy = nHeight;
        MapCaptureSize(&cx, &cy, IsNtsc());
        WriteYuy2CaptureFormat(m_pCapture, info, cx, cy, FrameDurationOf(IsNtsc()));
    }
    if (m_pVideoDecoder && (nHeight == 240 || nHeight == 288)) m_pVideoDecoder->SetPalMode(nHeight == 288);
    return SendEncoderSettingsToBox(EncoderSettingsFor(CaptureSizeUse(nWidth)));
}

// The engine has stored the index; other indexes than 0, 1 and 2 keep the
// capture size.
int CPlenarBoxGraph::SetVidoViewSize(int nSource, int nIndex) {
    m_nCurrentSource = nSource;
    if (nIndex < 0 || nIndex > 2) return 1;
    m_nViewSizeIndex = nIndex;
    static const int c_sizes[3][2] = {{352, 480}, {640, 480}, {720, 576}};
    int cx = c_sizes[nIndex][0], cy = c_sizes[nIndex][1];
    MapCaptureSize(&cx, &cy, IsNtsc());
    m_core.m_nCaptureWidth = cx;
    m_core.m_nCaptureHeight = cy;
    SetCaptureSize(cx, cy);
    return 1;
}

// ---------------------------------------------------------------- preview

void CPlenarBoxGraph::ConfigurePreviewDeinterlace() {
    m_pDeinterlace->EnableDeinterlace(m_bShow);
    m_pDeinterlace->SetOption13(TRUE);
    ApplyNoiseReduction();
}

int CPlenarBoxGraph::ApplyVideoProcAmp() {
    m_core.ApplyProcAmpValues(m_pCapture);
    return 1;
}

int CPlenarBoxGraph::PrepareCapture() {
    if (!m_pCapture) return 0;
    ViewSizeFromIndex();
    int cx = m_core.m_nCaptureWidth, cy = m_core.m_nCaptureHeight;
    MapCaptureSize(&cx, &cy, IsNtsc());
    int nResult = SetCaptureSize(cx, cy);
    ApplyVideoProcAmp();
    if (!m_pDeinterlace) return 0;
    ConfigurePreviewDeinterlace();
    return nResult;
}

void CPlenarBoxGraph::PlaceVideo(BOOL bTrace) {
    if (!m_core.m_hVideoWnd) return;
    RECT rc = {0, 0, 10, 10};
    GetClientRect(m_core.m_hVideoWnd, &rc);
    if (bTrace)
        DebugTrace("Preview rc.top = %d, left = %d, right = %d, bottom = %d", (int)rc.top, (int)rc.left,
                   (int)rc.right, (int)rc.bottom);
    m_core.PlaceVideoInWindow();
}

BOOL CPlenarBoxGraph::ConnectDecodedOutputs(const char* pszDeinterlaceIn, BOOL bDemuxAudio) {
    if (!ConnectFilters(m_pVideoDecoder, m_pDeinterlace, kBoxVideoOutPin, pszDeinterlaceIn) ||
        !ConnectFilters(m_pDeinterlace, m_pRenderer, kBoxDeinterlacePreviewPin, kBoxRendererPin))
        return FALSE;
    if (bDemuxAudio) ConnectDemuxAudio(m_pDemux, m_pAudioDecoder ? m_pAudioDecoder->FindPinByName(kBoxAudioInPin) : NULL);
    return ConnectFilters(m_pAudioDecoder, m_pSound, kBoxAudioOutPin, kBoxSoundPin);
}

// At 352 wide the Sorvadex demultiplexer takes the stream (the box sends
// MPEG-1 then); otherwise the MPEG-2 demultiplexer.
BOOL CPlenarBoxGraph::ConnectPreviewHalmor() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    if (m_core.m_nCaptureWidth == 352) {
        if (!ReplaceDemux(&CLSID_OrvantaSorvadux, kBoxSorvadex) ||
            !ConnectFilters(m_pCapture, m_pDemux, kBoxMpegOutPin, "") ||
            !ConnectFilters(m_pDemux, m_pVideoDecoder, kBoxSorvadexVideoPin, kBoxVideoInPin) ||
            !ConnectFilters(m_pDemux, m_pAudioDecoder, kBoxSorvadexAudioPin, kBoxAudioInPin))
            return FALSE;
    } else {
        if (!ReplaceDemux(&CLSID_MPEG2Demultiplexer, kBoxMpeg2Demux) || !CreateDemuxPins() ||
            !ConnectPinsDirectly(m_pCapture->FindPinByName(kBoxMpegOutPin), m_pDemux->FindPinByName(kBoxDemuxInputPin)) ||
            !MapAndConnectDemuxPins())
            return FALSE;
    }
    IBaseFilter* pMpeg2Demux = m_core.m_nCaptureWidth == 352 ? NULL : m_pDemux->GetFilter();
    return ConnectDecodedOutputs(kBoxDeinterlaceInPin) &&
           UseSoundClock(graph.GetGraph(), pMpeg2Demux, m_pSound ? m_pSound->GetFilter() : NULL);
}

BOOL CPlenarBoxGraph::ConnectPreviewPlenarBox() {
    if (!CreateDemuxPins()) return FALSE;
    SetFrequence(m_lFrequency);
    if (!ConnectFilters(m_pCapture, m_pDemux, kBoxMpegOutPin, kBoxDemuxInputPin) || !MapAndConnectDemuxPins(TRUE) ||
        !ConnectDecodedOutputs(kBoxDeinterlaceInPin, TRUE))
        return FALSE;
    UseSoundClock(m_core.m_graph.GetGraph(), m_pDemux->GetFilter(), m_pSound ? m_pSound->GetFilter() : NULL);
    return TRUE;
}

int CPlenarBoxGraph::BuildPreview() {
    if (!m_pCapture) return 0;
    m_core.m_graph.DisconnectAll();
    // The first preview on the tuner (and the first after a country change)
    // gives the tuner its country and channel.
    if (!m_bFirstPreviewDone) {
        if (m_nCurrentSource == MMS_TUNER) {
            ApplyTunerCountry();
            SetFrequence(m_lFrequency);
        }
        m_bFirstPreviewDone = TRUE;
    }
    if (m_nCurrentSource == MMS_TUNER) SetFrequence(m_lFrequency);
    if (m_pVideoDecoder) m_pVideoDecoder->EnableOutputFormat(MAKEFOURCC('Y', 'V', '1', '2'), FALSE);
    BOOL bOk = TRUE;
    if (m_nBoxKind == KSHAL_HALMOR)
        bOk = ConnectPreviewHalmor();
    else if (m_nBoxKind == KSHAL_PLENARBOX)
        bOk = ConnectPreviewPlenarBox();
    if (!bOk) {
        DebugTrace("Encoder box preview: not connected (%s)", g_szGraphError);
        return 0;
    }
    PlaceVideo();
    return 1;
}

// A graph that could not be made before is made again first.
int CPlenarBoxGraph::Run(int, int) {
    CFilterGraphWrapper& graph = m_core.m_graph;
    if (!graph.GetGraph()) {
        ResetMembers();
        if (!graph.MakeGraph()) return 0;
    }
    graph.DisconnectAll();
    FindDevices();
    PrepareCapture();
    if (!BuildPreview()) return 0;
    ApplyNotifyWindow(m_core.m_hNotifyWnd);
    ApplyVideoProcAmp();
    StartRemoteKeys();
    // The crossbar is routed; its pins take no part in the running graph.
    if (m_pCrossbar) graph.DisconnectFilter(m_pCrossbar);
    int nResult = graph.Run() ? 1 : 0;
    if (!nResult) DebugTrace("Encoder box preview: the graph does not run");
    SetFrequence(m_lFrequency);
    return nResult;
}

void CPlenarBoxGraph::StopSorvadex() {
    if (!m_bSorvadex) return;
    if (m_pDemux) {
        DebugTrace("Demux for orvanta: StopReceiveData");
        m_pDemux->StopReceiveData();
    }
    m_bSorvadex = FALSE;
}

int CPlenarBoxGraph::Stop(int nTeardown) {
    CFilterGraphWrapper& graph = m_core.m_graph;
    StopSorvadex();
    int nResult = graph.Stop();
    m_core.m_bRecording = FALSE;
    if (nTeardown && graph.GetState() == GRAPH_STOPPED) {
        graph.DisconnectAll();
        m_core.RemoveFilter(m_pDeinterlace);
        m_core.RemoveFilter(m_pDemux);
        m_core.RemoveFilter(m_pVideoDecoder);
        m_core.RemoveFilter(m_pAudioDecoder);
        if (m_pRenderer) {
            // The renderer's window leaves the video window before it goes.
            graph.ShowVideoWindow(FALSE);
            graph.SetVideoOwner(NULL);
        }
        m_core.RemoveFilter(m_pRenderer);
        m_core.RemoveFilter(m_pColorConverter);
        m_core.RemoveFilter(m_pSound);
    }
    return nResult;
}

void CPlenarBoxGraph::RemoveTimeShiftFilters() {
    m_core.RemoveFilter(m_pTimeShift);
    m_core.RemoveFilter(m_pVideoDecoder);
    m_core.RemoveFilter(m_pAudioDecoder);
    m_core.RemoveFilter(m_pDemux);
    m_bSorvadex = FALSE;
    m_core.RemoveFilter(m_pColorConverter);
    m_core.RemoveFilter(m_pDump);
    m_core.RemoveFilter(m_pRenderer);
    m_core.RemoveFilter(m_pHalSwitch);
    m_core.RemoveFilter(m_pSound);
    m_core.RemoveFilter(m_pTee);
}

int CPlenarBoxGraph::StopRecord() {
    CTimeShiftSettings& tf = m_core.m_timeShift;
    m_core.m_bRecording = FALSE;
    StopSorvadex();
    // The box first: Wine's AVI mux does not survive a sample arriving while it stops.
    m_core.StopSourceFirst(m_pCapture);
    m_core.m_graph.DisconnectAll();
    tf.m_nState = TF_STATE_STOPPED;
    if (tf.m_bRunning) {
        RouteCrossbar(3);
        ViewSizeFromIndex();
    }
    tf.m_bRunning = FALSE;
    tf.m_bPaused = FALSE;
    // The time-shift filter, on the Halmor box the deinterlace filter, then
    // the others; the time-shift sound renderer stays.
    m_core.RemoveFilter(m_pTimeShift);
    if (m_nBoxKind == KSHAL_HALMOR) m_core.RemoveFilter(m_pDeinterlace);
    RemoveTimeShiftFilters();
    RemoveRecordFilters();
    return Run(0, 0);
}

// ---------------------------------------------------------------- windows, tuner notices, keys

int CPlenarBoxGraph::ApplyNotifyWindow(HWND hWnd) {
    m_core.m_hNotifyWnd = hWnd;
    if (!m_pCapture) return 0;
    m_pCapture->SetNotifyWindow(hWnd);
    return 1;
}

void CPlenarBoxGraph::StartRemoteKeys() {
    if (m_pCapture) m_pCapture->StartRemoteKeyThread();
}
