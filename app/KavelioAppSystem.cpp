// What the application object does with the system: the shared block, the
// start-up picture, the resource module and the tray program.
#include "KavelioApp.h"

#include "AppGlobals.h"

namespace {
const char c_szSharedBlock[] = "OrvantaDV";
const char c_szTrayWindow[] = "托盘程序";
const char c_szTrayWindowAlt[] = "Nimbret";
const char c_szTrayProgram[] = "Nimbret.exe";
// A tray window that does not answer within this time is taken as hung.
const UINT c_nTrayReplyMs = 1000;
}  // namespace

// "C:\Dir\Prog.exe" gives "C:\Dir", so callers add the backslash themselves. The zeroed buffer and
// the size of MAX_PATH - 1 keep the text terminated even when the path is cut off.
void GetProgramFolder(CString& strFolder) {
    char szPath[MAX_PATH] = {0};
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH - 1);
    strFolder = szPath;
    int nSlash = strFolder.ReverseFind('\\');
    if (nSlash >= 0) strFolder = strFolder.Left(nSlash);
}

BOOL CKavelioApp::CreateSharedBlock() {
    // A second call keeps the handle it has instead of leaking it.
    if (m_hSharedBlock != NULL) return TRUE;
    m_hSharedBlock = ::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(DWORD), c_szSharedBlock);
    return m_hSharedBlock != NULL;
}

// Needs CreateSharedBlock first; without the block nothing is published. The view is mapped at the
// first call and kept, so later calls only overwrite the value.
void CKavelioApp::PublishMainWindow(HWND hWnd) {
    if (m_hSharedBlock == NULL) return;
    if (m_pSharedWindowHandle == NULL)
        m_pSharedWindowHandle = (DWORD*)::MapViewOfFile(m_hSharedBlock, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(DWORD));
    // Window handles fit 32 bits; readers widen them with LongToHandle.
    if (m_pSharedWindowHandle != NULL) *m_pSharedWindowHandle = (DWORD)HandleToLong(hWnd);
}

// Both members are tested and reset, because ExitInstance also comes here after a start that
// failed before the block or its view existed.
void CKavelioApp::ReleaseSharedBlock() {
    if (m_pSharedWindowHandle != NULL) ::UnmapViewOfFile(m_pSharedWindowHandle);
    m_pSharedWindowHandle = NULL;
    if (m_hSharedBlock != NULL) ::CloseHandle(m_hSharedBlock);
    m_hSharedBlock = NULL;
}

BOOL CKavelioApp::ShowSplash() {
    // Done before the file test, so m_strProgramFolder is filled even when there is no picture.
    GetProgramFolder(m_strProgramFolder);
    CString strSplash = m_strProgramFolder + "\\Splash.bmp";
    if (::GetFileAttributesA(strSplash) == INVALID_FILE_ATTRIBUTES) return FALSE;
    m_splash.LoadFromFile(strSplash);
    m_splash.Show(NULL, FALSE, 0);
    return TRUE;
}

void CKavelioApp::CloseSplash() {
    if (m_splash.m_hWnd == NULL) return;
    m_splash.ShowWindow(SW_MINIMIZE);
    m_splash.Hide();
}

BOOL CKavelioApp::SelectResourceModule() {
    m_hResourceModule = m_hInstance;
    if (m_hResourceModule == NULL) return FALSE;
    // Has to come before the document template and other resources are loaded, since MFC then
    // looks them up in this module.
    AfxSetResourceHandle(m_hResourceModule);
    return TRUE;
}

// TRUE means only that the program file exists: it is also returned when bStart is FALSE and when
// CreateProcessA fails.
BOOL CKavelioApp::StartTrayProgram(BOOL bStart) {
    CString strProgram;
    GetProgramFolder(strProgram);
    strProgram += "\\";
    strProgram += c_szTrayProgram;
    if (::GetFileAttributesA(strProgram) == INVALID_FILE_ATTRIBUTES) return FALSE;
    if (!bStart) return TRUE;
    if (::FindWindowA(NULL, c_szTrayWindowAlt) != NULL) NotifyTrayQuit();
    // The path is quoted: a folder with blanks must not start another program.
    CString strCommand = "\"" + strProgram + "\"";
    STARTUPINFOA si = {sizeof(si)};
    // Without this flag Windows ignores wShowWindow, and SW_HIDE would have no effect.
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    // The command line parameter is a writable buffer, hence GetBuffer here and ReleaseBuffer
    // after the call.
    if (::CreateProcessA(strProgram, strCommand.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    strCommand.ReleaseBuffer();
    return TRUE;
}

BOOL NotifyTrayQuit() {
    HWND hTray = ::FindWindowA(NULL, c_szTrayWindow);
    if (hTray == NULL) return FALSE;
    DWORD_PTR dwResult = 0;
    ::SendMessageTimeoutA(hTray, WM_TRAY_QUIT, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, c_nTrayReplyMs, &dwResult);
    return TRUE;
}
