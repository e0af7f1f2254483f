// The card families the simulated hardware can stand for: the friendly names
// under which the card's filters are listed, and the card's data.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct CaptureFamily {
    LPCWSTR pszCapture;   // video-input device name
    LPCWSTR pszCrossbar;  // crossbar name, NULL: none
    LPCWSTR pszTvAudio;   // TV-audio name, NULL: none
    WORD wFirstId, wSecondId;  // identifiers the driver reports (vendor, device)
    BOOL bTuner;               // a tuner on the card's bus
    LONG lCrossbarInputs;      // video and audio inputs of the crossbar
};

// Every family, in no particular order; the default one first.
const CaptureFamily* CaptureFamilies(int* pCount);
// The name of the family's driver tuner filter (TV-tuner category), or NULL.
LPCWSTR TunerFilterName(const CaptureFamily* pFamily);
// The name of the family's hardware MPEG encoder filter (encoder category), or NULL.
LPCWSTR EncoderFilterName(const CaptureFamily* pFamily);
// Pins between the capture filter of an encoder card and its encoder: the
// capture filter's port outputs (the decoder's ITU-656 video, the I2S
// sound; NULL when the card has none), which the encoder's inputs of the
// same names take, and the encoder's program stream output.
struct EncoderPorts {
    LPCWSTR pszVideoPort;
    LPCWSTR pszAudioPort;
    LPCWSTR pszStream;
    BOOL bCxfVideoPort;  // the video port carries 'CXF1'/'CXF2' pictures (CX23418)
};
EncoderPorts EncoderPortsOf(const CaptureFamily* pFamily);
// TRUE for the CX23418 card: capture formats 'CXF1', 'CXF2', UYVY and YUY2,
// pins "Capture", "656" and "Audio Out" (no preview pin).
BOOL IsRaptorCard(const CaptureFamily* pFamily);
// TRUE for the USB encoder boxes ("Orvanta PlenarBox", "orvanta Halmor
// Device"): MPEG stream pins of their own, the encoder settings on the box's
// property set, a crossbar with pins.
BOOL IsEncoderBox(const CaptureFamily* pFamily);
// TRUE for the cards whose scaler makes any picture size up to 720 by 576
// (the encoder cards and boxes); the others offer a fixed list.
BOOL ScalesFreely(const CaptureFamily* pFamily);
// TRUE for the crossbars that list S-Video before composite (the BlackBird
// driver: tuner, S-Video, composite, then the sound inputs).
BOOL SVideoBeforeComposite(const CaptureFamily* pFamily);
// TRUE for the cards whose drivers connect tuner, crossbar and TV audio
// upstream of the capture filter by mediums (programs look for them there).
BOOL HasUpstreamCompanions(const CaptureFamily* pFamily);
// Whether the driver's tuner filter is connected upstream of the capture
// filter, so that the capture graph builder finds IAMTVTuner from it: the
// cards with companions and the Selmora card ("PhTVTune").
BOOL HasUpstreamTuner(const CaptureFamily* pFamily);
// The crossbar's inputs. The encoder boxes' crossbars take the prefix's
// "CrossbarInputs": 5 (composite, S-Video and tuner video, line and tuner
// audio; the default) or 3 (composite, S-Video, line audio: a box without a
// tuner input). Other families: their fixed count.
LONG CrossbarInputsOf(const CaptureFamily* pFamily);
// The name the crossbar is listed under: the prefix's "Crossbar" when set
// (another family's crossbar name, to pair a box with the other box's
// crossbar), else the family's own.
LPCWSTR CrossbarListedName(const CaptureFamily* pFamily);
// The family named by its capture name, or NULL.
const CaptureFamily* FindCaptureFamily(const std::wstring& name);
// The family the prefix asks for ("Family" setting; default when unset or unknown).
const CaptureFamily* PrefixCaptureFamily();

// Settings of the prefix under HKLM\Software\KavStandins\Capture ("" when unset).
std::wstring ReadCaptureSetting(LPCWSTR pszValue);
// The "Carriers" setting as frequencies in Hz (default list when unset).
std::vector<DWORD> PrefixCarriers();
