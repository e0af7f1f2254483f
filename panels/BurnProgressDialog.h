// The modeless dialog that runs one erase or one author-and-burn job of the
// disc job (template 665): it is the job's notify window while it exists,
// shows the status, the failure's detail, a progress bar and the elapsed
// time, cancels the authoring (and a burn that waits for a disc), and tells
// its owner, the disc bar, when the user closes it after the run.
#pragma once
#include "DialogLook.h"
#include "KitFramework.h"
#include "SkinScrollBar.h"

class CDiscJob;

// Sent to the owner when the user closes the dialog after its run (wParam 0, lParam 0).
#define WM_BURN_DIALOG_CLOSED (WM_USER + 151)

class CBurnProgressDialog : public CDialog {
public:
    enum { IDD = 665 };
    enum { TIMER_ELAPSED = 121 };
    enum { MODE_BURN = 0, MODE_ERASE = 1 };

    CBurnProgressDialog(CWnd* pOwner, CDiscJob* pJob, CWnd* pParent = NULL);
    ~CBurnProgressDialog() override;

    void SetFileList(const CStringArray& files);
    void SetMode(int nMode) { m_nMode = nMode; }
    int GetMode() const { return m_nMode; }
    void SetOwnerWindow(CWnd* pOwner) { m_pOwner = pOwner; }
    void StartErase();
    void StartBurn();
    // The button: cancel during a run, close afterwards.
    void OnButton();
    // One event of the job; the status text is shown afterwards. -1.
    LRESULT OnBurnerEvent(WPARAM wParam, LPARAM lParam);

    BOOL IsRunning() const { return m_bRunning; }
    BOOL IsButtonCancel() const { return m_bButtonCancel; }
    int GetProgress() const { return m_progress.m_hWnd ? m_progress.GetPos() : 0; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CBitmapProgressCtrl m_progress;
    CButton m_btnAction;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    void ResetRunDisplay();
    void EndRun();
    void ShowButton(BOOL bCancel);
    void SetStatus(UINT nStringID);

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnBurnerEventMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CString m_strCancelCaption, m_strOkCaption;
    CString m_strDetail;
    CDiscJob* m_pJob;
    int m_nMode;
    CTime m_timeStart, m_timeNow;
    BOOL m_bRunning;
    // The run ended as failed or aborted: a later end event does not turn it
    // into success.
    BOOL m_bEndedBadly;
    BOOL m_bButtonCancel;
    CWnd* m_pOwner;
    CWnd* m_pParent;
    CStringArray m_files;
    CString m_strStatus;
    CDialogLook m_look;
};
