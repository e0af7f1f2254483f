// The application object: single instance, the system's idle settings while
// the program runs, the shared block "OrvantaDV" for the tray program, the
// start-up picture, the document template and the capture-mode shortcuts.
#pragma once

#include "Afx.h"
#include "AfxWin.h"
#include "Picture.h"
#include "SystemIdleSettings.h"

class CKavelioApp : public CWinApp {
public:
    CKavelioApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // An exit asked while a modal box was open runs once the boxes are gone.
    BOOL OnIdle(LONG lCount) override;

    // The shared block "OrvantaDV": 4 bytes holding the main window's handle.
    BOOL CreateSharedBlock();
    void PublishMainWindow(HWND hWnd);
    void ReleaseSharedBlock();

    BOOL ShowSplash();  // TRUE when "Splash.bmp" is beside the program
    void CloseSplash();
    BOOL SelectResourceModule();
    // Starts "Nimbret.exe" from the program folder (hidden) when bStart;
    // TRUE when the file is there.
    BOOL StartTrayProgram(BOOL bStart);

    DWORD* m_pSharedWindowHandle;
    HANDLE m_hSharedBlock;
    BOOL m_bMainWindowShown;
    HANDLE m_hInstanceMutex;
    CSplashWindow m_splash;
    CString m_strProgramFolder;
    HINSTANCE m_hResourceModule;
    // What the screen saver and the power-off timeout were before this copy
    // changed them, and whether it did (only then does the exit put them back).
    CSystemIdleSettings m_idleSettings;
    int m_nExitCode;  // the process's exit code when the start failed

protected:
    afx_msg void OnAppAbout();
    BOOL HandleCaptureShortcut(const MSG* pMsg);
    DECLARE_MESSAGE_MAP()
};

// Sends WM_TRAY_QUIT to the tray program's window "托盘程序" (without waiting
// for a hung one); TRUE when the window was found.
BOOL NotifyTrayQuit();
// The program file's folder without the trailing backslash.
void GetProgramFolder(CString& strFolder);
