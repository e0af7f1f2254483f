// The base of the main window's dialog bars: a three-part skin background
// (start, tiled middle, end) along a horizontal or vertical axis, a tooltip
// control and the set-up protocol the frame runs once on every bar.
#pragma once
#include "KitFramework.h"
#include "AfxExt.h"
#include "SkinBitmap.h"
#include "SkinStatic.h"
#include <initializer_list>

// The bar's public re-initialisation request: controls from member data,
// then InitBar.
#define WM_BAR_REINIT (WM_USER + 4104)

// Does nothing and says so (the bars' WM_ERASEBKGND: painting covers all).
BOOL ReturnTrue(void* pIgnored);

class CSkinnedDialogBar : public CDialogBar {
    DECLARE_DYNAMIC(CSkinnedDialogBar)
public:
    CSkinnedDialogBar();
    ~CSkinnedDialogBar() override;

    // The set-up protocol, in the order InitBar runs them.
    virtual BOOL LoadSkin() { return TRUE; }
    virtual void AdjustLayout() {}
    virtual void PlaceControls() {}
    virtual void InitControls() {}
    virtual void AddToolTips() {}
    // LoadSkin, InitControls, PlaceControls, tooltip control, AddToolTips,
    // tooltips activated.
    virtual void InitBar();

    // TRUE when at least one of the three loaded.
    BOOL SetBackgroundBitmaps(UINT nStartID, UINT nMiddleID, UINT nEndID);
    CSize GetStartBitmapSize() const { return m_bmpStart.GetSize(); }
    CSize GetEndBitmapSize() const { return m_bmpEnd.GetSize(); }
    // The middle bitmap's size, else the client area's: the frame sizes the
    // bar from it.
    CSize GetSkinSize() const;
    // The client rectangle less the start and end pieces along the axis.
    void GetInnerRect(CRect& rcInner, const CRect& rcClient) const;
    // Pops up sub-menu nSubMenu of menu resource nMenuID at a screen point;
    // the chosen command reaches this bar's message map.
    void ShowResourceMenu(UINT nMenuID, int nSubMenu, CPoint ptScreen);
    // A child moved along the axis by half of every size change.
    void RegisterChild(CWnd* pChild) { m_children.Add(pChild); }

    BOOL IsVertical() const { return m_bVertical; }
    CSkinToolTip& GetToolTip() { return m_toolTip; }

protected:
    BOOL IsMiddleLoaded() const { return m_bmpMiddle.m_hObject != NULL; }
    // Every layout class binds controls here; the base has none.
    void DoDataExchange(CDataExchange* pDX) override {}

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT nSide, LPRECT lpRect);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnBarReinit(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    CSkinBitmap m_bmpStart, m_bmpMiddle, m_bmpEnd;
    BOOL m_bVertical;
    CArray<CWnd*, CWnd*> m_children;
    CSkinToolTip m_toolTip;
    int m_nLastWidth, m_nLastHeight;

private:
    void MoveChildren(int nDelta);
};

// The three-part skin background over a client rectangle (at 0, 0): start
// and end pieces at the ends of the axis, the middle tiled between them.
void DrawSkinBackground(CDC* pDC, const CRect& rcClient, CSkinBitmap& bmpStart, CSkinBitmap& bmpMiddle,
                        CSkinBitmap& bmpEnd, BOOL bVertical);

// Helpers of the layout classes (the z-order is kept unless said).
void MoveControl(CWnd& wnd, int x, int y);
void PlaceControl(CWnd& wnd, int x, int y, int cx, int cy);
// Brings the controls to the top of the z-order one after the other, so
// each lies above everything named before it (and above the panels).
void RaiseInOrder(std::initializer_list<CWnd*> controls);
// Destroys the controls' windows in the order given (layout classes pass
// the reverse of construction).
void DestroyControls(std::initializer_list<CWnd*> controls);
// Width of the main window's client area (the clip strips span it), or of
// the bar's own when there is no main window.
int MainClientWidth(CWnd* pBar);
