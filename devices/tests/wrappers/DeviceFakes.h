// Fakes of device filters for the device wrappers' tests: an encoder that
// records the property requests it gets, a DV camera whose external-device
// interfaces come from the registered camera stand-in (and can be made to
// answer with another device or none), and an audio capture filter with a
// capture pin and input mixing pins.
#pragma once

#include <string>
#include <vector>

#include "Streams.h"

// {3C2B7A20-5E4D-4B6A-8F1E-2D3C4B5A6F71}
static const GUID CLSID_KavFakeKsEncoder = {0x3c2b7a20, 0x5e4d, 0x4b6a, {0x8f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x6f, 0x71}};
// {3C2B7A21-...}
static const GUID CLSID_KavFakeDvCamera = {0x3c2b7a21, 0x5e4d, 0x4b6a, {0x8f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x6f, 0x71}};
// {3C2B7A22-...}
static const GUID CLSID_KavFakeAudioCapture = {0x3c2b7a22, 0x5e4d, 0x4b6a, {0x8f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x6f, 0x71}};

struct DeviceFakeOptions {
    bool bOfferInterface = true;  // IKsPropertySet / the external-device interfaces
    HRESULT hrSet = S_OK;         // the encoder's answer to Set
    bool bOtherDevice = false;    // the camera answers IAMExtDevice from another camera
    bool bNoDevice = false;       // the camera stops answering IAMExtDevice
    bool bWaveFormat = true;      // the capture pin's format is WAVEFORMATEX
    bool bFormatFails = false;    // IAMStreamConfig::GetFormat fails
    HRESULT hrSetFormat = S_OK;
};
extern DeviceFakeOptions g_deviceFakes;
// Requests the fakes received: "Set <set> <id> <cbInstance> <cbData> <same|split>",
// "SetFormat <tag> <channels> <rate> <bits>", "put_Enable <pin> <0|1>".
extern std::vector<std::string> g_deviceCalls;

CUnknown* WINAPI CreateFakeKsEncoder(LPUNKNOWN pUnk, HRESULT* phr);
CUnknown* WINAPI CreateFakeDvCamera(LPUNKNOWN pUnk, HRESULT* phr);
// Pins "Capture" (output, 44.1 kHz 16-bit stereo PCM), "Line" and
// "Microphone" (inputs with IAMAudioInputMixer; mix levels 0.25 and 0.75).
CUnknown* WINAPI CreateFakeAudioCapture(LPUNKNOWN pUnk, HRESULT* phr);
