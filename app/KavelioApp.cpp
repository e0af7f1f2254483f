// Start-up and exit of the program.
#include "KavelioApp.h"

#include "AboutDialog.h"
#include "AppGlobals.h"
#include "BasePlenarBoxView.h"
#include "MainFrame.h"
#include "PlenarBoxDoc.h"
#include "PlenarBoxView.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CKavelioApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

// Counts the running copies of this program file: a data section shared by
// every process made from the file (KavelioMain.cpp defines it).
extern volatile LONG g_nInstanceCounter;

namespace {
// Held down now. A process started while the keys are held may not have
// seen them go down (Wine's GetKeyState starts from its creation), so the
// keyboard's own state counts too.
BOOL IsKeyHeld(int nKey) { return (::GetKeyState(nKey) & 0x8000) || (::GetAsyncKeyState(nKey) & 0x8000); }
}  // namespace

CKavelioApp::CKavelioApp()
    : m_pSharedWindowHandle(NULL), m_hSharedBlock(NULL), m_bMainWindowShown(FALSE), m_hInstanceMutex(NULL),
      m_hResourceModule(NULL), m_nExitCode(0) {}

BOOL CKavelioApp::InitInstance() {
    // Ctrl+Shift at start closes the running copy and ends this one.
    if (IsKeyHeld(VK_CONTROL) && IsKeyHeld(VK_SHIFT)) {
        CString strTitle;
        strTitle.LoadString(IDS_PROGRAM_TITLE);
        HWND hRunning = ::FindWindowA(NULL, strTitle);
        if (hRunning != NULL) ::SendMessageA(hRunning, WM_CLOSE, 0, 0);
        ::ExitProcess(0);
    }
    // A second copy of the same program file ends silently.
    if (::InterlockedIncrement(&g_nInstanceCounter) != 0) return FALSE;

    CString strTitle, strNoDevice;
    strTitle.LoadString(IDS_PROGRAM_TITLE);
    strNoDevice.LoadString(IDS_NO_DEVICE);

    // A copy of the same name from another file brings the running one forward.
    m_hInstanceMutex = ::CreateMutexA(NULL, TRUE, m_pszAppName);
    if (m_hInstanceMutex != NULL && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(m_hInstanceMutex);
        m_hInstanceMutex = NULL;
        HWND hRunning = ::FindWindowA(NULL, strTitle);
        if (hRunning != NULL) {
            // Restored as its own restore does (the frame brings its video
            // window back there, which a plain ShowWindow leaves hidden),
            // maximised, then brought to the front.
            DWORD_PTR dwResult = 0;
            if (::IsIconic(hRunning))
                ::SendMessageTimeoutA(hRunning, WM_SYSCOMMAND, SC_RESTORE, 0, SMTO_ABORTIFHUNG, 5000, &dwResult);
            ::SetForegroundWindow(hRunning);
            return FALSE;
        }
    }

    CString strRecordKey;
    strRecordKey.Format("Software\\Local AppWizard-Generated Applications\\%s\\Idle Settings", m_pszAppName);
    m_idleSettings.Disable(strRecordKey);
    CreateSharedBlock();
    ShowSplash();
    NotifyTrayQuit();

    AfxEnableControlContainer();
    ::CoInitialize(NULL);
    if (!SelectResourceModule()) {
        ::MessageBoxA(NULL, "找不到PlenarResDll.dll,请检查所需的dll文件是否存在!", strTitle, MB_ICONSTOP);
        return FALSE;
    }
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);

    AddDocTemplate(new CSingleDocTemplate(IDR_DOC_TEMPLATE, RUNTIME_CLASS(CPlenarBoxDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CPlenarBoxView)));
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) return FALSE;
    CloseSplash();

    if (m_pMainWnd != NULL && m_pMainWnd->m_hWnd != NULL) {
        m_bMainWindowShown = TRUE;
        m_pMainWnd->SetMenu(NULL);
        m_pMainWnd->SetWindowText(strTitle);
        PublishMainWindow(m_pMainWnd->m_hWnd);
        m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
        m_pMainWnd->UpdateWindow();
        return TRUE;
    }
    if (m_pMainWnd != NULL) m_pMainWnd->ShowWindow(SW_HIDE);
    m_bMainWindowShown = FALSE;
    ::MessageBoxA(NULL, strNoDevice, strTitle, MB_OK);
    m_nExitCode = c_nExitNoDevice;
    return FALSE;
}

int CKavelioApp::ExitInstance() {
    m_idleSettings.Restore();
    ReleaseSharedBlock();
    StartTrayProgram(m_bMainWindowShown);
    ::CoUninitialize();
    int nResult = CWinApp::ExitInstance();
    return m_nExitCode != 0 ? m_nExitCode : nResult;
}

void CKavelioApp::OnAppAbout() {
    CAboutDialog dlg;
    dlg.DoModal();
}
