// CWinThread, CWinApp and the global helpers.
#include "AfxImpl.h"

#include <process.h>
#include <string.h>

// Runs a program's main thread and its workers, and holds the application-wide helpers. AfxWinMain
// fills in the application object, calls InitApplication and InitInstance, then stays in Run,
// which alternates idle work with PumpMessage until WM_QUIT. The global helpers find the
// application through g_pApp, which the CWinApp constructor sets, so that object has to be
// constructed before AfxWinMain runs. Threads made by AfxBeginThread register their own CWinThread
// in the per-thread state, which AfxGetThread consults first. Settings go to the registry or to an
// .ini file, depending on whether m_pszRegistryKey is set.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
// The latest CWinApp constructed; its destructor clears this only if it still points at that
// object.
CWinApp* g_pApp = NULL;
}

CWinApp* AfxGetApp() { return g_pApp; }

// NULL when the thread has no object and no application exists, so callers test the result.
CWinThread* AfxGetThread() {
    CWinThread* pThread = AfxGetThreadState()->pThread;
    return pThread != NULL ? pThread : g_pApp;
}

CWnd* AfxGetMainWnd() {
    CWinThread* pThread = AfxGetThread();
    CWnd* pWnd = pThread != NULL ? pThread->GetMainWnd() : NULL;
    // For a worker whose own object has no window. This reads the application's m_pMainWnd
    // directly, so its m_pActiveWnd is not considered here.
    if (pWnd == NULL && g_pApp != NULL && pThread != g_pApp) pWnd = g_pApp->m_pMainWnd;
    return pWnd;
}

LPCSTR AfxGetAppName() { return (g_pApp != NULL && g_pApp->m_pszAppName != NULL) ? g_pApp->m_pszAppName : ""; }

// ---------------------------------------------------------------- CWinThread

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

CWinThread::CWinThread()
    : m_pMainWnd(NULL), m_pActiveWnd(NULL), m_bAutoDelete(TRUE), m_hThread(NULL), m_nThreadID(0), m_nMsgLast(0) {
    memset(&m_msgCur, 0, sizeof(m_msgCur));
    m_ptCursorLast.x = m_ptCursorLast.y = -1;
}

CWinThread::~CWinThread() {
    // GetCurrentThread gives a pseudo handle that needs no closing; the handle stored by
    // AfxBeginThread is a real one and ends with this object.
    if (m_hThread != NULL && m_hThread != ::GetCurrentThread()) ::CloseHandle(m_hThread);
    if (AfxGetThreadState()->pThread == this) AfxSetThreadObject(NULL);
}

CWnd* CWinThread::GetMainWnd() { return m_pActiveWnd != NULL ? m_pActiveWnd : m_pMainWnd; }

int CWinThread::ExitInstance() {
    AfxDeleteTempMaps();
    // After the loop m_msgCur is the WM_QUIT message, whose wParam is the code given to
    // PostQuitMessage. If no message was ever pumped, the constructor's zeroing makes this 0.
    return (int)m_msgCur.wParam;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    // Mouse moves that did not move, paints and caret blinks do not start idle work.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Windows also produces mouse moves when something changes under a resting cursor. Two
        // WM_MOUSEMOVE at (10,10) in a row give TRUE, then FALSE; a WM_NCMOUSEMOVE at that point
        // gives TRUE again because the message differs.
        if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast) return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != WM_SYSTIMER;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMainWnd->IsWindowVisible()) {
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    // Pointers to temporary objects die here, so they must not be kept across a return to the
    // message loop.
    AfxDeleteTempMaps();
    return FALSE;
}

// Leaves the message in m_msgCur, where Run reads it for IsIdleMessage and ExitInstance for the
// exit code. A handler that pumps messages itself through this object overwrites it.
BOOL CWinThread::PumpMessage() {
    if (!::GetMessageA(&m_msgCur, NULL, 0, 0)) return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    // A message posted to the thread has no window, so DispatchMessageA could not deliver it; the
    // message map is its only way to a handler. One without an entry goes on to the steps below.
    if (pMsg->hwnd == NULL) {
        const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), pMsg->message, 0, 0);
        if (pEntry != NULL) {
            AFX_MSGCALL call = {pMsg->message, pMsg->wParam, pMsg->lParam, 0, 0, 0, NULL};
            CallEntry(pEntry, call);
            return TRUE;
        }
    }
    CWnd* pMainWnd = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(pMainWnd->GetSafeHwnd(), pMsg)) return TRUE;
    // Windows outside the main window (modeless popups) get its accelerators too.
    if (pMainWnd != NULL && pMsg->hwnd != NULL) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        // For windows inside the main window the walk above has already covered it, so it is not
        // asked a second time.
        if (pWnd->GetTopLevelParent() != pMainWnd) return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

// With an empty queue OnIdle gets 0 and returns TRUE, then gets 1 and returns FALSE, which clears
// bIdle. The thread then sleeps in GetMessageA until something arrives. A message that
// IsIdleMessage accepts starts the count again at 0.
int CWinThread::Run() {
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    MSG msg;
    for (;;) {
        // PM_NOREMOVE leaves the message in the queue for PumpMessage to take.
        while (bIdle && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++)) bIdle = FALSE;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL AfxPumpMessage() {
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL && (AfxGetThreadState()->pThread != NULL || pThread == g_pApp)) return pThread->PumpMessage();
    // Reached only when there is neither a thread object nor an application.
    MSG msg;
    if (!::GetMessageA(&msg, NULL, 0, 0)) return FALSE;
    if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) return pThread->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(NULL, pMsg);
}

void AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

BOOL AfxEnableControlContainer() { return TRUE; }

// OleInitialize returns S_FALSE on a thread already initialised, which counts as success too. It
// fails on a thread that has joined the multithreaded apartment.
BOOL AfxOleInit() { return SUCCEEDED(::OleInitialize(NULL)); }

// ------------------------------------------------------------ worker threads

namespace {
// Carries the arguments to the new thread, which copies and deletes it; AfxBeginThread deletes it
// itself only when no thread could be made.
struct ThreadStart {
    UINT (*pfn)(LPVOID);
    LPVOID pParam;
    CWinThread* pThread;
};

unsigned __stdcall AfxThreadEntry(void* p) {
    ThreadStart start = *(ThreadStart*)p;
    delete (ThreadStart*)p;
    AfxSetThreadObject(start.pThread);
    // Copied once at the start, so a main window set later does not reach this worker's object.
    start.pThread->m_pMainWnd = g_pApp ? g_pApp->m_pMainWnd : NULL;
    UINT nResult = start.pfn(start.pParam);
    AfxDeleteTempMaps();
    // Cleared before the object can go, and also when m_bAutoDelete is FALSE and the object
    // outlives the thread.
    AfxSetThreadObject(NULL);
    if (start.pThread->m_bAutoDelete) delete start.pThread;
    return nResult;
}
}  // namespace

CWinThread* AfxBeginThread(UINT (*pfnThreadProc)(LPVOID), LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (pfnThreadProc == NULL) return NULL;
    CWinThread* pThread = new CWinThread;
    ThreadStart* pStart = new ThreadStart{pfnThreadProc, pParam, pThread};
    unsigned nID = 0;
    // Created suspended whatever the caller asked for: the thread may delete pThread when it ends,
    // so the handle, ID and priority must be set before it runs.
    HANDLE h = (HANDLE)_beginthreadex(lpSecurityAttrs, nStackSize, AfxThreadEntry, pStart, CREATE_SUSPENDED, &nID);
    if (h == NULL) {
        delete pStart;
        delete pThread;
        return NULL;
    }
    pThread->m_hThread = h;
    pThread->m_nThreadID = nID;
    ::SetThreadPriority(h, nPriority);
    // Once resumed, a short thread may already have deleted pThread. A caller that wants to wait
    // on m_hThread passes CREATE_SUSPENDED, clears m_bAutoDelete and then resumes the thread
    // itself.
    if (!(dwCreateFlags & CREATE_SUSPENDED)) ::ResumeThread(h);
    return pThread;
}

// ------------------------------------------------------------------ CWinApp

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_hInstance(NULL), m_lpCmdLine(NULL), m_nCmdShow(SW_SHOWNORMAL), m_pszAppName(NULL), m_pszExeName(NULL),
      m_pszRegistryKey(NULL), m_pszProfileName(NULL), m_pszHelpFilePath(NULL), m_nWaitCursorCount(0),
      m_hcurWaitCursorRestore(NULL) {
    if (lpszAppName != NULL) {
        m_strAppName = lpszAppName;
        // The public name pointers point into the matching strings, so changing such a string
        // means setting its pointer again. Without a name here, AfxWinInit uses that of the
        // executable.
        m_pszAppName = m_strAppName;
    }
    g_pApp = this;
    m_nThreadID = ::GetCurrentThreadId();
}

CWinApp::~CWinApp() {
    // The application owns its templates, so each must come from new and be added only once.
    for (POSITION pos = m_templateList.GetHeadPosition(); pos;) delete (CDocTemplate*)m_templateList.GetNext(pos);
    m_templateList.RemoveAll();
    if (g_pApp == this) g_pApp = NULL;
}

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT) {
    HWND hWndTop = NULL;
    CWnd* pOwner = CWnd::GetSafeOwner(NULL, &hWndTop);
    HWND hOwner = pOwner->GetSafeHwnd();
    // An owner on another thread would tie the two threads' input together while the box is open,
    // so the window from hWndTop takes its place. System-modal and task-modal boxes keep the
    // owner.
    if (hOwner != NULL && ::GetWindowThreadProcessId(hOwner, NULL) != ::GetCurrentThreadId() &&
        !(nType & (MB_SYSTEMMODAL | MB_TASKMODAL)))
        hOwner = hWndTop;
    return ::MessageBoxA(hOwner, lpszPrompt, AfxGetAppName(), nType);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
    if (lpszText == NULL) lpszText = "";
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL) return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBoxA(NULL, lpszText, "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString s;
    s.LoadString(nIDPrompt);
    // The default help ID of -1 stands for the prompt's own ID: AfxMessageBox(100) passes 100 on
    // as help ID.
    return AfxMessageBox(s, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}

// Calls nest. Two begins raise the count to 2 and only the first saves the old cursor; the first
// end leaves 1 and the wait cursor stays, the second reaches 0 and restores. Code 0 leaves the
// count alone and sets the wait cursor again if something else changed it meanwhile.
void CWinApp::DoWaitCursor(int nCode) {
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0) {
        HCURSOR hcurPrev = ::SetCursor(::LoadCursorA(NULL, IDC_WAIT));
        if (nCode > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = hcurPrev;
    } else {
        // An end without a begin must not leave the count negative, or the next begin would show
        // nothing.
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore : ::LoadCursorA(NULL, IDC_ARROW));
    }
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate != NULL) m_templateList.AddTail(pTemplate);
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    // Compares pointers, not text: a profile name the program set itself is kept, while the
    // default made by AfxWinInit gives way to the application name. That name must be known by
    // now, or the profile part of the path is empty.
    if (m_pszProfileName == NULL || m_pszProfileName == m_strProfileName.GetString()) {
        m_strProfileName = AfxGetAppName();
        m_pszProfileName = m_strProfileName;
    }
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString s;
    s.LoadString(nIDRegistryKey);
    SetRegistryKey(s);
}

namespace {
// HKCU\Software\<key>\<profile>\<section>, made when bCreate.
HKEY OpenSectionKey(CWinApp* pApp, LPCSTR lpszSection, BOOL bCreate) {
    CString path;
    path.Format("Software\\%s\\%s\\%s", pApp->m_pszRegistryKey, pApp->m_pszProfileName ? pApp->m_pszProfileName : "",
                lpszSection);
    HKEY hKey = NULL;
    LONG r = bCreate ? ::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, &hKey, NULL)
                     : ::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &hKey);
    return r == ERROR_SUCCESS ? hKey : NULL;
}
}  // namespace

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
    if (m_pszRegistryKey == NULL) {
        CString ini = CString(m_pszExeName ? m_pszExeName : "") + ".ini";
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName ? m_pszProfileName : (LPCSTR)ini);
    }
    HKEY hKey = OpenSectionKey(this, lpszSection, FALSE);
    if (hKey == NULL) return (UINT)nDefault;
    DWORD dwValue = 0, dwType = 0, cb = sizeof(dwValue);
    LONG r = ::RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, (LPBYTE)&dwValue, &cb);
    ::RegCloseKey(hKey);
    // A value of another type counts as missing. A stored -1 comes back as 0xFFFFFFFF, which is -1
    // again once cast to int.
    return (r == ERROR_SUCCESS && dwType == REG_DWORD) ? (UINT)dwValue : (UINT)nDefault;
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
    if (m_pszRegistryKey == NULL) {
        CString value, ini = CString(m_pszExeName ? m_pszExeName : "") + ".ini";
        value.Format("%d", nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, value, m_pszProfileName ? m_pszProfileName : (LPCSTR)ini);
    }
    HKEY hKey = OpenSectionKey(this, lpszSection, TRUE);
    if (hKey == NULL) return FALSE;
    DWORD dw = (DWORD)nValue;
    LONG r = ::RegSetValueExA(hKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dw, sizeof(dw));
    ::RegCloseKey(hKey);
    return r == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
    if (m_pszRegistryKey == NULL) {
        CString ini = CString(m_pszExeName ? m_pszExeName : "") + ".ini";
        char buf[4096];
        ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buf, sizeof(buf),
                                   m_pszProfileName ? m_pszProfileName : (LPCSTR)ini);
        return buf;
    }
    HKEY hKey = OpenSectionKey(this, lpszSection, FALSE);
    CString result = lpszDefault;
    if (hKey == NULL) return result;
    DWORD dwType = 0, cb = 0;
    // The first query asks only for type and size, so the buffer can be made to fit.
    if (::RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, NULL, &cb) == ERROR_SUCCESS && dwType == REG_SZ) {
        LPSTR buf = result.GetBuffer((int)cb + 1);
        if (buf != NULL && ::RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, (LPBYTE)buf, &cb) == ERROR_SUCCESS) {
            // Registry strings may be stored without their terminator, hence the extra byte. For
            // "abc" stored with it, cb is 4 and this writes buf[4]; stored without it, cb is 3 and
            // this byte ends the string.
            buf[cb] = 0;
            result.ReleaseBuffer();
        } else {
            if (buf != NULL) result.ReleaseBuffer(0);
            result = lpszDefault;
        }
    }
    ::RegCloseKey(hKey);
    return result;
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
    if (m_pszRegistryKey == NULL) {
        CString ini = CString(m_pszExeName ? m_pszExeName : "") + ".ini";
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName ? m_pszProfileName : (LPCSTR)ini);
    }
    HKEY hKey = OpenSectionKey(this, lpszSection, TRUE);
    if (hKey == NULL) return FALSE;
    // A NULL value deletes the entry, as WritePrivateProfileStringA does above; deleting one that
    // is not there returns FALSE. The length written includes the terminator.
    LONG r = lpszValue == NULL ? ::RegDeleteValueA(hKey, lpszEntry)
                               : ::RegSetValueExA(hKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue, (DWORD)strlen(lpszValue) + 1);
    ::RegCloseKey(hKey);
    return r == ERROR_SUCCESS;
}

HCURSOR CWinApp::LoadCursor(LPCSTR lpszResourceName) const {
    // A cursor is looked up by its group resource, since that is what LoadCursorA takes a name or
    // ID for; icons work the same way.
    return ::LoadCursorA(AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_GROUP_CURSOR), lpszResourceName);
}

HICON CWinApp::LoadIcon(LPCSTR lpszResourceName) const {
    return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_GROUP_ICON), lpszResourceName);
}

// ------------------------------------------------------------- command line

void CCommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL) {
    // Unknown flags are ignored, and only the first plain argument counts. For "/nologo a.mp3
    // b.mp3" the splash is off, a.mp3 is to be opened and b.mp3 is dropped.
    if (bFlag) {
        if (lstrcmpiA(pszParam, "Embedding") == 0) m_bRunEmbedded = TRUE;
        else if (lstrcmpiA(pszParam, "Automation") == 0) m_bRunAutomated = TRUE;
        else if (lstrcmpiA(pszParam, "nologo") == 0) m_bShowSplash = FALSE;
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
        m_nShellCommand = FileOpen;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    int argc = __argc;
    char** argv = __argv;
    // Index 0 is the program itself. A file name that begins with '-' or '/' is taken for a flag.
    for (int i = 1; i < argc; ++i) {
        LPCSTR p = argv[i];
        BOOL bFlag = (*p == '-' || *p == '/');
        rCmdInfo.ParseParam(bFlag ? p + 1 : p, bFlag, i == argc - 1);
    }
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
    AfxSetInstanceHandle(hInstance);
    CWinApp* pApp = g_pApp;
    if (pApp == NULL) return TRUE;
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    pApp->m_nThreadID = ::GetCurrentThreadId();
    char path[MAX_PATH] = {0};
    ::GetModuleFileNameA(hInstance, path, MAX_PATH);
    CString strPath = path;
    int nSlash = strPath.ReverseFind('\\');
    // Without a backslash nSlash is -1 and the whole path is the name. Only the last dot cuts:
    // "C:\Apps\player.v2.exe" gives "player.v2", and "player.v2.ini" as the default profile.
    CString strName = strPath.Mid(nSlash + 1);
    int nDot = strName.ReverseFind('.');
    if (nDot >= 0) strName = strName.Left(nDot);
    pApp->m_strExeName = strName;
    pApp->m_pszExeName = pApp->m_strExeName;
    if (pApp->m_pszAppName == NULL) {
        pApp->m_strAppName = strName;
        pApp->m_pszAppName = pApp->m_strAppName;
    }
    if (pApp->m_pszProfileName == NULL) {
        pApp->m_strProfileName = pApp->m_strExeName + ".ini";
        pApp->m_pszProfileName = pApp->m_strProfileName;
    }
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return -1;
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL) return -1;
    if (!pApp->InitApplication()) return -1;
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd != NULL) pApp->m_pMainWnd->DestroyWindow();
        // Run ends through ExitInstance as well, so it is called on both ways out once
        // InitApplication has succeeded.
        return pApp->ExitInstance();
    }
    return pApp->Run();
}
