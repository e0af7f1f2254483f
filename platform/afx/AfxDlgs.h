// Common dialogs: CFileDialog.
#pragma once

#include "AfxWin.h"
#include <commdlg.h>

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: "描述|*.ext|...||" pairs separated by '|' (a '|' trail byte
    // of a double-byte character is not a separator).
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = NULL, LPCSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL);
    virtual ~CFileDialog();

    // IDOK, IDCANCEL (also on failure; CommDlgExtendedError tells).
    virtual INT_PTR DoModal() override;
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // Multiple selection (OFN_ALLOWMULTISELECT).
    POSITION GetStartPosition() const { return (POSITION)(m_szFileName[0] ? (void*)1 : NULL); }
    CString GetNextPathName(POSITION& pos) const;

    OPENFILENAMEA m_ofn;
    // The filter as handed to the system (NUL separated, double NUL ended).
    const CString& GetFilterText() const { return m_strFilter; }

protected:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefExt;
    char m_szFileName[64 * 1024];
    char m_szFileTitle[MAX_PATH];
    size_t m_nNextOffset;
};
