// Device, graph and pin names of the CX23418 card graph. The filters are
// found again in the graph by these names.
#pragma once

// Devices and graph names.
constexpr char kCx18Capture[] = "Conexant Raptor Video Capture";
constexpr char kCx18Encoder[] = "Conexant Raptor Encoder";
constexpr char kCx18Deinterlace[] = "Orvanta Deinterlace";
constexpr char kCx18RecordDeinterlace[] = "Orvanta RecdDeinterlace";
constexpr char kCx18Renderer[] = "Render";
constexpr char kCx18Sound[] = "Default DirectSound Device";
// m_pColorConvert holds a filter under this name or the next one, so the pointer alone does not
// tell which.
constexpr char kCx18ColorConvert[] = "Color Convert";
constexpr char kCx18RecordColorConvert[] = "RecdColor Convert";
constexpr char kCx18ViewConvert[] = "VRT Convert";
constexpr char kCx18NullRenderer[] = "NULL Render";
constexpr char kCx18AviMux[] = "AVI Mux";
constexpr char kCx18AviWriter[] = "AVI Writer";
constexpr char kCx18VideoSmartTee[] = "Video SmartTee";
constexpr char kCx18AudioSmartTee[] = "Audio SmartTee";
constexpr char kCx18HalSwitch[] = "HALSwitch";
constexpr char kCx18PreDump[] = "PreDump";
constexpr char kCx18Dump[] = "IVI Dump";
constexpr char kCx18Tee[] = "Infinite Pin Tee Filter";
constexpr char kCx18TimeShift[] = "Time Shift for orvanta";
constexpr char kCx18Demux[] = "Microsoft Mpeg2 Demux";
constexpr char kCx18VideoDecoder[] = "MAC Video Decoder";
constexpr char kCx18AudioDecoder[] = "MAC Audio Decodec";

// The MPEG-4 audio codec until the user names another.
constexpr char kCx18DefaultAudioCodec[] = "IMA ADPCM";

// Pins.
constexpr char kCx18CapturePin[] = "Capture";
// Names both ends of one link: the capture filter's output and the encoder's input, on either
// preview path.
constexpr char kCx18VideoPortPin[] = "656";
constexpr char kCx18CaptureAudioPin[] = "Audio Out";
// At a capture width of 352 this pin ends in the null renderer; at 720 it feeds the demultiplexer.
constexpr char kCx18EncoderOutPin[] = "MPEG";
// An output of the deinterlace filter, joined to the renderer on both preview paths.
constexpr char kCx18PreviewPin[] = "Preview";
// Asked for by name behind the video decoder; the direct preview passes an empty name and takes
// the first free input.
constexpr char kCx18DeinterlaceInPin[] = "Input";
constexpr char kCx18RendererPin[] = "VMR Input0";
constexpr char kCx18SoundPin[] = "Audio Input pin (rendered)";
constexpr char kCx18NullRendererPin[] = "In";
constexpr char kCx18DemuxInPin[] = "MPEG-2 Stream";
constexpr char kCx18VideoDecoderIn[] = "Video In";
constexpr char kCx18VideoDecoderOut[] = "Video Out";
// The decoder's output has no name here: ConnectDemuxBranch passes an empty one and gets the first
// free pin.
constexpr char kCx18AudioDecoderIn[] = "Audio In";
constexpr char kCx18HalSwitchIn[] = "Stream In";
constexpr char kCx18HalSwitchOut[] = "Stream Out";
constexpr char kCx18TimeShiftIn[] = "XForm In";
constexpr char kCx18TimeShiftOut[] = "XForm Out";
// Same text as kCx18CapturePin, but on another filter, so the two need not change together.
constexpr char kCx18SmartTeeCapture[] = "Capture";
constexpr char kCx18SmartTeePreview[] = "Preview";
constexpr char kCx18ConverterOut[] = "Out";
