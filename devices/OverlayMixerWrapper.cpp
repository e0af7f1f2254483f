/*
 * Keeps the configuration interface of the mixer's Input0 pin, found during Init, and switches the
 * picture's aspect ratio mode through it.
 */
#include "OverlayMixerWrapper.h"

#include "ComHelpers.h"

COverlayMixerWrapper::~COverlayMixerWrapper() { ReleaseInterface(m_pMixerPin); }

BOOL COverlayMixerWrapper::Init() {
    ReleaseInterface(m_pMixerPin);
    if (!CFilterWrapper::Init()) return FALSE;
    CPinWrapper* pInput = FindPinByName("Input0");
    // Without the pin Init still succeeds, and m_pMixerPin stays unset.
    if (!pInput || !pInput->m_pPin) return TRUE;
    if (FAILED(pInput->m_pPin->QueryInterface(IID_IMixerPinConfig2, (void**)&m_pMixerPin))) m_pMixerPin = NULL;
    return TRUE;
}

BOOL COverlayMixerWrapper::SetLetterBox(BOOL bOn) {
    if (!m_pMixerPin) return FALSE;
    return SUCCEEDED(m_pMixerPin->SetAspectRatioMode(bOn ? AM_ARMODE_LETTER_BOX : AM_ARMODE_STRETCHED));
}
