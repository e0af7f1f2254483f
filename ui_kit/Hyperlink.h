// A static text that is a web link, and the shell's folder-browse dialog
// with a status line and a caption of its own.
#pragma once
#include "KitFramework.h"
#include <shlobj.h>

// Declares a static control that keeps a link address with its hover and visited state, and a
// wrapper round the shell's folder-browse dialog. The control takes part in message handling
// through the CStatic overrides. The folder dialog is extended by deriving from its class and
// overriding the virtual handlers that stand beside the browse callback.
class CHyperlinkStatic : public CStatic {
public:
    CHyperlinkStatic();
    ~CHyperlinkStatic();
    void SetLink(const char* pszAddress);
    const CString& GetLink() const { return m_strAddress; }
    void SetVisited(BOOL bVisited);
    BOOL IsVisited() const { return m_bVisited; }
    BOOL IsHovering() const { return m_bHover; }
    // Opens the address in the user's browser; > 32 on success.
    static int OpenLink(const char* pszAddress, int nShowCmd);
    static CString GetOpenErrorText(int nResult);
    void ShowOpenError(int nResult);
    void FitWindowToText();

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    COLORREF m_crLink, m_crVisited, m_crHover;

protected:
    void LoadHandCursor();
    void OnClicked();

    BOOL m_bHover, m_bVisited;
    CString m_strAddress;
    CFont m_fontUnderline, m_fontNormal;
    HCURSOR m_hHandCursor;
    CToolTipCtrl m_toolTip;
    enum { kHoverTimer = 100 };
};

class CFolderPicker {
public:
    CFolderPicker(const char* pszInitialFolder = NULL, UINT nFlags = 0, CWnd* pParent = NULL,
                  const char* pszCaption = NULL, const char* pszTitle = NULL);
    virtual ~CFolderPicker() {}
    virtual INT_PTR DoModal();
    CString GetPath() const { return m_strPath; }
    const char* GetCaption() const { return m_szCaption; }

protected:
    virtual void OnSelectionChanged(LPITEMIDLIST pidl);
    virtual void OnBrowserInitialized();
    virtual int BrowseCallback(HWND hWnd, UINT uMsg, LPARAM lParam);
    // The shell calls a plain function, which is why this one is static. Its lpData is the lParam
    // value of the BROWSEINFO structure, the usual way to get back to an object.
    static int CALLBACK BrowseCallbackProc(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

    BROWSEINFOA m_bi;
    CString m_strInitialFolder, m_strPath, m_strTitle;
    // The shell expects room for MAX_PATH characters in a display-name buffer, however short the
    // name.
    char m_szDisplayName[MAX_PATH];
    char m_szPath[MAX_PATH];
    HWND m_hDialog;
    // Holds at most 79 characters and the closing zero.
    char m_szCaption[80];
};
