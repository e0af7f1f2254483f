// The record steps of the DV graph: AVI (the camera's stream split by the
// tee into a record and a preview branch), the MPEG family through the
// software encoder, and MPEG-4 through the XviD codec into AVI.
#include "DvCameraGraph.h"

#include "DebugTrace.h"
#include "DvCameraNames.h"
#include "contracts/DumpFilters.h"

namespace {

// Decoder resolutions by preview (or view) size index.
const long kQuarterFirst[4] = {DVRESOLUTION_QUARTER, DVRESOLUTION_HALF, DVRESOLUTION_FULL, DVRESOLUTION_DC};
// Differs from kQuarterFirst at indexes 0 and 2, where full and quarter change places; 1 is half
// and 3 is DC in both.
const long kFullFirst[4] = {DVRESOLUTION_FULL, DVRESOLUTION_HALF, DVRESOLUTION_QUARTER, DVRESOLUTION_DC};

// Encoder frame size by preview size index.
const int kMpegSizes[4][2] = {{720, 576}, {360, 288}, {180, 144}, {88, 76}};

// Encoder parameter 1: the stream kind.
const LONG kParamMpeg1 = 2;
const LONG kParamMpeg2 = 4;

}  // namespace

// ---------------------------------------------------------------- AVI

int CDvCameraGraph::AddAviFilters() {
    if (!AddCameraWhenMissing()) return 0;
    // The mode is set only on a deinterlacer created here; one left from the preview keeps its
    // settings.
    if (!m_pDeinterlace) {
        if (!AddWhenMissing(m_pDeinterlace, &CLSID_OrvantaDeinterlace, KAV_DV_DEINTERLACE_NAME)) return 0;
        SetDeinterlaceMode(2);
    }
    if (!AddWhenMissing(m_pTee, &CLSID_SmartTee, KAV_DV_TEE_NAME)) return 0;
    if (!AddWhenMissing(m_pRecordSplitter, &CLSID_DVSplitter, KAV_DV_SPLITTER_NAME)) return 0;
    m_pRecordSplitter->SetDynamicPins(TRUE);
    // Record and preview each get their own splitter and decoder, so the record decoder can run at
    // another resolution than the picture on screen.
    if (!AddWhenMissing(m_pPreviewSplitter, &CLSID_DVSplitter, KAV_DV_SPLITTER_NAME)) return 0;
    m_pPreviewSplitter->SetDynamicPins(TRUE);
    if (!AddWhenMissing(m_pRecordDecoder, &CLSID_DVVideoCodec, KAV_DV_DECODER_NAME)) return 0;
    if (!AddWhenMissing(m_pPreviewDecoder, &CLSID_DVVideoCodec, KAV_DV_DECODER_NAME)) return 0;
    if (!AddAviMuxWhenMissing()) return 0;
    if (!AddWhenMissing(m_pAviWriter, &CLSID_FileWriter, KAV_DV_AVI_WRITER_NAME)) return 0;
    if (!AddWhenMissing(m_pVideoRenderer, &CLSID_VideoMixingRenderer, KAV_DV_RENDERER_NAME)) return 0;
    return AddWhenMissing(m_pAudioRenderer, &CLSID_DSoundRender, KAV_DV_AUDIO_RENDERER_NAME);
}

int CDvCameraGraph::ConfigureAvi() {
    // The checks run left to right: the path is known to be set and the writer to exist before the
    // file name is handed over. Any failure ends the step with 0.
    if (!m_core.HasRecordPath() || !m_pAviWriter || !m_pAviWriter->SetFileName(m_core.RecordFilePath())) return 0;
    SetDecoderByIndex(m_pRecordDecoder, m_nPreviewSizeIndex, kQuarterFirst);
    return 1;
}

// The mux's output goes first: a multiplexer whose output connects after its
// inputs reconnects them, which not every mux survives.
BOOL CDvCameraGraph::ConnectAviMuxOutput() { return ConnectPair(m_pAviMux, m_pAviWriter, "", "", TRUE); }

int CDvCameraGraph::ConnectAvi() {
    // The record links are strict, so a missing filter or pin fails the step, whereas the preview
    // branch at the end tolerates missing pins. The tee is fed first, then the splitter, whose
    // video pin appears only after that; the mux gets its output before the picture and the sound.
    return ConnectPair(m_pCamera, m_pTee, KAV_DV_CAMERA_PIN, "", TRUE) &&
           ConnectPair(m_pTee, m_pRecordSplitter, KAV_DV_TEE_CAPTURE_PIN, KAV_DV_SPLITTER_IN_PIN, TRUE) &&
           ConnectPair(m_pRecordSplitter, m_pRecordDecoder, KAV_DV_SPLITTER_VIDEO_PIN, KAV_DV_DECODER_IN_PIN,
                       TRUE) &&
           ConnectAviMuxOutput() && ConnectPair(m_pRecordDecoder, m_pAviMux, KAV_DV_DECODER_OUT_PIN, "", TRUE) &&
           ConnectAviSound(NULL, NULL) && ConnectPreviewBranch(m_pTee);
}

// The sound from the record splitter through the converters present into
// the AVI mux. A converter that cannot take the sound is passed by; a mux
// that refuses sound (Wine's takes no audio stream) records the picture
// alone, and the sound branch is taken apart again so that nothing upstream
// delivers into an open end.
BOOL CDvCameraGraph::ConnectAviSound(CFilterWrapper* pConverter, CFilterWrapper* pCompressor) {
    // pFrom and pszFrom mark the open end of the sound chain and move on with each stage that
    // connects. Every path returns TRUE, so sound trouble never fails the recording.
    CFilterWrapper* pFrom = m_pRecordSplitter;
    const char* pszFrom = KAV_DV_SPLITTER_AUDIO_PIN;
    if (!pFrom || !pFrom->FindPinByName(pszFrom)) return TRUE;  // a stream without sound
    CFilterWrapper* const stages[2] = {pConverter, pCompressor};
    for (int i = 0; i < 2; i++) {
        // If the converter connects and the compressor refuses, pFrom stays at the converter and
        // its output goes to the mux. After a stage the pin name is empty, which picks that
        // filter's first free output pin.
        if (stages[i] && ConnectPair(pFrom, stages[i], pszFrom, "", TRUE)) {
            pFrom = stages[i];
            pszFrom = "";
        }
    }
    if (ConnectPair(pFrom, m_pAviMux, pszFrom, "", TRUE)) return TRUE;
    DebugTrace("DV graph: the AVI mux takes no sound, recording the picture alone");
    // The splitter's pin is looked up again because pFrom may have moved on to a converter. Both
    // stages are disconnected as well, since either may be linked to the other.
    m_core.m_graph.DisconnectPin(m_pRecordSplitter->FindPinByName(KAV_DV_SPLITTER_AUDIO_PIN));
    for (int i = 0; i < 2; i++)
        if (stages[i]) m_core.m_graph.DisconnectFilter(stages[i]);
    return TRUE;
}

// A format converter on the way: when it cannot take the stream, the stream
// goes straight to its destination (Wine's ACM wrapper takes no PCM).
BOOL CDvCameraGraph::ConnectThrough(CFilterWrapper* pFrom, const char* pszFrom, CFilterWrapper* pConverter,
                                    CFilterWrapper* pTo, const char* pszTo) {
    // Only a refusal at the converter's input leads to the direct route. Once the converter has
    // taken the stream, a failure at its output is the result of the whole call.
    if (pConverter && ConnectPair(pFrom, pConverter, pszFrom, KAV_DV_ACM_IN_PIN, TRUE))
        return ConnectPair(pConverter, pTo, KAV_DV_ACM_OUT_PIN, pszTo);
    return ConnectPair(pFrom, pTo, pszFrom, pszTo);
}

// ---------------------------------------------------------------- MPEG family

int CDvCameraGraph::AddMpegFilters() {
    // Unlike AddAviFilters, this step replaces most of its filters, so they start unconnected and
    // without settings from an earlier preview or recording. The dump, camera, video renderer and
    // sound converter are kept when present.
    RemoveOverlayMixer();
    if (!AddAfresh(m_pDeinterlace, &CLSID_OrvantaDeinterlace, KAV_DV_DEINTERLACE_NAME)) return 0;
    if (!AddAfresh(m_pRecordSplitter, &CLSID_DVSplitter, KAV_DV_SPLITTER_NAME)) return 0;
    // Belongs to the wrapper just created, so it has to be repeated after each AddAfresh of the
    // splitter.
    m_pRecordSplitter->SetDynamicPins(TRUE);
    if (!AddAfresh(m_pRecordDecoder, &CLSID_DVVideoCodec, KAV_DV_DECODER_NAME)) return 0;
    if (!AddAfresh(m_pTee, &CLSID_SmartTee, KAV_DV_TEE_NAME)) return 0;
    if (!AddAfresh(m_pEncoder, &CLSID_McMpegEncoder, KAV_DV_ENCODER_NAME)) return 0;
    if (!AddAfresh(m_pAudioRenderer, &CLSID_DSoundRender, KAV_DV_AUDIO_RENDERER_NAME)) return 0;
    if (!AddAfresh(m_pAvSwitch, &CLSID_OrvantaAvSwitch, KAV_DV_AV_SWITCH_NAME)) return 0;
    if (!AddWhenMissing(m_pDump, &CLSID_DumpFilter, KAV_DV_DUMP_NAME)) return 0;
    if (!AddCameraWhenMissing()) return 0;
    if (!AddWhenMissing(m_pVideoRenderer, &CLSID_VideoMixingRenderer, KAV_DV_RENDERER_NAME)) return 0;
    return AddWhenMissingOrPlain(m_pMpegAcm, &CLSID_ACMWrapper, KAV_DV_ACM_NAME);
}

// The encoder is tested before anything uses it, and the preset goes in before parameter 1. The
// result of ApplyPreset is not looked at here; the step succeeds or fails with SetParam1.
BOOL CDvCameraGraph::ConfigureMpegPlain(BOOL bMpeg2) {
    if (!m_core.HasRecordPath() || !m_pDump || !m_pDump->SetFileName(m_core.RecordFilePath()) || !m_pEncoder)
        return FALSE;
    SetDecoderByIndex(m_pRecordDecoder, m_nPreviewSizeIndex, kQuarterFirst);
    MpegEncoderPreset preset;
    if (bMpeg2)
        FillMpeg2Preset(&preset, TRUE);
    else
        FillMpeg1Preset(&preset, TRUE);
    m_pEncoder->ApplyPreset(&preset);
    return m_pEncoder->SetParam1(bMpeg2 ? kParamMpeg2 : kParamMpeg1);
}

int CDvCameraGraph::ConfigureMpeg1() { return ConfigureMpegPlain(FALSE); }
int CDvCameraGraph::ConfigureMpeg2() { return ConfigureMpegPlain(TRUE); }

// Fills the preset anew and replaces its frame size by the chosen one: index 1 gives 360x288. An
// index outside 0 to 3, such as 1000, keeps the size the fill function set. A refused preset fails
// the step for MPEG-2 only; MPEG-1 returns 1 once an encoder exists.
int CDvCameraGraph::ApplyMpegSize(BOOL bMpeg2) {
    if (!m_pEncoder) return 0;
    MpegEncoderPreset preset;
    if (bMpeg2)
        FillMpeg2Preset(&preset, TRUE);
    else
        FillMpeg1Preset(&preset, TRUE);
    if (m_nPreviewSizeIndex >= 0 && m_nPreviewSizeIndex <= 3) {
        preset.nWidth = kMpegSizes[m_nPreviewSizeIndex][0];
        preset.nHeight = kMpegSizes[m_nPreviewSizeIndex][1];
    }
    BOOL bApplied = m_pEncoder->ApplyPreset(&preset);
    return bMpeg2 ? bApplied : 1;
}

int CDvCameraGraph::CheckMpeg1Size() { return ApplyMpegSize(FALSE); }
int CDvCameraGraph::CheckMpeg2Size() { return ApplyMpegSize(TRUE); }

// Record path and the dump's file name: the start of every disc format.
BOOL CDvCameraGraph::StartDiscSettings() {
    // TRUE also guarantees a non-null m_pEncoder, which the disc steps then use without a test of
    // their own.
    return m_core.HasRecordPath() && m_pDump && m_pDump->SetFileName(m_core.RecordFilePath()) && m_pEncoder;
}

int CDvCameraGraph::ConfigureVcd() {
    if (!StartDiscSettings()) return 0;
    // The decoder ends at full resolution here, whatever m_nPreviewSizeIndex holds; the second
    // call overrides the first.
    if (m_pRecordDecoder) {
        m_pRecordDecoder->SetDisplayResolution(DVRESOLUTION_HALF);
        m_pRecordDecoder->SetDisplayResolution(DVRESOLUTION_FULL);
    }
    MpegEncoderPreset preset;
    FillVcdPreset(&preset, TRUE);
    m_pEncoder->ApplyPreset(&preset);
    if (m_pDeinterlace) {
        // Option 8 is otherwise switched off, by SetDeinterlaceMode and CheckMpeg4FrameRate, so a
        // later call of either undoes this setting.
        m_pDeinterlace->SetOption13(TRUE);
        m_pDeinterlace->SetOption8(TRUE);
    }
    return m_pEncoder->SetParam1(kParamMpeg1);
}

int CDvCameraGraph::ConfigureSvcd() {
    if (!StartDiscSettings()) return 0;
    // Resizes the video window, not the encoder's frame: 480x576 for PAL, 480x480 for NTSC.
    SetVideoSize(480, m_bPal ? 576 : 480);
    MpegEncoderPreset preset;
    FillSvcdPreset(&preset, FALSE);
    m_pEncoder->ApplyPreset(&preset);
    return m_pEncoder->SetParam1(kParamMpeg1);
}

int CDvCameraGraph::ConfigureDvd() {
    if (!StartDiscSettings()) return 0;
    // The record decoder is fixed at full resolution, while the preview decoder follows the view
    // size index; with -1 it is left alone.
    if (m_pRecordDecoder) m_pRecordDecoder->SetDisplayResolution(DVRESOLUTION_FULL);
    SetDecoderByIndex(m_pPreviewDecoder, m_nViewSizeIndex, kQuarterFirst);
    MpegEncoderPreset preset;
    FillDvdPreset(&preset, FALSE);
    m_pEncoder->ApplyPreset(&preset);
    return m_pEncoder->SetParam1(kParamMpeg2);
}

// Sets no preset, unlike the other disc formats; the one for this format comes from
// CheckHiDvdPreset, and only while m_bPal is clear.
int CDvCameraGraph::ConfigureHiDvd() {
    if (!StartDiscSettings()) return 0;
    if (m_pRecordDecoder) m_pRecordDecoder->SetDisplayResolution(DVRESOLUTION_FULL);
    SetDecoderByIndex(m_pPreviewDecoder, m_nViewSizeIndex, kFullFirst);
    return m_pEncoder->SetParam1(kParamMpeg2);
}

// Returns 1 in all cases, so the preset checks cannot fail a recording. For PAL it leaves the
// encoder as the configure step set it; for NTSC it applies a preset filled with FALSE, where
// ConfigureVcd fills with TRUE.
int CDvCameraGraph::ApplyPresetUnlessPal(BOOL (*pfnFill)(MpegEncoderPreset*, BOOL)) {
    if (m_bPal || !m_pEncoder) return 1;
    MpegEncoderPreset preset;
    pfnFill(&preset, FALSE);
    m_pEncoder->ApplyPreset(&preset);
    return 1;
}

int CDvCameraGraph::CheckVcdPreset() { return ApplyPresetUnlessPal(&FillVcdPreset); }
int CDvCameraGraph::CheckSvcdPreset() { return ApplyPresetUnlessPal(&FillSvcdPreset); }
int CDvCameraGraph::CheckDvdPreset() { return ApplyPresetUnlessPal(&FillDvdPreset); }
int CDvCameraGraph::CheckHiDvdPreset() { return ApplyPresetUnlessPal(&FillDvdHighPreset); }

BOOL CDvCameraGraph::ConnectMpegChain(BOOL bPreview) {
    // Picture first: camera, splitter, decoder, deinterlacer, all strict, so no recording starts
    // without a complete video path.
    BOOL bOk = ConnectPair(m_pCamera, m_pRecordSplitter, KAV_DV_CAMERA_PIN, KAV_DV_SPLITTER_IN_PIN, TRUE) &&
               ConnectPair(m_pRecordSplitter, m_pRecordDecoder, KAV_DV_SPLITTER_VIDEO_PIN, KAV_DV_DECODER_IN_PIN,
                           TRUE) &&
               ConnectPair(m_pRecordDecoder, m_pDeinterlace, KAV_DV_DECODER_OUT_PIN, KAV_DV_DEINTERLACE_IN_PIN, TRUE);
    // The deinterlacer has separate preview and capture pins, so the screen is fed ahead of the AV
    // switch that PauseRecord operates.
    if (bOk && bPreview)
        bOk = ConnectPair(m_pDeinterlace, m_pVideoRenderer, KAV_DV_DEINTERLACE_PREVIEW_PIN, KAV_DV_RENDERER_PIN);
    // The video path through switch, encoder and dump is strict. The sound links after it are
    // loose: a camera stream without a sound pin still records its picture, but a sound pin that
    // refuses to connect fails the chain.
    bOk = bOk &&
          ConnectPair(m_pDeinterlace, m_pAvSwitch, KAV_DV_DEINTERLACE_CAPTURE_PIN, KAV_DV_AV_SWITCH_VIDEO_IN_PIN,
                      TRUE) &&
          ConnectPair(m_pAvSwitch, m_pEncoder, KAV_DV_AV_SWITCH_VIDEO_OUT_PIN, KAV_DV_ENCODER_VIDEO_PIN, TRUE) &&
          ConnectPair(m_pEncoder, m_pDump, KAV_DV_ENCODER_OUT_PIN, KAV_DV_DUMP_IN_PIN, TRUE) &&
          ConnectPair(m_pRecordSplitter, m_pTee, KAV_DV_SPLITTER_AUDIO_PIN, "") &&
          ConnectPair(m_pTee, m_pAvSwitch, KAV_DV_TEE_CAPTURE_PIN, KAV_DV_AV_SWITCH_AUDIO_IN_PIN) &&
          ConnectThrough(m_pAvSwitch, KAV_DV_AV_SWITCH_AUDIO_OUT_PIN, m_pMpegAcm, m_pEncoder, KAV_DV_ENCODER_AUDIO_PIN);
    // The tee's preview pin carries the sound to the speakers, again ahead of the AV switch.
    if (bOk && bPreview)
        bOk = ConnectPair(m_pTee, m_pAudioRenderer, KAV_DV_TEE_PREVIEW_PIN, KAV_DV_AUDIO_RENDERER_PIN);
    return bOk;
}

int CDvCameraGraph::ConnectMpeg() { return ConnectMpegChain(TRUE); }
// With the preview hidden, neither renderer is connected, though both stay in the graph; the
// record path is the same.
int CDvCameraGraph::ConnectMpegTable2() { return ConnectMpegChain(!m_bHideRecordPreview); }

// ---------------------------------------------------------------- MPEG-4

int CDvCameraGraph::AddMpeg4Filters() {
    // Without an installed MPEG-4 codec in the device list the step fails before it touches the
    // graph.
    if (m_core.m_lists.IsEmpty(DEVICE_LIST_MPEG4_CODECS)) return 0;
    if (!AddAviFilters()) return 0;
    // A newly added codec also switches the deinterlacer to the display quality mode, replacing
    // the mode 2 that AddAviFilters may just have set.
    if (!m_pXvid) {
        if (!AddXvidWhenMissing()) return 0;
        SetDeinterlaceMode(m_core.m_nDisplayQuality);
    }
    // An empty name means no compressor: the sound then goes to the mux uncompressed or as the
    // converter delivers it. A compressor that was chosen but cannot be added fails the step.
    if (!m_pAudioCompressor && m_core.m_szAudioCompressor[0]) {
        m_pAudioCompressor = m_core.m_graph.AddFilterByName(&CLSID_AudioCompressorCategory,
                                                            m_core.m_szAudioCompressor, m_core.m_szAudioCompressor);
        if (!m_pAudioCompressor) return 0;
    }
    if (!AddWhenMissing(m_pDeinterlace, &CLSID_OrvantaDeinterlace, KAV_DV_DEINTERLACE_NAME)) return 0;
    return AddWhenMissingOrPlain(m_pMpeg4Acm, &CLSID_ACMWrapper, KAV_DV_ACM_NAME);
}

int CDvCameraGraph::ConfigureMpeg4() {
    if (!m_core.HasRecordPath() || !m_pAviWriter || !m_pAviWriter->SetFileName(m_core.RecordFilePath())) return 0;
    // The preview decoder goes to half resolution regardless of the view size index; only the
    // record decoder follows an index here.
    if (m_pPreviewDecoder) m_pPreviewDecoder->SetHalfResolution();
    SetDecoderByIndex(m_pRecordDecoder, m_nPreviewSizeIndex, kQuarterFirst);
    return 1;
}

int CDvCameraGraph::ConnectMpeg4() {
    // Same layout as ConnectAvi, with the XviD codec between the record decoder and the mux. The
    // mux's output is again connected before its inputs.
    BOOL bOk = ConnectPair(m_pCamera, m_pTee, KAV_DV_CAMERA_PIN, "", TRUE) &&
               ConnectPair(m_pTee, m_pRecordSplitter, KAV_DV_TEE_CAPTURE_PIN, "", TRUE) &&
               ConnectPair(m_pRecordSplitter, m_pRecordDecoder, KAV_DV_SPLITTER_VIDEO_PIN, "", TRUE) &&
               ConnectAviMuxOutput() && ConnectPair(m_pRecordDecoder, m_pXvid, KAV_DV_DECODER_OUT_PIN, "", TRUE) &&
               ConnectPair(m_pXvid, m_pAviMux, "", "", TRUE);
    // The cast gives null for the plain wrapper AddAviMuxWhenMissing falls back to. That mux had
    // its interleave mode set when it was added, so Configure is skipped for it.
    CMicrosoftMuxFilterWrapper* pMux = dynamic_cast<CMicrosoftMuxFilterWrapper*>(m_pAviMux);
    if (bOk && pMux) pMux->Configure(0);
    bOk = bOk && ConnectAviSound(m_pMpeg4Acm, m_pAudioCompressor);
    // With the preview hidden, the tee's preview pin simply stays open and the record branch runs
    // alone.
    if (bOk && !m_bHideRecordPreview) bOk = ConnectPreviewBranch(m_pTee);
    return bOk;
}

int CDvCameraGraph::ConfigureSavedStateMpeg4() {
    // The state reaches the codec only if SaveCodecState kept one; otherwise the codec stays as it
    // is. This comes before the path check, so it happens even when the step then returns 0.
    if (m_pCodecState && m_pXvid) m_pXvid->SetCodecState(m_pCodecState, m_nCodecStateSize);
    if (!m_core.HasRecordPath() || !m_pAviWriter || !m_pAviWriter->SetFileName(m_core.RecordFilePath())) return 0;
    if (m_pPreviewDecoder) m_pPreviewDecoder->SetHalfResolution();
    // Fixed at half resolution, where ConfigureMpeg4 would follow m_nPreviewSizeIndex.
    if (m_pRecordDecoder) m_pRecordDecoder->SetHalfResolution();
    return 1;
}

// Writes the camera's frame rate into the codec's output format. Each way out returns 1, so a
// codec that offers no stream configuration records with its own rate.
int CDvCameraGraph::CheckMpeg4FrameRate() {
    if (m_pDeinterlace) m_pDeinterlace->SetOption8(FALSE);
    if (!m_pXvid) return 1;
    // FALSE does not insist on a free pin, since the codec's output may already be connected to
    // the mux.
    CPinWrapper* pOut = m_pXvid->FindPin(PINDIR_OUTPUT, FALSE);
    IAMStreamConfig* pConfig = NULL;
    if (!pOut || FAILED(pOut->m_pPin->QueryInterface(IID_IAMStreamConfig, (void**)&pConfig)) || !pConfig) return 1;
    AM_MEDIA_TYPE* pType = NULL;
    if (SUCCEEDED(pConfig->GetFormat(&pType)) && pType) {
        // The format block may be cast only when its type says VIDEOINFOHEADER and it is large
        // enough to hold one. Frame time counts in units of 100 ns: 10000000 / 25 = 400000 for
        // PAL, 10000000 / 30 = 333333 for NTSC.
        if (pType->formattype == FORMAT_VideoInfo && pType->pbFormat && pType->cbFormat >= sizeof(VIDEOINFOHEADER)) {
            ((VIDEOINFOHEADER*)pType->pbFormat)->AvgTimePerFrame = 10000000 / (m_bPal ? 25 : 30);
            pConfig->SetFormat(pType);
        }
        // GetFormat hands over a media type the caller must free: first the format block, then the
        // reference in pUnk, and the structure last because it holds both pointers.
        if (pType->pbFormat) CoTaskMemFree(pType->pbFormat);
        if (pType->pUnk) pType->pUnk->Release();
        CoTaskMemFree(pType);
    }
    pConfig->Release();
    return 1;
}
