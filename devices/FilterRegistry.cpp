/*
 * Maps a class identifier, or a device category plus friendly name, to a static record that holds
 * the factory for one wrapper class. Macros define the records, one array fixes their search
 * order, and a static initialiser chains them into a linked list at start-up. Both lookups walk
 * that list from its head and return the first match, so order decides when two records could
 * answer. The match tests also write to the records they visit: a name lookup leaves the requested
 * name in the record it returns. Records are shared by all callers, who borrow the pointer and
 * must not free it.
 */
#include "FilterRegistry.h"

#include <string.h>

#include <new>

#include "AudioCaptureWrapper.h"
#include "AudioOutputWrapper.h"
#include "CaptureCardWrappers.h"
#include "DriverTunerCardWrappers.h"
#include "DvDeviceWrappers.h"
#include "DvbcTsCaptureWrapper.h"
#include "Go7007CaptureWrapper.h"
#include "SecondSeriesCardWrappers.h"
#include "SecondSeriesFamilyCards.h"
#include "UsbVendorBoxWrappers.h"
#include "FilterClsids.h"
#include "HalSwitchWrapper.h"
#include "HardwareEncoderWrappers.h"
#include "MpegEncoderWrapper.h"
#include "OverlayMixerWrapper.h"
#include "SoftwareFilterWrappers.h"
#include "contracts/ConverterFilters.h"
#include "contracts/DumpFilters.h"
#include "contracts/InterVideoFilters.h"
#include "contracts/MainConceptFilters.h"
#include "TimeShiftWrapper.h"
#include "VendorCodecWrappers.h"
#include "VkiCodecWrappers.h"

// Head of the linked list. NULL is a constant initialiser, so the value is in place before the
// start-up linking reads it. Until the linking has run, both lookups see an empty list and return
// NULL, which matters to static initialisers in other source files, as their order relative to
// this one is not fixed.
FilterDescriptor* g_pFilterDescriptors = NULL;
int g_nFilterInstance = 0;

// Tests one record against a class identifier. This is a predicate with a side effect: the record
// is marked as searched by identifier whether or not it matches.
BOOL MatchesClsid(FilterDescriptor* pRecord, const GUID* pClsid) {
    // Cleared before the first return, so a record that an earlier name search marked does not
    // keep that mark when it is returned from here.
    pRecord->matchedByName = 0;
    // Records made for name lookup carry a NULL identifier and are passed over here, which lets
    // both kinds share one list. A NULL argument matches no record, not even those with a NULL
    // identifier.
    if (!pRecord->clsid || !pClsid) return FALSE;
    // Compares the 16 bytes of the GUID and not the pointers, so a caller may pass its own copy of
    // the identifier.
    return memcmp(pRecord->clsid, pClsid, sizeof(GUID)) == 0;
}

// Tests one record against a category and a friendly name, and stores that name in the record. The
// name is written before the texts are compared, so records of the right category that do not
// match have their requestedName overwritten too. The stored value is therefore meaningful only in
// the record a lookup returns, and only until a later name search visits that record again.
BOOL MatchesCategoryAndName(FilterDescriptor* pRecord, const GUID* pCategory, const char* pszName) {
    // Set on each record visited, matching or not; a later identifier search over the same record
    // clears it again.
    pRecord->matchedByName = 1;
    // The category is checked first, so records of other categories keep their requestedName.
    // Records made for identifier lookup have a NULL category and always stop here.
    if (!pRecord->category || !pCategory || memcmp(pRecord->category, pCategory, sizeof(GUID)) != 0) return FALSE;
    if (!pszName) return FALSE;
    size_t cb = strlen(pszName);
    // The copy below needs cb + 1 bytes for the terminator, so the longest accepted name is one
    // character shorter than the buffer. A longer name is refused and not truncated, and that
    // holds for the catch-all record as well.
    if (cb >= sizeof(pRecord->requestedName)) return FALSE;
    // Has to come before the comparison: the catch-all record's own text is only a placeholder, so
    // this copy is where the real device name is kept when that record matches.
    memcpy(pRecord->requestedName, pszName, cb + 1);
    // A record whose text is KAV_CLASS_FILTER_NAME accepts whatever name was asked for in its
    // category, even an empty one. Other records need an exact match, including case, spaces and
    // underscores; a shared prefix is not enough.
    return strcmp(pRecord->name, KAV_CLASS_FILTER_NAME) == 0 || strcmp(pRecord->name, pszName) == 0;
}

// Walks the list from the head and stops at the first hit, so records behind the hit are not
// touched. Returns NULL when nothing matches, when pClsid is NULL or when the list is still empty.
FilterDescriptor* FindFilterDescriptorByClsid(const GUID* pClsid) {
    for (FilterDescriptor* p = g_pFilterDescriptors; p; p = p->next)
        if (MatchesClsid(p, pClsid)) return p;
    return NULL;
}

// Finds the first record that accepts the name in the category. For example, "Line In" under
// CLSID_AudioInputDeviceCategory fails on the "USB EMP Audio Device" record, then matches the
// catch-all at the end, whose requestedName now reads "Line In". The same name under
// CLSID_VideoInputDeviceCategory gives NULL, since that category has no catch-all here.
FilterDescriptor* FindFilterDescriptorByName(const GUID* pCategory, const char* pszName) {
    // The walk writes to the shared records and takes no lock, so callers on several threads have
    // to serialise their lookups and their use of requestedName.
    for (FilterDescriptor* p = g_pFilterDescriptors; p; p = p->next)
        if (MatchesCategoryAndName(p, pCategory, pszName)) return p;
    return NULL;
}

// ---------------------------------------------------------------- records
// One record per wrapper class; the list below gives their order, head first.

#define KAV_CLSID_ROW(var, cls, pClsid, text) \
    static FilterDescriptor var = {pClsid, NULL, text, &CreateFilterWrapper<cls, var>, NULL, 0, ""}
// The counterpart for name lookup: the identifier is NULL and the category is set, so exactly one
// of the two tests can accept the record. The initialiser is positional and must follow the field
// order of FilterDescriptor. The record is passed as a template argument to its own factory, which
// gives each record a separate instantiation tied to both its class and its data. The link starts
// as NULL and is filled in at start-up.
#define KAV_NAME_ROW(var, cls, pCategory, text) \
    static FilterDescriptor var = {NULL, pCategory, text, &CreateFilterWrapper<cls, var>, NULL, 0, ""}

// Records found by identifier. Their text takes no part in either lookup, because the identifier
// test ignores it and the name test has already stopped at the NULL category. Defining a record
// does not make it findable; it must also be entered in s_apListOrder.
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

// Records found by name from here on. The category is half of the key: "Conexant Raptor Encoder"
// is found under KSCATEGORY_ENCODER, but the same text under CLSID_VideoInputDeviceCategory finds
// nothing.
KAV_NAME_ROW(s_rowDvCamera, CMicrosoftDvCameraAndVcrWrapper, &CLSID_VideoInputDeviceCategory, "Microsoft DV Camera and VCR");
KAV_NAME_ROW(s_rowRaptorEncoder, CConexantRaptorEncoderWrapper, &KSCATEGORY_ENCODER, "Conexant Raptor Encoder");
KAV_NAME_ROW(s_rowBlackBirdEncoder, CBlackBirdMpegEncoderWrapper, &KSCATEGORY_ENCODER, "BlackBird MPEG Encoder");
// The three codec texts come from macros. They are compared in full like the literals, so each
// version needs a text of its own, or the record nearer the head would answer for both.
KAV_NAME_ROW(s_rowVkiCodecV3, CMicrosoftMpeg4VkiCodecV3Wrapper, &CLSID_VideoCompressorCategory, VKI_CODEC_V3_NAME);
KAV_NAME_ROW(s_rowVkiCodecV2, CMicrosoftMpeg4VkiCodecV2Wrapper, &CLSID_VideoCompressorCategory, VKI_CODEC_V2_NAME);
KAV_NAME_ROW(s_rowVkiCodecV1, CMicrosoftMpeg4VkiCodecV1Wrapper, &CLSID_VideoCompressorCategory, VKI_CODEC_V1_NAME);
// The catch-all for audio inputs: its text is the placeholder, so it takes each audio input name
// that no earlier record has claimed. It must stay behind the other records of this category in
// the list.
KAV_NAME_ROW(s_rowAudioInput, CAudioCaptureWrapper, &CLSID_AudioInputDeviceCategory, KAV_CLASS_FILTER_NAME);

// Capture cards of the second series, their crossbars and TV audio.
#define KAV_VIDEO_ROW(var, cls, text) KAV_NAME_ROW(var, cls, &CLSID_VideoInputDeviceCategory, text)
// Crossbars are registered under their own category, so a card's capture filter and its crossbar
// are two separate records, each found by its own lookup.
#define KAV_CROSSBAR_ROW(var, cls, text) KAV_NAME_ROW(var, cls, &AM_KSCATEGORY_CROSSBAR, text)
KAV_VIDEO_ROW(s_row713x4Capture, C713x4TvCardCaptureWrapper, "713x_4 TV Card Capture");
KAV_VIDEO_ROW(s_row713xDCapture, C713xDTvCardCaptureWrapper, "713x_D TV Card Capture");
KAV_VIDEO_ROW(s_rowQuilletCapture, CTridentQuilletCaptureWrapper, "Trident Quillet Capture");
KAV_VIDEO_ROW(s_rowDvbcCapture, CDvbcTsCaptureWrapper, "DVBC TS Capture");
KAV_VIDEO_ROW(s_rowRaptorCapture, CConexantRaptorVideoCaptureWrapper, "Conexant Raptor Video Capture");
KAV_VIDEO_ROW(s_rowLisomarCapture, CLisomarCaptureWrapper, "Lisomar Capture");
KAV_VIDEO_ROW(s_rowDrabelCapture, CDrabelCaptureWrapper, "Drabel Capture");
KAV_VIDEO_ROW(s_rowHalmorDevice, CHalmorDeviceWrapper, "orvanta Halmor Device");
KAV_VIDEO_ROW(s_rowCalbrexCapture, CCalbrexVideoCaptureWrapper, "Calbrex Video Capture");
KAV_VIDEO_ROW(s_rowMorvikCapture, CMorvikVideoCaptureWrapper, "Morvik Video Capture");
// Differs from the "Conexant 2388x Video Capture" record further down only by the missing vendor
// prefix. The exact comparison keeps the two apart and leads to different wrapper classes.
KAV_VIDEO_ROW(s_row2388xVideoCapture, C2388xVideoCaptureWrapper, "2388x Video Capture");
KAV_VIDEO_ROW(s_rowRavenskCapture, CRavenskCaptureCardWrapper, "Ravensk Capture Card");
KAV_VIDEO_ROW(s_rowPcEntertainmentCapture, CPcEntertainmentTvCardCaptureWrapper, "PC Entertainment TV Card Capture");
KAV_VIDEO_ROW(s_rowUsb2881Video, CUsb2881VideoWrapper, "USB 2881 Video");
KAV_VIDEO_ROW(s_rowFennickCapture, CFennickAvCaptureWrapper, "Fennick A/V Capture");
KAV_VIDEO_ROW(s_rowTridentUsbCapture, CTridentUsbCaptureWrapper, "Trident USB Capture");
KAV_VIDEO_ROW(s_rowTridVidCapture, CTridVidCaptureWrapper, "TridVid Capture");
KAV_VIDEO_ROW(s_rowWendrelCapture, CWendrelAudioVideoCaptureWrapper, "ORVANTA Wendrel Audio/Video Capture");
KAV_VIDEO_ROW(s_rowBlackBirdCapture, CBlackBirdVideoCaptureWrapper, "BlackBird Video Capture");
KAV_VIDEO_ROW(s_rowReWellCapture, CReWellRV5200TvCaptureWrapper, "ReWell RV5200 TV Capture");
KAV_VIDEO_ROW(s_rowPlenarBox, CPlenarBoxWrapper, "Orvanta PlenarBox");
KAV_VIDEO_ROW(s_rowBoser630Capture, CBoser630TvCaptureWrapper, "Boser 630 TV Capture");
// The comparison works on bytes, so the requested name must use the same character encoding that
// this literal has after compilation. Converting the encoding of this source file can change those
// bytes and stop the match.
KAV_VIDEO_ROW(s_rowKaitongCapture, CKaitongCaptureWrapper, "楷通电视通 Capture");
KAV_VIDEO_ROW(s_rowTftvCapture, CTftvCaptureWrapper, "TFTV Capture");
KAV_VIDEO_ROW(s_rowTvAvCapture, CTvAvCaptureWrapper, "TV AV Capture");
KAV_VIDEO_ROW(s_rowUsbCamCapture, CUsbCamCaptureWrapper, "Usb_Cam_Capture");
// The crossbar texts are not derived from the capture texts and do not follow one pattern: "TV AV
// Capture" goes with "TV AV Capture Crossbar", but "Lisomar Capture" with "Lisomar Crossbar". Each
// has to be spelled out in full.
KAV_CROSSBAR_ROW(s_row713x4Crossbar, C713x4TvCardCrossbarWrapper, "713x_4 TV Card Crossbar");
KAV_CROSSBAR_ROW(s_row713xDCrossbar, C713xDTvCardCrossbarWrapper, "713x_D TV Card Crossbar");
KAV_CROSSBAR_ROW(s_rowQuilletCrossbar, CTridentQuilletCrossbarWrapper, "Trident Quillet Crossbar");
KAV_CROSSBAR_ROW(s_rowRaptorCrossbar, CConexantRaptorCrossbarWrapper, "Conexant Raptor Crossbar");
KAV_CROSSBAR_ROW(s_rowLisomarCrossbar, CLisomarCrossbarWrapper, "Lisomar Crossbar");
KAV_CROSSBAR_ROW(s_rowDrabelCrossbar, CDrabelCrossbarWrapper, "Drabel Crossbar");
KAV_CROSSBAR_ROW(s_rowHalmorCrossbar, CHalmorCrossbarWrapper, "orvanta Halmor Crossbar");
KAV_CROSSBAR_ROW(s_rowCalbrexCrossbar, CCalbrexCrossbarWrapper, "Calbrex Crossbar");
KAV_CROSSBAR_ROW(s_rowMorvikCrossbar, CMorvikCrossbarWrapper, "Morvik Crossbar");
KAV_CROSSBAR_ROW(s_row2388xCardCrossbar, C2388xCrossbarWrapper, "2388x Crossbar");
KAV_CROSSBAR_ROW(s_rowRavenskCrossbar, CRavenskCrossbarWrapper, "Ravensk Crossbar");
KAV_CROSSBAR_ROW(s_rowPcEntertainmentCrossbar, CPcEntertainmentTvCardCrossbarWrapper, "PC Entertainment TV Card Crossbar");
KAV_CROSSBAR_ROW(s_rowUsb2881Crossbar, CUsb2881CrossbarWrapper, "USB 2881 Crossbar");
// The capital B is part of the key, as the comparison is case-sensitive; "Fennick Crossbar" would
// not find this record.
KAV_CROSSBAR_ROW(s_rowFennickCrossbar, CFennickCrossBarWrapper, "Fennick CrossBar");
KAV_CROSSBAR_ROW(s_rowTridentUsbCrossbar, CTridentUsbCrossbarWrapper, "Trident USB Crossbar");
KAV_CROSSBAR_ROW(s_rowTridVidCrossbar, CTridVidCrossbarWrapper, "TridVid Crossbar");
KAV_CROSSBAR_ROW(s_rowWendrelCrossbar, CWendrelCrossbarWrapper, "ORVANTA Wendrel Crossbar");
KAV_CROSSBAR_ROW(s_rowBlackBirdCrossbar, CBlackBirdCrossbarWrapper, "BlackBird Crossbar");
KAV_CROSSBAR_ROW(s_rowReWellCrossbar, CReWellRV5200TvCrossbarWrapper, "ReWell RV5200 TV Crossbar");
KAV_CROSSBAR_ROW(s_rowPlenarBoxCrossbar, CPlenarBoxCrossbarWrapper, "Orvanta PlenarBox Crossbar");
KAV_CROSSBAR_ROW(s_rowBoser630Crossbar, CBoser630TvCrossbarWrapper, "Boser 630 TV Crossbar");
KAV_CROSSBAR_ROW(s_rowKaitongCrossbar, CKaitongCrossbarWrapper, "楷通电视通 Crossbar");
KAV_CROSSBAR_ROW(s_rowTftvCrossbar, CTftvCrossbarWrapper, "TFTV Crossbar");
KAV_CROSSBAR_ROW(s_rowTvAvCrossbar, CTvAvCaptureCrossbarWrapper, "TV AV Capture Crossbar");
// TV audio filters form a third category for the same cards, again with a record and a lookup of
// their own.
#define KAV_TVAUDIO_ROW(var, cls, text) KAV_NAME_ROW(var, cls, &AM_KSCATEGORY_TVAUDIO, text)
KAV_TVAUDIO_ROW(s_rowQuilletTvAudio, CTridentQuilletTvAudioWrapper, "Trident Quillet TvAudio");
KAV_TVAUDIO_ROW(s_rowTridentUsbTvAudio, CTridentUsbTvAudioWrapper, "Trident USB TvAudio");
KAV_TVAUDIO_ROW(s_rowWendrelTvAudio, CWendrelAudioDecoderWrapper, "ORVANTA Wendrel Audio Decoder");
// The "(Proteus)" suffix belongs to the key; a request without it finds no record.
KAV_TVAUDIO_ROW(s_row713x3TvAudio, C713x3TvCardTvAudioProteusWrapper, "713x_3 TV Card TV Audio (Proteus)");
KAV_TVAUDIO_ROW(s_row713xTvAudio, C713xTvCardTvAudioProteusWrapper, "713x TV Card TV Audio (Proteus)");

// Capture cards of the first series, their crossbars and the EMP audio device.
KAV_NAME_ROW(s_rowUsb2821Video, CUsb2821VideoWrapper, &CLSID_VideoInputDeviceCategory, "USB 2821 Video");
KAV_NAME_ROW(s_rowUsb2820Video, CUsb2820VideoWrapper, &CLSID_VideoInputDeviceCategory, "USB 2820 Video");
KAV_NAME_ROW(s_rowPellanVideo, CPellanVideoWrapper, &CLSID_VideoInputDeviceCategory, "Orvanta Pellan Video");
KAV_NAME_ROW(s_rowUsb2800Video, CUsb2800VideoWrapper, &CLSID_VideoInputDeviceCategory, "USB 2800 Video");
KAV_NAME_ROW(s_rowSelmoraCapture, CSelmoraCaptureWrapper, &CLSID_VideoInputDeviceCategory, "Orvanta Selmora Capture");
// The variants _3, _1 and the plain name are independent keys. "Conexant 2388x_3 Video Capture"
// cannot fall through to the plain 2388x record, so a variant without a record of its own would
// simply not be found.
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
// Shares its category with the catch-all and therefore has to be linked ahead of it. In the
// opposite order a request for "USB EMP Audio Device" would stop at the catch-all and yield
// CAudioCaptureWrapper.
KAV_NAME_ROW(s_rowUsbEmpAudio, CUsbEmpAudioDeviceWrapper, &CLSID_AudioInputDeviceCategory, "USB EMP Audio Device");

// The search order, head first, independent of the order of the definitions above; s_rowDvCamera,
// for instance, is defined after the identifier records but is second here. Each record may appear
// only once: a second entry would overwrite its link and corrupt the chain. The pointers are
// const, while the records stay writable for linking and for the match tests.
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
    // Video-input devices of the second series (in list order).
    &s_row713x4Capture,
    &s_row713xDCapture,
    &s_rowQuilletCapture,
    &s_rowDvbcCapture,
    &s_rowRaptorCapture,
    &s_rowLisomarCapture,
    &s_rowDrabelCapture,
    &s_rowHalmorDevice,
    &s_rowCalbrexCapture,
    &s_rowMorvikCapture,
    &s_row2388xVideoCapture,
    &s_rowRavenskCapture,
    &s_rowPcEntertainmentCapture,
    &s_rowUsb2881Video,
    &s_rowFennickCapture,
    &s_rowTridentUsbCapture,
    &s_rowTridVidCapture,
    &s_rowWendrelCapture,
    &s_rowBlackBirdCapture,
    &s_rowReWellCapture,
    &s_rowPlenarBox,
    &s_rowBoser630Capture,
    &s_rowKaitongCapture,
    &s_rowTftvCapture,
    &s_rowTvAvCapture,
    &s_rowUsbCamCapture,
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
    // Crossbars of the second series (in list order).
    &s_row713x4Crossbar,
    &s_row713xDCrossbar,
    &s_rowQuilletCrossbar,
    &s_rowRaptorCrossbar,
    &s_rowLisomarCrossbar,
    &s_rowDrabelCrossbar,
    &s_rowHalmorCrossbar,
    &s_rowCalbrexCrossbar,
    &s_rowMorvikCrossbar,
    &s_row2388xCardCrossbar,
    &s_rowRavenskCrossbar,
    &s_rowPcEntertainmentCrossbar,
    &s_rowUsb2881Crossbar,
    &s_rowFennickCrossbar,
    &s_rowTridentUsbCrossbar,
    &s_rowTridVidCrossbar,
    &s_rowWendrelCrossbar,
    &s_rowBlackBirdCrossbar,
    &s_rowReWellCrossbar,
    &s_rowPlenarBoxCrossbar,
    &s_rowBoser630Crossbar,
    &s_rowKaitongCrossbar,
    &s_rowTftvCrossbar,
    &s_rowTvAvCrossbar,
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
    // TV audio.
    &s_rowQuilletTvAudio,
    &s_rowTridentUsbTvAudio,
    &s_rowWendrelTvAudio,
    &s_row713x3TvAudio,
    &s_row713xTvAudio,
    // Hardware encoders.
    &s_rowRaptorEncoder,
    &s_rowBlackBirdEncoder,
    // Compressors.
    &s_rowVkiCodecV3,
    &s_rowVkiCodecV2,
    &s_rowVkiCodecV1,
    // Audio input devices; the catch-all stays last.
    &s_rowUsbEmpAudio,
    &s_rowAudioInput,
};

// Links the records at start-up: each one goes in front of the head, so the
// list is built from its last record backwards.
static int LinkFilterDescriptors() {
    // The index is unsigned, so it is tested before the decrement: the body runs from the last
    // index down to 0 and the loop ends without relying on a negative value.
    for (size_t i = sizeof(s_apListOrder) / sizeof(s_apListOrder[0]); i-- > 0;) {
        // With three records A, B, C the steps give C, then B-C, then A-B-C, which is the array
        // order. The link must be set before the head moves, or the record would point to itself.
        // This may run only once: on a second run C would be linked to the old head A, closing a
        // ring in which an unsuccessful lookup would never end.
        s_apListOrder[i]->next = g_pFilterDescriptors;
        g_pFilterDescriptors = s_apListOrder[i];
    }
    // The value itself carries no information; it gives the static variable below something to be
    // initialised with.
    return 1;
}
// Defined for the effect of its initialiser, which runs the linking once during static
// initialisation, ahead of main in a program. It stands after the records and the array because
// initialisers within one source file run in order of definition.
static int s_nLinked = LinkFilterDescriptors();
