// CSaa713xGraph: the record steps of the two tables. AVI and MPEG-4 go
// through the AVI mux into the file writer; MPEG-1, MPEG-2 and the disc
// formats through the AV switch and the ACM wrapper into the software MPEG
// encoder and the dump filter. Every chain keeps the preview on the video
// renderer while it records.
#include "Saa713xGraph.h"

#include <string.h>

#include "DebugTrace.h"
#include "contracts/CodecFilters.h"
#include "contracts/DumpFilters.h"

static const char kAviMux[] = "AVI Mux";
static const char kAviWriter[] = "AVI Writer";
static const char kAudioTee[] = "Audio SmartTee";
static const char kAcm[] = "ACM Wrapper";
static const char kEncoder[] = "MAC MPEG Encoder Filter";
static const char kDump[] = "DumpFile Filter";
static const char kAvSwitch[] = "AVISwitch";
static const char kRecordDeinterlace[] = "Orvanta Deinterlace Filter";

// ---------------------------------------------------------------- helpers

CFilterWrapper* CSaa713xGraph::AddRecordFilter(CFilterWrapper* pPresent, const GUID* pClsid,
                                               const char* pszGraphName) {
    if (pPresent) return pPresent;
    return m_core.m_graph.AddFilterByClsid(pClsid, pszGraphName);
}

BOOL CSaa713xGraph::ReadIsNtsc() { return GetMode() != 0; }

BOOL CSaa713xGraph::AddRecordDeinterlace() {
    if (m_pDeinterlace) return TRUE;
    m_pDeinterlace = dynamic_cast<CDeinterlaceFilterWrapper*>(
        m_core.m_graph.AddFilterByClsid(&CLSID_OrvantaDeinterlace, kRecordDeinterlace));
    if (!m_pDeinterlace) return FALSE;
    ApplyDeinterlaceOptions(TRUE, FALSE);
    return TRUE;
}

// Capture "Capture" to the deinterlace filter, its "Preview" to the video
// renderer, whose picture then fills the video window again (a renderer
// connected anew shows the picture at its own size at the window's top left).
BOOL CSaa713xGraph::ConnectPreviewVideo() {
    if (!ConnectByPinNames(m_pCapture, m_pDeinterlace, "Capture", "") ||
        !ConnectByPinNames(m_pDeinterlace, m_pVideoRenderer, "Preview", "VMR Input0"))
        return FALSE;
    PlaceVideoInWindow();
    return TRUE;
}

// The pin the recorded sound leaves from. A card with its own "Audio" pin
// feeds the audio tee, whose "Preview" goes on to the preview's sound and
// whose "Capture" is recorded; otherwise the audio capture device's
// "Capture" pin. NULL when there is none or a connection failed.
CPinWrapper* CSaa713xGraph::ConnectAudioSource() {
    if (HasCaptureAudioPin()) {
        if (!m_pAudioTee || !ConnectByPinNames(m_pCapture, m_pAudioTee, "Audio", "")) return NULL;
        if (m_pPreviewAudio &&
            !ConnectByPinNames(m_pAudioTee, m_pPreviewAudio, "Preview", "Audio Input pin (rendered)"))
            return NULL;
        return m_pAudioTee->FindPinByName("Capture");
    }
    if (!m_core.m_pAudioCapture) return NULL;
    return m_core.m_pAudioCapture->FindPinByName("Capture");
}

// The audio capture device's rate (48 kHz for DVD and HiDVD, else 44.1 kHz)
// and the encoder's audio parameter 1 to match. TRUE when an audio capture
// device exists.
BOOL CSaa713xGraph::SetAudioRate(int nFormat) {
    BOOL bDvd = nFormat == TVRF_DVD || nFormat == TVRF_HIDVD;
    DWORD dwRate = bDvd ? 48000 : 44100;
    CAudioCaptureWrapper* pAudio = m_core.m_pAudioCapture;
    if (pAudio) {
        WAVEFORMATEX wf;
        memset(&wf, 0, sizeof(wf));
        if (pAudio->GetAudioFormat(&wf) && wf.nBlockAlign != 0) {
            wf.nSamplesPerSec = dwRate;
            wf.nAvgBytesPerSec = wf.nBlockAlign * dwRate;
            pAudio->SetAudioFormat(&wf);
        }
    }
    if (m_pEncoder) m_pEncoder->SetParam1(bDvd ? 4 : 2);
    return pAudio != NULL;
}

// Settings shared by the MPEG formats: the dump filter writes the record
// path, the capture size, deinterlace option 13 and the audio rate. Plain
// MPEG-1/MPEG-2 set the deinterlace options of the AVI settings (option 13
// off), the disc formats only option 13.
BOOL CSaa713xGraph::ConfigureMpegBranch(int nFormat, int cx, int cy, BOOL bOption13, BOOL bPlainMpeg) {
    if (!m_core.HasRecordPath()) return FALSE;
    BOOL bName = m_pDump && m_pDump->SetFileName(m_core.RecordFilePath());
    BOOL bSize = SetCaptureSize(cx, cy);
    BOOL bOption = bPlainMpeg ? ApplyDeinterlaceOptions(TRUE, FALSE)
                              : m_pDeinterlace && m_pDeinterlace->SetOption13(bOption13);
    BOOL bAudio = SetAudioRate(nFormat);
    return bName && bSize && bOption && bAudio;
}

// The sound into the next free input of the AVI mux. A mux that takes no
// sound (Wine's) records the picture alone: the compressor and the audio tee
// leave the graph's connections (a tee output left unconnected is not safe
// with every tee) and the card's sound goes straight to the preview's
// renderer again.
BOOL CSaa713xGraph::ConnectSoundToMux(CPinWrapper* pSound, CFilterWrapper* pCompressor) {
    CFilterGraphWrapper& graph = m_core.m_graph;
    if (m_pAviMux && graph.ConnectPins(pSound, m_pAviMux->FindPin(PINDIR_INPUT, TRUE))) return TRUE;
    DebugTrace("SAA713x record: the AVI mux takes no sound; the picture is recorded alone");
    if (pCompressor) graph.DisconnectFilter(pCompressor);
    if (m_pAudioTee && HasCaptureAudioPin()) {
        graph.DisconnectFilter(m_pAudioTee);
        if (m_pPreviewAudio)
            ConnectByPinNames(m_pCapture, m_pPreviewAudio, "Audio", "Audio Input pin (rendered)");
    }
    return FALSE;
}

BOOL CSaa713xGraph::ApplyMpegPreset(BOOL (*pfnFill)(MpegEncoderPreset*, BOOL), BOOL bResetParam1) {
    if (!m_pEncoder) return FALSE;
    MpegEncoderPreset preset;
    memset(&preset, 0, sizeof(preset));
    if (!pfnFill(&preset, !ReadIsNtsc())) return FALSE;
    BOOL bOk = m_pEncoder->ApplyPreset(&preset);
    if (bResetParam1) m_pEncoder->SetParam1(2);
    return bOk;
}

// ---------------------------------------------------------------- AVI

int CSaa713xGraph::AddAviFilters() {
    m_pAviMux = dynamic_cast<CMicrosoftMuxFilterWrapper*>(AddRecordFilter(m_pAviMux, &CLSID_AviDest, kAviMux));
    m_pAviWriter =
        dynamic_cast<CFileWriteFilterWrapper*>(AddRecordFilter(m_pAviWriter, &CLSID_FileWriter, kAviWriter));
    m_pAudioTee = AddRecordFilter(m_pAudioTee, &CLSID_SmartTee, kAudioTee);
    return m_pAviMux && m_pAviWriter && m_pAudioTee;
}

int CSaa713xGraph::ConfigureAvi() {
    if (!m_core.HasRecordPath()) return 0;
    BOOL bName = m_pAviWriter && m_pAviWriter->SetFileName(m_core.RecordFilePath());
    BOOL bSize = SetCaptureSize(m_core.m_nCaptureWidth, m_core.m_nCaptureHeight);
    BOOL bOption = ApplyDeinterlaceOptions(TRUE, FALSE);
    if (m_core.m_pAudioCapture) m_core.m_pAudioCapture->EnableInput(m_core.m_szCaptureLine, TRUE);
    return bName && bSize && bOption;
}

// A running graph is stopped and its pins disconnected before a chain is
// built.
void CSaa713xGraph::StopRunningGraph() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    if (graph.GetState() == GRAPH_STOPPED) return;
    graph.Stop();
    graph.DisconnectAll();
}

// The preview video and the AVI mux's output to the writer, which goes
// before the mux's inputs: a mux may reconnect inputs already connected when
// its output connects.
BOOL CSaa713xGraph::ConnectAviOutput() {
    StopRunningGraph();
    return ConnectPreviewVideo() && m_pAviMux && m_pAviWriter &&
           ConnectByPinNames(m_pAviMux, m_pAviWriter, "", "");
}

int CSaa713xGraph::ConnectAvi() {
    if (!ConnectAviOutput()) return 0;
    CPinWrapper* pAudio = ConnectAudioSource();
    if (!pAudio) return 0;
    ConnectSoundToMux(pAudio, NULL);
    return ConnectByPinNames(m_pDeinterlace, m_pAviMux, "Capture", "");
}

int CSaa713xGraph::IsGraphStopped() { return m_core.m_graph.GetState() == GRAPH_STOPPED; }

// ---------------------------------------------------------------- MPEG

int CSaa713xGraph::AddMpegFilters() {
    m_pAcm = AddRecordFilter(m_pAcm, &CLSID_ACMWrapper, kAcm);
    m_pEncoder =
        dynamic_cast<CMainConceptDemoMpegEncoderWrapper*>(AddRecordFilter(m_pEncoder, &CLSID_McMpegEncoder, kEncoder));
    m_pDump = dynamic_cast<CDumpWrapper*>(AddRecordFilter(m_pDump, &CLSID_DumpFilter, kDump));
    m_pAudioTee = AddRecordFilter(m_pAudioTee, &CLSID_SmartTee, kAudioTee);
    m_pAvSwitch = dynamic_cast<CAvSwitchWrapper*>(AddRecordFilter(m_pAvSwitch, &CLSID_OrvantaAvSwitch, kAvSwitch));
    if (!m_pAcm || !m_pEncoder || !m_pDump || !m_pAudioTee || !m_pAvSwitch) return 0;
    return AddRecordDeinterlace();
}

int CSaa713xGraph::ConfigureMpeg1() {
    return ConfigureMpegBranch(TVRF_MPEG1, m_core.m_nCaptureWidth, m_core.m_nCaptureHeight, FALSE, TRUE);
}

int CSaa713xGraph::ConfigureMpeg2() {
    return ConfigureMpegBranch(TVRF_MPEG2, m_core.m_nCaptureWidth, m_core.m_nCaptureHeight, FALSE, TRUE);
}

int CSaa713xGraph::ConfigureVcd() {
    return ConfigureMpegBranch(TVRF_VCD, 704, ReadIsNtsc() ? 480 : 576, TRUE, FALSE);
}

int CSaa713xGraph::ConfigureSvcd() {
    return ConfigureMpegBranch(TVRF_SVCD, 480, ReadIsNtsc() ? 480 : 576, FALSE, FALSE);
}

int CSaa713xGraph::ConfigureDvd() {
    return ConfigureMpegBranch(TVRF_DVD, 720, ReadIsNtsc() ? 480 : 576, FALSE, FALSE);
}

int CSaa713xGraph::ConfigureHiDvd() {
    return ConfigureMpegBranch(TVRF_HIDVD, 720, ReadIsNtsc() ? 480 : 576, FALSE, FALSE);
}

int CSaa713xGraph::ConnectMpeg() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    StopRunningGraph();
    if (!ConnectPreviewVideo()) return 0;
    if (!ConnectByPinNames(m_pDeinterlace, m_pAvSwitch, "Capture", "Video Input")) return 0;
    if (!ConnectByPinNames(m_pAvSwitch, m_pEncoder, "Video Output", "Input Video")) return 0;
    CPinWrapper* pAudio = ConnectAudioSource();
    if (!pAudio || !m_pAvSwitch || !graph.ConnectPins(pAudio, m_pAvSwitch->FindPinByName("Audio Input"))) return 0;
    if (!ConnectByPinNames(m_pAvSwitch, m_pAcm, "Audio Output", "Input") ||
        !ConnectByPinNames(m_pAcm, m_pEncoder, "Output", "Input Audio")) {
        // An ACM wrapper that takes no PCM (Wine's) is left out: the sound
        // goes to the encoder as it comes.
        graph.DisconnectFilter(m_pAcm);
        DebugTrace("SAA713x record: the ACM wrapper takes no such sound; it is left out");
        if (!ConnectByPinNames(m_pAvSwitch, m_pEncoder, "Audio Output", "Input Audio")) return 0;
    }
    return ConnectByPinNames(m_pEncoder, m_pDump, "Output", "Input");
}

int CSaa713xGraph::ApplyMpeg1Preset() { return ApplyMpegPreset(&FillMpeg1Preset, FALSE); }
int CSaa713xGraph::ApplyMpeg2Preset() { return ApplyMpegPreset(&FillMpeg2Preset, FALSE); }
int CSaa713xGraph::ApplyVcdPreset() { return ApplyMpegPreset(&FillVcdPreset, TRUE); }
int CSaa713xGraph::ApplySvcdPreset() { return ApplyMpegPreset(&FillSvcdPreset, FALSE); }
int CSaa713xGraph::ApplyDvdPreset() { return ApplyMpegPreset(&FillDvdPreset, FALSE); }
int CSaa713xGraph::ApplyHiDvdPreset() { return ApplyMpegPreset(&FillDvdHighPreset, FALSE); }

// ---------------------------------------------------------------- MPEG-4

// Needs an MPEG-4 codec among the video compressors. The audio compressor
// is optional: without it the sound goes into the mux as it comes.
int CSaa713xGraph::AddMpeg4Filters() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    if (m_core.m_lists.IsEmpty(DEVICE_LIST_MPEG4_CODECS)) return 0;
    if (!AddAviFilters()) return 0;
    if (!m_pXvid) m_pXvid = graph.AddFilterByName(&CLSID_VideoCompressorCategory, XVID_CODEC_NAME, XVID_CODEC_NAME);
    if (!m_pXvid) return 0;
    const char* pszCompressor = m_core.m_szAudioCompressor;
    if (!m_pAudioCompressor && pszCompressor[0])
        m_pAudioCompressor = graph.AddFilterByName(&CLSID_AudioCompressorCategory, pszCompressor, pszCompressor);
    if (m_pDeinterlace) m_pDeinterlace->SetOption13(FALSE);
    return 1;
}

int CSaa713xGraph::ConfigureMpeg4() {
    if (!m_core.HasRecordPath()) return 0;
    BOOL bName = m_pAviWriter && m_pAviWriter->SetFileName(m_core.RecordFilePath());
    BOOL bSize = SetCaptureSize(m_nMpeg4Width, m_nMpeg4Height);
    if (m_core.m_pAudioCapture) m_core.m_pAudioCapture->EnableInput(m_core.m_szCaptureLine, TRUE);
    return bName && bSize;
}

int CSaa713xGraph::ConnectMpeg4() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    if (!ConnectAviOutput()) return 0;
    if (!ConnectByPinNames(m_pDeinterlace, m_pXvid, "Capture", "")) return 0;
    if (!ConnectByPinNames(m_pXvid, m_pAviMux, "", "")) return 0;
    if (!m_bMpeg4Audio) return 1;
    CPinWrapper* pAudio = ConnectAudioSource();
    if (!pAudio) return 0;
    if (m_pAudioCompressor && !graph.ConnectPins(pAudio, m_pAudioCompressor->FindPin(PINDIR_INPUT, TRUE))) return 0;
    ConnectSoundToMux(m_pAudioCompressor ? m_pAudioCompressor->FindPin(PINDIR_OUTPUT, TRUE) : pAudio,
                      m_pAudioCompressor);
    return 1;
}
