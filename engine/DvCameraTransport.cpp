// Tape transport of the DV graph: the camera's transport modes, device kind,
// time code, play rate and state.
#include "DvCameraGraph.h"

#include <string.h>

#include <edevdefs.h>

namespace {

// The transport modes a caller may set.
const long kTransportModes[] = {ED_MODE_PLAY, ED_MODE_STOP, ED_MODE_FREEZE, ED_MODE_FF,
                                ED_MODE_REW,  ED_MODE_STEP_FWD, ED_MODE_STEP_REV};

}  // namespace

int CDvCameraGraph::SetTransportMode(long lMode) {
    if (m_core.m_bRecording || !m_pCamera) return 0;
    for (size_t i = 0; i < sizeof(kTransportModes) / sizeof(kTransportModes[0]); i++)
        if (kTransportModes[i] == lMode) return m_pCamera->SetTransportMode(lMode);
    return 0;
}

Device1394_Type CDvCameraGraph::GetDVWorkMode() { return m_pCamera ? m_pCamera->GetWorkMode() : DEVICE1394_NONE; }

void CDvCameraGraph::GetDVTimeCode(char* pszText) {
    if (!m_pCamera || !pszText) return;
    char szText[32];
    memset(szText, 0, sizeof(szText));
    m_pCamera->GetTimeCodeText(szText);
    // The caller's buffer holds DV_TIMECODE_TEXT_SIZE bytes.
    szText[DV_TIMECODE_TEXT_SIZE - 1] = '\0';
    memcpy(pszText, szText, strlen(szText) + 1);
}

int CDvCameraGraph::GetDVPlayRate(unsigned long* pulRate) {
    if (!m_pCamera || !pulRate) return 0;
    DWORD dwRate = 0;
    if (!m_pCamera->GetPlayRate(&dwRate)) return 0;
    *pulRate = dwRate;
    return 1;
}

long CDvCameraGraph::GetDVPlayState() { return m_pCamera ? m_pCamera->GetPlayState() : -1; }

int CDvCameraGraph::DVActiveDeviceLost() { return m_pCamera ? m_pCamera->IsSameDevice() : 0; }
