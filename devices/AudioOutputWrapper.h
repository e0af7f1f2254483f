// Wrappers of the DirectShow audio renderers: volume in percent turned into
// the renderer's attenuation (hundredths of a decibel), mute that remembers
// the volume, and the volume restored when the wrapper goes.
#pragma once

#include "FilterWrapper.h"

#define KAV_VOLUME_MUTED (-10000)

class CAudioOutputWrapper : public CFilterWrapper {
public:
    CAudioOutputWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CAudioOutputWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude);
    ~CAudioOutputWrapper() override;

    BOOL Init() override;

    // *pValue in percent (every caller passes bPercent TRUE).
    BOOL SetVolume(const int* pValue, BOOL bPercent);
    BOOL SetMute(BOOL bOn);
    int ConvertVolume(int nPercent) const;

    IBasicAudio* m_pBasicAudio;
    int m_nVolume;
    int m_nMinPercent;
    int m_nMaxPercent;
    BOOL m_bMuted;

protected:
    // Range, remembered volume and mute read from the renderer.
    BOOL ReadVolume();
};

class CAudioRenderWrapper : public CAudioOutputWrapper {
public:
    CAudioRenderWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CAudioRenderWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude);
};

class CDirectSoundFilterWrapper : public CAudioOutputWrapper {
public:
    CDirectSoundFilterWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CDirectSoundFilterWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude);
    ~CDirectSoundFilterWrapper() override;

    BOOL Init() override;

    IReferenceClock* m_pClock;
};
