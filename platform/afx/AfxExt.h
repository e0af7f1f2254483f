// Control bars (CControlBar, CDialogBar) and template-based views
// (CScrollView, CFormView).
#pragma once

#include "AfxWin.h"

// Bar styles (CControlBar::m_dwStyle)
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
// Mask of the four alignment bits: 0x1000 | 0x2000 | 0x4000 | 0x8000 = 0xF000.
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_NOALIGN 0x00000000L
// Each docked style pairs an edge with a border on the opposite side, the one facing the frame's
// interior. CBRS_LEFT is 0x1000 | 0x0400 = 0x1400.
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
// Covers the low 16 bits plus CBRS_GRIPPER, which lies above them at 0x00400000.
#define CBRS_ALL 0x0040FFFFL
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E

// A bar docked along an edge of its frame. Commands and notifications of
// its controls go to the owner frame (after the bar's own map); the idle
// update-UI pass asks the frame's route about each control.
class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    virtual ~CControlBar();

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Pure virtual, so each concrete bar decides how its controls are updated against pTarget.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    // Unlike a CView, a bar is not deleted with its window, so it can be a member of its frame;
    // whoever created the object must free it.
    virtual void PostNcDestroy() override {}

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    // Only records the permitted edges; the bar does not move.
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    BOOL IsVisible() const { return IsWindowVisible(); }
    // Floating is not supported, so the answer is constant even if CBRS_FLOATING is set in the
    // style.
    BOOL IsFloating() const { return FALSE; }
    // Tests the style bits, not the actual position. CBRS_TOP is 0x2800, and masked with 0xA000 it
    // leaves 0x2000, so the bar counts as horizontal.
    BOOL IsHorzDocked() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }
    BOOL IsVertDocked() const { return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0; }
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }

    DWORD m_dwStyle;
    DWORD m_dwDockStyle;
    CFrameWnd* m_pDockSite;

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// A control bar made from a dialog template (child style is forced).
class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    virtual ~CDialogBar();
    virtual BOOL Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID);
    // Packs the numeric id into a string pointer, so the other overload must treat the name as a
    // resource identifier and not read it as text.
    virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
        return Create(pParentWnd, MAKEINTRESOURCEA(nIDTemplate), nStyle, nID);
    }
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;

    CSize m_sizeDefault;

protected:
    // Declared here because the bar derives from CControlBar and not from CDialog, so it inherits
    // no dialog initialisation.
    virtual BOOL OnInitDialog();
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// A view whose drawing is shifted by the scroll position. CView::OnPaint calls the OnPrepareDC
// override before OnDraw, so derived classes draw in document coordinates without adding the
// offset themselves.
class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();
    // The page and line sizes are optional and default to zero.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = CSize(0, 0), const SIZE& sizeLine = CSize(0, 0));
    CSize GetTotalSize() const { return m_totalLog; }
    // Resizes the parent frame so the view shows exactly its total size.
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);
    CPoint GetScrollPosition() const;
    void ScrollToPosition(POINT pt);

protected:
    int m_nMapMode;
    CSize m_totalLog;
    CSize m_pageDev;
    CSize m_lineDev;
    virtual void OnPrepareDC(CDC* pDC, void* pInfo = NULL) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void UpdateBars();
    void ScrollBy(int nBar, int nDelta);
    DECLARE_MESSAGE_MAP()
};

// A view made from a dialog template, with dialog data exchange.
class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    // Has the same signature as CView::Create, so code that creates views through the base class
    // gets the template-based window without knowing it is a form.
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL) override;
    virtual void OnInitialUpdate() override;  // UpdateData(FALSE)
    // Empty because the template's controls paint themselves; a derived form overrides it only to
    // draw something besides them.
    virtual void OnDraw(CDC* pDC) override {}
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    LPCSTR m_lpszTemplateName;

protected:
    // Protected constructors: a form is used through a derived class that supplies its template.
    explicit CFormView(UINT nIDTemplate);
    explicit CFormView(LPCSTR lpszTemplateName);
    // Copies the members into the controls, so members need their starting values before the
    // window is created. An override that skips this base version must do that transfer itself if
    // it relies on filled controls here.
    virtual BOOL OnInitDialog() { UpdateData(FALSE); return TRUE; }
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};
