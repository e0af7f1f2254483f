// The recording control's operations that timed recordings call, as far as
// the frame has them before the recording control: the file name and the
// format; nothing is recorded.
#include "MainFrame.h"

void CMainFrame::SetTimedRecordFormat(const CString& strName) {
    static const char* const c_names[8] = {"AVI", "Mpeg1", "Mpeg2", "Mpeg4", "VCD", "SVCD", "DVD", "HIDVD"};
    for (int i = 0; i < 8; ++i)
        if (strName == c_names[i]) m_nTimedFormat = i;
}
void CMainFrame::CheckRecordButtons(BOOL) {}
int CMainFrame::GetRecordDiskIndex() { return -1; }
int CMainFrame::FindNextDiskWithSpace() { return -1; }
BOOL CMainFrame::MoveRecordFolderToDisk(const CDiskInfo&) { return FALSE; }
TVRecordFormat CMainFrame::EngineRecordFormat(int nFormat) const { return (TVRecordFormat)nFormat; }
CString CMainFrame::BuildRecordFileName(const CString& strFolder, int nFormat, const CString& strPrefix) const {
    return strFolder + "\\" + strPrefix + (nFormat == 0 || nFormat == 3 ? ".avi" : ".mpg");
}
BOOL CMainFrame::StartRecordingWithStatus() { return FALSE; }
void CMainFrame::HighlightRecordFormatButton(int) {}
void CMainFrame::StopTimedRecording(void*) {}
BOOL CMainFrame::CreateFolderLevels(const CString& strFolder) { return ::CreateDirectoryA(strFolder, NULL); }
