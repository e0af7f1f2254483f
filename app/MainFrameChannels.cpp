// The TV channels of the frame.
#include "MainFrame.h"

namespace {
const UINT c_nUnmuteTimer = 367;
}  // namespace

void CMainFrame::MuteForChannelChange() {
    Export_Zol_SetVolumeMute(m_pCaptureEngine, MMS_TUNER, TRUE);
    SetTimer(c_nUnmuteTimer, 1500, NULL);
}

void CMainFrame::TuneToChannel(int) {}

UINT CMainFrame::CurrentChannelFrequency() {
    CChannelEntry* pEntry = m_nCurrentChannel >= 0 ? m_channelList.GetAt(m_nCurrentChannel) : NULL;
    return pEntry != NULL ? pEntry->m_nFrequency : 0;
}

void CMainFrame::CreateChannelFileIfMissing() {
    CString strPath = GetModuleDirectory() + "\\TVChannel.txt";
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES) {
        HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE) ::CloseHandle(hFile);
    }
    m_channelList.Save(strPath);
}
