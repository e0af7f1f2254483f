// Dialog data exchange and validation.
#include "AfxWin.h"

#include <commctrl.h>
#include <float.h>
#include <stdlib.h>
#include <errno.h>

// Moves values between dialog controls and variables, in the direction given by
// m_bSaveAndValidate: TRUE reads the controls, FALSE fills them. A DDX routine first prepares its
// control, which records the id and whether it is an edit; Fail and DDV_MaxChars later use that
// record, so a DDV check belongs directly after the DDX call for the same control. The routines
// return early once HasFailed reports a failure, so the user sees one message and the focus stays
// on the first bad field. Number parsing, formatting and range checks are shared through
// templates.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    m_idLastControl = (UINT)nIDC;
    m_bEditLastControl = FALSE;
    return ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
}

// PrepareCtrl clears the edit flag, so it has to run before the flag is set.
HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND hWnd = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWnd;
}

// Focus moves only when saving and when a control has been prepared; the failure itself is
// recorded in every case.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl != 0) {
        HWND hWnd = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), (int)m_idLastControl);
        if (hWnd != NULL) {
            ::SetFocus(hWnd);
            // Selects the whole text, so that the user's next typing replaces the bad entry.
            if (m_bEditLastControl) ::SendMessageA(hWnd, EM_SETSEL, 0, -1);
        }
    }
    m_bFail = TRUE;
}

namespace {
CString WindowText(HWND hWnd) {
    CString s;
    if (hWnd != NULL) CWnd(hWnd).GetWindowText(s);
    return s;
}

// A control already showing the text is left alone: its caret stays where
// the user types, and no change notice comes back to a handler that is
// itself exchanging data.
void SetTextIfChanged(HWND hWnd, LPCSTR pszText) {
    if (WindowText(hWnd) != pszText) ::SetWindowTextA(hWnd, pszText);
}

// Parses all of pszText (spaces around allowed) as a number.
BOOL ParseSigned(LPCSTR pszText, long long& value) {
    char* pEnd = NULL;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    value = strtoll(pszText, &pEnd, 10);
    // An unmoved pEnd means that no digits were found, as with an empty field. Thus "42 " passes,
    // while "" and "42x" fail, the last one at the final test for the end of the string.
    if (pEnd == pszText || errno == ERANGE) return FALSE;
    while (*pEnd == ' ' || *pEnd == '\t') ++pEnd;
    return *pEnd == 0;
}

BOOL ParseUnsigned(LPCSTR pszText, unsigned long long& value) {
    while (*pszText == ' ' || *pszText == '\t') ++pszText;
    // strtoull accepts a minus sign and wraps the value: "-18446744073709551615" would come back
    // as 1 and pass the range check.
    if (*pszText == '-') return FALSE;
    char* pEnd = NULL;
    errno = 0;
    value = strtoull(pszText, &pEnd, 10);
    if (pEnd == pszText || errno == ERANGE) return FALSE;
    while (*pEnd == ' ' || *pEnd == '\t') ++pEnd;
    return *pEnd == 0;
}

BOOL ParseReal(LPCSTR pszText, double& value) {
    char* pEnd = NULL;
    errno = 0;
    value = strtod(pszText, &pEnd);
    if (pEnd == pszText || errno == ERANGE) return FALSE;
    while (*pEnd == ' ' || *pEnd == '\t') ++pEnd;
    return *pEnd == 0;
}

void FailWith(CDataExchange* pDX, LPCSTR pszMessage) {
    // The message box returns only once the user has closed it; Fail comes after it so that the
    // focus finally lands on the control.
    AfxMessageBox(pszMessage, MB_ICONEXCLAMATION);
    pDX->Fail();
}

template <class T>
void TextSigned(CDataExchange* pDX, int nIDC, T& value, long long minVal, long long maxVal) {
    if (pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (hWnd == NULL) return;
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        // The range is tested in long long, before the cast. For a short, "40000" is refused here
        // instead of being stored as -25536, and the variable keeps its old value.
        if (!ParseSigned(WindowText(hWnd), v) || v < minVal || v > maxVal) {
            FailWith(pDX, AFX_IDP_PARSE_INT_TEXT);
            return;
        }
        value = (T)v;
    } else {
        CString s;
        s.Format("%lld", (long long)value);
        SetTextIfChanged(hWnd, s);
    }
}

template <class T>
void TextUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long maxVal) {
    if (pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (hWnd == NULL) return;
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        // No lower bound is needed, as ParseUnsigned refuses negative text. For a BYTE, "256"
        // fails here rather than wrapping to 0.
        if (!ParseUnsigned(WindowText(hWnd), v) || v > maxVal) {
            FailWith(pDX, AFX_IDP_PARSE_INT_TEXT);
            return;
        }
        value = (T)v;
    } else {
        CString s;
        s.Format("%llu", (unsigned long long)value);
        SetTextIfChanged(hWnd, s);
    }
}

template <class T>
void TextReal(CDataExchange* pDX, int nIDC, T& value, int nDigits) {
    if (pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (hWnd == NULL) return;
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseReal(WindowText(hWnd), v)) {
            FailWith(pDX, AFX_IDP_PARSE_REAL_TEXT);
            return;
        }
        value = (T)v;
    } else {
        CString s;
        // Limiting the digits to what the type can hold hides conversion noise: the float 0.1 is
        // 0.10000000149 as a double, yet shows as "0.1" with 6 digits.
        s.Format("%.*g", nDigits, (double)value);
        SetTextIfChanged(hWnd, s);
    }
}

// Takes the bounds as finished text, so whole and real numbers share it; the format must accept
// two strings, minimum first.
void RangeFail(CDataExchange* pDX, LPCSTR pszFormat, const CString& strMin, const CString& strMax) {
    CString msg;
    msg.Format(pszFormat, (LPCSTR)strMin, (LPCSTR)strMax);
    FailWith(pDX, msg);
}

template <class T>
void MinMaxInteger(CDataExchange* pDX, T value, T minVal, T maxVal, BOOL bSigned) {
    if (!pDX->m_bSaveAndValidate || pDX->HasFailed()) return;
    // Both bounds are allowed values. The DDX call before has already stored the number, so a
    // failed check leaves the out-of-range value in the variable.
    if (value >= minVal && value <= maxVal) return;
    CString strMin, strMax;
    // Chooses only how the bounds are printed; the comparison above already used the type's own
    // signedness.
    if (bSigned) {
        strMin.Format("%lld", (long long)minVal);
        strMax.Format("%lld", (long long)maxVal);
    } else {
        strMin.Format("%llu", (unsigned long long)minVal);
        strMax.Format("%llu", (unsigned long long)maxVal);
    }
    RangeFail(pDX, AFX_IDP_PARSE_INT_RANGE_TEXT, strMin, strMax);
}

void MinMaxReal(CDataExchange* pDX, double value, double minVal, double maxVal, int nDigits) {
    if (!pDX->m_bSaveAndValidate || pDX->HasFailed()) return;
    // A NaN fails both comparisons and is therefore reported as out of range.
    if (value >= minVal && value <= maxVal) return;
    CString strMin, strMax;
    strMin.Format("%.*g", nDigits, minVal);
    strMax.Format("%.*g", nDigits, maxVal);
    RangeFail(pDX, AFX_IDP_PARSE_REAL_RANGE_TEXT, strMin, strMax);
}
}  // namespace

// Attaches the object at the first exchange, in either direction; later ones find m_hWnd set and
// return. A missing control counts as a failure here, while the value routines skip it silently.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd != NULL || pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (hWnd == NULL || !rControl.SubclassWindow(hWnd)) pDX->Fail();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (hWnd == NULL) return;
    if (pDX->m_bSaveAndValidate)
        value = WindowText(hWnd);
    else
        SetTextIfChanged(hWnd, value);
}

// nMaxLen counts the terminator: with a 16 byte buffer the edit is limited to 15 characters, and a
// longer text is cut off on reading.
void DDX_Text(CDataExchange* pDX, int nIDC, LPSTR value, int nMaxLen) {
    if (pDX->HasFailed() || value == NULL || nMaxLen <= 0) return;
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (hWnd == NULL) return;
    if (pDX->m_bSaveAndValidate) {
        ::GetWindowTextA(hWnd, value, nMaxLen);
    } else {
        ::SendMessageA(hWnd, EM_LIMITTEXT, nMaxLen - 1, 0);
        SetTextIfChanged(hWnd, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { TextSigned(pDX, nIDC, value, LONG_MIN, LONG_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { TextSigned(pDX, nIDC, value, SHRT_MIN, SHRT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { TextUnsigned(pDX, nIDC, value, UINT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) { TextUnsigned(pDX, nIDC, value, ULONG_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { TextUnsigned(pDX, nIDC, value, 255); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { TextReal(pDX, nIDC, value, FLT_DIG); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { TextReal(pDX, nIDC, value, DBL_DIG); }

// The values are 0 unchecked, 1 checked and 2 indeterminate; others are shown as unchecked.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (hWnd == NULL) return;
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageA(hWnd, BM_GETCHECK, 0, 0);
    else
        ::SendMessageA(hWnd, BM_SETCHECK, (value < 0 || value > 2) ? 0 : value, 0);
}

// nIDC names the first button of the group and value is an index among its radio buttons, not an
// id.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (hWnd == NULL) return;
    // Stays -1 when no button in the group is checked.
    if (pDX->m_bSaveAndValidate) value = -1;
    int iButton = 0;
    // The group runs from nIDC up to the next control with WS_GROUP.
    do {
        // Other controls between the buttons are passed over without being counted: in radio,
        // static, radio the last one has index 1.
        if (::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(hWnd, BM_GETCHECK, 0, 0) != 0) value = iButton;
            } else {
                ::SendMessageA(hWnd, BM_SETCHECK, iButton == value, 0);
            }
            ++iButton;
        }
        // Moves on before the WS_GROUP test, because the first button normally carries that style
        // itself and would end the loop at once.
        hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
    } while (hWnd != NULL && !(::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_GROUP));
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    if (pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (hWnd == NULL) return;
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWnd, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWnd, CB_SETCURSEL, index, 0);
}

// Loading selects the first item that begins with value, so "10" may pick "100"; with no match the
// text is set directly. DDX_CBStringExact avoids such partial matches.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (hWnd == NULL) return;
    CComboBox combo;
    combo.m_hWnd = hWnd;
    if (pDX->m_bSaveAndValidate) {
        // The low two bits are a number, not flags: simple is 1, drop-down 2 and drop-down list 3.
        // They have to be compared as a whole, since a plain test for 3 would match the others
        // too.
        if ((::GetWindowLongPtrA(hWnd, GWL_STYLE) & 3) == CBS_DROPDOWNLIST) {
            int n = combo.GetCurSel();
            if (n >= 0) combo.GetLBText(n, value); else value.Empty();
        } else {
            value = WindowText(hWnd);
        }
    } else if (combo.SelectString(-1, value) == CB_ERR) {
        ::SetWindowTextA(hWnd, value);
    }
    // The wrapper only borrowed the handle; it is cleared before the destructor runs, so that the
    // dialog's control is not touched.
    combo.m_hWnd = NULL;
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->HasFailed()) return;
    // Reading is no different from DDX_CBString; only the search when loading is stricter.
    if (pDX->m_bSaveAndValidate) {
        DDX_CBString(pDX, nIDC, value);
        return;
    }
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (hWnd == NULL) return;
    int i = (int)::SendMessageA(hWnd, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCSTR)value);
    if (i >= 0)
        ::SendMessageA(hWnd, CB_SETCURSEL, i, 0);
    else
        ::SetWindowTextA(hWnd, value);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    if (pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (hWnd == NULL) return;
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWnd, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWnd, LB_SETCURSEL, index, 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (hWnd == NULL) return;
    CListBox list;
    list.m_hWnd = hWnd;
    if (pDX->m_bSaveAndValidate) {
        int n = list.GetCurSel();
        if (n >= 0) list.GetText(n, value); else value.Empty();
    } else {
        // Selects by the beginning of the item. Without a match the present selection stays as it
        // is.
        list.SelectString(-1, value);
    }
    list.m_hWnd = NULL;
}

// A trackbar forces the position into its range, so the range must be set before the value is
// loaded.
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->HasFailed()) return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (hWnd == NULL) return;
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageA(hWnd, TBM_GETPOS, 0, 0);
    else
        ::SendMessageA(hWnd, TBM_SETPOS, TRUE, value);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) { MinMaxInteger(pDX, value, minVal, maxVal, TRUE); }
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) { MinMaxInteger(pDX, value, minVal, maxVal, TRUE); }
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) { MinMaxInteger(pDX, value, minVal, maxVal, TRUE); }
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) { MinMaxInteger(pDX, value, minVal, maxVal, FALSE); }
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) { MinMaxInteger(pDX, value, minVal, maxVal, FALSE); }
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) { MinMaxInteger(pDX, value, minVal, maxVal, FALSE); }
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
    MinMaxReal(pDX, value, minVal, maxVal, FLT_DIG);
}
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
    MinMaxReal(pDX, value, minVal, maxVal, DBL_DIG);
}

// Loading limits typing in the control prepared last. Saving checks the length again, because that
// limit does not hold for text set by the program.
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) {
    if (pDX->HasFailed()) return;
    if (!pDX->m_bSaveAndValidate) {
        HWND hWnd = ::GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), (int)pDX->m_idLastControl);
        if (hWnd != NULL) ::SendMessageA(hWnd, EM_LIMITTEXT, nChars, 0);
        return;
    }
    if (value.GetLength() > nChars) {
        CString msg;
        msg.Format(AFX_IDP_PARSE_STRING_SIZE_TEXT, nChars);
        FailWith(pDX, msg);
    }
}
