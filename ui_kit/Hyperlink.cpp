/*
 * Provides a static control that acts as a clickable link and a wrapper around the shell's folder
 * dialog. PreSubclassWindow prepares fonts, size, cursor and tooltip when the control is attached;
 * after that, notifications sent back by the parent supply the text colour and the click, while
 * WindowProc tracks hovering with a timer. A click runs OpenLink, whose result either marks the
 * link visited or becomes an error message. CFolderPicker passes itself to the dialog as callback
 * data, so that a static callback can reach the object.
 */
#include "Hyperlink.h"
#include "SkinGeometry.h"
#include <shellapi.h>

// ---------------------------------------------------------------- CHyperlinkStatic
CHyperlinkStatic::CHyperlinkStatic()
    : m_crLink(RGB(0, 0, 238)), m_crVisited(RGB(85, 26, 139)), m_crHover(RGB(255, 0, 0)), m_bHover(FALSE),
      m_bVisited(FALSE), m_hHandCursor(NULL) {}

CHyperlinkStatic::~CHyperlinkStatic() {
    // The handle is the private copy made in LoadHandCursor, so the control has to destroy it.
    if (m_hHandCursor) ::DestroyCursor(m_hHandCursor);
}

// Changes the target and the tooltip but not the shown text. Before a window is attached only the
// address is stored, and PreSubclassWindow then keeps it.
void CHyperlinkStatic::SetLink(const char* pszAddress) {
    m_strAddress = pszAddress;
    if (!m_hWnd) return;
    FitWindowToText();
    if (m_toolTip.m_hWnd) m_toolTip.UpdateTipText(m_strAddress, this, 1);
}

void CHyperlinkStatic::SetVisited(BOOL bVisited) {
    m_bVisited = bVisited;
    if (m_hWnd) Invalidate();
}

void CHyperlinkStatic::PreSubclassWindow() {
    // Without SS_NOTIFY a static control sends no STN_CLICKED and the link would not react to
    // clicks.
    ModifyStyle(0, SS_NOTIFY);
    CString strText;
    GetWindowText(strText);
    // Address and text stand in for each other: an empty address takes over the control's text,
    // and an empty text shows the address.
    if (m_strAddress.IsEmpty()) m_strAddress = strText;
    if (strText.IsEmpty()) SetWindowText(m_strAddress);

    // WM_GETFONT answers NULL for a control that uses the system font, hence the stock fonts as
    // substitutes.
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    if (!hFont) hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (!hFont) hFont = (HFONT)::GetStockObject(ANSI_VAR_FONT);
    LOGFONTA lf;
    ::GetObjectA(hFont, sizeof(lf), &lf);
    m_fontNormal.CreateFontIndirect(&lf);
    lf.lfUnderline = TRUE;
    m_fontUnderline.CreateFontIndirect(&lf);

    // Must follow the creation of the fonts, because the underlined one is used for measuring, and
    // precede the tooltip, whose area is the fitted client rectangle.
    FitWindowToText();
    LoadHandCursor();
    if (m_toolTip.Create(this)) {
        CRect rc;
        GetClientRect(&rc);
        m_toolTip.AddTool(this, m_strAddress, &rc, 1);
        m_toolTip.Activate(TRUE);
    }
}

BOOL CHyperlinkStatic::PreTranslateMessage(MSG* pMsg) {
    // The tooltip learns about mouse movement only from the messages relayed here.
    if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

// Shrinks or widens the window to its text, so that only the text itself reacts to the mouse. The
// edge that the style aligns to stays where it was.
void CHyperlinkStatic::FitWindowToText() {
    if (!m_hWnd) return;
    CString strText;
    GetWindowText(strText);
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hdc, m_fontUnderline.m_hObject ? m_fontUnderline.m_hObject
                                                                 : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE ext = {0, 0};
    ::GetTextExtentPoint32A(hdc, strText, strText.GetLength(), &ext);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(m_hWnd, hdc);

    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    // SetWindowPos expects a child's position in the parent's client coordinates, while
    // GetWindowRect gives screen coordinates.
    HWND hParent = ::GetParent(m_hWnd);
    ::MapWindowPoints(NULL, hParent, (LPPOINT)&rcWnd, 2);
    // The difference between window and client size is the border, which is added to the text
    // size.
    int cx = ext.cx + rcWnd.Width() - rcClient.Width();
    int cy = ext.cy + rcWnd.Height() - rcClient.Height();
    DWORD dwStyle = GetStyle();
    int x = rcWnd.left, y = rcWnd.top;
    // With left 100, width 200 and a new width of 80, centred text starts at 100 + 60 = 160 and
    // right-aligned text at 300 - 80 = 220.
    if ((dwStyle & SS_TYPEMASK) == SS_CENTER) x = rcWnd.left + (rcWnd.Width() - cx) / 2;
    else if ((dwStyle & SS_TYPEMASK) == SS_RIGHT) x = rcWnd.right - cx;
    if (dwStyle & SS_CENTERIMAGE) y = rcWnd.top + (rcWnd.Height() - cy) / 2;
    SetWindowPos(NULL, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CHyperlinkStatic::LoadHandCursor() {
    if (m_hHandCursor) return;
    char szPath[MAX_PATH];
    ::GetWindowsDirectoryA(szPath, MAX_PATH);
    lstrcatA(szPath, "\\winhlp32.exe");
    // Opened as a data file: only the cursor resource is wanted, and no code of the program runs.
    HMODULE hModule = ::LoadLibraryExA(szPath, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!hModule) return;
    HCURSOR hCursor = ::LoadCursorA(hModule, MAKEINTRESOURCEA(106));
    // The loaded cursor belongs to the module that is released next, so a copy is kept.
    if (hCursor) m_hHandCursor = (HCURSOR)::CopyImage(hCursor, IMAGE_CURSOR, 0, 0, 0);
    ::FreeLibrary(hModule);
}

// Tries the shell first, where a result above 32 means success. If that fails, it looks up the
// program registered for .htm and starts it with the address. When the second way cannot be
// prepared, the shell's own error code is returned, so the message describes the first failure.
int CHyperlinkStatic::OpenLink(const char* pszAddress, int nShowCmd) {
    int nResult = (int)(INT_PTR)::ShellExecuteA(NULL, "open", pszAddress, NULL, NULL, nShowCmd);
    if (nResult > 32) return nResult;

    char szClass[MAX_PATH + 1] = "";
    LONG cb = MAX_PATH;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, ".htm", szClass, &cb) != ERROR_SUCCESS) return nResult;
    // The default value of .htm names a class, for example "htmlfile", whose open command is
    // stored under "htmlfile\shell\open\command".
    CString strKey = CString(szClass) + "\\shell\\open\\command";
    char szCommand[MAX_PATH * 2 + 1] = "";
    // The previous query overwrote cb with the length it returned, so the size has to be set
    // again.
    cb = sizeof(szCommand) - 1;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, strKey, szCommand, &cb) != ERROR_SUCCESS) return nResult;
    // The address goes to the browser as one quoted argument; an address that
    // could leave its quotes is not run at all.
    std::string line;
    if (!SkinGeometry::BuildBrowserCommand(szCommand, pszAddress, &line)) return nResult;
    return (int)::WinExec(line.c_str(), nShowCmd);
}

// Translates the failure codes of OpenLink, those up to 32, into a message; a code without a text
// of its own appears as a number. It only builds the string, and ShowOpenError displays it.
CString CHyperlinkStatic::GetOpenErrorText(int nResult) {
    CString str;
    switch (nResult) {
    case 0: str = "The operating system is out\nof memory or resources."; break;
    case SE_ERR_FNF: str = "The specified file was not found."; break;
    case SE_ERR_PNF: str = "The specified path was not found."; break;
    case SE_ERR_ACCESSDENIED: str = "The operating system denied\naccess to the specified file."; break;
    case SE_ERR_OOM: str = "There was not enough memory to complete the operation."; break;
    case ERROR_BAD_FORMAT: str = "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."; break;
    case SE_ERR_SHARE: str = "A sharing violation occurred. "; break;
    case SE_ERR_ASSOCINCOMPLETE: str = "The filename association is\nincomplete or invalid."; break;
    case SE_ERR_DDETIMEOUT: str = "The DDE transaction could not\nbe completed because the request timed out."; break;
    case SE_ERR_DDEFAIL: str = "The DDE transaction failed."; break;
    case SE_ERR_DDEBUSY:
        str = "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
        break;
    case SE_ERR_NOASSOC: str = "There is no application associated\nwith the given filename extension."; break;
    case SE_ERR_DLLNOTFOUND: str = "The specified dynamic-link library was not found."; break;
    default: str.Format("Unknown Error (%d) occurred.", nResult); break;
    }
    return CString("Unable to open hyperlink:\n\n") + str;
}

void CHyperlinkStatic::ShowOpenError(int nResult) {
    ::MessageBoxA(m_hWnd, GetOpenErrorText(nResult), NULL, MB_ICONEXCLAMATION | MB_OK);
}

void CHyperlinkStatic::OnClicked() {
    // Hover colour takes precedence over visited colour, so the flag is cleared first; the repaint
    // started by SetVisited then shows the link as visited.
    m_bHover = FALSE;
    int nResult = OpenLink(m_strAddress, SW_SHOW);
    if (nResult > 32) {
        SetVisited(TRUE);
    } else {
        ::MessageBeep(MB_ICONEXCLAMATION);
        ShowOpenError(nResult);
    }
}

BOOL CHyperlinkStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND && HIWORD(wParam) == STN_CLICKED) {
        OnClicked();
        *pResult = 0;
        // TRUE marks the click as handled, so the parent does not process it as well.
        return TRUE;
    }
    // The order of colours is hover, visited, plain. Text is drawn transparently and the brush
    // paints nothing, so the background comes entirely from WM_ERASEBKGND.
    if (message == WM_CTLCOLORSTATIC) {
        HDC hdc = (HDC)wParam;
        ::SetTextColor(hdc, m_bHover ? m_crHover : (m_bVisited ? m_crVisited : m_crLink));
        ::SetBkMode(hdc, TRANSPARENT);
        *pResult = (LRESULT)::GetStockObject(NULL_BRUSH);
        return TRUE;
    }
    return FALSE;
}

LRESULT CHyperlinkStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        // Only the first move over the control switches font and starts the timer; later moves
        // find the flag set.
        if (!m_bHover) {
            m_bHover = TRUE;
            SendMessage(WM_SETFONT, (WPARAM)m_fontUnderline.m_hObject, TRUE);
            Invalidate();
            SetTimer(kHoverTimer, 100, NULL);
        }
        break;
    case WM_TIMER:
        if (wParam == kHoverTimer) {
            // No message announces the mouse leaving, so the position is checked every 100 ms. The
            // signed casts matter on monitors left of or above the primary one, where screen
            // coordinates are negative.
            DWORD dwPos = ::GetMessagePos();
            CPoint pt((short)LOWORD(dwPos), (short)HIWORD(dwPos));
            ScreenToClient(&pt);
            CRect rc;
            GetClientRect(&rc);
            if (!rc.PtInRect(pt)) {
                m_bHover = FALSE;
                // The timer runs only while the link is hovered; the next mouse move over it
                // starts a new one.
                KillTimer(kHoverTimer);
                SendMessage(WM_SETFONT, (WPARAM)m_fontNormal.m_hObject, FALSE);
                rc.bottom += 10;
                InvalidateRect(&rc, TRUE);
            }
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (m_hHandCursor) {
            ::SetCursor(m_hHandCursor);
            return TRUE;
        }
        return FALSE;
    // Clears the old text, which would otherwise show through when the transparent text is drawn
    // again in another font or colour. TRUE tells Windows that the erasing is done.
    case WM_ERASEBKGND: {
        CRect rc;
        GetClientRect(&rc);
        ::FillRect((HDC)wParam, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    }
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CFolderPicker
CFolderPicker::CFolderPicker(const char* pszInitialFolder, UINT nFlags, CWnd* pParent, const char* pszCaption,
                             const char* pszTitle)
    : m_strInitialFolder(pszInitialFolder ? pszInitialFolder : ""), m_strTitle(pszTitle ? pszTitle : "Current"),
      m_hDialog(NULL) {
    m_szDisplayName[0] = m_szPath[0] = 0;
    lstrcpynA(m_szCaption, pszCaption ? pszCaption : "Folder", sizeof(m_szCaption));
    memset(&m_bi, 0, sizeof(m_bi));
    m_bi.hwndOwner = pParent ? pParent->m_hWnd : NULL;
    m_bi.pidlRoot = NULL;
    // The structure points to buffers inside this object and to the object itself, so a bytewise
    // copy of the picker would still refer to the original.
    m_bi.pszDisplayName = m_szDisplayName;
    m_bi.lpszTitle = m_strTitle;
    // BIF_STATUSTEXT adds the line into which the callbacks write the current path. The shell does
    // not support it together with BIF_NEWDIALOGSTYLE.
    m_bi.ulFlags = nFlags | BIF_STATUSTEXT;
    m_bi.lpfn = BrowseCallbackProc;
    m_bi.lParam = (LPARAM)this;
}

INT_PTR CFolderPicker::DoModal() {
    // Browsing overwrites m_strPath even if the user cancels afterwards, so its value is a choice
    // only after IDOK.
    m_strPath = m_strInitialFolder;
    // The pointer is taken again because a changed m_strTitle may have moved its buffer.
    m_bi.lpszTitle = m_strTitle;
    LPITEMIDLIST pidl = ::SHBrowseForFolderA(&m_bi);
    m_hDialog = NULL;
    if (!pidl) return IDCANCEL;
    char szPath[MAX_PATH];
    // Fails for items that are no file system folder, which then count as cancelled. The item list
    // is freed before that test, so both outcomes release it.
    BOOL bPath = ::SHGetPathFromIDListA(pidl, szPath);
    ::CoTaskMemFree(pidl);
    if (!bPath) return IDCANCEL;
    m_strPath = szPath;
    return IDOK;
}

int CALLBACK CFolderPicker::BrowseCallbackProc(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData) {
    ((CFolderPicker*)lpData)->BrowseCallback(hWnd, uMsg, lParam);
    return 0;
}

int CFolderPicker::BrowseCallback(HWND hWnd, UINT uMsg, LPARAM lParam) {
    // Stored before the handlers run, since they send their messages to this window.
    m_hDialog = hWnd;
    if (uMsg == BFFM_INITIALIZED) {
        OnBrowserInitialized();
        ::SetWindowTextA(hWnd, m_szCaption);
    } else if (uMsg == BFFM_SELCHANGED) {
        OnSelectionChanged((LPITEMIDLIST)lParam);
    }
    return 0;
}

// TRUE in BFFM_SETSELECTIONA says that the selection is given as a path string rather than an item
// list.
void CFolderPicker::OnBrowserInitialized() {
    ::SendMessageA(m_hDialog, BFFM_SETSELECTIONA, TRUE, (LPARAM)(const char*)m_strInitialFolder);
    ::SendMessageA(m_hDialog, BFFM_SETSTATUSTEXTA, 0,
                   (LPARAM)SkinGeometry::ShortenStatus((LPCSTR)m_strInitialFolder).c_str());
}

void CFolderPicker::OnSelectionChanged(LPITEMIDLIST pidl) {
    // Emptied first, so that a virtual folder without a path clears the status line instead of
    // leaving the previous folder there.
    m_szPath[0] = 0;
    ::SHGetPathFromIDListA(pidl, m_szPath);
    m_strPath = m_szPath;
    ::SendMessageA(m_hDialog, BFFM_SETSTATUSTEXTA, 0, (LPARAM)SkinGeometry::ShortenStatus(m_szPath).c_str());
}
