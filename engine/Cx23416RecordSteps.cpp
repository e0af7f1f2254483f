// CCx23416Graph: the record steps. MPEG-1, MPEG-2, VCD and DVD: the capture
// filter's "656" and "I2S" pins feed the hardware encoder, whose program
// stream goes through the HAL switch (and the pre-dump filter) into the
// dump filter; MPEG-4: the picture through the Smart Tee and the deinterlace
// filter into XviD and the AVI mux. The preview goes on while recording.
#include "Cx23416Graph.h"

#include "Cx23416Names.h"
#include "DebugTrace.h"
#include "FilterClsids.h"
#include "contracts/CodecFilters.h"
#include "contracts/DumpFilters.h"

// ---------------------------------------------------------------- adding filters

int CCx23416Graph::AddAviFilters() {
    if (!m_pAviMux) m_pAviMux = m_core.AddByClsidAs<CMicrosoftMuxFilterWrapper>(&CLSID_AviDest, kCx16AviMux);
    if (!m_pAviMux) return 0;
    if (!m_pAviWriter) m_pAviWriter = m_core.AddByClsidAs<CFileWriteFilterWrapper>(&CLSID_FileWriter, kCx16AviWriter);
    if (!m_pAviWriter) return 0;
    if (!m_pSmartTee) m_pSmartTee = m_core.m_graph.AddFilterByClsid(&CLSID_SmartTee, kCx16SmartTee);
    return m_pSmartTee != NULL;
}

int CCx23416Graph::AddMpegFilters() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    if (!m_pPreDump) m_pPreDump = graph.AddFilterByClsid(&CLSID_PreDumpFilter, kCx16PreDump);
    if (!m_pPreDump) return 0;
    if (!m_pRenderer) m_pRenderer = graph.AddFilterByClsid(&CLSID_VideoMixingRenderer, kCx16Renderer);
    if (!m_pRenderer || !AddDeinterlaceFilter(kCx16Deinterlace)) return 0;
    if (!m_pDump) m_pDump = m_core.AddByClsidAs<CDumpWrapper>(&CLSID_DumpFilter, kCx16Dump);
    if (!m_pDump) return 0;
    if (!m_pEncoder)
        m_pEncoder = m_core.AddByNameAs<CBlackBirdMpegEncoderWrapper>(&KSCATEGORY_ENCODER, kCx16EncoderDevice,
                                                                       kCx16Encoder);
    if (!m_pEncoder) return 0;
    if (!m_pHalSwitch) {
        m_pHalSwitch = m_core.AddByClsidAs<CHalSwitchWrapper>(&CLSID_OrvantaHalSwitch, kCx16HalSwitch);
        if (!m_pHalSwitch) return 0;
        m_pHalSwitch->Reset();
    }
    if (m_pCapture) ApplyVideoStandard();
    return 1;
}

// MPEG-4 needs an MPEG-4 codec among the video compressors.
int CCx23416Graph::AddMpeg4Filters() {
    if (m_core.m_lists.IsEmpty(DEVICE_LIST_MPEG4_CODECS)) return 0;
    if (!AddAviFilters()) {
        DebugTrace("Create AVIFilter error!");
        return 0;
    }
    if (!AddMpeg4Codecs()) {
        DebugTrace("Create XVID Filter error!!!");
        return 0;
    }
    if (!m_pSmartTee) m_pSmartTee = m_core.m_graph.AddFilterByClsid(&CLSID_SmartTee, kCx16SmartTee);
    AddDeinterlaceFilter(kCx16Deinterlace);
    ApplyDeinterlaceDefaults(TRUE);
    if (!m_pRecordDeinterlace)
        m_pRecordDeinterlace =
            m_core.AddByClsidAs<CDeinterlaceFilterWrapper>(&CLSID_OrvantaDeinterlace, kCx16RecordDeinterlace);
    ApplyDeinterlaceDefaults(TRUE);
    return 1;
}

// XviD and the user's audio codec (none for an empty name).
int CCx23416Graph::AddMpeg4Codecs() { return m_core.AddXvidAndAudioCodec(m_pXvid, m_pAudioCompressor); }

// ---------------------------------------------------------------- configuring

int CCx23416Graph::ConfigureDeinterlace() {
    if (m_pDeinterlace) {
        m_pDeinterlace->EnableDeinterlace(TRUE);
        ApplyNoiseReduction(m_pDeinterlace);
    }
    if (m_pRecordDeinterlace) {
        m_pRecordDeinterlace->EnableDeinterlace(TRUE);
        m_pRecordDeinterlace->SetOption8(FALSE);
        ApplyNoiseReduction(m_pRecordDeinterlace);
    }
    return 1;
}

void CCx23416Graph::ApplyDeinterlaceDefaults(BOOL bOn) {
    CDeinterlaceFilterWrapper* apFilters[2] = {m_pDeinterlace, m_pRecordDeinterlace};
    for (CDeinterlaceFilterWrapper* p : apFilters) {
        if (!p) continue;
        p->EnableDeinterlace(bOn);
        p->SetOption13(FALSE);
        p->SetOption8(FALSE);
        p->EnableNoiseReduction(bOn);
        if (bOn) p->SetNoiseReductionLevel(6);
    }
}

// The dump filter writes the record path; option 13 of the preview's
// deinterlace filter as given; both deinterlace filters deinterlace.
BOOL CCx23416Graph::ConfigureDumpAndDeinterlace(BOOL bOption13) {
    BOOL bOk = m_pDump && m_pDump->SetFileName(m_core.RecordFilePath());
    bOk = m_pDeinterlace && m_pDeinterlace->SetOption13(bOption13) && bOk;
    return ConfigureDeinterlace() && bOk;
}

int CCx23416Graph::ConfigureFromProfile(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2) {
    if (!m_core.HasRecordPath()) return 0;
    BOOL bOk = ConfigureDumpAndDeinterlace(FALSE);
    AdjustProfileFrameIndex(pProfile, bMpeg2);
    int cx = 0, cy = 0;
    ProfileFrameSize(pProfile, &cx, &cy);
    bOk = SetCardPreviewSize(cx, cy) && bOk;
    return ProgramEncoder(ValuesOfProfile(*pProfile)) && bOk;
}

int CCx23416Graph::ConfigureMpeg1() { return ConfigureFromProfile(&m_mpeg1Profile, FALSE); }

int CCx23416Graph::ConfigureMpeg2() { return ConfigureFromProfile(&m_mpeg2Profile, TRUE); }

int CCx23416Graph::ConfigureVcd() {
    if (!m_core.HasRecordPath()) return 0;
    BOOL bOk = ConfigureDumpAndDeinterlace(TRUE);
    int nCode = m_nCurrentSource == MMS_TUNER ? 3 : m_nCurrentSource == MMS_COMPOSITE ? 1 : 2;
    RouteCrossbar(nCode);
    ApplyVideoStandard();
    BOOL b525 = Is525Lines();
    bOk = SetCardPreviewSize(352, b525 ? 240 : 288) && bOk;
    return ProgramEncoder(VcdPreset(b525)) && bOk;
}

int CCx23416Graph::ConfigureDvd() {
    if (!m_core.HasRecordPath()) return 0;
    BOOL bOk = ConfigureDumpAndDeinterlace(FALSE);
    BOOL b525 = Is525Lines();
    bOk = SetCardPreviewSize(720, b525 ? 480 : 576) && bOk;
    return ProgramEncoder(DvdPreset(b525)) && bOk;
}

int CCx23416Graph::ConfigureMpeg4() {
    if (!m_core.HasRecordPath()) return 0;
    if (!m_pAviWriter) {
        DebugTrace("m_paviwriterfilter == NULL;");
        return 0;
    }
    BOOL bName = m_pAviWriter->SetFileName(m_core.RecordFilePath());
    SetCardPreviewSize(m_nMpeg4Width, m_nMpeg4Height);
    DebugTrace("Afterset Szie:%d,%d", m_nMpeg4Width, m_nMpeg4Height);
    return bName;
}

// ---------------------------------------------------------------- connecting

// The preview branch, the capture filter's ports into the encoder, and the
// encoder's stream to the dump filter: MPEG-1 (and VCD) through the HAL
// switch and the pre-dump filter, MPEG-2 and DVD through the HAL switch,
// any other format straight.
BOOL CCx23416Graph::ConnectEncoderChain(int nFormat) {
    CCardGraphCore& c = m_core;
    if (!ConnectByPinNames(m_pCapture, m_pDeinterlace, kCx16CapturePin, "") ||
        !ConnectByPinNames(m_pDeinterlace, m_pRenderer, kCx16PreviewPin, kCx16RendererPin) ||
        !ConnectByPinNames(m_pCapture, m_pEncoder, kCx16VideoPortPin, kCx16VideoPortPin) ||
        !ConnectByPinNames(m_pCapture, m_pEncoder, kCx16AudioPortPin, kCx16AudioPortPin))
        return FALSE;
    // The renderer connected anew fills the video window again.
    c.PlaceVideoInWindow();
    switch (nFormat) {
    case TVRF_MPEG1:
        return ConnectByPinNames(m_pEncoder, m_pHalSwitch, kCx16EncoderOutPin, kCx16HalSwitchIn) &&
               ConnectByPinNames(m_pHalSwitch, m_pPreDump, kCx16HalSwitchOut, "") &&
               ConnectByPinNames(m_pPreDump, m_pDump, "", "");
    case TVRF_MPEG2:
    case TVRF_DVD:
        return ConnectByPinNames(m_pEncoder, m_pHalSwitch, kCx16EncoderOutPin, kCx16HalSwitchIn) &&
               ConnectByPinNames(m_pHalSwitch, m_pDump, kCx16HalSwitchOut, "");
    default:
        return ConnectByPinNames(m_pEncoder, m_pDump, kCx16EncoderOutPin, "");
    }
}

int CCx23416Graph::ConnectMpeg() {
    m_core.m_graph.Stop();
    m_core.m_graph.DisconnectAll();
    if (ConnectEncoderChain(m_core.m_nRecordFormat)) return 1;
    DebugTrace("CX23416 record: not connected (%s)", g_szGraphError);
    return 0;
}

int CCx23416Graph::ConnectVcd() {
    if (m_core.m_graph.GetState() != GRAPH_STOPPED) {
        m_core.m_graph.Stop();
        m_core.m_graph.DisconnectAll();
    }
    if (ConnectEncoderChain(TVRF_MPEG1)) return 1;
    DebugTrace("CX23416 record: not connected (%s)", g_szGraphError);
    return 0;
}

// The picture reaches the deinterlace filter from the Smart Tee's
// "Capture" pin: its "Preview" pin sends samples without times, which the
// AVI mux refuses (nothing would be recorded). The mux's output goes to the
// writer before its inputs connect (a mux may reconnect connected inputs
// when its output connects, which Wine's does not survive). The sound goes
// in when the audio capture device gives one: into the audio codec, then
// the mux; a mux that takes no sound (Wine's) records the picture alone.
int CCx23416Graph::ConnectMpeg4() {
    CCardGraphCore& c = m_core;
    c.m_graph.Stop();
    c.m_graph.DisconnectAll();
    if (!ConnectByPinNames(m_pCapture, m_pSmartTee, kCx16CapturePin, "") ||
        !ConnectByPinNames(m_pSmartTee, m_pDeinterlace, kCx16CapturePin, ""))
        return 0;
    if (ConnectByPinNames(m_pDeinterlace, m_pRenderer, kCx16PreviewPin, "")) c.PlaceVideoInWindow();
    BOOL bOk = ConnectByPinNames(m_pAviMux, m_pAviWriter, "", "");
    bOk = ConnectByPinNames(m_pDeinterlace, m_pXvid, kCx16CapturePin, "") && bOk;
    bOk = ConnectByPinNames(m_pXvid, m_pAviMux, "", "") && bOk;
    if (m_pAviMux) m_pAviMux->Configure(1);
    CPinWrapper* pSound = c.m_pAudioCapture ? c.m_pAudioCapture->FindPin(PINDIR_OUTPUT, TRUE) : NULL;
    if (!pSound) {
        if (c.m_pAudioCapture) DebugTrace("CX23416 record: the audio device gives no sound; the picture alone");
        return bOk;
    }
    bOk = m_pAudioCompressor && c.m_graph.ConnectPins(pSound, m_pAudioCompressor->FindPin(PINDIR_INPUT, TRUE)) && bOk;
    if (bOk && !ConnectByPinNames(m_pAudioCompressor, m_pAviMux, "", "")) {
        DebugTrace("CX23416 record: the AVI mux takes no sound; the picture is recorded alone");
        c.m_graph.DisconnectFilter(m_pAudioCompressor);
    }
    return bOk;
}

// ---------------------------------------------------------------- last checks

// On the tuner input the stored channel is tuned once more.
int CCx23416Graph::CheckMpegStart() { return m_nCurrentSource == MMS_TUNER ? SetFrequence(m_lFrequency) : 1; }

int CCx23416Graph::CheckStart() {
    if (m_nCurrentSource == MMS_TUNER) return SetFrequence(m_lFrequency);
    return m_core.m_graph.GetState() == GRAPH_STOPPED;
}
