// The edit bar (dialog 499, bottom, edit mode). The join view lists media
// files, one row per file with a thumbnail and the length of its kept
// segments: files are added (dropped from the media browser), removed, the
// changes undone and redone, and all segments joined into one new file by
// the main window's export job. The cut view shows one file on the timeline
// ruler, where it is cut, its segments deleted, zoomed and exported.
#pragma once
#include <deque>
#include <vector>

#include "EditBarBase.h"

class CEditBar : public CEditBarBase {
    DECLARE_DYNAMIC(CEditBar)
public:
    typedef std::vector<CClipList> ClipLists;
    enum { c_nHistory = 8 };

    CEditBar();
    ~CEditBar() override;

    void SwitchView() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL AddFile(LPCSTR pszPath);
    BOOL JoinFiles(LPCSTR pszOutput);
    void SetView(BOOL bJoinView);
    void RefreshList();
    void DeleteCurrent();
    void RemoveAll();
    void Undo();
    void Redo();
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    BOOL CanCreateFile() const;
    BOOL CanBurnToDisc() const;
    // A save dialog until a name on a drive with room for the need is given;
    // empty on Cancel. A network name (leading backslash) is taken at once.
    CString AskOutputFile(LONGLONG llNeededMB);
    // The free megabytes of the path's drive exceed the need; otherwise the
    // message box says so.
    static BOOL CheckDriveSpace(LPCSTR pszPath, LONGLONG llNeededMB);
    // The free megabytes of the drive named by the path's first character.
    static LONGLONG DriveFreeMB(LPCSTR pszPath);

    BOOL IsJoinView() const { return m_bJoinView; }
    const ClipLists& GetClipLists() const { return m_clipLists; }
    // The clip list of a row of the join list, or NULL.
    CClipList* ClipListOfRow(int nRow);
    int GetUndoCount() const { return (int)m_undo.size(); }
    int GetRedoCount() const { return (int)m_redo.size(); }
    CTimelineRuler& Ruler() { return m_stcRuler; }

    afx_msg void OnCreateFile();

protected:
    void PushUndo();
    static void PushHistory(std::deque<ClipLists>& history, const ClipLists& lists);
    BOOL AddRow(const CClipList& clip);
    void SetRowFromClip(int nRow, const CClipList& clip);
    void ScrollToSlider();
    void StepSlider(int nDelta);
    void ShowMessage(UINT nStringID);
    void ExportFromRuler(BOOL bAll);

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnStripLeft();
    afx_msg void OnStripRight();
    afx_msg void OnStartCut();
    afx_msg void OnUnit();
    afx_msg void OnCutVideo();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnDelete();
    afx_msg void OnRemoveItem();
    afx_msg void OnRemoveAll();
    afx_msg void OnExportSegment();
    afx_msg void OnExportAll();
    afx_msg void OnProperties();
    afx_msg void OnUndo();
    afx_msg void OnRedo();
    afx_msg void OnUpdateRowSelected(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCutVideo(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
    afx_msg void OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnTimelineContextMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTimelinePosition(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSkinListDrop(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BOOL m_bJoinView;
    ClipLists m_clipLists;                  // in row order
    std::deque<ClipLists> m_undo, m_redo;   // newest first
};
