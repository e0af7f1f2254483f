// CPlenarBoxGraph: the record steps. The boxes encode in hardware: MPEG-1,
// MPEG-2, VCD, SVCD and DVD dump the box's "Mpeg Out" stream into the record
// file (through the HAL switch, which pauses it), while the picture is shown
// from the PlenarBox's "Video Preview" or from a decoded copy of the stream.
// MPEG-4 encodes the PlenarBox's "Video Preview" with XviD into an AVI file.
// The afx layer before the DirectShow headers.
#include "AfxApp.h"
#include "PlenarBoxGraph.h"

#include "CaptureSize.h"
#include "DebugTrace.h"
#include "RecordProfiles.h"
#include "FilterClsids.h"
#include "TimeShiftMediaTypes.h"
#include "PlenarBoxNames.h"
#include "contracts/DumpFilters.h"
#include "contracts/MainConceptFilters.h"

// ---------------------------------------------------------------- adding filters

int CPlenarBoxGraph::AddAviFilters() {
    if (!m_pAviMux) m_pAviMux = m_core.AddByClsidAs<CMicrosoftMuxFilterWrapper>(&CLSID_AviDest, kBoxAviMux);
    if (!m_pAviWriter) m_pAviWriter = m_core.AddByClsidAs<CFileWriteFilterWrapper>(&CLSID_FileWriter, kBoxAviWriter);
    if (!m_pVideoTee) m_pVideoTee = m_core.m_graph.AddFilterByClsid(&CLSID_SmartTee, kBoxVideoTee);
    return m_pAviMux && m_pAviWriter && m_pVideoTee;
}

int CPlenarBoxGraph::AddMpegFilters() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    const int nFormat = m_core.m_nRecordFormat;
    if (m_nBoxKind == KSHAL_HALMOR) {
        RemoveTimeShiftFilters();
        RemoveRecordFilters();
    }
    if (!m_pDump) {
        m_pDump = m_core.AddByClsidAs<CDumpWrapper>(&CLSID_DumpFilter, kBoxDump);
        if (!m_pDump) {
            AfxMessageBox("Create m_pDumpFilter Fail", MB_OK);
            return 0;
        }
    }
    m_core.RemoveFilter(m_pRenderer);
    if (!(m_pRenderer = graph.AddFilterByClsid(&CLSID_VideoMixingRenderer, kBoxRenderer))) return 0;
    // The PlenarBox: the deinterlace filter anew, then for the formats shown
    // from a decoded copy the tee and the decoders. The Halmor box: the tee,
    // the decoders and the deinterlace filter anew.
    const BOOL bDecodedDisplay =
        m_nBoxKind == KSHAL_HALMOR || nFormat == TVRF_MPEG2 || nFormat == TVRF_SVCD || nFormat == TVRF_DVD;
    if (m_nBoxKind == KSHAL_PLENARBOX && !AddDeinterlaceAnew()) return 0;
    if (bDecodedDisplay) {
        if (!m_pTee && !(m_pTee = graph.AddFilterByClsid(&CLSID_InfTee, kBoxInfTee))) return 0;
        m_core.RemoveFilter(m_pVideoDecoder);
        m_core.RemoveFilter(m_pAudioDecoder);
        if (!AddDecoders()) return 0;
    }
    if (m_nBoxKind == KSHAL_HALMOR && !AddDeinterlaceAnew()) return 0;
    if (!m_pHalSwitch) {
        if (!(m_pHalSwitch = m_core.AddByClsidAs<CHalSwitchWrapper>(&CLSID_OrvantaHalSwitch, kBoxHalSwitch))) return 0;
        m_pHalSwitch->Reset();
    }
    if (!m_pSound) m_pSound = m_core.AddByClsidAs<CAudioOutputWrapper>(&CLSID_DSoundRender, kBoxRecordSound);
    return m_pSound != NULL;
}

BOOL CPlenarBoxGraph::AddDeinterlaceAnew() {
    m_core.RemoveFilter(m_pDeinterlace);
    m_pDeinterlace = m_core.AddByClsidAs<CDeinterlaceFilterWrapper>(&CLSID_OrvantaDeinterlace, kBoxDeinterlace);
    return m_pDeinterlace != NULL;
}

// MPEG-4 needs an MPEG-4 codec among the video compressors.
int CPlenarBoxGraph::AddMpeg4Filters() {
    if (m_core.m_lists.IsEmpty(DEVICE_LIST_MPEG4_CODECS)) return 0;
    if (!AddAviFilters()) {
        DebugTrace("Create AVIFilter error!");
        return 0;
    }
    if (!AddXvidFilters()) {
        DebugTrace("Create XVID Filter error!!!");
        return 0;
    }
    if (!m_pVideoTee) m_pVideoTee = m_core.m_graph.AddFilterByClsid(&CLSID_SmartTee, kBoxVideoTee);
    if (!m_pAudioTee) m_pAudioTee = m_core.m_graph.AddFilterByClsid(&CLSID_SmartTee, kBoxAudioTee);
    if (!m_pVideoTee || !m_pAudioTee) return 0;
    if (!m_pDeinterlace)
        m_pDeinterlace = m_core.AddByClsidAs<CDeinterlaceFilterWrapper>(&CLSID_OrvantaDeinterlace, kBoxDeinterlace);
    if (!m_pDeinterlace) {
        DebugTrace("m_pDeinterlaceFilter MPEG4 fail!!");
        return 0;
    }
    ConfigureMpeg4Deinterlace();
    return 1;
}

// XviD and the audio codec the user named (none for an empty name).
int CPlenarBoxGraph::AddXvidFilters() { return m_core.AddXvidAndAudioCodec(m_pXvid, m_pAudioCompressor); }

// ---------------------------------------------------------------- configuring

BOOL CPlenarBoxGraph::SetDumpFile() { return m_pDump && m_pDump->SetFileName(m_core.RecordFilePath()); }

// Deinterlacing on, noise reduction at the stored level.
BOOL CPlenarBoxGraph::ConfigureDeinterlace() {
    if (!m_pDeinterlace) return FALSE;
    BOOL bOk = m_pDeinterlace->EnableDeinterlace(TRUE);
    ApplyNoiseReduction();
    return bOk;
}

// Deinterlacing for recording: option 13 as given, then ConfigureDeinterlace.
BOOL CPlenarBoxGraph::ConfigureRecordDeinterlace(BOOL bOption13) {
    if (!m_pDeinterlace) return FALSE;
    BOOL bOk = m_pDeinterlace->SetOption13(bOption13);
    return ConfigureDeinterlace() && bOk;
}

void CPlenarBoxGraph::ConfigureMpeg4Deinterlace() {
    m_pDeinterlace->EnableDeinterlace(TRUE);
    m_pDeinterlace->SetOption13(FALSE);
    m_pDeinterlace->EnableNoiseReduction(TRUE);
    m_pDeinterlace->SetNoiseReductionLevel(6);
}

// The tuner's stored channel once more; 1 on the other inputs.
int CPlenarBoxGraph::Retune() { return m_nCurrentSource == MMS_TUNER ? SetFrequence(m_lFrequency) : 1; }

// Every configure step needs a record path (a recording never starts
// without its file). A step sends the encoder record of its format; the
// send's result is not part of the step's.
int CPlenarBoxGraph::ConfigureAvi() {
    if (!m_core.HasRecordPath() || !m_pAviWriter) return 0;
    BOOL bOk = m_pAviWriter->SetFileName(m_core.RecordFilePath());
    bOk = SetCaptureSize(m_core.m_nCaptureWidth, m_core.m_nCaptureHeight) && bOk;
    bOk = ConfigureRecordDeinterlace(FALSE) && bOk;
    if (m_core.m_pAudioCapture) m_core.m_pAudioCapture->EnableInput(m_core.m_szCaptureLine, TRUE);
    return bOk;
}

// The fixed MPEG-1 record: of the "Mpeg1" profile only its frame-size index
// is adjusted to the standard.
int CPlenarBoxGraph::ConfigureMpeg1() {
    if (!m_pCapture || !m_core.HasRecordPath()) return 0;
    BOOL bOk = SetDumpFile();
    bOk = ConfigureRecordDeinterlace(FALSE) && bOk;
    m_mpeg1Profile.VideoResolution =
        AdjustRecordProfileResolution(m_mpeg1Profile.VideoResolution, FALSE, GetSourceStandard());
    SendEncoderSettingsToBox(EncoderSettingsFor(BOX_ENCODE_MPEG1));
    return bOk;
}

int CPlenarBoxGraph::ConfigureMpeg2() {
    if (!m_core.HasRecordPath()) return 0;
    BOOL bOk = SetDumpFile();
    bOk = ConfigureRecordDeinterlace(FALSE) && bOk;
    m_mpeg2Profile.VideoResolution =
        AdjustRecordProfileResolution(m_mpeg2Profile.VideoResolution, TRUE, GetSourceStandard());
    SendEncoderSettingsToBox(FillEncoderSettings(m_mpeg2Profile));
    return Retune() && bOk;
}

int CPlenarBoxGraph::ConfigureVcd() {
    if (!m_pCapture || !m_core.HasRecordPath()) return 0;
    BOOL bOk = SetDumpFile();
    bOk = ConfigureRecordDeinterlace(TRUE) && bOk;
    const int nInput = CrossbarInputOfSource(m_nCurrentSource);
    if (nInput) RouteCrossbar(nInput);
    ApplyDecoderStandard();
    SendEncoderSettingsToBox(EncoderSettingsFor(BOX_ENCODE_VCD));
    return bOk;
}

int CPlenarBoxGraph::ConfigureSvcd() {
    if (!m_core.HasRecordPath()) return 0;
    BOOL bOk = SetDumpFile();
    SendEncoderSettingsToBox(EncoderSettingsFor(BOX_ENCODE_SVCD));
    return bOk;
}

int CPlenarBoxGraph::ConfigureDvd() {
    if (!m_core.HasRecordPath()) return 0;
    BOOL bOk = SetDumpFile();
    if (m_pDeinterlace) m_pDeinterlace->SetOption13(FALSE);
    SendEncoderSettingsToBox(EncoderSettingsFor(BOX_ENCODE_DVD));
    return bOk;
}

int CPlenarBoxGraph::ConfigureMpeg4() {
    if (!m_core.HasRecordPath()) return 0;
    if (!m_pAviWriter) {
        DebugTrace("m_paviwriterfilter == NULL;");
        return 0;
    }
    BOOL bOk = m_pAviWriter->SetFileName(m_core.RecordFilePath());
    DebugTrace("Preset Szie:%d,%d", m_nMpeg4Width, m_nMpeg4Height);
    SetCaptureSize(m_nMpeg4Width, m_nMpeg4Height);
    DebugTrace("Afterset Szie:%d,%d", m_nMpeg4Width, m_nMpeg4Height);
    return bOk;
}

// ---------------------------------------------------------------- connecting

// The tee's stream into a filter, from the tee's own free output. (The
// capture graph builder's RenderStream from the tee may take any free
// output of the graph instead: under Wine it fed the deinterlace filter's
// uncompressed "Capture" pin into the HAL switch.)
BOOL CPlenarBoxGraph::RenderTeeInto(CFilterWrapper* pSink) { return ConnectFilters(m_pTee, pSink, "", ""); }

// The PlenarBox: its stream through the HAL switch into the dump; shown from
// "Video Preview" (through the colour converter, with the box's "Audio
// Preview"), or from a decoded copy of the stream taken off a tee.
BOOL CPlenarBoxGraph::ConnectPlenarBoxDump(BOOL bDecodedDisplay, const char* pszDeinterlaceOut) {
    if (!bDecodedDisplay)
        return ConnectFilters(m_pCapture, m_pColorConverter, kBoxVideoPreviewPin, kBoxConverterInPin) &&
               ConnectFilters(m_pColorConverter, m_pDeinterlace, kBoxConverterOutPin, "") &&
               ConnectFilters(m_pDeinterlace, m_pRenderer, pszDeinterlaceOut, kBoxRendererPin) &&
               ConnectFilters(m_pCapture, m_pHalSwitch, kBoxMpegOutPin, "") &&
               ConnectFilters(m_pHalSwitch, m_pDump, "", "") &&
               ConnectFilters(m_pCapture, m_pSound, kBoxAudioPreviewPin, kBoxSoundPin);
    if (!ConnectFilters(m_pCapture, m_pTee, kBoxMpegOutPin, "") || !ReplaceDemux(&CLSID_MPEG2Demultiplexer, kBoxMpeg2Demux) ||
        !CreateDemuxPins() ||
        !ConnectPinsDirectly(m_pTee->FindPin(PINDIR_OUTPUT, TRUE), m_pDemux->FindPinByName(kBoxDemuxInputPin)) ||
        !MapAndConnectDemuxPins() || !ConnectDecodedOutputs(kBoxDeinterlaceInPin))
        return FALSE;
    m_pTee->RefreshPins();
    // The demultiplexer without a clock of its own, the graph on the sound
    // renderer's.
    UseSoundClock(m_core.m_graph.GetGraph(), m_pDemux->GetFilter(), m_pSound ? m_pSound->GetFilter() : NULL);
    return RenderTeeInto(m_pHalSwitch) && ConnectFilters(m_pHalSwitch, m_pDump, "", "");
}

// The Halmor box: its stream off a tee into the HAL switch and the dump, and
// into a demultiplexer (Sorvadex for MPEG-1) and the decoders for display.
BOOL CPlenarBoxGraph::ConnectHalmorRecord(BOOL bSorvadex) {
    if (!ConnectFilters(m_pCapture, m_pTee, kBoxMpegOutPin, "")) return FALSE;
    m_core.RemoveFilter(m_pDemux);
    BOOL bOk;
    if (bSorvadex) {
        // The graph takes the sound renderer's clock as soon as the
        // Sorvadex demultiplexer feeds the decoders, and again below.
        DebugTrace("InterVideo m_pIVDemuxFilter = %p", (void*)NULL);
        bOk = ReplaceDemux(&CLSID_OrvantaSorvadux, kBoxSorvadex) && ConnectFilters(m_pTee, m_pDemux, "", "") &&
              ConnectFilters(m_pDemux, m_pVideoDecoder, kBoxSorvadexVideoPin, kBoxVideoInPin) &&
              ConnectFilters(m_pDemux, m_pAudioDecoder, kBoxSorvadexAudioPin, kBoxAudioInPin) &&
              UseSoundClock(m_core.m_graph.GetGraph(), NULL, m_pSound ? m_pSound->GetFilter() : NULL);
    } else {
        // The stream reaches the demultiplexer before its output pins are made.
        bOk = ReplaceDemux(&CLSID_MPEG2Demultiplexer, kBoxMpeg2Demux) &&
              ConnectPinsDirectly(m_pTee->FindPin(PINDIR_OUTPUT, TRUE), m_pDemux->FindPinByName(kBoxDemuxInputPin)) &&
              CreateDemuxPins() && MapAndConnectDemuxPins();
    }
    if (!bOk || !ConnectDecodedOutputs("")) return FALSE;
    m_pTee->RefreshPins();
    // The MPEG-2 demultiplexer without a clock of its own (not the Sorvadex
    // filter), the graph on the sound renderer's.
    IBaseFilter* pMpeg2Demux = bSorvadex ? NULL : m_pDemux->GetFilter();
    if (!UseSoundClock(m_core.m_graph.GetGraph(), pMpeg2Demux, m_pSound ? m_pSound->GetFilter() : NULL)) return FALSE;
    return RenderTeeInto(m_pHalSwitch) && ConnectFilters(m_pHalSwitch, m_pDump, "", "");
}

int CPlenarBoxGraph::ConnectMpeg() {
    m_core.m_graph.DisconnectAll();
    const int nInput = CrossbarInputOfSource(m_nCurrentSource);
    if (nInput) RouteCrossbar(nInput);
    const int nFormat = m_core.m_nRecordFormat;
    BOOL bOk;
    if (m_nBoxKind == KSHAL_PLENARBOX)
        bOk = ConnectPlenarBoxDump(nFormat == TVRF_MPEG2 || nFormat == TVRF_SVCD || nFormat == TVRF_DVD);
    else
        bOk = ConnectHalmorRecord(nFormat == TVRF_MPEG1);
    if (!bOk) {
        DebugTrace("Encoder box record: not connected (%s)", g_szGraphError);
        return 0;
    }
    m_core.PlaceVideoInWindow();
    return 1;
}

// VCD: the Halmor box shows the Sorvadex demultiplexer's decoded copy
// without the deinterlace filter; the PlenarBox as for MPEG-1, the
// deinterlace filter's "Preview" to the renderer.
int CPlenarBoxGraph::ConnectVcd() {
    if (m_core.m_graph.GetState() != GRAPH_STOPPED) m_core.m_graph.DisconnectAll();
    BOOL bOk;
    if (m_nBoxKind == KSHAL_HALMOR) {
        m_core.RemoveFilter(m_pSound);
        m_pSound = m_core.AddByClsidAs<CAudioOutputWrapper>(&CLSID_DSoundRender, kBoxPreviewSound);
        bOk = m_pSound && ReplaceDemux(&CLSID_OrvantaSorvadux, kBoxSorvadex) &&
              ConnectFilters(m_pCapture, m_pTee, kBoxMpegOutPin, "") && ConnectFilters(m_pTee, m_pDemux, "", "") &&
              ConnectFilters(m_pDemux, m_pVideoDecoder, kBoxSorvadexVideoPin, kBoxVideoInPin) &&
              ConnectFilters(m_pDemux, m_pAudioDecoder, kBoxSorvadexAudioPin, kBoxAudioInPin) &&
              ConnectFilters(m_pVideoDecoder, m_pRenderer, kBoxVideoOutPin, kBoxRendererPin) &&
              ConnectFilters(m_pAudioDecoder, m_pSound, kBoxAudioOutPin, kBoxSoundPin);
        if (bOk) {
            m_pTee->RefreshPins();
            UseSoundClock(m_core.m_graph.GetGraph(), NULL, m_pSound->GetFilter());
            bOk = RenderTeeInto(m_pDump);
        }
    } else {
        bOk = ConnectPlenarBoxDump(FALSE, kBoxDeinterlacePreviewPin);
    }
    if (!bOk) {
        DebugTrace("Encoder box record: VCD not connected (%s)", g_szGraphError);
        return 0;
    }
    m_core.PlaceVideoInWindow();
    return 1;
}

// The PlenarBox's uncompressed picture through the Smart Tee into XviD and
// the AVI mux, its "Preview" to the deinterlace filter and the renderer;
// the box's "Audio Preview" ends in the audio Smart Tee. The recorded sound
// comes from the audio capture device through the audio codec: without a
// codec (an empty codec name) that connection fails and with it the step;
// an audio device without an output pin (Wine's) records the picture alone.
// The mux's output goes to the writer before its inputs connect (a mux may
// reconnect connected inputs when its output connects, which Wine's does
// not survive); a mux that takes no sound (Wine's) records the picture
// alone. The Halmor box has no uncompressed picture: nothing to record.
int CPlenarBoxGraph::ConnectMpeg4() {
    CCardGraphCore& c = m_core;
    c.m_graph.DisconnectAll();
    if (m_nBoxKind != KSHAL_PLENARBOX) {
        DebugTrace("Encoder box: MPEG-4 needs the PlenarBox's uncompressed picture");
        return 0;
    }
    if (!ConnectFilters(m_pCapture, m_pColorConverter, kBoxVideoPreviewPin, "") ||
        !ConnectFilters(m_pColorConverter, m_pVideoTee, kBoxConverterOutPin, "") ||
        !ConnectFilters(m_pVideoTee, m_pDeinterlace, kBoxSmartTeePreviewPin, "") ||
        !ConnectFilters(m_pDeinterlace, m_pRenderer, kBoxDeinterlacePreviewPin, "") ||
        !ConnectFilters(m_pAviMux, m_pAviWriter, "", "") ||
        !ConnectFilters(m_pVideoTee, m_pXvid, kBoxSmartTeeCapturePin, "") || !ConnectFilters(m_pXvid, m_pAviMux, "", ""))
        return 0;
    m_pAviMux->Configure(1);
    if (!ConnectFilters(m_pCapture, m_pAudioTee, kBoxAudioPreviewPin, "")) return 0;
    if (!c.m_pAudioCapture) return 1;
    CPinWrapper* pSound = c.m_pAudioCapture->FindPin(PINDIR_OUTPUT, TRUE);
    if (!pSound) {
        // Wine's audio capture filter has no pins: the picture alone.
        DebugTrace("Encoder box record: the audio device gives no sound; the picture alone");
        return 1;
    }
    if (!m_pAudioCompressor || !c.m_graph.ConnectPins(pSound, m_pAudioCompressor->FindPin(PINDIR_INPUT, TRUE))) {
        DebugTrace("Encoder box record: the sound does not reach an audio codec");
        return 0;
    }
    if (!ConnectFilters(m_pAudioCompressor, m_pAviMux, "", "")) {
        DebugTrace("Encoder box record: the AVI mux takes no sound; the picture is recorded alone");
        c.m_graph.DisconnectFilter(m_pAudioCompressor);
    }
    return 1;
}

// ---------------------------------------------------------------- last checks

int CPlenarBoxGraph::RetuneAfterRecordStart() {
    Retune();
    return 1;
}

int CPlenarBoxGraph::RetuneChecked() { return Retune(); }

// The 720-wide capture-size record follows the DVD record.
int CPlenarBoxGraph::CheckDvd() {
    if (!SetCaptureSize(720, IsNtsc() ? 480 : 576)) return 0;
    return Retune();
}

int CPlenarBoxGraph::IsGraphStopped() { return m_core.m_graph.GetState() == GRAPH_STOPPED; }
