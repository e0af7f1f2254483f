// The modeless dialog that shows an export's progress (template 674): a
// bitmap progress bar, a status text, the elapsed time and one button that
// hides it and gives the main window back.
#pragma once
#include "KitFramework.h"
#include "DialogLook.h"
#include "SkinScrollBar.h"

// Posted by the export thread: the rendering's progress (wParam percent),
// and its end (wParam TRUE on success).
#define WM_EXPORT_PROGRESS (WM_USER + 4170)
#define WM_EXPORT_ENDED (WM_USER + 4171)

class CProgressDialog : public CDialog {
public:
    enum { IDD = 674 };
    enum { TIMER_ELAPSED = 126 };
    explicit CProgressDialog(CWnd* pParent = NULL);

    void SetStatusText(UINT nStringID);
    void SetProgress(int nPos);
    void EnableButton(BOOL bEnable);
    void StartTimer();
    void StopTimer();
    // The main window enabled again, the dialog hidden, its text reset.
    void OnButton();
    // The elapsed time as shown, "%H:%M:%S".
    static CString FormatElapsed(const CTimeSpan& span) { return span.Format("%H:%M:%S"); }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CBitmapProgressCtrl m_progress;
    CButton m_btnOk;
    CString m_strStatus;
    CTime m_timeStart, m_timeNow;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override {}
    void OnOK() override {}

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg LRESULT OnExportProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExportEnded(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CDialogLook m_look;
};
