// CCx23416Graph: the audio capture device, its input line and the card's
// sound.
#include "Cx23416Graph.h"

#include "DeviceText.h"

void CCx23416Graph::SetAudioInput(const char* pszName) {
    if (pszName && *pszName)
        CopyAnsiBounded(m_core.m_szCaptureLine, (int)sizeof(m_core.m_szCaptureLine), pszName);
}

void CCx23416Graph::SetAudioDevInput(const char* pszName) {
    if (m_core.ReplaceAudioCapture(pszName, pszName)) FillAudioInputNames();
}

// The card's audio input of the routed input (line 0 for the tuner, 2
// otherwise) with the flag as given; the driver's answer is returned (the
// BlackBird driver's is E_NOTIMPL). 0 without a card.
int CCx23416Graph::MuteCard(int bFlag) {
    if (!m_pCapture) return 0;
    return (int)m_pCapture->SetAudioInput(m_nCrossbarCode == 3 ? 0 : 2, bFlag);
}

// Whether the recording destination or the capture input line is muted; 0
// when either cannot be read. A card with its own "Audio" pin has no
// capture line to read: the graph is switched to synchronise by stream
// offsets and the answer is 0.
int CCx23416Graph::GetVolumeMute() {
    CAudioCaptureWrapper* pDevice = m_core.m_pAudioCapture;
    BOOL bDeviceMuted = FALSE, bLineMuted = FALSE;
    if (!pDevice || !pDevice->GetMute(&bDeviceMuted)) return 0;
    if (m_pCapture && m_pCapture->FindPinByName("Audio")) {
        m_core.m_graph.SyncUsingStreamOffset(TRUE);
        return 0;
    }
    if (!pDevice->GetLineMute(m_core.m_szCaptureLine, &bLineMuted)) return 0;
    return bDeviceMuted || bLineMuted ? 1 : 0;
}
