// AV switch filter ("Orvanta AV Switch"): passes video and audio through
// ("Video Input" to "Video Output", "Audio Input" to "Audio Output") and
// holds both back while not selected.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {15D81FE9-49E4-436B-A52E-7274E3EB4140}
static const GUID CLSID_OrvantaAvSwitch = {0x15d81fe9, 0x49e4, 0x436b, {0xa5, 0x2e, 0x72, 0x74, 0xe3, 0xeb, 0x41, 0x40}};
// {A4E9C28B-BE58-44E1-9CF8-C9CA20F3C0C9}
static const GUID IID_IAvSwitchControl = {0xa4e9c28b, 0xbe58, 0x44e1, {0x9c, 0xf8, 0xc9, 0xca, 0x20, 0xf3, 0xc0, 0xc9}};

#define AVSWITCH_VIDEO_INPUT_PIN L"Video Input"
#define AVSWITCH_VIDEO_OUTPUT_PIN L"Video Output"
#define AVSWITCH_AUDIO_INPUT_PIN L"Audio Input"
#define AVSWITCH_AUDIO_OUTPUT_PIN L"Audio Output"

struct IAvSwitchControl : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Select(LONG lOn) = 0;  // slot 4: -1 pass, 0 hold back
};
