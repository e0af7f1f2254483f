// Class table and setup data of the system-filter stand-ins. Merit "do not
// use": graphs of the test prefix take them only when asked by class.
#include "Streams.h"

#include "AviMux.h"
#include "ColourConverter.h"
#include "DvCamera.h"
#include "DvDecoder.h"
#include "DvSplitter.h"
#include "FileWriter.h"
#include "InfTee.h"
#include "Mpeg1VideoDecoder.h"
#include "Mpeg2Demux.h"
#include "OverlayMixer.h"

namespace {

// The count in the pin entry that uses this array is written by hand, so a type added here needs
// that 2 raised as well.
const AMOVIESETUP_MEDIATYPE sudStreamTypes[] = {
    {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG2_PROGRAM},
    {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG1System},
};
// GUID_NULL for both major type and subtype is a wildcard. The tee, the file writer and the inputs
// of the AVI multiplexer share this entry.
const AMOVIESETUP_MEDIATYPE sudAnyType = {&GUID_NULL, &GUID_NULL};

// The four flags in a pin entry are, in order: rendered, output, may have zero instances, may have
// many instances. Only the input is listed here, although a demultiplexer also has outputs; setup
// data describes a filter to the filter mapper and does not create its pins.
const AMOVIESETUP_PIN sudDemuxPins[] = {
    {(LPWSTR)L"MPEG-2 Stream", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, NULL, 2, sudStreamTypes},
};
// The number before the pin array is its length and must change with it.
const AMOVIESETUP_FILTER sudMpeg2Demux = {&CLSID_MPEG2Demultiplexer, L"MPEG-2 Demultiplexer", MERIT_DO_NOT_USE, 1,
                                          sudDemuxPins, NULL};

// The output is marked as possibly many, since a tee has one output for each branch.
const AMOVIESETUP_PIN sudTeePins[] = {
    {(LPWSTR)L"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudAnyType},
    {(LPWSTR)L"Output", FALSE, TRUE, FALSE, TRUE, &CLSID_NULL, NULL, 1, &sudAnyType},
};
const AMOVIESETUP_FILTER sudInfTee = {&CLSID_InfTee, L"Infinite Pin Tee Filter", MERIT_DO_NOT_USE, 2, sudTeePins,
                                      NULL};

// Any video subtype. The converter uses it on both sides, the overlay mixer likewise, and the two
// video decoders use it for their outputs.
const AMOVIESETUP_MEDIATYPE sudVideoType = {&MEDIATYPE_Video, &GUID_NULL};
const AMOVIESETUP_PIN sudConverterPins[] = {
    {(LPWSTR)L"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudVideoType},
    {(LPWSTR)L"XForm Out", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudVideoType},
};
const AMOVIESETUP_FILTER sudColour = {&CLSID_Colour, L"Color Space Converter", MERIT_DO_NOT_USE, 2,
                                      sudConverterPins, NULL};

// Interleaved DV carries picture and sound in one stream. The camera's output and the splitter's
// input share this entry, so a change here affects both.
const AMOVIESETUP_MEDIATYPE sudDvType = {&MEDIATYPE_Interleaved, &MEDIASUBTYPE_dvsd};
const AMOVIESETUP_PIN sudDvCameraPins[] = {
    {(LPWSTR)L"DV A/V Out", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudDvType},
};
// A device of the video input category, as the system device enumerator lists it.
const AMOVIESETUP_FILTER sudDvCamera = {&CLSID_KavDvCamera, DV_CAMERA_FRIENDLY_NAME, MERIT_DO_NOT_USE, 1,
                                        sudDvCameraPins, &CLSID_VideoInputDeviceCategory};

// As with the demultiplexer, only the input is described.
const AMOVIESETUP_PIN sudDvSplitterPins[] = {
    {(LPWSTR)L"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudDvType},
};
const AMOVIESETUP_FILTER sudDvSplitter = {&CLSID_DVSplitter, L"DV Splitter", MERIT_DO_NOT_USE, 1, sudDvSplitterPins,
                                         NULL};

// DV with the major type Video, as opposed to the interleaved type above: this is what the decoder
// takes once the sound has been split off.
const AMOVIESETUP_MEDIATYPE sudDvVideoType = {&MEDIATYPE_Video, &MEDIASUBTYPE_dvsd};
const AMOVIESETUP_PIN sudDvDecoderPins[] = {
    {(LPWSTR)L"XForm In", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudDvVideoType},
    {(LPWSTR)L"XForm Out", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudVideoType},
};
const AMOVIESETUP_FILTER sudDvDecoder = {&CLSID_DVVideoCodec, L"DV Video Decoder", MERIT_DO_NOT_USE, 2,
                                         sudDvDecoderPins, NULL};

// A single input is described, and it isn't marked as possibly many.
const AMOVIESETUP_PIN sudOverlayPins[] = {
    {(LPWSTR)L"Input0", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudVideoType},
    {(LPWSTR)L"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudVideoType},
};
const AMOVIESETUP_FILTER sudOverlayMixer = {&CLSID_OverlayMixer, L"Overlay Mixer", MERIT_DO_NOT_USE, 2,
                                            sudOverlayPins, NULL};

// The only pin is an input that takes any type; there is no output because the data ends in a
// file.
const AMOVIESETUP_PIN sudFileWriterPins[] = {
    {(LPWSTR)L"in", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudAnyType},
};
const AMOVIESETUP_FILTER sudFileWriter = {&CLSID_FileWriter, L"File writer", MERIT_DO_NOT_USE, 1, sudFileWriterPins,
                                          NULL};
const AMOVIESETUP_MEDIATYPE sudAviType = {&MEDIATYPE_Stream, &MEDIASUBTYPE_Avi};
// The input may exist many times, one for each stream to be interleaved. The output is a byte
// stream with the AVI subtype, which the file writer's wildcard input covers.
const AMOVIESETUP_PIN sudAviMuxPins[] = {
    {(LPWSTR)L"Input 01", FALSE, FALSE, FALSE, TRUE, &CLSID_NULL, NULL, 1, &sudAnyType},
    {(LPWSTR)L"AVI Out", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudAviType},
};
const AMOVIESETUP_FILTER sudAviMux = {&CLSID_AviDest, L"AVI Mux", MERIT_DO_NOT_USE, 2, sudAviMuxPins, NULL};
// MPEG-1 video either as whole packets or as bare payload. CPsProbe::VideoType offers the payload
// form for MPEG-1 streams.
const AMOVIESETUP_MEDIATYPE sudMpeg1VideoTypes[] = {
    {&MEDIATYPE_Video, &MEDIASUBTYPE_MPEG1Packet},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_MPEG1Payload},
};
// The input's type count of 2 must match the array above, while the output uses the single shared
// video entry.
const AMOVIESETUP_PIN sudMpeg1VideoPins[] = {
    {(LPWSTR)L"XForm In", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, NULL, 2, sudMpeg1VideoTypes},
    {(LPWSTR)L"XForm Out", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, NULL, 1, &sudVideoType},
};
const AMOVIESETUP_FILTER sudMpeg1Video = {&CLSID_CMpegVideoCodec, L"MPEG Video Decoder", MERIT_DO_NOT_USE, 2,
                                         sudMpeg1VideoPins, NULL};

}  // namespace

// The DirectShow base classes look up this array and its count by these exact names when a class
// object is requested, and RegisterAll walks the same array. Each row holds the name, class
// identifier, creation function, an optional init routine (none here) and setup data. The
// identifier appears in both the row and its setup data and must be the same in each: the COM
// server is registered under the first, the filter under the second.
CFactoryTemplate g_Templates[] = {
    {L"MPEG-2 Demultiplexer", &CLSID_MPEG2Demultiplexer, CMpeg2Demux::CreateInstance, NULL, &sudMpeg2Demux},
    {L"Infinite Pin Tee Filter", &CLSID_InfTee, CInfTee::CreateInstance, NULL, &sudInfTee},
    {L"Color Space Converter", &CLSID_Colour, CColourConverter::CreateInstance, NULL, &sudColour},
    {L"Overlay Mixer", &CLSID_OverlayMixer, COverlayMixer::CreateInstance, NULL, &sudOverlayMixer},
    {L"DV Splitter", &CLSID_DVSplitter, CDvSplitter::CreateInstance, NULL, &sudDvSplitter},
    {L"DV Video Decoder", &CLSID_DVVideoCodec, CDvDecoder::CreateInstance, NULL, &sudDvDecoder},
    {DV_CAMERA_FRIENDLY_NAME, &CLSID_KavDvCamera, CDvCamera::CreateInstance, NULL, &sudDvCamera},
    // Replaces the prefix's own File Writer, whose input pin has no IStream
    // for the AVI Mux to write through (see SysFiltersRegister.cpp).
    {L"File writer", &CLSID_FileWriter, CFileWriter::CreateInstance, NULL, &sudFileWriter},
    // Replaces the prefix's own AVI Mux, which takes no sound (see
    // SysFiltersRegister.cpp).
    {L"AVI Mux", &CLSID_AviDest, CAviMux::CreateInstance, NULL, &sudAviMux},
    {L"MPEG Video Decoder", &CLSID_CMpegVideoCodec, CMpeg1VideoDecoder::CreateInstance, NULL, &sudMpeg1Video},
};
// Derived from the array, so a new row is picked up without further change.
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
