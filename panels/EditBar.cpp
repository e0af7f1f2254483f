// The edit bar: join list with its history, cut view on the ruler, export.
#include "EditBar.h"

#include "DiscBar.h"
#include "FilePropertiesDialog.h"
#include "MainFrame.h"
#include "AfxDlgs.h"
#include "MessageDialog.h"
#include "resource.h"

// Keeps a vector of clip lists as the model behind the join list and switches between that list
// and the ruler, which edits one clip at a time. OnStartCut loads the selected clip into the
// ruler, and OnUnit writes the ruler's result back into the same clip and renews its row. Changes
// in the join view are undone by whole copies of the vector, while the cut view leaves undo and
// redo to the ruler. Both ways of exporting ask for a file name with enough drive space first;
// joining then hands the segments to the main frame, and the cut view exports through the ruler.
IMPLEMENT_DYNAMIC(CEditBar, CEditBarBase)

BEGIN_MESSAGE_MAP(CEditBar, CEditBarBase)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_STRIP_LEFT, OnStripLeft)
    ON_BN_CLICKED(IDC_STRIP_RIGHT, OnStripRight)
    ON_COMMAND(IDC_EDIT_CUT, OnStartCut)
    ON_COMMAND(ID_EDIT_START_CUT, OnStartCut)
    ON_COMMAND(IDC_EDIT_JOIN, OnUnit)
    ON_COMMAND(IDC_EDIT_SPLIT, OnCutVideo)
    ON_COMMAND(IDC_EDIT_ZOOM_IN, OnZoomIn)
    ON_COMMAND(IDC_EDIT_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_EDIT_DELETE, OnDelete)
    ON_COMMAND(ID_EDIT_REMOVE_ITEM, OnRemoveItem)
    ON_COMMAND(ID_EDIT_REMOVE_ALL, OnRemoveAll)
    ON_COMMAND(ID_EDIT_EXPORT_SEGMENT, OnExportSegment)
    ON_COMMAND(ID_EDIT_EXPORT_ALL, OnExportAll)
    ON_COMMAND(ID_EDIT_PROPERTIES, OnProperties)
    ON_COMMAND(ID_EDIT_CREATE_FILE, OnCreateFile)
    ON_COMMAND(ID_EDIT_UNDO_CMD, OnUndo)
    ON_COMMAND(ID_EDIT_REDO_CMD, OnRedo)
    ON_UPDATE_COMMAND_UI(IDC_EDIT_CUT, OnUpdateRowSelected)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PROPERTIES, OnUpdateRowSelected)
    ON_UPDATE_COMMAND_UI(IDC_EDIT_SPLIT, OnUpdateCutVideo)
    ON_UPDATE_COMMAND_UI(IDC_EDIT_ZOOM_IN, OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(IDC_EDIT_ZOOM_OUT, OnUpdateZoomOut)
    ON_NOTIFY(NM_RCLICK, IDC_STRIP_LIST, OnListRightClick)
    ON_NOTIFY(NM_DBLCLK, IDC_STRIP_LIST, OnListDoubleClick)
    ON_MESSAGE(WM_TIMELINE_CONTEXTMENU, OnTimelineContextMenu)
    ON_MESSAGE(WM_TIMELINE_POSITION, OnTimelinePosition)
    ON_MESSAGE(WM_SKINLIST_DROP, OnSkinListDrop)
END_MESSAGE_MAP()

CEditBar::CEditBar() : m_bJoinView(TRUE) {}

CEditBar::~CEditBar() {}

void CEditBar::SwitchView() {
    // The base's PlaceControls also ends in this method, so it does nothing until the bar and its
    // list have windows. The slider and the two arrow buttons are left alone because both views
    // use them.
    if (m_hWnd == NULL || m_lstJoin.m_hWnd == NULL) return;
    int nJoin = m_bJoinView ? SW_SHOW : SW_HIDE, nCut = m_bJoinView ? SW_HIDE : SW_SHOW;
    m_lstJoin.ShowWindow(nJoin);
    m_stcRuler.ShowWindow(nCut);
    m_btnSplit.ShowWindow(nCut);
    m_btnZoomIn.ShowWindow(nCut);
    m_btnZoomOut.ShowWindow(nCut);
    // The two toggle buttons work as a pair: exactly one is checked, and it names the view on
    // show.
    m_btnCut.SetChecked(!m_bJoinView);
    m_btnJoin.SetChecked(m_bJoinView);
}

// Changes only what is visible. Loading the ruler or writing its result back is the caller's part
// and has to come first, as in OnStartCut and OnUnit.
void CEditBar::SetView(BOOL bJoinView) {
    m_bJoinView = bJoinView;
    SwitchView();
}

void CEditBar::ShowMessage(UINT nStringID) {
    CMessageDialog dlg(IDR_MAINFRAME, FALSE, AfxGetMainWnd());
    dlg.SetTextId(nStringID);
    dlg.DoModal();
}

// ------------------------------------------------------------ the join list

CClipList* CEditBar::ClipListOfRow(int nRow) { return ClipOfItem(m_lstJoin, m_clipLists, nRow); }

void CEditBar::SetRowFromClip(int nRow, const CClipList& clip) {
    CBitmap bmp;
    // The CBitmap owns the attached handle and deletes it when this method ends. A null handle
    // leaves m_hObject null, and the row is then set without a picture.
    bmp.Attach(clip.GrabFirstFrame(m_lstJoin.m_nThumbWidth, m_lstJoin.m_nThumbHeight));
    CString strLength;
    clip.FormatTotalLength(strLength);
    m_lstJoin.SetItem(nRow, bmp.m_hObject ? &bmp : NULL, clip.m_nClipId, strLength);
}

BOOL CEditBar::AddRow(const CClipList& clip) {
    CString strLength;
    clip.FormatTotalLength(strLength);
    return AddClipItem(m_lstJoin, clip, strLength);
}

BOOL CEditBar::AddFile(LPCSTR pszPath) {
    if (!m_bJoinView || m_lstJoin.m_hWnd == NULL) return FALSE;
    CClipList clip;
    if (pszPath == NULL || !clip.Open(pszPath, CClipList::NewClipId())) {
        ShowMessage(IDS_ADD_FILE_FAILED);
        return FALSE;
    }
    // A new file is compared with the first clip only; an empty list takes any file that opens.
    if (!m_clipLists.empty() && !m_clipLists.front().IsCompatible(clip, TRUE)) {
        ShowMessage(IDS_CANNOT_JOIN);
        return FALSE;
    }
    // The row comes before the undo step, so a file that fails at any check leaves both the clip
    // lists and the history untouched.
    if (!AddRow(clip)) return FALSE;
    // The snapshot must be taken before push_back, or undoing would bring back the list with the
    // new clip already in it.
    PushUndo();
    m_clipLists.push_back(clip);
    m_lstJoin.SelectItem(m_lstJoin.GetRecordCount() - 1);
    return TRUE;
}

void CEditBar::RefreshList() {
    if (m_lstJoin.m_hWnd == NULL) return;
    m_lstJoin.DeleteAllItems();
    // Rows are rebuilt from m_clipLists, the master copy; nothing is read back from the control.
    for (const CClipList& clip : m_clipLists) AddRow(clip);
}

void CEditBar::DeleteCurrent() {
    if (!m_bJoinView) {
        int i = m_stcRuler.GetSelectedSegment();
        if (i >= 0) m_stcRuler.DeleteSegment(i);
        return;
    }
    int nRow = m_lstJoin.GetSelectedIndex();
    CClipList* pClip = ClipListOfRow(nRow);
    if (pClip == NULL) return;
    PushUndo();
    // ClipListOfRow returns a pointer into the vector, so subtracting data() gives the index to
    // erase. PushUndo only copies the vector and leaves the pointer valid; after the erase it must
    // not be used again.
    m_clipLists.erase(m_clipLists.begin() + (pClip - m_clipLists.data()));
    m_lstJoin.DeleteItem(nRow);
}

void CEditBar::RemoveAll() {
    if (!m_bJoinView || m_clipLists.empty()) return;
    PushUndo();
    m_clipLists.clear();
    m_lstJoin.DeleteAllItems();
}

// ----------------------------------------------------------- undo and redo

void CEditBar::PushHistory(std::deque<ClipLists>& history, const ClipLists& lists) {
    // The oldest step sits at the back and is dropped to make room: with eight steps held, a ninth
    // pushes out the first.
    if (history.size() >= (size_t)c_nHistory) history.pop_back();
    history.push_front(lists);
}

// To be called before m_clipLists changes. A new change also ends the redo chain, since those
// steps would no longer follow from the current list.
void CEditBar::PushUndo() {
    PushHistory(m_undo, m_clipLists);
    m_redo.clear();
}

void CEditBar::Undo() {
    if (!m_bJoinView) {
        m_stcRuler.Undo();
        return;
    }
    // The lists as they are become a redo step even with nothing to undo.
    PushHistory(m_redo, m_clipLists);
    // With [A, B] shown and [A] as the newest undo step, [A, B] has just gone to the redo history
    // and [A] becomes the list again.
    if (!m_undo.empty()) {
        m_clipLists = m_undo.front();
        m_undo.pop_front();
    }
    RefreshList();
}

void CEditBar::Redo() {
    if (!m_bJoinView) {
        m_stcRuler.Redo();
        return;
    }
    // Goes to PushHistory directly, because PushUndo would clear the redo steps that are about to
    // be used.
    PushHistory(m_undo, m_clipLists);
    if (!m_redo.empty()) {
        m_clipLists = m_redo.front();
        m_redo.pop_front();
    }
    RefreshList();
}

BOOL CEditBar::CanUndo() const { return m_bJoinView ? !m_undo.empty() : m_stcRuler.GetUndoCount() > 0; }

BOOL CEditBar::CanRedo() const { return m_bJoinView ? !m_redo.empty() : m_stcRuler.GetRedoCount() > 0; }

BOOL CEditBar::CanCreateFile() const { return m_bJoinView && !m_clipLists.empty(); }

BOOL CEditBar::CanBurnToDisc() const {
    if (!CanCreateFile()) return FALSE;
    // DiscTypeOfClip needs somewhere to put its two results, but only its return value counts
    // here. Only the first clip is asked.
    BYTE bDiscType = 0, bStandard = 0;
    return CDiscBar::DiscTypeOfClip(m_clipLists.front(), &bDiscType, &bStandard);
}

// ------------------------------------------------------------------ export

BOOL CEditBar::JoinFiles(LPCSTR pszOutput) {
    if (pszOutput == NULL || m_lstJoin.m_hWnd == NULL) return FALSE;
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return FALSE;
    pFrame->BeginExportProgress();
    if (!pFrame->ResetExportTimeline()) return FALSE;
    // Segments are handed over row by row and in each clip's own order, which sets their order in
    // the joined file. Each goes with the name of its source file, as the rows may come from
    // different files.
    for (int nRow = 0; nRow < m_lstJoin.GetRecordCount(); nRow++) {
        CClipList* pClip = ClipListOfRow(nRow);
        if (pClip == NULL) continue;
        CString strFile = pClip->GetFileName();
        for (POSITION pos = pClip->m_segments.GetHeadPosition(); pos;)
            pFrame->AddExportSegment(strFile, pClip->m_segments.GetNext(pos));
    }
    pFrame->ShowExportRunning();
    return pFrame->StartExport(pszOutput);
}

void CEditBar::OnCreateFile() {
    LONGLONG llBytes = 0;
    for (const CClipList& clip : m_clipLists) llBytes += clip.EstimateSize();
    // Whole megabytes plus one, so that the estimate is never rounded down: 5,000,000 bytes give 4
    // + 1 = 5 MB.
    CString strName = AskOutputFile(llBytes / 1048576 + 1);
    if (strName.IsEmpty()) return;
    CWaitCursor wait;
    JoinFiles(strName);
}

// The frame's disk list answers for the drive named by the path's first
// character.
LONGLONG CEditBar::DriveFreeMB(LPCSTR pszPath) {
    // Without a path or a frame the answer is 0, which CheckDriveSpace takes as too little room.
    if (pszPath == NULL || pszPath[0] == '\0') return 0;
    CMainFrame* pFrame = GetMainFrame();
    return pFrame != NULL ? pFrame->GetDriveFreeMB(pszPath[0]) : 0;
}

BOOL CEditBar::CheckDriveSpace(LPCSTR pszPath, LONGLONG llNeededMB) {
    // Strictly more is asked for: a need of 5 MB is refused with 5 MB free and accepted with 6.
    if (DriveFreeMB(pszPath) > llNeededMB) return TRUE;
    CMessageDialog dlg(IDR_MAINFRAME, FALSE, AfxGetMainWnd());
    dlg.SetTextId(IDS_DRIVE_SPACE_LOW);
    dlg.DoModal();
    return FALSE;
}

CString CEditBar::AskOutputFile(LONGLONG llNeededMB) {
    for (;;) {
        CFileDialog dlg(FALSE, "mpg", "Untitled", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        "MPEG(*.mpg)|*.mpg|MPEG(*.mpeg)|*.mpeg|All files|*.*||", this);
        if (dlg.DoModal() != IDOK) return CString();
        CString strName = dlg.GetPathName();
        if (strName.IsEmpty()) continue;
        // Such a name has no drive letter, so there is nothing DriveFreeMB could look up for it.
        if (strName[0] == '\\') return strName;
        if (CheckDriveSpace(strName, llNeededMB)) return strName;
    }
}

void CEditBar::ExportFromRuler(BOOL bAll) {
    CEditTimeline* pTimeline = m_stcRuler.GetTimeline();
    if (pTimeline == NULL || !pTimeline->IsLoaded()) return;
    int i = m_stcRuler.GetSelectedSegment();
    // Exporting everything needs no selection; a single segment does, and a negative index means
    // that none is selected.
    if (!bAll && i < 0) return;
    LONGLONG llBytes = bAll ? pTimeline->EstimateSize() : pTimeline->EstimateSegmentSize(i);
    CString strName = AskOutputFile(llBytes / 1048576 + 1);
    if (strName.IsEmpty()) return;
    if (bAll)
        m_stcRuler.ExportAllSegments(strName);
    else
        m_stcRuler.ExportSegment(strName, i);
}

void CEditBar::OnExportSegment() { ExportFromRuler(FALSE); }

void CEditBar::OnExportAll() { ExportFromRuler(TRUE); }

// ---------------------------------------------------------------- commands

void CEditBar::ScrollToSlider() {
    // The list and the ruler share one slider, so its position is applied to the view on show.
    if (m_bJoinView)
        m_lstJoin.ScrollToScrollBar(TRUE);
    else
        m_stcRuler.SyncScrollPosition();
}

void CEditBar::StepSlider(int nDelta) {
    m_sldScroll.SetPos(m_sldScroll.GetPos() + nDelta);
    ScrollToSlider();
}

void CEditBar::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // The position is read from the slider itself, so the message's code and position matter only
    // to the base class.
    if (pScrollBar != NULL && pScrollBar->m_hWnd == m_sldScroll.m_hWnd)
        ScrollToSlider();
    else
        CEditBarBase::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CEditBar::OnStripLeft() { StepSlider(-10); }

void CEditBar::OnStripRight() { StepSlider(10); }

void CEditBar::OnStartCut() {
    if (!m_bJoinView) return;
    CClipList* pClip = ClipListOfRow(m_lstJoin.GetSelectedIndex());
    // The ruler is loaded before the view changes; if that fails, the join view stays as it was.
    if (pClip == NULL || !m_stcRuler.LoadClipList(*pClip)) return;
    SetView(FALSE);
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    pFrame->OpenMediaFile(pClip->GetFileName());
    // Seconds become units of 100 nanoseconds: 2.5 s gives 25,000,000.
    pFrame->SeekPlayback((__int64)(m_stcRuler.GetCursorSourceTime() * 10000000.0));
}

void CEditBar::OnUnit() {
    if (m_bJoinView) return;
    // The hidden join list still holds the selection, and this is how the ruler's result finds its
    // way back to the clip. Without a clip the cut view stays open.
    int nRow = m_lstJoin.GetSelectedIndex();
    CClipList* pClip = ClipListOfRow(nRow);
    if (pClip == NULL) return;
    m_stcRuler.ExportClipList(*pClip);
    // The kept segments may have changed, so the row's thumbnail and length are made anew.
    SetRowFromClip(nRow, *pClip);
    SetView(TRUE);
}

void CEditBar::OnCutVideo() { m_stcRuler.CutAt(m_stcRuler.GetCursorTime()); }

void CEditBar::OnZoomIn() { m_stcRuler.ZoomIn(); }

void CEditBar::OnZoomOut() { m_stcRuler.ZoomOut(); }

void CEditBar::OnDelete() { DeleteCurrent(); }

void CEditBar::OnRemoveItem() {
    // Removes a file from the join view only, whereas OnDelete also deletes a segment in the cut
    // view.
    if (m_bJoinView) DeleteCurrent();
}

void CEditBar::OnRemoveAll() { RemoveAll(); }

void CEditBar::OnUndo() { Undo(); }

void CEditBar::OnRedo() { Redo(); }

void CEditBar::OnProperties() {
    CClipList* pClip = ClipListOfRow(m_lstJoin.GetSelectedIndex());
    if (pClip == NULL) return;
    CFilePropertiesDialog dlg(AfxGetMainWnd());
    dlg.m_pClipList = pClip;
    dlg.DoModal();
}

void CEditBar::OnUpdateRowSelected(CCmdUI* pCmdUI) { pCmdUI->Enable(m_lstJoin.GetSelectedIndex() >= 0); }

void CEditBar::OnUpdateCutVideo(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bJoinView && m_stcRuler.CanCutAtCursor()); }

void CEditBar::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bJoinView && m_stcRuler.CanZoomIn()); }

void CEditBar::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bJoinView && m_stcRuler.CanZoomOut()); }

BOOL CEditBar::PreTranslateMessage(MSG* pMsg) {
    // The visibility test keeps a hidden edit bar from taking the Delete key. When visible, the
    // bar swallows that key even if nothing is selected.
    if (pMsg->message == WM_KEYDOWN && IsWindowVisible()) {
        switch (pMsg->wParam) {
        case VK_DELETE:
            DeleteCurrent();
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
            // The ruler's cursor moves in either view; the key goes on as usual.
            m_stcRuler.MoveCursorByPixel(pMsg->wParam == VK_RIGHT);
            break;
        }
    }
    return CEditBarBase::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------- list and ruler notices

void CEditBar::OnListRightClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    ShowStripMenu(*this, m_lstJoin, IDR_EDIT_JOIN_MENU, CanCreateFile());
}

void CEditBar::OnListDoubleClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OpenClipFile(ClipListOfRow(m_lstJoin.GetSelectedIndex()));
}

LRESULT CEditBar::OnTimelineContextMenu(WPARAM wParam, LPARAM lParam) {
    // The sender packs x in the high word and y in the low word. The casts to short keep negative
    // screen coordinates, which occur on monitors left of or above the main one.
    CPoint pt((short)HIWORD(wParam), (short)LOWORD(wParam));
    ShowResourceMenu(IDR_EDIT_CUT_MENU, (int)lParam, pt);
    return -1;
}

LRESULT CEditBar::OnTimelinePosition(WPARAM wParam, LPARAM) {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return 0;
    CString strFile = m_stcRuler.GetFileName();
    // The file is opened again only when another one is playing, so moving the cursor within one
    // file just seeks. Case is ignored, as in Windows file names.
    if (strFile.CompareNoCase(pFrame->m_strPlayFile) != 0) pFrame->OpenMediaFile(strFile);
    // Milliseconds become units of 100 nanoseconds: 1500 gives 15,000,000. The cast comes first
    // because ten minutes, 600,000 * 10000, no longer fits in 32 bits.
    pFrame->SeekPlayback((__int64)wParam * 10000);
    return 0;
}

LRESULT CEditBar::OnSkinListDrop(WPARAM, LPARAM lParam) {
    const SkinListDrop* pDrop = reinterpret_cast<const SkinListDrop*>(lParam);
    if (pDrop != NULL) OpenDroppedClipFile(ClipListOfRow(pDrop->iItem));
    return 0;
}
