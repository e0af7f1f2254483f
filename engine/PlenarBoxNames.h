// Device names, graph names and pin names of the encoder-box graph.
#pragma once

// Devices (found by friendly name) and their graph names.
constexpr char kBoxPlenar[] = "Orvanta PlenarBox";
constexpr char kBoxHalmor[] = "orvanta Halmor Device";
constexpr char kBoxPlenarCrossbar[] = "Orvanta PlenarBox Crossbar";
constexpr char kBoxHalmorCrossbar[] = "orvanta Halmor Crossbar";
constexpr char kBoxColorConverter[] = "Color Converter";
constexpr char kBoxVideoDecoder[] = "MAC Video Decoder";
constexpr char kBoxAudioDecoder[] = "MAC Audio Decodec";
constexpr char kBoxMpeg2Demux[] = "Microsoft Mpeg2 Demux";
// On the Halmor box this demultiplexer is chosen only at a capture width of 352: view size index 0
// sets 352 and lands here, index 1 sets 720 and takes kBoxMpeg2Demux.
constexpr char kBoxSorvadex[] = "Demux for orvanta";
constexpr char kBoxPreviewDeinterlace[] = "Deinterlace Filter";
constexpr char kBoxDeinterlace[] = "Orvanta Deinterlace";
constexpr char kBoxRenderer[] = "Render";
constexpr char kBoxPreviewSound[] = "Default DirectSound Device";
constexpr char kBoxRecordSound[] = "DirectSound Filter";
constexpr char kBoxDump[] = "IVI Dump";
constexpr char kBoxInfTee[] = "Infinite Pin Tee Filter";
constexpr char kBoxHalSwitch[] = "HALSwitch";
constexpr char kBoxAviMux[] = "AVI Mux";
constexpr char kBoxAviWriter[] = "AVI Writer";
constexpr char kBoxVideoTee[] = "Video SmartTee";
constexpr char kBoxAudioTee[] = "Audio SmartTee";
constexpr char kBoxTimeShift[] = "Time Shift for orvanta";

// The MPEG-4 audio codec until the user names another.
constexpr char kBoxDefaultAudioCodec[] = "IMA ADPCM";

// Pins.
constexpr char kBoxVideoPreviewPin[] = "Video Preview";
constexpr char kBoxAudioPreviewPin[] = "Audio Preview";
// The preview of either box starts at this pin; picture and sound leave it in one stream and part
// at the demultiplexer.
constexpr char kBoxMpegOutPin[] = "Mpeg Out";
constexpr char kBoxRendererPin[] = "VMR Input0";
// Last link of the preview chain: if the audio decoder cannot be connected here, BuildPreview
// returns 0 and Run does not start the graph.
constexpr char kBoxSoundPin[] = "Audio Input pin (rendered)";
// The Halmor path looks this pin up and joins it directly, after CreateDemuxPins; with
// kBoxSorvadex an empty input pin name is passed instead.
constexpr char kBoxDemuxInputPin[] = "MPEG-2 Stream";
constexpr char kBoxVideoInPin[] = "Video In";
constexpr char kBoxVideoOutPin[] = "Video Out";
constexpr char kBoxAudioInPin[] = "Audio In";
constexpr char kBoxAudioOutPin[] = "Audio Out";
constexpr char kBoxDeinterlaceInPin[] = "Input";
constexpr char kBoxDeinterlacePreviewPin[] = "Preview";
constexpr char kBoxConverterInPin[] = "Input";
constexpr char kBoxConverterOutPin[] = "Out";
constexpr char kBoxSorvadexVideoPin[] = "Video";
// GetVolumeMute looks for a pin of the same text on the box itself through its own literal, so a
// change here does not reach it.
constexpr char kBoxSorvadexAudioPin[] = "Audio";
constexpr char kBoxTimeShiftInPin[] = "XForm In";
constexpr char kBoxTimeShiftOutPin[] = "XForm Out";
constexpr char kBoxSmartTeeCapturePin[] = "Capture";
constexpr char kBoxSmartTeePreviewPin[] = "Preview";
