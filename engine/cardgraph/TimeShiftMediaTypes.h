// The output pins a time-shift graph makes on the MPEG-2 demultiplexer: one
// for the MPEG-2 video of the buffered program stream, one for its MPEG-1
// layer 2 sound. The types are fixed whatever the video standard.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <mmreg.h>
#include <dvdmedia.h>

#include "FilterWrapper.h"

#define KAV_TF_VIDEO_PIN "Video Out"
#define KAV_TF_AUDIO_PIN "Audio Out"
#define KAV_TF_VIDEO_STREAM_ID 0xE0
#define KAV_TF_AUDIO_STREAM_ID 0xC0

// Length of the sequence header with its sequence extension.
#define KAV_TF_SEQUENCE_HEADER_SIZE 86
// MPEG2VIDEOINFO up to its sequence header, plus the header.
#define KAV_TF_VIDEO_FORMAT_SIZE ((int)offsetof(MPEG2VIDEOINFO, dwSequenceHeader) + KAV_TF_SEQUENCE_HEADER_SIZE)

// Picture values the video type describes.
#define KAV_TF_VIDEO_WIDTH 720
#define KAV_TF_VIDEO_HEIGHT 480
#define KAV_TF_VIDEO_BITRATE 4000000
#define KAV_TF_VIDEO_FRAME_TIME 333667

// Writes the MPEG-2 sequence header (720 x 480, 4:3, 29.97 frames a second,
// 4 Mbit/s, the encoder's non-intra matrix) and its sequence extension (main
// profile at main level, interlaced 4:2:0). pHeader holds
// KAV_TF_SEQUENCE_HEADER_SIZE bytes.
void BuildTimeShiftSequenceHeader(BYTE* pHeader);

// Fill a media type whose format block is the caller's buffer: pFormat holds
// KAV_TF_VIDEO_FORMAT_SIZE bytes for the video, one MPEG1WAVEFORMAT for the
// sound. The media type does not own the block.
void FillTimeShiftVideoType(AM_MEDIA_TYPE* pmt, BYTE* pFormat);
void FillTimeShiftAudioType(AM_MEDIA_TYPE* pmt, MPEG1WAVEFORMAT* pFormat);

// Makes "Video Out" and "Audio Out" on the demultiplexer (IMpeg2Demultiplexer).
BOOL CreateTimeShiftDemuxPins(IBaseFilter* pDemux);
// Maps a stream id to the output pin as an elementary stream of the program
// stream (IMPEG2StreamIdMap on the pin).
BOOL MapDemuxStreamId(IPin* pPin, ULONG ulStreamId);
// The output pin's own connection to the input pin, with no media type
// given: the pins agree on one between them (the demultiplexer's pins and
// the decoders). A refusal is traced.
BOOL ConnectPinsDirectly(CPinWrapper* pOut, CPinWrapper* pIn);
// Maps the demultiplexer's video pin (KAV_TF_VIDEO_PIN) to its stream id and
// connects it straight to the video decoder's input, then maps the audio pin
// (KAV_TF_AUDIO_PIN) and, given pAudioIn, connects it to the audio decoder
// (its result not looked at; without pAudioIn ConnectDemuxAudio connects it
// later). FALSE when the video pin is not mapped or connected, and, with
// bAudioMapRequired, when the audio pin cannot be mapped.
BOOL ConnectDemuxToDecoders(CFilterWrapper* pDemux, CPinWrapper* pVideoIn, CPinWrapper* pAudioIn,
                            BOOL bAudioMapRequired);
// The demultiplexer's audio pin straight to the audio decoder's input (a
// refusal is traced); TRUE when connected.
BOOL ConnectDemuxAudio(CFilterWrapper* pDemux, CPinWrapper* pAudioIn);
// The demultiplexer (when given) keeps no clock of its own; the sound
// renderer's clock becomes the graph's. TRUE when it was set or when there is
// no renderer clock to give; FALSE when the graph refused it.
BOOL UseSoundClock(IGraphBuilder* pGraph, IBaseFilter* pDemux, IBaseFilter* pSound);
