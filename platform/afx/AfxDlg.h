// CDialog (modal and modeless, from dialog templates in the resources) and
// dialog data exchange (DDX_xxx) and validation (DDV_xxx).
#pragma once

#include "AfxWnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual ~CDialog();

    // Modeless: a window from the template; FALSE when it cannot be made.
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL) { return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd); }
    BOOL CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = NULL);
    // Modal: runs the dialog's own message loop (so PreTranslateMessage
    // works as for modeless ones); returns the EndDialog result, -1 when
    // the dialog could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();  // UpdateData(FALSE); TRUE: focus to the first control
    virtual void OnOK();          // UpdateData(TRUE), then EndDialog(IDOK) when valid
    virtual void OnCancel();      // EndDialog(IDCANCEL)
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;

    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return (DWORD)SendMessage(DM_GETDEFID, 0, 0); }
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    BOOL IsModal() const { return m_bModal; }

    LPCSTR m_lpszTemplateName;
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

    // Makes the dialog window from a template (optionally forcing WS_CHILD
    // for bars and form views); used by Create and DoModal.
    BOOL CreateDlgFromTemplate(LPCSTR lpszTemplateName, HWND hWndParent, BOOL bChild);

    // Where keys do nothing (the dialog itself, a hidden or disabled control,
    // a static), the focus goes to the first tab stop of the shown page or
    // of the dialog, which is returned (NULL: the focus stays).
    HWND GiveFocusToUsableControl();

protected:
    BOOL m_bModal;
    virtual void PostNcDestroy() override {}
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    // Whether the dialog, as it was before its initialisation, is centred on
    // its owner after it (a modal dialog opened hidden and left in place).
    BOOL ShouldCenterAfterInit(const RECT& rcBefore, DWORD dwStyleBefore) const;
    DECLARE_MESSAGE_MAP()
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------- data exchange

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_idLastControl(0), m_bEditLastControl(FALSE),
          m_bFail(FALSE) {}
    BOOL m_bSaveAndValidate;  // TRUE: controls -> members
    CWnd* m_pDlgWnd;
    // The control the next DDV check concerns (the last one exchanged).
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // A validation failed: focus goes to the control; UpdateData returns FALSE.
    void Fail();
    BOOL HasFailed() const { return m_bFail; }
    UINT m_idLastControl;
    BOOL m_bEditLastControl;

private:
    BOOL m_bFail;
};

// Subclasses control nIDC into rControl (once); the control's messages then
// go through rControl's message map.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, LPSTR value, int nMaxLen);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);

// Range checks (only when saving); out of range: an error box naming the
// range, focus to the control, UpdateData returns FALSE.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);

// Texts of the validation boxes (code page 936).
#define AFX_IDP_PARSE_INT_TEXT "请输入一个整数。"
#define AFX_IDP_PARSE_REAL_TEXT "请输入一个数字。"
#define AFX_IDP_PARSE_INT_RANGE_TEXT "请输入一个介于 %s 和 %s 之间的整数。"
#define AFX_IDP_PARSE_REAL_RANGE_TEXT "请输入一个介于 %s 和 %s 之间的数字。"
#define AFX_IDP_PARSE_STRING_SIZE_TEXT "请输入不超过 %d 个字符。"
