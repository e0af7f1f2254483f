// The disc bar: burn list, disc-type checks, erase, burn and eject.
#include "DiscBar.h"

#include <mmsystem.h>

#include "BurnProgressDialog.h"
#include "DiscFolders.h"
#include "DiscJob.h"
#include "DiscTypeRules.h"
#include "FilePropertiesDialog.h"
#include "MainFrame.h"
#include "MessageDialog.h"
#include "disc_resource.h"
#include "resource.h"
#include "contracts/McBurner.h"
#include "contracts/McDvdWrap.h"

// Keeps the clips to be burned and runs erase and burn through a modeless progress dialog.
// m_clipLists holds the clips and m_lstBurn their thumbnails, joined by clip id, so adding and
// removing must change both. AddFile admits clips of one disc type and TV standard; Burn settles
// the job's automatic settings from the first clip, disables the main window and starts the
// dialog. WM_BURN_DIALOG_CLOSED then enables the window, deletes the dialog and puts the automatic
// settings back. Files named by NewTempFileName belong to the bar, which deletes them.
IMPLEMENT_DYNAMIC(CDiscBar, CDiscBarBase)

BEGIN_MESSAGE_MAP(CDiscBar, CDiscBarBase)
    ON_WM_HSCROLL()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_STRIP_LEFT, OnStripLeft)
    ON_BN_CLICKED(IDC_STRIP_RIGHT, OnStripRight)
    ON_BN_CLICKED(IDC_DISC_EJECT, OnEject)
    ON_COMMAND(ID_DISC_REMOVE_ITEM, OnRemoveItem)
    ON_COMMAND(ID_DISC_REMOVE_ALL, OnRemoveAll)
    ON_COMMAND(ID_DISC_PROPERTIES, OnProperties)
    ON_UPDATE_COMMAND_UI(ID_DISC_REMOVE_ITEM, OnUpdateItemSelected)
    ON_UPDATE_COMMAND_UI(ID_DISC_PROPERTIES, OnUpdateItemSelected)
    ON_UPDATE_COMMAND_UI(ID_DISC_REMOVE_ALL, OnUpdateRemoveAll)
    ON_NOTIFY(NM_RCLICK, IDC_STRIP_LIST, OnListRightClick)
    ON_NOTIFY(NM_DBLCLK, IDC_STRIP_LIST, OnListDoubleClick)
    ON_MESSAGE(WM_SKINLIST_DROP, OnSkinListDrop)
    ON_MESSAGE(WM_BURN_DIALOG_CLOSED, OnBurnDialogClosed)
END_MESSAGE_MAP()

namespace {

// Must differ from both AUTO values, or closing the dialog after an erase would reset the job's
// type and standard.
const BYTE c_bNotRemembered = 0xFF;

LONGLONG FileSizeOf(LPCSTR pszPath) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A file that cannot be read counts as 0 bytes, so the sums in CheckDisc go on without it.
    if (!::GetFileAttributesExA(pszPath, GetFileExInfoStandard, &data)) return 0;
    // The high half is widened before the shift; high 1 and low 0 give 4294967296 bytes, which a
    // 32-bit shift would lose.
    return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

CString FileNameOf(LPCSTR pszPath) {
    LPCSTR pszSlash = strrchr(pszPath, '\\');
    // "C:\a\b.mpg" gives "b.mpg"; a path without a backslash is returned whole.
    return pszSlash ? pszSlash + 1 : pszPath;
}

void EnableMainWindow(BOOL bEnable) {
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && pMain->GetSafeHwnd() != NULL) pMain->EnableWindow(bEnable);
}

}  // namespace

CDiscBar::CDiscBar()
    : m_pBurnDialog(NULL), m_bBurnDiscType(c_bNotRemembered), m_bBurnStandard(c_bNotRemembered) {
    RefreshWorkFolder();  // no job yet: the temporary path's Orvanta_Tmp
}

// The dialog was given m_pJob, which the base destructor deletes after this body, so the dialog
// has to go first.
CDiscBar::~CDiscBar() { delete m_pBurnDialog; }

BOOL CDiscBar::DiscTypeOfClip(const CClipList& clip, BYTE* pbDiscType, BYTE* pbTvStandard) {
    const MediaInfo& info = clip.m_info.m_info;
    // The first fact is the MPEG version: 0 for a stream that is not MPEG, 1 for version 1, and 2
    // for whatever else is marked as MPEG.
    DiscStreamFacts facts = {info.bIsMpeg ? (info.dwMpegVersion == 1 ? 1 : 2) : 0, (int)info.dwWidth,
                             (int)info.dwHeight, info.bFrameRateCode, (int)info.dwSampleRate};
    return DiscTypeOfStream(facts, pbDiscType, pbTvStandard);
}

int CDiscBar::AskUser(UINT nStringID, BOOL bOkCancel, LPCSTR pszArg) {
    CMessageDialog dlg(IDR_MAINFRAME, bOkCancel, AfxGetMainWnd());
    // Only a string with an argument goes through Format, and it must hold exactly one %s.
    if (pszArg != NULL) {
        CString strFormat, strText;
        strFormat.LoadString(nStringID);
        strText.Format(strFormat, pszArg);
        dlg.SetText(strText);
    } else {
        dlg.SetTextId(nStringID);
    }
    return (int)dlg.DoModal();
}

// ------------------------------------------------------------- the burn list

CClipList* CDiscBar::ClipListOfItem(int nItem) { return ClipOfItem(m_lstBurn, m_clipLists, nItem); }

BOOL CDiscBar::AddFile(LPCSTR pszPath) {
    if (m_pJob == NULL) return FALSE;
    CClipList clip;
    BYTE bType = DISC_TYPE_AUTO, bStandard = DISC_STANDARD_AUTO;
    // The order matters: the clip has to be open before DiscTypeOfClip can read its media
    // information. All three failures give the same message.
    if (pszPath == NULL || !clip.Open(pszPath, CClipList::NewClipId()) || !DiscTypeOfClip(clip, &bType, &bStandard)) {
        AskUser(IDS_ADD_FILE_FAILED, FALSE);
        return FALSE;
    }
    // The first clip is measured against the job's settings, where AUTO accepts any value. With
    // the type fixed and the standard automatic, just the type has to match.
    if (m_clipLists.empty()) {
        BYTE bJobType = m_pJob->GetDiscType(), bJobStandard = m_pJob->GetTvStandard();
        if ((bJobType != DISC_TYPE_AUTO && bJobType != bType) ||
            (bJobStandard != DISC_STANDARD_AUTO && bJobStandard != bStandard)) {
            AskUser(IDS_DISC_WRONG_TYPE, FALSE);
            ShowBurnSettings();
            return FALSE;
        }
    } else {
        // Later clips are measured against the first one, so the whole list keeps one type and
        // standard and Burn can take both from the front clip.
        BYTE bFirstType = DISC_TYPE_AUTO, bFirstStandard = DISC_STANDARD_AUTO;
        DiscTypeOfClip(m_clipLists.front(), &bFirstType, &bFirstStandard);
        if (bFirstType != bType || bFirstStandard != bStandard) {
            AskUser(IDS_DISC_MIXED_TYPES, FALSE);
            return FALSE;
        }
    }
    // OK turns the file down here; Cancel adds it in spite of its size.
    if (FileSizeOf(pszPath) > DiscFileSizeLimit(bType) && AskUser(IDS_DISC_FILE_TOO_BIG, TRUE) == IDOK) return FALSE;
    // The item is added before the clip is stored, so a failure leaves m_clipLists as it was and
    // no clip without an item.
    if (!AddClipItem(m_lstBurn, clip, FileNameOf(pszPath))) return FALSE;
    m_clipLists.push_back(clip);
    m_lstBurn.SelectItem(m_lstBurn.GetRecordCount() - 1);
    return TRUE;
}

INT_PTR CDiscBar::FindTempFile(LPCSTR pszPath) const {
    for (INT_PTR i = 0; i < m_tempFiles.GetSize(); ++i)
        if (m_tempFiles[i].CompareNoCase(pszPath) == 0) return i;
    return -1;
}

void CDiscBar::RemoveSelected() {
    int nItem = m_lstBurn.m_hWnd ? m_lstBurn.GetSelectedIndex() : -1;
    CClipList* pClip = ClipListOfItem(nItem);
    if (pClip == NULL) return;
    // The name is copied first because erase invalidates pClip.
    CString strFile = pClip->GetFileName();
    // ClipOfItem returns the address of an element, so subtracting the start of the array gives
    // its index.
    m_clipLists.erase(m_clipLists.begin() + (pClip - m_clipLists.data()));
    m_lstBurn.DeleteItem(nItem);
    // A file the bar made for the burn goes with its entry.
    INT_PTR nTemp = FindTempFile(strFile);
    // Only paths in m_tempFiles are deleted from disk; a file the user added from elsewhere just
    // leaves the list.
    if (nTemp >= 0) {
        m_tempFiles.RemoveAt(nTemp);
        ::DeleteFileA(strFile);
    }
}

void CDiscBar::RemoveAll() {
    if (m_clipLists.empty() || m_lstBurn.m_hWnd == NULL) return;
    for (INT_PTR i = 0; i < m_tempFiles.GetSize(); ++i) ::DeleteFileA(m_tempFiles[i]);
    m_tempFiles.RemoveAll();
    m_clipLists.clear();
    m_lstBurn.DeleteAllItems();
}

BOOL CDiscBar::IsBurnerReady() const { return m_pJob != NULL && m_pJob->IsBurnerReady(); }

BOOL CDiscBar::CanBurn() const { return IsBurnerReady() && !m_clipLists.empty(); }

// ---------------------------------------------------------- folders and names

void CDiscBar::RefreshWorkFolder() {
    char szFolder[MAX_PATH] = "";
    // The job's own folder is preferred. Without a job, or when it reports an error, the folder is
    // built below the system's temporary path.
    if (m_pJob == NULL || m_pJob->GetWorkFolder(szFolder, MAX_PATH) != 0) {
        char szTemp[MAX_PATH] = "";
        DWORD n = ::GetTempPathA(MAX_PATH, szTemp);
        // GetTempPath returns 0 on failure and the size it needs when the buffer is too small; in
        // both cases the buffer is not used.
        if (n == 0 || n >= MAX_PATH) szTemp[0] = '\0';
        lstrcpynA(szFolder, JoinPath(szTemp, DISC_WORK_FOLDER_NAME), MAX_PATH);
    }
    m_strWorkFolder = szFolder;
    // NewTempFileName appends the file name directly, so the path must end in a backslash.
    if (m_strWorkFolder.IsEmpty() || m_strWorkFolder[m_strWorkFolder.GetLength() - 1] != '\\')
        m_strWorkFolder += '\\';
}

CString CDiscBar::NewTempFileName() {
    RefreshWorkFolder();
    CreateFolderPath(m_strWorkFolder);
    CString strName;
    // Takes the lowest free number: with Orvanta_1.mpg and Orvanta_2.mpg present the result ends
    // in Orvanta_3.mpg. A name counts as taken once its file exists, so the caller should create
    // the file before asking for another.
    for (int n = 1;; ++n) {
        strName.Format("%sOrvanta_%d.mpg", (LPCSTR)m_strWorkFolder, n);
        if (::GetFileAttributesA(strName) == INVALID_FILE_ATTRIBUTES) break;
    }
    m_tempFiles.Add(strName);
    return strName;
}

void CDiscBar::ReleaseResources() {
    if (m_pBurnDialog != NULL) {
        delete m_pBurnDialog;  // destroys its window
        m_pBurnDialog = NULL;
    }
    for (INT_PTR i = 0; i < m_tempFiles.GetSize(); ++i) ::DeleteFileA(m_tempFiles[i]);
    m_tempFiles.RemoveAll();
    if (m_strWorkFolder.IsEmpty()) return;
    // Only a work folder's path is emptied (EmptyWorkFolder checks its name).
    if (::GetFileAttributesA(m_strWorkFolder) != INVALID_FILE_ATTRIBUTES) EmptyWorkFolder(m_strWorkFolder);
    // An empty path makes a second call stop before the folder step; RefreshWorkFolder fills it
    // again when a folder is next needed.
    m_strWorkFolder.Empty();
}

// ------------------------------------------------------------ burn and erase

void CDiscBar::ShowBurnSettings() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL || pFrame->m_settingsDialog.m_hWnd == NULL) return;
    CDiscPage& page = pFrame->m_settingsDialog.m_discPage;
    // With clips in the list the type is locked, as they were accepted under the present one.
    page.SetTypeMayChange(m_clipLists.empty());
    page.SetJob(m_pJob);
    page.Refresh();
    CSettingsDialog::s_pCurrentPage = &page;
    pFrame->ResetSettingsButtons(TRUE);
    pFrame->ShowSettingsPage(IDS_PAGE_DISC);
}

CBurnProgressDialog* CDiscBar::PrepareBurnDialog(int nMode) {
    if (m_pBurnDialog == NULL) {
        m_pBurnDialog = new CBurnProgressDialog(this, m_pJob, AfxGetMainWnd());
        // A failed Create leaves no half-made dialog behind. The callers get NULL and must enable
        // the main window again themselves.
        if (!m_pBurnDialog->Create(CBurnProgressDialog::IDD, this)) {
            delete m_pBurnDialog;
            m_pBurnDialog = NULL;
            return NULL;
        }
    }
    m_pBurnDialog->SetOwnerWindow(this);
    m_pBurnDialog->SetMode(nMode);
    return m_pBurnDialog;
}

void CDiscBar::EraseDisc() {
    // The window stays disabled after this method returns, since the dialog is modeless;
    // OnBurnDialogClosed enables it. Each early return in between has to do so itself.
    EnableMainWindow(FALSE);
    CBurnProgressDialog* pDialog = PrepareBurnDialog(CBurnProgressDialog::MODE_ERASE);
    if (pDialog == NULL) {
        EnableMainWindow(TRUE);
        return;
    }
    pDialog->ShowWindow(SW_SHOW);
    pDialog->StartErase();
}

BOOL CDiscBar::CheckDisc(BYTE bDiscType) {
    // Indexed by the disc type, so the order must follow the DISC_TYPE values up to DISC_TYPE_VCD.
    static const char* const c_typeNames[] = {"DVD", "SVCD", "VCD"};
    BurnerMediaInfo media;
    memset(&media, 0, sizeof(media));
    if (m_pJob->GetMediaInfo(&media) != 0 || !media.bPresent) {
        AskUser(IDS_DISC_NONE_IN_RECORDER, FALSE);
        return FALSE;
    }
    BOOL bDvdBurn = bDiscType == DISC_TYPE_DVD;
    // bDvd is reduced to 0 or 1 before it is compared with bDvdBurn. OK ejects the disc and ends
    // the burn; Cancel keeps the disc and goes on to the remaining checks.
    if (bDvdBurn != (media.bDvd != 0) && bDiscType <= DISC_TYPE_VCD &&
        AskUser(IDS_DISC_UNSUITED, TRUE, c_typeNames[bDiscType]) == IDOK) {
        m_pJob->Eject();
        return FALSE;
    }
    if (!media.bBlank) {
        AskUser(IDS_DETAIL_NOT_BLANK, FALSE);
        return FALSE;
    }
    LONGLONG llTotal = 0;
    for (const CClipList& clip : m_clipLists) llTotal += FileSizeOf(clip.GetFileName());
    // Whole megabytes plus 20 to spare: files of 700 MB need 720.
    LONGLONG llNeededMB = llTotal / 1048576 + 20;
    // Widened before multiplying, as the byte count passes 32 bits from 2097152 sectors on. A disc
    // with 359424 free sectors has 702 MB and is refused for those 720.
    LONGLONG llDiscMB = (LONGLONG)media.dwFreeSectors * 2048 / 1048576;
    if (llDiscMB < llNeededMB) {
        AskUser(IDS_DISC_NO_ROOM, FALSE);
        return FALSE;
    }
    // Read again because the job's folder may have changed, and the free space must be that of the
    // folder used now.
    RefreshWorkFolder();
    // The work folder needs more than 100 MB beyond the disc's need: for 720, exactly 820 MB free
    // is still refused.
    if (llNeededMB + 100 >= GetFreeMegabytes(m_strWorkFolder)) {
        AskUser(IDS_DISC_BUFFER_TOO_SMALL, FALSE);
        ShowBurnSettings();
        return FALSE;
    }
    return TRUE;
}

BOOL CDiscBar::Burn() {
    if (m_pJob == NULL || m_clipLists.empty()) return FALSE;
    BYTE bType = DISC_TYPE_AUTO, bStandard = DISC_STANDARD_AUTO;
    if (!DiscTypeOfClip(m_clipLists.front(), &bType, &bStandard)) return FALSE;
    // The recorder is checked only when the job is to burn after authoring; otherwise no disc is
    // needed.
    if (m_pJob->GetBurnAfterAuthoring() && !CheckDisc(bType)) return FALSE;
    CStringArray files;
    // The files are taken in the order of the strip's items.
    for (int i = 0; i < m_lstBurn.GetRecordCount(); ++i)
        if (CClipList* pClip = ClipListOfItem(i)) files.Add(pClip->GetFileName());
    if (files.GetSize() == 0) return FALSE;
    // The settings are remembered before they are replaced, so that OnBurnDialogClosed can tell
    // which were automatic.
    m_bBurnDiscType = m_pJob->GetDiscType();
    m_bBurnStandard = m_pJob->GetTvStandard();
    if (m_bBurnDiscType == DISC_TYPE_AUTO || m_bBurnStandard == DISC_STANDARD_AUTO) {
        m_pJob->SetDiscType(bType);
        m_pJob->SetTvStandard(bStandard);
    }
    EnableMainWindow(FALSE);
    CBurnProgressDialog* pDialog = PrepareBurnDialog(CBurnProgressDialog::MODE_BURN);
    if (pDialog == NULL) {
        EnableMainWindow(TRUE);
        return FALSE;
    }
    // The list must be set before StartBurn.
    pDialog->SetFileList(files);
    pDialog->ShowWindow(SW_SHOW);
    pDialog->StartBurn();
    return TRUE;
}

LRESULT CDiscBar::OnBurnDialogClosed(WPARAM, LPARAM) {
    // Enabled before the dialog disappears; otherwise Windows would find the main window disabled
    // and could activate another program's window.
    EnableMainWindow(TRUE);
    if (m_pBurnDialog != NULL) {
        m_pBurnDialog->ShowWindow(SW_HIDE);
        delete m_pBurnDialog;  // destroys its window
        m_pBurnDialog = NULL;
    }
    if (m_pJob != NULL) {
        // Only what was automatic goes back, so the next burn again follows its own first clip.
        // After an erase both values are c_bNotRemembered and the job is left alone.
        if (m_bBurnDiscType == DISC_TYPE_AUTO) m_pJob->SetDiscType(DISC_TYPE_AUTO);
        if (m_bBurnStandard == DISC_STANDARD_AUTO) m_pJob->SetTvStandard(DISC_STANDARD_AUTO);
    }
    m_bBurnDiscType = m_bBurnStandard = c_bNotRemembered;
    return 0;
}

// This goes to the MCI cdaudio device and not through the disc job, so it works without one;
// "wait" holds the call until the command is done.
void CDiscBar::Eject() { ::mciSendStringA("Set cdaudio door open wait", NULL, 0, NULL); }

// ---------------------------------------------------------------- commands

void CDiscBar::StepSlider(int nDelta) {
    // The slider moves first because the list is then scrolled to match it.
    m_sldScroll.SetPos(m_sldScroll.GetPos() + nDelta);
    m_lstBurn.ScrollToScrollBar(TRUE);
}

void CDiscBar::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar != NULL && pScrollBar->m_hWnd == m_sldScroll.m_hWnd)
        m_lstBurn.ScrollToScrollBar(TRUE);
    else
        CDiscBarBase::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CDiscBar::OnStripLeft() { StepSlider(-10); }

void CDiscBar::OnStripRight() { StepSlider(10); }

void CDiscBar::OnEject() { Eject(); }

void CDiscBar::OnRemoveItem() { RemoveSelected(); }

void CDiscBar::OnRemoveAll() { RemoveAll(); }

void CDiscBar::OnProperties() {
    CClipList* pClip = ClipListOfItem(m_lstBurn.GetSelectedIndex());
    if (pClip == NULL) return;
    CFilePropertiesDialog dlg(AfxGetMainWnd());
    // The dialog borrows a pointer into m_clipLists, so the list must not change while it is open.
    dlg.m_pClipList = pClip;
    dlg.DoModal();
}

void CDiscBar::OnUpdateItemSelected(CCmdUI* pCmdUI) { pCmdUI->Enable(m_lstBurn.GetSelectedIndex() >= 0); }

void CDiscBar::OnUpdateRemoveAll(CCmdUI* pCmdUI) { pCmdUI->Enable(CanBurn()); }

BOOL CDiscBar::PreTranslateMessage(MSG* pMsg) {
    // Returning TRUE keeps the key from being dispatched further. While the bar is hidden, Delete
    // passes on to the other windows.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && IsWindowVisible()) {
        RemoveSelected();
        return TRUE;
    }
    return CDiscBarBase::PreTranslateMessage(pMsg);
}

void CDiscBar::OnListRightClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    ShowStripMenu(*this, m_lstBurn, IDR_DISC_MENU, CanBurn());
}

void CDiscBar::OnListDoubleClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OpenClipFile(ClipListOfItem(m_lstBurn.GetSelectedIndex()));
}

LRESULT CDiscBar::OnSkinListDrop(WPARAM, LPARAM lParam) {
    const SkinListDrop* pDrop = reinterpret_cast<const SkinListDrop*>(lParam);
    if (pDrop != NULL) OpenDroppedClipFile(ClipListOfItem(pDrop->iItem));
    return 0;
}

void CDiscBar::OnDestroy() {
    // The dialog is created with this bar as parent, so it is deleted while the bar's window still
    // exists. Clearing the pointer keeps the destructor from deleting it twice.
    if (m_pBurnDialog != NULL) {
        delete m_pBurnDialog;
        m_pBurnDialog = NULL;
    }
    CDiscBarBase::OnDestroy();
}
