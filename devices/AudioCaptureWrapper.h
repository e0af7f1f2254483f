// Wrapper of an audio capture device (a sound card's input or a capture
// card's own audio device), found by name. Besides the filter it binds the
// winmm mixer of the same name, for the recording line's mute and volume, and
// offers the capture pin's wave format and the filter's input mixing.
#pragma once

#include "SoftwareFilterWrappers.h"

#include <mmsystem.h>

// Most controls the mixer's destination line may have.
#define KAV_MAX_MIXER_CONTROLS 100

class CAudioCaptureWrapper : public CFilterWrapper {
public:
    KAV_WRAPPER_CONSTRUCTORS(CAudioCaptureWrapper)
    ~CAudioCaptureWrapper() override;

    // "Capture" is the audio capture pin found at Init.
    CPinWrapper* FindPinByName(const char* pszName) override;
    BOOL Init() override;

    // The destination line's mute and volume (0xFFFFFFFF when unread).
    BOOL GetMute(BOOL* pbMuted);
    BOOL GetVolume(DWORD* pdwVolume);
    // Mute of the source line of that exact name.
    BOOL GetLineMute(const char* pszLineName, BOOL* pbMuted);

    BOOL GetAudioFormat(WAVEFORMATEX* pFormat);
    BOOL SetAudioFormat(const WAVEFORMATEX* pFormat);
    // The capture pin's format, else the first type it offers; the caller
    // frees the type.
    BOOL GetCurrentMediaType(AM_MEDIA_TYPE** ppType);

    // Input mixing of the filter's input pin of that name.
    BOOL EnableInput(const char* pszPinName, BOOL bEnable);
    BOOL GetInputMixLevel(const char* pszPinName, double* pLevel);

    UINT m_uMixerId = 0;
    MIXERCONTROLA* m_pControls = NULL;
    int m_nControls = 0;
    IAMStreamConfig* m_pStreamConfig = NULL;
    CPinWrapper* m_pCapturePin = NULL;
    MIXERLINEA* m_pSourceLines = NULL;
    int m_nSourceLines = 0;
    int m_nMixerIndex = 0;

private:
    void FreeMixerArrays();
    BOOL ChooseMixer();
    BOOL ReadMixerLines();
    // Index of the source line of that full name, or -1.
    int FindSourceLine(const char* pszName) const;
    BOOL ReadControlValue(const MIXERCONTROLA* pControls, int nControls, DWORD dwType, DWORD* pdwValue);
    IAMAudioInputMixer* InputMixer(const char* pszPinName);
};

// The winmm line query the wrapper reads the mixer's lines through;
// mixerGetLineInfoA unless a test puts another one here.
typedef MMRESULT(WINAPI* MixerGetLineInfoFn)(HMIXEROBJ hMixer, LPMIXERLINEA pLine, DWORD fdwInfo);
extern MixerGetLineInfoFn g_pfnMixerGetLineInfo;

// Frees a media type and its format block.
void DeleteAudioMediaType(AM_MEDIA_TYPE* pType);
