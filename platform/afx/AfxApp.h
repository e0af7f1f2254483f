// CWinThread (message loop with idle processing and PreTranslateMessage)
// and CWinApp (the program object), with the global helpers of the
// framework.
#pragma once

#include "AfxWnd.h"

class CDocTemplate;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    virtual ~CWinThread();

    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance();
    // The message loop: idle processing while the queue is empty, then
    // PumpMessage until WM_QUIT; returns ExitInstance().
    virtual int Run();
    virtual BOOL PumpMessage();
    // lCount 0: update-UI of the main window and its bars; 1: frees
    // temporary objects. TRUE asks for another idle call.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // Thread messages (ON_THREAD_MESSAGE), then the window's
    // PreTranslateMessage chain up to the main window, then the main
    // window's own (its accelerators) for windows outside it.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd();

    CWnd* m_pMainWnd;
    CWnd* m_pActiveWnd;
    BOOL m_bAutoDelete;
    HANDLE m_hThread;
    DWORD m_nThreadID;
    MSG m_msgCur;

protected:
    POINT m_ptCursorLast;
    UINT m_nMsgLast;
    DECLARE_MESSAGE_MAP()
};

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 } m_nShellCommand;
    CCommandLineInfo() : m_nShellCommand(FileNew), m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE) {}
    virtual void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast);
    BOOL m_bShowSplash;
    BOOL m_bRunEmbedded;
    BOOL m_bRunAutomated;
    CString m_strFileName;
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR lpszAppName = NULL);
    virtual ~CWinApp();

    virtual BOOL InitApplication() { return TRUE; }
    virtual BOOL InitInstance() override { return TRUE; }
    virtual int ExitInstance() override;
    virtual BOOL OnIdle(LONG lCount) override;
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // ---- documents
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const { return (CDocTemplate*)m_templateList.GetNext(pos); }
    virtual class CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    void LoadStdProfileSettings(UINT nMaxMRU = 4) {}

    // ---- settings: under HKCU\Software\<registry key>\<app name> once
    // SetRegistryKey was called, else in <exe name>.ini in the Windows folder.
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = NULL);
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);

    // ---- resources
    HCURSOR LoadCursor(LPCSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCEA(nIDResource)); }
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(NULL, lpszCursorName); }
    HCURSOR LoadOEMCursor(UINT nIDCursor) const { return ::LoadCursorA(NULL, MAKEINTRESOURCEA(nIDCursor)); }
    HICON LoadIcon(LPCSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEA(nIDResource)); }
    HICON LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(NULL, lpszIconName); }

    void DoWaitCursor(int nCode);  // 1 begin, -1 end, 0 restore

    HINSTANCE m_hInstance;
    LPSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCSTR m_pszAppName;
    LPCSTR m_pszExeName;
    LPCSTR m_pszRegistryKey;
    LPCSTR m_pszProfileName;
    LPCSTR m_pszHelpFilePath;

protected:
    CPtrList m_templateList;
    int m_nWaitCursorCount;
    HCURSOR m_hcurWaitCursorRestore;
    CString m_strAppName, m_strExeName, m_strRegistryKey, m_strProfileName;
    DECLARE_MESSAGE_MAP()
    friend BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPSTR, int);
};

// ---- globals
CWinApp* AfxGetApp();
// The CWinThread running on this thread; the application object for
// threads that have none of their own.
CWinThread* AfxGetThread();
// The main window of this thread's CWinThread (the application's main
// window on other threads).
CWnd* AfxGetMainWnd();
LPCSTR AfxGetAppName();
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// One message through the thread's PreTranslateMessage chain; FALSE on WM_QUIT.
BOOL AfxPumpMessage();
// The thread's CWinThread::PreTranslateMessage, or (without one) the
// window's PreTranslateMessage chain. TRUE: the message was handled.
BOOL AfxPreTranslateMessage(MSG* pMsg);
void AfxPostQuitMessage(int nExitCode);
BOOL AfxEnableControlContainer();
BOOL AfxOleInit();
// Message box owned by the main window (through CWinApp::DoMessageBox).
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// Starts a thread running pfnThreadProc(pParam); NULL on failure.
CWinThread* AfxBeginThread(UINT (*pfnThreadProc)(LPVOID), LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

class CWaitCursor {
public:
    CWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(1) : (void)::SetCursor(::LoadCursorA(NULL, IDC_WAIT)); }
    ~CWaitCursor() { if (AfxGetApp()) AfxGetApp()->DoWaitCursor(-1); }
    void Restore() { if (AfxGetApp()) AfxGetApp()->DoWaitCursor(0); }
};
