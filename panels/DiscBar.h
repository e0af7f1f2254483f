// The disc bar (dialog 498, bottom, disc mode): the burn list of MPEG files
// shown as thumbnails, checked to fit one disc type and TV standard, and
// the erase, burn and eject commands, run by the disc job through the burn
// progress dialog.
#pragma once
#include <vector>

#include "ClipList.h"
#include "DiscBarBase.h"

class CBurnProgressDialog;
class CDiscJob;

class CDiscBar : public CDiscBarBase {
    DECLARE_DYNAMIC(CDiscBar)
public:
    typedef std::vector<CClipList> ClipLists;

    CDiscBar();
    ~CDiscBar() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The disc type and TV standard a clip's stream fits (DiscTypeOfStream
    // on its media information); FALSE when it fits none.
    static BOOL DiscTypeOfClip(const CClipList& clip, BYTE* pbDiscType, BYTE* pbTvStandard);

    BOOL AddFile(LPCSTR pszPath);
    void RemoveSelected();
    void RemoveAll();
    BOOL IsBurnerReady() const;
    BOOL CanBurn() const;
    virtual void ShowBurnSettings();
    // A new free name in the work folder for a file the bar will own.
    CString NewTempFileName();
    void EraseDisc();
    BOOL Burn();
    void Eject();
    void ReleaseResources();

    CClipList* ClipListOfItem(int nItem);
    CBurnProgressDialog* GetBurnDialog() const { return m_pBurnDialog; }
    const CString& GetWorkFolder() const { return m_strWorkFolder; }

protected:
    // A message of the string table (with one text argument when given)
    // shown modally; IDOK or IDCANCEL.
    virtual int AskUser(UINT nStringID, BOOL bOkCancel, LPCSTR pszArg = NULL);
    // The burn dialog made when none exists (owner: the bar), in the mode.
    CBurnProgressDialog* PrepareBurnDialog(int nMode);
    // The disc checks of a burn; FALSE when one of them refused.
    BOOL CheckDisc(BYTE bDiscType);
    void RefreshWorkFolder();
    // The index of the path in the temporary-file list, or -1.
    INT_PTR FindTempFile(LPCSTR pszPath) const;
    void StepSlider(int nDelta);

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnStripLeft();
    afx_msg void OnStripRight();
    afx_msg void OnEject();
    afx_msg void OnRemoveItem();
    afx_msg void OnRemoveAll();
    afx_msg void OnProperties();
    afx_msg void OnUpdateItemSelected(CCmdUI* pCmdUI);
    afx_msg void OnUpdateRemoveAll(CCmdUI* pCmdUI);
    afx_msg void OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnSkinListDrop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBurnDialogClosed(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    ClipLists m_clipLists;  // in the order added
    CBurnProgressDialog* m_pBurnDialog;
    BYTE m_bBurnDiscType, m_bBurnStandard;  // the job's as the last burn started
    CString m_strWorkFolder;                // ends in a backslash
    CStringArray m_tempFiles;
};
