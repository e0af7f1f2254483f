// CCx23418Graph: the record steps. MPEG-1, MPEG-2 and DVD: the encoder's
// program stream through the Infinite Pin Tee to the demultiplexer (the
// picture and sound on screen) and through the HAL switch (and for MPEG-1
// the pre-dump filter) into the dump filter; VCD: the capture pin on screen,
// the encoder through the HAL switch and the pre-dump filter into the dump
// filter; MPEG-4: the capture pin through the Smart Tees, the colour
// converters and the deinterlace filters into XviD and the AVI mux.
#include "Cx23418Graph.h"

#include "Cx23418Names.h"
#include "DebugTrace.h"
#include "FilterClsids.h"
#include "TimeShiftMediaTypes.h"
#include "contracts/ConverterFilters.h"
#include "contracts/DumpFilters.h"

// ---------------------------------------------------------------- adding filters

int CCx23418Graph::AddAviFilters() {
    if (!m_pAviMux) m_pAviMux = m_core.AddByClsidAs<CMicrosoftMuxFilterWrapper>(&CLSID_AviDest, kCx18AviMux);
    if (!m_pAviMux) return 0;
    if (!m_pAviWriter) m_pAviWriter = m_core.AddByClsidAs<CFileWriteFilterWrapper>(&CLSID_FileWriter, kCx18AviWriter);
    if (!m_pAviWriter) return 0;
    if (!m_pVideoSmartTee) m_pVideoSmartTee = m_core.m_graph.AddFilterByClsid(&CLSID_SmartTee, kCx18VideoSmartTee);
    return m_pVideoSmartTee != NULL;
}

int CCx23418Graph::AddMpegFilters() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    if (!m_pPreDump) m_pPreDump = graph.AddFilterByClsid(&CLSID_PreDumpFilter, kCx18PreDump);
    if (!m_pPreDump || !AddRenderer(TRUE) || !AddPreviewDeinterlace()) return 0;
    if (!m_pDump) m_pDump = m_core.AddByClsidAs<CDumpWrapper>(&CLSID_DumpFilter, kCx18Dump);
    if (!m_pDump || !AddEncoder()) return 0;
    if (!m_pHalSwitch) {
        m_pHalSwitch = m_core.AddByClsidAs<CHalSwitchWrapper>(&CLSID_OrvantaHalSwitch, kCx18HalSwitch);
        if (!m_pHalSwitch) return 0;
        m_pHalSwitch->Reset();
    }
    if (m_pCapture) ApplyVideoStandard();
    int nFormat = m_core.m_nRecordFormat;
    if (nFormat != TVRF_MPEG1 && nFormat != TVRF_MPEG2 && nFormat != TVRF_DVD) return 1;
    BOOL bOk = AddDecoders();
    bOk = AddAnew(m_pTee, &CLSID_InfTee, kCx18Tee) && bOk;
    if (m_pTee) m_pTee->SetDynamicPins(TRUE);
    return bOk;
}

// MPEG-4 needs an MPEG-4 codec among the video compressors.
int CCx23418Graph::AddMpeg4Filters() {
    if (m_core.m_lists.IsEmpty(DEVICE_LIST_MPEG4_CODECS)) return 0;
    if (!AddAviFilters()) {
        DebugTrace("Create AVIFilter error!");
        return 0;
    }
    if (!AddXvidFilters()) {
        DebugTrace("Create XVID Filter error!!!");
        return 0;
    }
    if (!m_pVideoSmartTee) m_pVideoSmartTee = m_core.m_graph.AddFilterByClsid(&CLSID_SmartTee, kCx18VideoSmartTee);
    m_core.RemoveFilter(m_pDeinterlace);
    BOOL bOk = AddPreviewDeinterlace();
    m_core.RemoveFilter(m_pRecordDeinterlace);
    m_pRecordDeinterlace =
        m_core.AddByClsidAs<CDeinterlaceFilterWrapper>(&CLSID_OrvantaDeinterlace, kCx18RecordDeinterlace);
    ApplyDeinterlaceDefaults(TRUE);
    bOk = m_pRecordDeinterlace && bOk;
    bOk = AddAnew(m_pViewConvert, &CLSID_OrvantaColorConverter, kCx18ViewConvert) && bOk;
    bOk = AddAnew(m_pColorConvert, &CLSID_OrvantaColorConverter, kCx18RecordColorConvert) && bOk;
    bOk = AddAnew(m_pNullRenderer, &CLSID_NullRendererFilter, kCx18NullRenderer) && bOk;
    if (!m_pAudioSmartTee) m_pAudioSmartTee = m_core.m_graph.AddFilterByClsid(&CLSID_SmartTee, kCx18AudioSmartTee);
    return bOk && m_pVideoSmartTee && m_pAudioSmartTee;
}

// XviD and the audio codec the user names (none for an empty name).
int CCx23418Graph::AddXvidFilters() { return m_core.AddXvidAndAudioCodec(m_pXvid, m_pAudioCompressor); }

// ---------------------------------------------------------------- configuring

// The dump filter writes the record path.
BOOL CCx23418Graph::ConfigureDump() {
    if (!m_core.HasRecordPath()) return FALSE;
    return m_pDump && m_pDump->SetFileName(m_core.RecordFilePath());
}

int CCx23418Graph::ConfigureFromProfile(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2) {
    if (!m_core.HasRecordPath()) return 0;
    BOOL bOk = ConfigureDump();
    bOk = m_pDeinterlace && m_pDeinterlace->SetOption13(FALSE) && bOk;
    EnableDeinterlace();
    AdjustProfileResolution(pProfile, bMpeg2);
    int cx = 0, cy = 0;
    ProfileFrameSize(pProfile->VideoResolution, &cx, &cy);
    bOk = SetCaptureSize(cx, cy) && bOk;
    return bOk && WriteProfileSettings(pProfile, bMpeg2);
}

// MPEG-1 and MPEG-2 record with their profiles; the DVD parameter record
// serves DVD recordings only.
int CCx23418Graph::ConfigureMpeg1() { return ConfigureFromProfile(&m_mpeg1Profile, FALSE); }

int CCx23418Graph::ConfigureMpeg2() { return ConfigureFromProfile(&m_mpeg2Profile, TRUE); }

int CCx23418Graph::ConfigureVcd() {
    if (!m_core.HasRecordPath()) return 0;
    BOOL bOk = ConfigureDump();
    EnableDeinterlace();
    if (!SetCaptureSize(352, Is525Lines() ? 240 : 288) || !bOk) return 0;
    Set656PinFormat();
    return WriteVcdSettings();
}

int CCx23418Graph::ConfigureDvd() {
    if (!m_core.HasRecordPath()) return 0;
    BOOL bOk = ConfigureDump();
    EnableDeinterlace();
    return WriteDvdSettings() && bOk;
}

int CCx23418Graph::ConfigureMpeg4() {
    if (!m_core.HasRecordPath()) return 0;
    if (!m_pAviWriter) {
        DebugTrace("m_paviwriterfilter == NULL;");
        return 0;
    }
    BOOL bName = m_pAviWriter->SetFileName(m_core.RecordFilePath());
    DebugTrace("Preset Szie:%d,%d", m_nMpeg4Width, m_nMpeg4Height);
    if (!ReplaceEncoder()) return 0;
    SetCaptureSize(m_nMpeg4Width, m_nMpeg4Height);
    SetEncoderInputSize(m_nMpeg4Width, m_nMpeg4Height);
    DebugTrace("Afterset Szie:%d,%d", m_nMpeg4Width, m_nMpeg4Height);
    return bName;
}

// ---------------------------------------------------------------- connecting

// The encoder's stream into the tee: one branch to the demultiplexer and
// the decoders on screen (the tee's connection to the demultiplexer is not
// looked at; the rest of that branch is), one through the HAL switch (and
// for MPEG-1 the pre-dump filter) to the dump filter.
int CCx23418Graph::ConnectMpeg() {
    CCardGraphCore& c = m_core;
    RouteCrossbar(CrossbarCodeOfSource());
    Apply3DComb();
    if (!ConnectByPinNames(m_pCapture, m_pEncoder, kCx18VideoPortPin, kCx18VideoPortPin) ||
        !ConnectByPinNames(m_pEncoder, m_pTee, kCx18EncoderOutPin, ""))
        return 0;
    if (!AddAnew(m_pDemux, &CLSID_MPEG2Demultiplexer, kCx18Demux)) return 0;
    m_pDemux->SetDynamicPins(TRUE);
    if (!CreateTimeShiftDemuxPins(m_pDemux->GetFilter())) return 0;
    m_pDemux->RefreshPins();
    SetFrequence(m_lFrequency);
    if (!ConnectDemuxBranch(m_pTee, "", FALSE, m_pSound)) {
        DebugTrace("CX23418 record: the tee's picture and sound are not shown");
        return 0;
    }
    // The tee's free output is named as the start: given the filter, Wine's
    // builder takes the first free output downstream of it (the deinterlace
    // filter's "Capture").
    m_pTee->RefreshPins();
    CPinWrapper* pTeeOut = m_pTee->FindPin(PINDIR_OUTPUT, TRUE);
    ICaptureGraphBuilder2* pBuilder = c.m_graph.GetBuilder();
    if (!pBuilder || !m_pHalSwitch || !pTeeOut ||
        FAILED(pBuilder->RenderStream(NULL, NULL, pTeeOut->m_pPin, NULL, m_pHalSwitch->GetFilter()))) {
        DebugTrace("CX23418 record: the tee does not reach the HAL switch");
        return 0;
    }
    m_pTee->RefreshPins();
    BOOL bOk = c.m_nRecordFormat == TVRF_MPEG1
                   ? ConnectByPinNames(m_pHalSwitch, m_pPreDump, kCx18HalSwitchOut, "") &&
                         ConnectByPinNames(m_pPreDump, m_pDump, "", "")
                   : ConnectByPinNames(m_pHalSwitch, m_pDump, kCx18HalSwitchOut, "");
    if (!bOk) return 0;
    if (m_nCurrentSource == MMS_TUNER) SetFrequence(m_lFrequency);
    RouteEncoderAudio(m_nCurrentSource == MMS_TUNER ? 3 : 1);
    c.PlaceVideoInWindow();
    return 1;
}

// The capture pin on screen (through the colour converter on 625 lines),
// the encoder's CIF stream through the HAL switch and the pre-dump filter
// into the dump filter.
int CCx23418Graph::ConnectVcd() {
    CCardGraphCore& c = m_core;
    if (m_nCurrentSource == MMS_SVIDEO || m_nCurrentSource == MMS_COMPOSITE || m_nCurrentSource == MMS_TUNER)
        RouteCrossbar(CrossbarCodeOfSource());
    BOOL b525 = Is525Lines();
    SetPortFormat(CX18_FORMAT_CXF1, 352, b525 ? 240 : 288);
    Apply3DComb();
    if (!b525 && !AddAnew(m_pColorConvert, &CLSID_OrvantaColorConverter, kCx18ColorConvert)) return 0;
    if (c.m_graph.GetState() != GRAPH_STOPPED) c.m_graph.DisconnectAll();
    if (!ConnectByPinNames(m_pCapture, m_pSound, kCx18CaptureAudioPin, kCx18SoundPin)) return 0;
    BOOL bOk = b525 ? ConnectByPinNames(m_pCapture, m_pDeinterlace, kCx18CapturePin, "")
                    : ConnectByPinNames(m_pCapture, m_pColorConvert, kCx18CapturePin, "") &&
                          ConnectByPinNames(m_pColorConvert, m_pDeinterlace, "", "");
    if (!bOk || !ConnectByPinNames(m_pDeinterlace, m_pRenderer, kCx18PreviewPin, kCx18RendererPin) ||
        !ConnectByPinNames(m_pCapture, m_pEncoder, kCx18VideoPortPin, kCx18VideoPortPin) ||
        !ConnectByPinNames(m_pEncoder, m_pHalSwitch, kCx18EncoderOutPin, kCx18HalSwitchIn) ||
        !ConnectByPinNames(m_pHalSwitch, m_pPreDump, kCx18HalSwitchOut, "") ||
        !ConnectByPinNames(m_pPreDump, m_pDump, "", ""))
        return 0;
    if (m_nCurrentSource == MMS_TUNER) SetFrequence(m_lFrequency);
    // The encoder takes the sound as in the other MPEG recordings: the
    // crossbar's route of the input alone leaves it none to record.
    RouteEncoderAudio(m_nCurrentSource == MMS_TUNER ? 3 : 1);
    c.PlaceVideoInWindow();
    return 1;
}

// The capture pin through the video Smart Tee: its preview through the
// view colour converter and the deinterlace filter to the renderer, its
// capture through the record colour converter, the record deinterlace
// filter and XviD into the AVI mux; the card's sound through the audio
// Smart Tee to the sound renderer and, through the audio codec, into the
// mux. The mux's output goes to the writer before its inputs connect (a mux
// may reconnect connected inputs when its output connects, which Wine's
// does not survive); a mux that takes no sound (Wine's) records the
// picture alone.
int CCx23418Graph::ConnectMpeg4() {
    CCardGraphCore& c = m_core;
    RouteCrossbar(CrossbarCodeOfSource());
    if (!ConnectByPinNames(m_pCapture, m_pAudioSmartTee, kCx18CaptureAudioPin, "") ||
        !ConnectByPinNames(m_pAudioSmartTee, m_pSound, kCx18SmartTeePreview, "") ||
        !ConnectByPinNames(m_pCapture, m_pVideoSmartTee, kCx18CapturePin, "") ||
        !ConnectByPinNames(m_pVideoSmartTee, m_pViewConvert, kCx18SmartTeePreview, "") ||
        !ConnectByPinNames(m_pViewConvert, m_pDeinterlace, kCx18ConverterOut, kCx18DeinterlaceInPin))
        return 0;
    ConnectByPinNames(m_pDeinterlace, m_pRenderer, kCx18PreviewPin, "");
    BOOL bOk = ConnectByPinNames(m_pAviMux, m_pAviWriter, "", "");
    bOk = ConnectByPinNames(m_pVideoSmartTee, m_pColorConvert, kCx18SmartTeeCapture, "") && bOk;
    bOk = ConnectByPinNames(m_pColorConvert, m_pRecordDeinterlace, kCx18ConverterOut, kCx18DeinterlaceInPin) && bOk;
    bOk = ConnectByPinNames(m_pRecordDeinterlace, m_pXvid, "", "") && bOk;
    bOk = ConnectByPinNames(m_pXvid, m_pAviMux, "", "") && bOk;
    if (c.m_pAudioCapture) {
        // Without an audio codec (an empty codec name) this fails, and with it
        // the step.
        bOk = ConnectByPinNames(m_pAudioSmartTee, m_pAudioCompressor, kCx18SmartTeeCapture, "") && bOk;
        if (bOk && !c.ConnectByPinNames(m_pAudioCompressor, m_pAviMux, "", "")) {
            DebugTrace("CX23418 record: the AVI mux takes no sound; the picture is recorded alone");
            c.m_graph.DisconnectFilter(m_pAudioCompressor);
        }
    }
    if (m_pEncoder)
        bOk = ConnectByPinNames(m_pCapture, m_pEncoder, kCx18VideoPortPin, kCx18VideoPortPin) &&
              ConnectByPinNames(m_pEncoder, m_pNullRenderer, kCx18EncoderOutPin, kCx18NullRendererPin) && bOk;
    RouteEncoderAudio(m_nCurrentSource == MMS_TUNER ? 3 : 1);
    UseSoundClock(c.m_graph.GetGraph(), NULL, m_pSound ? m_pSound->GetFilter() : NULL);
    return bOk;
}

// ---------------------------------------------------------------- last checks

int CCx23418Graph::TuneIfTuner() { return m_nCurrentSource == MMS_TUNER ? SetFrequence(m_lFrequency) : 1; }

int CCx23418Graph::CheckStoppedOrTune() {
    if (m_nCurrentSource == MMS_TUNER) return SetFrequence(m_lFrequency);
    return m_core.m_graph.GetState() == GRAPH_STOPPED;
}
