// CCx23418Graph: the audio capture device and its input line.
#include "Cx23418Graph.h"

#include "DeviceText.h"

void CCx23418Graph::SetAudioInput(const char* pszName) {
    if (pszName && *pszName)
        CopyAnsiBounded(m_core.m_szCaptureLine, (int)sizeof(m_core.m_szCaptureLine), pszName);
}

void CCx23418Graph::SetAudioDevInput(const char* pszName) {
    if (m_core.ReplaceAudioCapture(pszName, pszName)) FillAudioInputNames();
}

// Whether the recording destination or the capture input line is muted; 0
// when either cannot be read. A card with its own "Audio" pin switches the
// graph to synchronise by stream offsets and answers with its preview sound
// renderer's volume (muted at -10000) for the line.
int CCx23418Graph::GetVolumeMute() {
    CAudioCaptureWrapper* pDevice = m_core.m_pAudioCapture;
    BOOL bDeviceMuted = FALSE, bSecondMuted = FALSE;
    if (!pDevice || !pDevice->GetMute(&bDeviceMuted)) return 0;
    if (m_pCapture && m_pCapture->FindPinByName("Audio")) {
        m_core.m_graph.SyncUsingStreamOffset(TRUE);
        long lVolume = 0;
        if (!m_pSound || !m_pSound->m_pBasicAudio || FAILED(m_pSound->m_pBasicAudio->get_Volume(&lVolume))) return 0;
        bSecondMuted = lVolume == KAV_VOLUME_MUTED;
    } else if (!pDevice->GetLineMute(m_core.m_szCaptureLine, &bSecondMuted)) {
        return 0;
    }
    return bDeviceMuted || bSecondMuted ? 1 : 0;
}
