#include "FilterRegistry.h"

#include <string.h>

#include <new>

#include "AudioCaptureWrapper.h"
#include "AudioOutputWrapper.h"
#include "CaptureCardWrappers.h"
#include "DvDeviceWrappers.h"
#include "FilterClsids.h"
#include "HalSwitchWrapper.h"
#include "HardwareEncoderWrappers.h"
#include "MpegEncoderWrapper.h"
#include "OverlayMixerWrapper.h"
#include "SoftwareFilterWrappers.h"
#include "interfaces/ConverterFilters.h"
#include "interfaces/DumpFilters.h"
#include "interfaces/InterVideoFilters.h"
#include "interfaces/MainConceptFilters.h"
#include "TimeShiftWrapper.h"
#include "VendorCodecWrappers.h"

FilterDescriptor* g_pFilterDescriptors = NULL;
int g_nFilterInstance = 0;

BOOL MatchesClsid(FilterDescriptor* pRecord, const GUID* pClsid) {
    pRecord->matchedByName = 0;
    if (!pRecord->clsid || !pClsid) return FALSE;
    return memcmp(pRecord->clsid, pClsid, sizeof(GUID)) == 0;
}

BOOL MatchesCategoryAndName(FilterDescriptor* pRecord, const GUID* pCategory, const char* pszName) {
    pRecord->matchedByName = 1;
    if (!pRecord->category || !pCategory || memcmp(pRecord->category, pCategory, sizeof(GUID)) != 0) return FALSE;
    if (!pszName) return FALSE;
    size_t cb = strlen(pszName);
    if (cb >= sizeof(pRecord->requestedName)) return FALSE;
    memcpy(pRecord->requestedName, pszName, cb + 1);
    return strcmp(pRecord->name, KAV_CLASS_FILTER_NAME) == 0 || strcmp(pRecord->name, pszName) == 0;
}

FilterDescriptor* FindFilterDescriptorByClsid(const GUID* pClsid) {
    for (FilterDescriptor* p = g_pFilterDescriptors; p; p = p->next)
        if (MatchesClsid(p, pClsid)) return p;
    return NULL;
}

FilterDescriptor* FindFilterDescriptorByName(const GUID* pCategory, const char* pszName) {
    for (FilterDescriptor* p = g_pFilterDescriptors; p; p = p->next)
        if (MatchesCategoryAndName(p, pCategory, pszName)) return p;
    return NULL;
}

// ---------------------------------------------------------------- records
// One record per wrapper class; the list below gives their order, head first.

#define KAV_CLSID_ROW(var, cls, pClsid, text) \
    static FilterDescriptor var = {pClsid, NULL, text, &CreateFilterWrapper<cls, var>, NULL, 0, ""}
#define KAV_NAME_ROW(var, cls, pCategory, text) \
    static FilterDescriptor var = {NULL, pCategory, text, &CreateFilterWrapper<cls, var>, NULL, 0, ""}

KAV_CLSID_ROW(s_rowTimeShift, CTimeShiftWrapper, &CLSID_OrvantaTimeShift, "TimeShift");
KAV_CLSID_ROW(s_rowDirectSound, CDirectSoundFilterWrapper, &CLSID_DSoundRender, "Direct Sound Filter");
KAV_CLSID_ROW(s_rowAudioRender, CAudioRenderWrapper, &CLSID_AudioRender, "Audio Render");
KAV_CLSID_ROW(s_rowSorvadux, CSorvaduxWrapper, &CLSID_OrvantaSorvadux, "Orvanta Sorvadux");
KAV_CLSID_ROW(s_rowHalSwitch, CHalSwitchWrapper, &CLSID_OrvantaHalSwitch, "Orvanta HAL Switch");
KAV_CLSID_ROW(s_rowAcm, CAcmWrapperWrapper, &CLSID_ACMWrapper, "ACM Wrapper");
KAV_CLSID_ROW(s_rowMpeg1Splitter, CMpeg1SplitterWrapper, &CLSID_MPEG1Splitter, "Mpeg1 Splitter");
KAV_CLSID_ROW(s_rowIviVideoDecoder, CInterVideoVideoDecoderWrapper, &CLSID_IviVideoDecoder, "InterVideo Video Decoder");
KAV_CLSID_ROW(s_rowMpeg2Splitter, CMpeg2SplitterWrapper, &CLSID_MMSPLITTER, "Mpeg2 Splitter");
KAV_CLSID_ROW(s_rowColorConvert, CColorConvertWrapper, &CLSID_ColorConvert, "Color Convert");
KAV_CLSID_ROW(s_rowInfTee, CInfinitePinTeeFilterWrapper, &CLSID_InfTee, "Infinite Pin Tee Filter");
KAV_CLSID_ROW(s_rowTimeDelay, CTimeDelayWrapper, &CLSID_TimeDelay, "Time Delay");
KAV_CLSID_ROW(s_rowDump, CDumpWrapper, &CLSID_DumpFilter, "Dump");
KAV_CLSID_ROW(s_rowSampleGrabber, CSampleGrabberWrapper, &CLSID_SampleGrabber, "SampleGrabber");
KAV_CLSID_ROW(s_rowAvSwitch, CAvSwitchWrapper, &CLSID_OrvantaAvSwitch, "Orvanta AV Switch");
KAV_CLSID_ROW(s_rowAviMux, CMicrosoftMuxFilterWrapper, &CLSID_AviDest, "Microsoft Mux Filter");
KAV_CLSID_ROW(s_rowFileWriter, CFileWriteFilterWrapper, &CLSID_FileWriter, "File Write Filter");
KAV_CLSID_ROW(s_rowIviStillCapture, CInterVideoStillCaptureWrapper, &CLSID_IviStillCapture, "InterVideo Still Capture for orvanta");
KAV_CLSID_ROW(s_rowIviMultiplexer, CInterVideoMultiplexerWrapper, &CLSID_IviMultiplexer, "InterVideo Multiplexer for orvanta");
KAV_CLSID_ROW(s_rowIviVideoEncoder, CInterVideoVideoEncoderWrapper, &CLSID_IviVideoEncoder, "InterVideo Video Encoder for orvanta");
KAV_CLSID_ROW(s_rowIviAudioEncoder, CInterVideoAudioEncoderWrapper, &CLSID_IviAudioEncoder, "InterVideo Audio Encoder for orvanta");
KAV_CLSID_ROW(s_rowMcAudioDecoder, CMainConceptDemoMpegAudioDecoderWrapper, &CLSID_McMpegAudioDecoder, "MainConcept Demo MPEG Audio Decoder");
KAV_CLSID_ROW(s_rowSnapPicture, CSnapPictureFilterWrapper, &CLSID_OrvantaSnapPicture, "Orvanta Snap Picture Filter");
KAV_CLSID_ROW(s_rowDeinterlace, CDeinterlaceFilterWrapper, &CLSID_OrvantaDeinterlace, "Orvanta Deinterlace Filter");

KAV_CLSID_ROW(s_rowIviTimeShift, CInterVideoTimeShiftFilterWrapper, &CLSID_IviTimeShift, "InterVideo Time Shift Filter for orvanta");
KAV_CLSID_ROW(s_rowMcH264Encoder, CMainConceptDemoH264EncoderWrapper, &CLSID_McH264Encoder, "MainConcept Demo H.264 Encoder");
KAV_CLSID_ROW(s_rowMcH264Decoder, CMainConceptH264VideoDecoderWrapper, &CLSID_McH264Decoder, "MainConcept H.264 Video Decoder");
KAV_CLSID_ROW(s_rowIviDownScale, CInterVideoDownScaleFilterWrapper, &CLSID_IviDownScale, "InterVideo Down Scale Filter for orvanta");
KAV_CLSID_ROW(s_rowIviFileWriter, CInterVideoFileWriterWrapper, &CLSID_IviFileWriter, "InterVideo File Writer for orvanta");
KAV_CLSID_ROW(s_rowMcVideoEncoder, CMainConceptDemoMpegVideoEncoderWrapper, &CLSID_McMpegVideoEncoder, "MainConcept Demo MPEG Video Encoder");
KAV_CLSID_ROW(s_rowMcVideoDecoder, CMainConceptDemoMpegVideoDecoderWrapper, &CLSID_McMpegVideoDecoder, "MainConcept Demo MPEG Video Decoder");
KAV_CLSID_ROW(s_rowMcSplitter, CMainConceptDemoMpegSplitterWrapper, &CLSID_McMpegSplitter, "MainConcept Demo MPEG Splitter");
KAV_CLSID_ROW(s_rowMcAudioEncoder, CMainConceptDemoMpegAudioEncoderWrapper, &CLSID_McMpegAudioEncoder, "MainConcept Demo MPEG Audio Encoder");
KAV_CLSID_ROW(s_rowMcMultiplexer, CMainConceptDemoMpegMultiplexerWrapper, &CLSID_McMpegMultiplexer, "MainConcept Demo MPEG Multiplexer");
KAV_CLSID_ROW(s_rowLigosTranscode, CLigosGoMotionMpgSdkTranscodeSampleWrapper, &CLSID_LigosTranscodeSample, "Ligos GoMotion.MPG SDK Transcode Sample");
KAV_CLSID_ROW(s_rowLigosCapture, CLigosGoMotionCaptureEncoderFilterWrapper, &CLSID_LigosCaptureEncoder, "Ligos GoMotion Capture Encoder Filter (Orvanta)");
KAV_CLSID_ROW(s_rowMcEncoder, CMainConceptDemoMpegEncoderWrapper, &CLSID_McMpegEncoder, "MainConcept Demo MPEG Encoder");
KAV_CLSID_ROW(s_rowOverlayMixer, COverlayMixerWrapper, &CLSID_OverlayMixer, "Overlay Mixer");

KAV_NAME_ROW(s_rowDvCamera, CMicrosoftDvCameraAndVcrWrapper, &CLSID_VideoInputDeviceCategory, "Microsoft DV Camera and VCR");
KAV_NAME_ROW(s_rowRaptorEncoder, CConexantRaptorEncoderWrapper, &KSCATEGORY_ENCODER, "Conexant Raptor Encoder");
KAV_NAME_ROW(s_rowBlackBirdEncoder, CBlackBirdMpegEncoderWrapper, &KSCATEGORY_ENCODER, "BlackBird MPEG Encoder");
KAV_NAME_ROW(s_rowAudioInput, CAudioCaptureWrapper, &CLSID_AudioInputDeviceCategory, KAV_CLASS_FILTER_NAME);

// Capture cards of the first series, their crossbars and the EMP audio device.
KAV_NAME_ROW(s_rowUsb2821Video, CUsb2821VideoWrapper, &CLSID_VideoInputDeviceCategory, "USB 2821 Video");
KAV_NAME_ROW(s_rowUsb2820Video, CUsb2820VideoWrapper, &CLSID_VideoInputDeviceCategory, "USB 2820 Video");
KAV_NAME_ROW(s_rowPellanVideo, CPellanVideoWrapper, &CLSID_VideoInputDeviceCategory, "Orvanta Pellan Video");
KAV_NAME_ROW(s_rowUsb2800Video, CUsb2800VideoWrapper, &CLSID_VideoInputDeviceCategory, "USB 2800 Video");
KAV_NAME_ROW(s_rowSelmoraCapture, CSelmoraCaptureWrapper, &CLSID_VideoInputDeviceCategory, "Orvanta Selmora Capture");
KAV_NAME_ROW(s_row2388x3Capture, CConexant2388x3VideoCaptureWrapper, &CLSID_VideoInputDeviceCategory, "Conexant 2388x_3 Video Capture");
KAV_NAME_ROW(s_row2388x1Capture, CConexant2388x1VideoCaptureWrapper, &CLSID_VideoInputDeviceCategory, "Conexant 2388x_1 Video Capture");
KAV_NAME_ROW(s_row2388xCapture, CConexant2388xVideoCaptureWrapper, &CLSID_VideoInputDeviceCategory, "Conexant 2388x Video Capture");
KAV_NAME_ROW(s_row713xGeniusCapture, C713xGeniusTvCardCaptureWrapper, &CLSID_VideoInputDeviceCategory, "713x_Genius TV Card Capture");
KAV_NAME_ROW(s_row713xPipCapture, C713xPipTvCardCaptureWrapper, &CLSID_VideoInputDeviceCategory, "713x_PIP TV Card Capture");
KAV_NAME_ROW(s_row713x3Capture, C713x3TvCardCaptureWrapper, &CLSID_VideoInputDeviceCategory, "713x_3 TV Card Capture");
KAV_NAME_ROW(s_row713xIoCapture, C713xIoTvCardCaptureWrapper, &CLSID_VideoInputDeviceCategory, "713x_IO TV Card Capture");
KAV_NAME_ROW(s_row713xCapture, C713xTvCardCaptureWrapper, &CLSID_VideoInputDeviceCategory, "713x TV Card Capture");
KAV_NAME_ROW(s_rowUsb2821Crossbar, CUsb2821CrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "USB 2821 Crossbar");
KAV_NAME_ROW(s_rowUsb2820Crossbar, CUsb2820CrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "USB 2820 Crossbar");
KAV_NAME_ROW(s_rowPellanCrossbar, CPellanCrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "Orvanta Pellan Crossbar");
KAV_NAME_ROW(s_rowUsb2800Crossbar, CUsb2800CrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "USB 2800 Crossbar");
KAV_NAME_ROW(s_rowSelmoraCrossbar, CSelmoraCrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "Orvanta Selmora Crossbar");
KAV_NAME_ROW(s_row2388x3Crossbar, CConexant2388x3CrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "Conexant 2388x_3 Crossbar");
KAV_NAME_ROW(s_row2388x1Crossbar, CConexant2388x1CrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "Conexant 2388x_1 Crossbar");
KAV_NAME_ROW(s_row2388xCrossbar, CConexant2388xCrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "Conexant 2388x Crossbar");
KAV_NAME_ROW(s_row713xGeniusCrossbar, C713xGeniusTvCardCrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "713x_Genius TV Card Crossbar");
KAV_NAME_ROW(s_row713xPipCrossbar, C713xPipTvCardCrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "713x_PIP TV Card Crossbar");
KAV_NAME_ROW(s_row713x3Crossbar, C713x3TvCardCrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "713x_3 TV Card Crossbar");
KAV_NAME_ROW(s_row713xIoCrossbar, C713xIoTvCardCrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "713x_IO TV Card Crossbar");
KAV_NAME_ROW(s_row713xCrossbar, C713xTvCardCrossbarWrapper, &AM_KSCATEGORY_CROSSBAR, "713x TV Card Crossbar");
KAV_NAME_ROW(s_rowUsbEmpAudio, CUsbEmpAudioDeviceWrapper, &CLSID_AudioInputDeviceCategory, "USB EMP Audio Device");

static FilterDescriptor* const s_apListOrder[] = {
    &s_rowTimeShift,
    &s_rowDvCamera,
    &s_rowDirectSound,
    &s_rowAudioRender,
    &s_rowSorvadux,
    &s_rowHalSwitch,
    // Software filters by class identifier.
    &s_rowAcm,
    &s_rowMpeg1Splitter,
    &s_rowIviTimeShift,
    &s_rowIviVideoDecoder,
    &s_rowMpeg2Splitter,
    &s_rowColorConvert,
    &s_rowInfTee,
    &s_rowMcH264Encoder,
    &s_rowMcH264Decoder,
    &s_rowTimeDelay,
    &s_rowDump,
    &s_rowSampleGrabber,
    &s_rowAvSwitch,
    &s_rowAviMux,
    &s_rowFileWriter,
    &s_rowIviDownScale,
    &s_rowIviStillCapture,
    &s_rowIviMultiplexer,
    &s_rowIviFileWriter,
    &s_rowIviVideoEncoder,
    &s_rowIviAudioEncoder,
    &s_rowOverlayMixer,
    &s_rowMcVideoEncoder,
    &s_rowMcVideoDecoder,
    &s_rowMcSplitter,
    &s_rowMcEncoder,
    &s_rowMcAudioEncoder,
    &s_rowMcAudioDecoder,
    &s_rowMcMultiplexer,
    &s_rowSnapPicture,
    &s_rowDeinterlace,
    &s_rowLigosTranscode,
    &s_rowLigosCapture,
    // The rows of the capture cards, crossbars, TV audio, encoders and
    // compressors follow with their classes; the audio input rows
    // "USB EMP Audio Device" and "CLASS_FILTER" end the list.
    // Video-input devices: the other cards' rows come before these.
    &s_rowUsb2821Video,
    &s_rowUsb2820Video,
    &s_rowPellanVideo,
    &s_rowUsb2800Video,
    &s_rowSelmoraCapture,
    &s_row2388x3Capture,
    &s_row2388x1Capture,
    &s_row2388xCapture,
    &s_row713xGeniusCapture,
    &s_row713xPipCapture,
    &s_row713x3Capture,
    &s_row713xIoCapture,
    &s_row713xCapture,
    // Crossbars: the other cards' rows come before these.
    &s_rowUsb2821Crossbar,
    &s_rowUsb2820Crossbar,
    &s_rowPellanCrossbar,
    &s_rowUsb2800Crossbar,
    &s_rowSelmoraCrossbar,
    &s_row2388x3Crossbar,
    &s_row2388x1Crossbar,
    &s_row2388xCrossbar,
    &s_row713xGeniusCrossbar,
    &s_row713xPipCrossbar,
    &s_row713x3Crossbar,
    &s_row713xIoCrossbar,
    &s_row713xCrossbar,
    // TV audio, then the hardware encoders and the compressors.
    &s_rowRaptorEncoder,
    &s_rowBlackBirdEncoder,
    // Audio input devices: "USB EMP Audio Device", then the catch-all, which
    // stays last.
    &s_rowUsbEmpAudio,
    &s_rowAudioInput,
};

// Links the records at start-up: each one goes in front of the head, so the
// list is built from its last record backwards.
static int LinkFilterDescriptors() {
    for (size_t i = sizeof(s_apListOrder) / sizeof(s_apListOrder[0]); i-- > 0;) {
        s_apListOrder[i]->next = g_pFilterDescriptors;
        g_pFilterDescriptors = s_apListOrder[i];
    }
    return 1;
}
static int s_nLinked = LinkFilterDescriptors();
