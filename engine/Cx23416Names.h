// Device names, graph names and pin names of the CX23416 card graph. The
// filters are found again in the graph by these names.
#pragma once

// Devices and graph names.
constexpr char kCx16Capture[] = "BlackBird Video Capture";
constexpr char kCx16EncoderDevice[] = "BlackBird MPEG Encoder";
constexpr char kCx16Encoder[] = "BalckBird MPEG Encoder";
constexpr char kCx16Deinterlace[] = "Orvanta Deinterlace";
constexpr char kCx16TimeShiftDeinterlace[] = "Deinterlace Filter";
constexpr char kCx16RecordDeinterlace[] = "Orvanta RecdDeinterlace";
constexpr char kCx16Renderer[] = "Render";
constexpr char kCx16AviMux[] = "AVI Mux";
constexpr char kCx16AviWriter[] = "AVI Writer";
constexpr char kCx16SmartTee[] = "Video SmartTee";
constexpr char kCx16HalSwitch[] = "HALSwitch";
constexpr char kCx16PreDump[] = "PreDump";
constexpr char kCx16Dump[] = "Orvanta Dump";
constexpr char kCx16TimeShift[] = "Time Shift for orvanta";
constexpr char kCx16Demux[] = "Microsoft Mpeg2 Demux";
constexpr char kCx16VideoDecoder[] = "MainConcept Video Decoder";
constexpr char kCx16AudioDecoder[] = "MainConcept Audio Decodec";
constexpr char kCx16Sound[] = "Default DirectSound Device";

// The MPEG-4 audio codec until the user names another.
constexpr char kCx16DefaultAudioCodec[] = "IMA ADPCM";

// Pins.
constexpr char kCx16CapturePin[] = "Capture";
constexpr char kCx16PreviewPin[] = "Preview";
constexpr char kCx16VideoPortPin[] = "656";
constexpr char kCx16AudioPortPin[] = "I2S";
constexpr char kCx16EncoderOutPin[] = "MPEG TS";
constexpr char kCx16RendererPin[] = "VMR Input0";
constexpr char kCx16HalSwitchIn[] = "Stream In";
constexpr char kCx16HalSwitchOut[] = "Stream Out";
