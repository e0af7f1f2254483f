// Wrapper of the system's Overlay Mixer: the letter-box switch of its video
// input pin "Input0".
#pragma once

#include "SoftwareFilterWrappers.h"
#include "contracts/MixerPinConfig.h"

class COverlayMixerWrapper : public CFilterWrapper {
public:
    KAV_WRAPPER_CONSTRUCTORS(COverlayMixerWrapper)
    ~COverlayMixerWrapper() override;
    // TRUE whenever a filter is bound; a pin without the configuration
    // interface only makes SetLetterBox fail.
    BOOL Init() override;

    // Letter box when on, stretched when off.
    BOOL SetLetterBox(BOOL bOn);

    IMixerPinConfig2* m_pMixerPin = NULL;
};
