/*
 * Drives the page that edits the TV channel list: it shows the frame's list as rows, changes
 * entries in memory, tunes what is picked and keeps the browser's list and the schedule page's
 * combo in step. Row numbers and entry indexes are the same number, so a change of order or count
 * has to reach both the list control and the frame's entries. The page's own fields hold the
 * applied choices, which RevertChanges shows again and ApplyChanges replaces from the controls
 * before storing them. A channel search empties the rows and locks editing through m_bScanning
 * until it ends.
 */
#include "ChannelPage.h"

#include "ListFill.h"
#include "MainFrame.h"
#include "MessageDialog.h"
#include "SettingsDialog.h"
#include "SettingsResource.h"
#include "resource.h"

namespace {

// Slider position that means no offset. The range is 0 to 1600, so one step is 1 kHz and the row's
// frequency can be shifted by 800 kHz either way.
const int c_nFineTuneCentre = 800;

// Modal question: any result other than IDOK, such as closing the box, counts as a no.
BOOL Ask(UINT nStringID, BOOL bTwoButtons) {
    CMessageDialog box(128, bTwoButtons, AfxGetMainWnd());
    box.SetTextId(nStringID);
    return box.DoModal() == IDOK;
}

void Tell(LPCSTR pszText) {
    CMessageDialog box(128, FALSE, AfxGetMainWnd());
    box.SetText(pszText);
    box.DoModal();
}

// A frequency the tuner cannot reach is refused with a message, never tuned
// or stored (a channel on it would record whatever the tuner stayed on).
BOOL RefuseOutsideTunerRange(CMainFrame* pFrame, long nKHz) {
    long nMin = 0, nMax = 0;
    Export_Zol_GetFreqScope(pFrame->m_pCaptureEngine, MMS_TUNER, nMin, nMax);
    // An empty or reversed range means the limits are not known, and then nothing is refused; both
    // limits start at 0, which covers a call that leaves them untouched. The limits themselves are
    // allowed frequencies.
    if (nMax <= nMin || (nKHz >= nMin && nKHz <= nMax)) return FALSE;
    CString strText;
    strText.LoadString(IDS_FREQUENCY_OUT_OF_RANGE);
    Tell(strText);
    return TRUE;
}

CString ItemText(HWND hList, int nRow, int nColumn) {
    // The control copies at most 127 characters and the terminator, so a longer text comes back
    // cut. A cell that cannot be read gives an empty string, because the buffer starts zeroed.
    char sz[128] = {0};
    LVITEMA item = {};
    item.iSubItem = nColumn;
    item.pszText = sz;
    item.cchTextMax = sizeof(sz);
    ::SendMessageA(hList, LVM_GETITEMTEXTA, nRow, (LPARAM)&item);
    return sz;
}

// The current channel stays the channel it was when two rows swap places.
void FollowSwap(int& nCurrent, int nRowA, int nRowB) {
    // The else matters: with rows 4 and 5 swapped and 4 current, the index becomes 5, and a second
    // independent test would turn it straight back to 4.
    if (nCurrent == nRowA) nCurrent = nRowB;
    else if (nCurrent == nRowB) nCurrent = nRowA;
}

// The item of an entry in the lists of shown channels (the browser's list
// box, the schedule item page's combo): its place among the shown entries,
// -1 for an entry not shown.
int ShownItemOf(const CChannelList& list, int nIndex) {
    if (!list.IsValidIndex(nIndex) || !list.m_entries[nIndex].HasFlags(CChannelEntry::kShown)) return -1;
    int nItem = 0;
    // Counts the shown entries in front of this one: with entry 1 hidden, entry 3 follows two
    // shown ones (0 and 2) and is item 2.
    for (int i = 0; i < nIndex; ++i)
        if (list.m_entries[i].HasFlags(CChannelEntry::kShown)) ++nItem;
    return nItem;
}

}  // namespace

// The three signal type buttons share one handler, which reads the checked one itself. The two
// check boxes just mark the settings as modified; their values are read when the page is applied.
BEGIN_MESSAGE_MAP(CChannelPage, CSettingsPage)
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_CH_ENTER, OnEnterFrequency)
    ON_BN_CLICKED(IDC_CH_FAVOURITE, OnFavourite)
    ON_BN_CLICKED(IDC_CH_DELETE, OnDeleteChannel)
    ON_BN_CLICKED(IDC_CH_RENAME, OnRename)
    ON_BN_CLICKED(IDC_CH_NEW, OnNewChannel)
    ON_BN_CLICKED(IDC_CH_UP, OnMoveUp)
    ON_BN_CLICKED(IDC_CH_DOWN, OnMoveDown)
    ON_BN_CLICKED(IDC_CH_SCAN, OnScan)
    ON_BN_CLICKED(IDC_CH_CABLE, OnSignalType)
    ON_BN_CLICKED(IDC_CH_ANTENNA, OnSignalType)
    ON_BN_CLICKED(IDC_CH_AUTO, OnSignalType)
    ON_BN_CLICKED(IDC_CH_FAVOURITES_ONLY, OnModified)
    ON_BN_CLICKED(IDC_CH_KEEP_NAMES, OnModified)
    ON_CBN_SELCHANGE(IDC_CH_COUNTRY, OnCountryChange)
    ON_CBN_SELCHANGE(IDC_CH_CITY, OnCityChange)
    ON_CBN_SELCHANGE(IDC_CH_STANDARD, OnStandardChange)
    ON_NOTIFY(NM_CLICK, IDC_CH_LIST, OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_CH_LIST, OnListDoubleClick)
    ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_CH_FINE_TUNE, OnFineTune)
END_MESSAGE_MAP()

CChannelPage::CChannelPage(CWnd* pParent)
    : CSettingsPage(IDD_PAGE_CHANNELS, pParent),
      m_nFrequency(0),
      m_bFavouritesOnly(FALSE),
      m_bKeepNames(FALSE),
      m_nCountryIndex(0),
      m_nCityIndex(0),
      m_nStandardIndex(0),
      m_nSignalType(0),
      m_bScanning(FALSE) {}

// Makes a name fit one line of at most 14 characters. A line break turns into spaces, two for
// "\r\n". The cut is needed besides the edit's own limit, since that limit holds for typing and
// not for text set by the program.
CString CChannelPage::CleanChannelName(const CString& strName) {
    CString strClean;
    for (int i = 0; i < strName.GetLength(); ++i) {
        char c = strName[i];
        if (c == '\r' || c == '\n') c = ' ';
        strClean += c;
    }
    return strClean.Left(14);
}

BOOL CChannelPage::OnInitDialog() {
    CSettingsPage::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, IDC_CH_NAME, EM_LIMITTEXT, 14, 0);
    HWND hList = ::GetDlgItem(m_hWnd, IDC_CH_LIST);
    ListView_SetExtendedListViewStyleEx(hList, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB,
                                        LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    ListView_SetTextBkColor(hList, c_crList);
    ListView_SetBkColor(hList, c_crList);
    const char* apszColumns[3] = {"状态", "名称", "频率"};
    const int anWidths[3] = {80, 150, 150};
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNA col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.fmt = LVCFMT_CENTER;
        col.cx = anWidths[i];
        col.pszText = (LPSTR)apszColumns[i];
        ::SendMessageA(hList, LVM_INSERTCOLUMNA, i, (LPARAM)&col);
    }
    // The list's background colour is also the mask colour, so pixels of that colour in the bitmap
    // become transparent. Each image is 32 pixels wide.
    HIMAGELIST hImages = ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_CHANNEL_IMAGES), 32, 1,
                                              c_crList, IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (hImages != NULL) ListView_SetImageList(hList, hImages, LVSIL_SMALL);
    ::SendDlgItemMessageA(m_hWnd, IDC_CH_FINE_TUNE, TBM_SETRANGE, TRUE, MAKELPARAM(0, 1600));
    ::SendDlgItemMessageA(m_hWnd, IDC_CH_FINE_TUNE, TBM_SETPOS, TRUE, c_nFineTuneCentre);
    // m_nStandardIndex is a position in this list and is stored under "Mode", so the order (NTSC
    // 0, PAL 1, AUTO 2) must stay for stored settings to keep their meaning.
    for (const char* psz : {"NTSC", "PAL", "AUTO"}) ::SendDlgItemMessageA(m_hWnd, IDC_CH_STANDARD, CB_ADDSTRING, 0, (LPARAM)psz);
    ComboSelect(IDC_CH_STANDARD, 0);
    if (CMainFrame* pFrame = SettingsFrame()) {
        CChannelTableService& service = pFrame->m_channelTableService;
        // The country list belongs to the frame's service, so it is built once and found ready
        // when the page is created again.
        if (service.m_countries.empty()) service.BuildCountryList();
        for (const auto& c : service.m_countries) {
            // The country code travels as item data at the index the combo returned, so text and
            // code stay together wherever the combo puts the item. GetSelectedCountryCode reads it
            // back.
            int n = (int)::SendDlgItemMessageA(m_hWnd, IDC_CH_COUNTRY, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)c.second);
            ::SendDlgItemMessageA(m_hWnd, IDC_CH_COUNTRY, CB_SETITEMDATA, n, (LPARAM)c.first);
        }
    }
    SetCheck(IDC_CH_FAVOURITES_ONLY, m_bFavouritesOnly);
    SetCheck(IDC_CH_KEEP_NAMES, m_bKeepNames);
    EnableControl(IDC_CH_TIMESHIFT, FALSE);
    m_bScanning = FALSE;
    return TRUE;
}

// ----------------------------------------------------------------- rows

void CChannelPage::SetChannelRow(int nRow, BOOL bFavourite, LPCSTR pszName, UINT nKHz) {
    SetListRow(::GetDlgItem(m_hWnd, IDC_CH_LIST), nRow, bFavourite, pszName, nKHz);
}

// Writes one row: the favourite mark in column 0, the name in column 1 and the frequency in column
// 2. A row number at or past the end adds a row, a smaller one overwrites, which is how
// OnNewChannel appends with the same call that others use to refresh.
void CChannelPage::SetListRow(HWND hList, int nRow, BOOL bFavourite, LPCSTR pszName, UINT nKHz) {
    CString strKHz;
    strKHz.Format("%d", nKHz);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nRow;
    // The image number doubles as the row's favourite state: IsRowFavourite takes 0 as marked and
    // anything else as not marked.
    item.iImage = bFavourite ? 0 : -1;
    item.pszText = (LPSTR)"";
    if (nRow >= ListView_GetItemCount(hList)) ::SendMessageA(hList, LVM_INSERTITEMA, 0, (LPARAM)&item);
    else ::SendMessageA(hList, LVM_SETITEMA, 0, (LPARAM)&item);
    item.mask = LVIF_TEXT;
    item.iSubItem = 1;
    item.pszText = (LPSTR)pszName;
    ::SendMessageA(hList, LVM_SETITEMTEXTA, nRow, (LPARAM)&item);
    item.iSubItem = 2;
    item.pszText = (LPSTR)(LPCSTR)strKHz;
    ::SendMessageA(hList, LVM_SETITEMTEXTA, nRow, (LPARAM)&item);
}

void CChannelPage::InsertChannelRow(int nRow, const CChannelEntry& entry, BOOL bFavourite) {
    InsertListRow(::GetDlgItem(m_hWnd, IDC_CH_LIST), nRow, entry, bFavourite);
}

// Makes a blank row first and then fills it. The index returned by the control is used instead of
// nRow, because a position past the end is moved to the end: row 7 asked for in a list of 5 lands
// at 5.
void CChannelPage::InsertListRow(HWND hList, int nRow, const CChannelEntry& entry, BOOL bFavourite) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nRow;
    item.iImage = bFavourite ? 0 : -1;
    item.pszText = (LPSTR)"";
    const int nAt = (int)::SendMessageA(hList, LVM_INSERTITEMA, 0, (LPARAM)&item);
    if (nAt >= 0) SetListRow(hList, nAt, bFavourite, entry.m_strName, entry.m_nFrequency);
}

// Rebuilds the rows in entry order, hidden entries included, so that row n is entry n. The
// handlers use the selected row directly as an index into the entries and depend on this.
void CChannelPage::FillRows() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    const HWND hList = ::GetDlgItem(m_hWnd, IDC_CH_LIST);
    ListView_DeleteAllItems(hList);
    CListFill fill(hList, CListFill::kListView, (int)pFrame->m_channelList.m_entries.size());
    int nRow = 0;
    // The list's handle is looked up once: a lookup asks the system for the
    // page's children, too slow for every row of a long list.
    for (const CChannelEntry& e : pFrame->m_channelList.m_entries) InsertListRow(hList, nRow++, e, e.IsFavourite());
}

void CChannelPage::PreviousChannel() { StepChannel(-1); }

void CChannelPage::NextChannel() { StepChannel(1); }

// Moves the current channel by one place and wraps at both ends. With the favourites filter it
// skips the channels without a mark. Nothing happens during a search, on an empty list or without
// a current channel.
void CChannelPage::StepChannel(int nDelta) {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || m_bScanning || pFrame->m_bScanning) return;
    const CChannelList& list = pFrame->m_channelList;
    const int nCount = (int)list.m_entries.size();
    const int nCurrent = pFrame->m_nCurrentChannel;
    if (nCount == 0 || !list.IsValidIndex(nCurrent)) return;
    int nNext = -1;
    if (!pFrame->m_bFavouritesOnly) {
        // The remainder of a negative number is negative in C++, hence the added nCount: from
        // channel 0 of 5 one step back gives -1, then 4.
        nNext = ((nCurrent + nDelta) % nCount + nCount) % nCount;
    } else {
        // The nearest favourite in that direction, once around the list.
        for (int k = 1; k <= nCount && nNext < 0; ++k) {
            // From channel 3 of 5 going forward this tries 4, 0, 1, 2 and at last 3 itself, so a
            // current channel that is the sole favourite is chosen again. With no favourite nNext
            // stays -1.
            const int i = ((nCurrent + nDelta * k) % nCount + nCount) % nCount;
            if (list.m_entries[i].IsFavourite()) nNext = i;
        }
    }
    if (nNext < 0) return;
    MakeCurrent(nNext);
}

// Reads the mark from the row's image and not from the entry, so the row must have been refreshed
// after a change of flags. A row out of range is no favourite.
BOOL CChannelPage::IsRowFavourite(int nRow) const {
    HWND hList = ::GetDlgItem(m_hWnd, IDC_CH_LIST);
    if (nRow < 0 || nRow >= ListView_GetItemCount(hList)) return FALSE;
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nRow;
    ::SendMessageA(hList, LVM_GETITEMA, 0, (LPARAM)&item);
    return item.iImage == 0;
}

// Flips the mark in the entry according to what the row shows, then redraws the row so both agree
// again. The change is made in memory; this method writes no file.
void CChannelPage::ToggleFavouriteRow(int nRow) {
    CMainFrame* pFrame = SettingsFrame();
    CChannelEntry* pEntry = pFrame != NULL ? pFrame->m_channelList.GetAt(nRow) : NULL;
    if (pEntry == NULL) return;
    if (IsRowFavourite(nRow)) pEntry->ClearFlags(CChannelEntry::kFavourite);
    else pEntry->SetFlags(CChannelEntry::kFavourite);
    SetChannelRow(nRow, pEntry->IsFavourite(), pEntry->m_strName, pEntry->m_nFrequency);
}

// The search starts before the first row, and -1 comes back when nothing is selected; the callers
// test for that.
int CChannelPage::SelectedRow() const {
    return (int)::SendDlgItemMessageA(m_hWnd, IDC_CH_LIST, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

// Copies the row's name and frequency into the edits. The slider returns to its centre because its
// offset counts from the frequency of the selected row, and an offset left from another row would
// be wrong here.
void CChannelPage::ShowRowInEdits(int nRow) {
    HWND hList = ::GetDlgItem(m_hWnd, IDC_CH_LIST);
    SetDlgItemText(IDC_CH_NAME, ItemText(hList, nRow, 1));
    SetDlgItemText(IDC_CH_FREQUENCY, ItemText(hList, nRow, 2));
    ::SendDlgItemMessageA(m_hWnd, IDC_CH_FINE_TUNE, TBM_SETPOS, TRUE, c_nFineTuneCentre);
}

void CChannelPage::SelectChannel(int nRow) {
    HWND hList = ::GetDlgItem(m_hWnd, IDC_CH_LIST);
    ListView_SetItemState(hList, nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // FALSE asks for the whole row: one that is partly in sight is scrolled in fully.
    ListView_EnsureVisible(hList, nRow, FALSE);
}

void CChannelPage::SelectCurrentRow() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || !pFrame->m_channelList.IsValidIndex(pFrame->m_nCurrentChannel)) return;
    SelectChannel(pFrame->m_nCurrentChannel);
    ShowRowInEdits(pFrame->m_nCurrentChannel);
}

void CChannelPage::MakeCurrent(int nRow) {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || !pFrame->m_channelList.IsValidIndex(nRow)) return;
    // The index is set before FollowCurrentChannel, which is given no row and has to find the new
    // channel in the frame.
    pFrame->m_nCurrentChannel = nRow;
    pFrame->TuneToChannel(nRow);
    // The browser's list, this page's row and the settings follow.
    pFrame->FollowCurrentChannel();
}

// Switches the frame's filter, refills the channel lists and picks the channel to tune. nPreferred
// is kept if the new view can show it; -1 asks for the first favourite with the filter on, or the
// first channel with it off.
void CChannelPage::ShowFavourites(BOOL bOn, int nPreferred) {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    CChannelList& list = pFrame->m_channelList;
    pFrame->m_bFavouritesOnly = bOn;
    pFrame->FillChannelLists();
    int nChannel = nPreferred;
    if (bOn) {
        // A channel the favourites list does not show is never the one
        // tuned: the first favourite is.
        const CChannelEntry* pEntry = list.GetAt(nChannel);
        if (pEntry == NULL || !pEntry->IsFavourite()) nChannel = list.FindNthWithFlags(0, CChannelEntry::kFavourite);
    } else if (!list.IsValidIndex(nChannel)) {
        nChannel = 0;
    }
    // Reached with an empty list, or with the filter on and no favourite: no channel is current
    // then, and the tuner is not touched.
    if (!list.IsValidIndex(nChannel)) {
        pFrame->m_nCurrentChannel = -1;
        return;
    }
    MakeCurrent(nChannel);
}

// The favourites filter switched from outside the page (the capture bar's
// "Favor", a timed item's channel): the current channel stays and is tuned;
// with the filter on, the browser's list selects the favourite at or before
// it, and without one the current channel is none (nothing stored then).
void CChannelPage::SetFavouritesOnly(int, BOOL bOn) {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    // The page's applied value changes along with the frame's, so a later RevertChanges does not
    // bring the old filter back. The frame's flag has to be set before FillBrowserList, which
    // filters by it.
    m_bFavouritesOnly = bOn;
    pFrame->m_bFavouritesOnly = bOn;
    FillBrowserList();
    const int nCurrent = pFrame->m_nCurrentChannel;
    if (bOn && pFrame->FavouritePosition(nCurrent) < 0) {
        pFrame->m_nCurrentChannel = -1;
        return;
    }
    pFrame->TuneToChannel(nCurrent);
    pFrame->SelectCurrentChannelInListBox();
    SelectCurrentRow();
    SetCheck(IDC_CH_FAVOURITES_ONLY, bOn);
    // Only the filter and the channel are stored: the page's standard index
    // is 0 (NTSC) when the file holds none, and a standard stored reaches
    // the tuner at the next start.
    pFrame->WriteSettingInt("TVSet", "bFavor", bOn ? 1 : 0);
    WriteCurrentChannel();
}

// ---------------------------------------------------------------- show

void CChannelPage::OnShowWindow(BOOL bShow, UINT nStatus) {
    // The base handling of the message comes first; the controls are set afterwards, and just when
    // the page is being shown.
    Default();
    CMainFrame* pFrame = SettingsFrame();
    if (!bShow || pFrame == NULL) return;
    // The controls show the values applied; the rows are the frame's lists'.
    SetCheck(IDC_CH_FAVOURITES_ONLY, m_bFavouritesOnly);
    SetCheck(IDC_CH_KEEP_NAMES, m_bKeepNames);
    ComboSelect(IDC_CH_COUNTRY, m_nCountryIndex);
    // The areas depend on m_nCountryIndex, and refilling the combo drops its selection, so this
    // comes before the city is selected. For cards with g_bHalCard set the combo is left as it is.
    if (!g_bHalCard) FillCityCombo();
    ComboSelect(IDC_CH_CITY, m_nCityIndex);
    ComboSelect(IDC_CH_STANDARD, m_nStandardIndex);
    // Without a current channel the edits keep their text.
    if (const CChannelEntry* pCurrent = pFrame->m_channelList.GetAt(pFrame->m_nCurrentChannel)) {
        SetDlgItemText(IDC_CH_NAME, pCurrent->m_strName);
        CString strKHz;
        strKHz.Format("%d", pCurrent->m_nFrequency);
        SetDlgItemText(IDC_CH_FREQUENCY, strKHz);
    }
}

// Fills the combo with a blank item followed by the areas of the applied country. The stored city
// index counts the blank one, so the first area is 1, not 0.
void CChannelPage::FillCityCombo() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    ::SendDlgItemMessageA(m_hWnd, IDC_CH_CITY, CB_RESETCONTENT, 0, 0);
    ::SendDlgItemMessageA(m_hWnd, IDC_CH_CITY, CB_ADDSTRING, 0, (LPARAM) "   ");
    CStringArray cities;
    pFrame->m_channelTableService.GetAreaList(GetSelectedCountryCode(), cities);
    for (int i = 0; i < cities.GetSize(); ++i)
        ::SendDlgItemMessageA(m_hWnd, IDC_CH_CITY, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)cities[i]);
}

// ------------------------------------------------------------- handlers

void CChannelPage::OnModified() { MarkSettingsModified(); }

void CChannelPage::OnListClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    if (m_bScanning) return;
    MarkSettingsModified();
    int nRow = SelectedRow();
    // A click beside the rows clears the edits, and the tuned channel stays.
    if (nRow < 0) {
        SetDlgItemText(IDC_CH_NAME, "");
        SetDlgItemText(IDC_CH_FREQUENCY, "0");
        return;
    }
    CMainFrame* pFrame = SettingsFrame();
    // Taken before the clicked row becomes current, so that it is the frequency of the channel
    // being left.
    pFrame->m_nCurrentFrequency = (int)pFrame->CurrentChannelFrequency();
    // With the filter only a favourite is tuned; the browser's list selects
    // the row (among the favourites with the filter).
    if ((!pFrame->m_bFavouritesOnly || IsRowFavourite(nRow)) && pFrame->m_channelList.IsValidIndex(nRow)) {
        pFrame->TuneToChannel(nRow);
        pFrame->m_nCurrentChannel = nRow;
        pFrame->SelectCurrentChannelInListBox();
    }
    // Done for a row that was not tuned as well: with the filter on, a channel without a mark can
    // be selected and edited while the tuner stays where it is.
    ShowRowInEdits(nRow);
    SelectChannel(nRow);
}

// The control reports a click before the double click, so the row has usually passed through
// OnListClick already. What is left is to flip its mark and let the browser's list follow.
void CChannelPage::OnListDoubleClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    if (m_bScanning) return;
    MarkSettingsModified();
    int nRow = SelectedRow();
    if (nRow < 0) return;
    ToggleFavouriteRow(nRow);
    ShowRowInEdits(nRow);
    RefreshFavouritesListBox(nRow);
    // Written here too, because RefreshFavouritesListBox returns before storing anything while the
    // favourites box is not checked.
    WriteCurrentChannel();
}

// Runs when the slider is let go and changes just the frequency edit; OnEnterFrequency stores and
// tunes the result. With 184250 in the row and the slider at 825 the edit shows 184275. The sum
// starts from the row and not from the edit, so several drags do not add up.
void CChannelPage::OnFineTune(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    int nRow = SelectedRow();
    if (m_bScanning || nRow < 0) return;
    int nPos = (int)::SendDlgItemMessageA(m_hWnd, IDC_CH_FINE_TUNE, TBM_GETPOS, 0, 0);
    long nKHz = atol(ItemText(::GetDlgItem(m_hWnd, IDC_CH_LIST), nRow, 2)) + nPos - c_nFineTuneCentre;
    CString strKHz;
    strKHz.Format("%ld", nKHz);
    SetDlgItemText(IDC_CH_FREQUENCY, strKHz);
}

// Gives the selected entry the frequency in the edit and tunes it. Text without a leading number
// reads as 0 and is ignored. The range test stands last in the condition, so its message appears
// only when there is a row and a number to refuse. The slider is centred at the end, as its offset
// is now part of the row's frequency and would otherwise count twice.
void CChannelPage::OnEnterFrequency() {
    CMainFrame* pFrame = SettingsFrame();
    int nRow = SelectedRow();
    CString strKHz;
    GetDlgItemText(IDC_CH_FREQUENCY, strKHz);
    long nKHz = atol(strKHz);
    if (pFrame == NULL || nRow < 0 || nKHz == 0 || RefuseOutsideTunerRange(pFrame, nKHz)) return;
    CChannelEntry* pEntry = pFrame->m_channelList.GetAt(nRow);
    if (pEntry == NULL) return;
    pEntry->m_nFrequency = (UINT)nKHz;
    SetChannelRow(nRow, pEntry->IsFavourite(), pEntry->m_strName, pEntry->m_nFrequency);
    pFrame->TuneFrequency((UINT)nKHz);
    ::SendDlgItemMessageA(m_hWnd, IDC_CH_FINE_TUNE, TBM_SETPOS, TRUE, c_nFineTuneCentre);
}

void CChannelPage::OnRename() {
    CMainFrame* pFrame = SettingsFrame();
    int nRow = SelectedRow();
    CString strName;
    GetDlgItemText(IDC_CH_NAME, strName);
    strName = CleanChannelName(strName);
    // A running search or a missing selection ends up as a null entry here, so the one test below
    // covers them along with a missing frame.
    CChannelEntry* pEntry = pFrame != NULL && !m_bScanning ? pFrame->m_channelList.GetAt(nRow) : NULL;
    if (pEntry == NULL || strName.IsEmpty()) return;
    pEntry->m_strName = strName;
    SetChannelRow(nRow, pEntry->IsFavourite(), pEntry->m_strName, pEntry->m_nFrequency);
    // Other lists show the name as well, so they are filled again and the current channel is
    // selected in them afresh. The renamed row, which need not be the current channel, stays
    // selected on this page.
    pFrame->FillChannelLists();
    pFrame->SelectCurrentChannelInListBox();
    SelectChannel(nRow);
}

void CChannelPage::OnFavourite() {
    int nRow = SelectedRow();
    if (nRow < 0) return;
    ToggleFavouriteRow(nRow);
    RefreshFavouritesListBox(nRow);
}

// While the favourites box is checked (applied or not) the browser's list
// shows the favourites: the row when it is one, else the first favourite
// becomes the current channel, tuned and shown.
void CChannelPage::RefreshFavouritesListBox(int nRow) {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || !IsChecked(IDC_CH_FAVOURITES_ONLY)) return;
    const CChannelList& list = pFrame->m_channelList;
    CListBox& box = pFrame->m_mediaBrowserBar.m_lstChannels;
    // The browser's list may not have a window yet; the current channel is still chosen, tuned and
    // stored.
    if (box.GetSafeHwnd() != NULL) {
        box.ResetContent();
        CListFill fill(box.GetSafeHwnd(), CListFill::kListBox, (int)list.m_entries.size());
        for (const CChannelEntry& e : list.m_entries)
            if (e.IsFavourite()) box.AddString(e.m_strName);
    }
    const int nFirst = list.FindNthWithFlags(0, CChannelEntry::kFavourite);
    // The row's mark has already been flipped by the caller. With favourites 2 and 5, taking the
    // mark off 5 makes 2 current; taking off the last mark leaves the current channel unchanged.
    if (IsRowFavourite(nRow)) pFrame->m_nCurrentChannel = nRow;
    else if (nFirst >= 0) pFrame->m_nCurrentChannel = nFirst;
    const int nCurrent = pFrame->m_nCurrentChannel;
    if (!list.IsValidIndex(nCurrent)) return;
    // The box holds favourites alone, so its index is a position among them: with favourites 2 and
    // 5, channel 5 is item 1.
    const int nPosition = pFrame->FavouritePosition(nCurrent);
    if (box.GetSafeHwnd() != NULL && nPosition >= 0) box.SetCurSel(nPosition);
    SelectChannel(nCurrent);
    ShowRowInEdits(nCurrent);
    pFrame->TuneToChannel(nCurrent);
    WriteCurrentChannel();
}

// Adds a channel from the two edits at the end of the list. An empty name and a frequency already
// in use are reported, while a frequency below 1 (or no number) is passed over silently.
void CChannelPage::OnNewChannel() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || m_bScanning) return;
    CString strName, strKHz;
    GetDlgItemText(IDC_CH_NAME, strName);
    GetDlgItemText(IDC_CH_FREQUENCY, strKHz);
    strName = CleanChannelName(strName);
    long nKHz = atol(strKHz);
    if (strName.IsEmpty()) {
        AfxMessageBox("频道名称不可为空，请重新输入!");
        return;
    }
    if (nKHz < 1 || RefuseOutsideTunerRange(pFrame, nKHz)) return;
    // Entries that are not shown do not count as duplicates, so a hidden entry does not block its
    // frequency.
    for (const CChannelEntry& e : pFrame->m_channelList.m_entries)
        if (e.HasFlags(CChannelEntry::kShown) && e.m_nFrequency == (UINT)nKHz) {
            AfxMessageBox("新的频点与已有频点发生重复，请重新输入!");
            return;
        }
    // Remembered before the entry is added: the first channel of an empty list becomes current and
    // is tuned, while later ones leave the current channel alone.
    BOOL bWasEmpty = pFrame->m_channelList.m_entries.empty();
    pFrame->m_channelList.Add(CChannelEntry((UINT)nKHz, strName, 1));
    int nRow = (int)pFrame->m_channelList.m_entries.size() - 1;
    SetChannelRow(nRow, FALSE, strName, (UINT)nKHz);
    if (bWasEmpty) MakeCurrent(0);
    // A new channel carries no favourite mark, so with the filter on the browser's list has
    // nothing to gain and just the schedule page's combo is filled.
    if (!pFrame->m_bFavouritesOnly) pFrame->FillChannelLists();
    else if (pFrame->m_settingsDialog.m_scheduleItemPage.GetSafeHwnd() != NULL)
        pFrame->m_settingsDialog.m_scheduleItemPage.FillChannelCombo();  // it lists every channel
    // The selection goes back to the current channel, which is the new one only if the list was
    // empty before.
    SelectCurrentRow();
    WriteCurrentChannel();
}

// Removes the selected channel from the entries, the rows and the lists that show it, then settles
// which channel is current. With the filter off the current channel is tuned again even when
// another one was deleted.
void CChannelPage::OnDeleteChannel() {
    CMainFrame* pFrame = SettingsFrame();
    int nRow = SelectedRow();
    if (pFrame == NULL || m_bScanning || !pFrame->m_channelList.IsValidIndex(nRow)) return;
    MarkSettingsModified();
    CChannelList& list = pFrame->m_channelList;
    // The mark and the place among the shown entries are read before the removal, because
    // afterwards the same index belongs to the next channel.
    const BOOL bFavourite = IsRowFavourite(nRow);
    const int nItem = ShownItemOf(list, nRow);
    list.RemoveAt(nRow);
    ::SendDlgItemMessageA(m_hWnd, IDC_CH_LIST, LVM_DELETEITEM, (WPARAM)nRow, 0);
    pFrame->DeleteChannelComboItem(nItem);
    const int nCount = (int)list.m_entries.size();
    // Channels behind the deleted one move up: with 5 current, deleting 2 makes it 4. If the
    // current channel itself goes, the index stays and now means the channel that followed it.
    if (nRow < pFrame->m_nCurrentChannel) --pFrame->m_nCurrentChannel;
    if (pFrame->m_bFavouritesOnly) {
        // The favourites view changes only if a favourite was deleted; its list is then built anew
        // and the first favourite is tuned.
        if (bFavourite) ShowFavourites(TRUE, -1);
    } else {
        pFrame->DeleteChannelListBoxItem(nItem);
        if (nCount == 0) {
            pFrame->m_nCurrentChannel = -1;
        } else {
            // Past the end the first channel is current; without a current
            // channel none stays current.
            if (pFrame->m_nCurrentChannel >= nCount) pFrame->m_nCurrentChannel = 0;
            // An index of -1 passes through harmlessly, since MakeCurrent ignores an index that is
            // not valid.
            MakeCurrent(pFrame->m_nCurrentChannel);
            pFrame->SelectChannelComboItem(ShownItemOf(list, pFrame->m_nCurrentChannel));
        }
    }
    SelectCurrentRow();
    WriteCurrentChannel();
}

void CChannelPage::OnMoveUp() {
    CMainFrame* pFrame = SettingsFrame();
    int nRow = SelectedRow();
    if (pFrame == NULL || m_bScanning || nRow < 1 || pFrame->m_channelList.m_entries.size() < 2) return;
    // Row 3 moved up swaps entries 2 and 3, and the moved channel ends at 2, the first of the
    // pair.
    SwapRows(nRow - 1, nRow - 1);
}

void CChannelPage::OnMoveDown() {
    CMainFrame* pFrame = SettingsFrame();
    int nRow = SelectedRow();
    int nCount = pFrame != NULL ? (int)pFrame->m_channelList.m_entries.size() : 0;
    if (m_bScanning || nRow < 0 || nRow + 1 >= nCount) return;
    // Row 3 moved down swaps entries 3 and 4, and the moved channel ends at 4, the second of the
    // pair.
    SwapRows(nRow, nRow + 1);
}

// Entries nFirst and nFirst + 1 change places: their two rows are inserted
// again, the moved one (nMoved) stays in sight; the schedule item page's
// channels and the browser's list follow; the channel stored.
void CChannelPage::SwapRows(int nFirst, int nMoved) {
    // The callers have checked the frame and that nFirst + 1 is a valid index; neither is tested
    // again here.
    CMainFrame* pFrame = SettingsFrame();
    std::vector<CChannelEntry>& entries = pFrame->m_channelList.m_entries;
    std::swap(entries[nFirst], entries[nFirst + 1]);
    // The current index moves with its channel, so a swap needs no tuning.
    FollowSwap(pFrame->m_nCurrentChannel, nFirst, nFirst + 1);
    const HWND hList = ::GetDlgItem(m_hWnd, IDC_CH_LIST);
    // The lower row of the pair goes first; deleting nFirst before it would shift it up and make
    // the second call hit the wrong row.
    ListView_DeleteItem(hList, nFirst + 1);
    ListView_DeleteItem(hList, nFirst);
    for (int r = nFirst; r <= nFirst + 1; ++r) InsertChannelRow(r, entries[r], entries[r].IsFavourite());
    SelectChannel(nMoved);
    CScheduleItemPage& schedule = pFrame->m_settingsDialog.m_scheduleItemPage;
    if (schedule.GetSafeHwnd() != NULL) {
        schedule.FillChannelCombo();
        pFrame->SelectChannelComboItem(0);
    }
    FillBrowserList();
    pFrame->SelectCurrentChannelInListBox();
    WriteCurrentChannel();
}

// Filters by the frame's flag, where RefreshFavouritesListBox goes by the check box on the page.
// Emptying the box drops its selection, so callers select the current channel again afterwards.
void CChannelPage::FillBrowserList() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    CListBox& box = pFrame->m_mediaBrowserBar.m_lstChannels;
    if (box.GetSafeHwnd() == NULL) return;
    const std::vector<CChannelEntry>& entries = pFrame->m_channelList.m_entries;
    box.ResetContent();
    CListFill fill(box.GetSafeHwnd(), CListFill::kListBox, (int)entries.size());
    for (const CChannelEntry& e : entries)
        if (e.HasFlags(CChannelEntry::kShown) && (!pFrame->m_bFavouritesOnly || e.IsFavourite()))
            box.AddString(e.m_strName);
}

void CChannelPage::OnSignalType() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || pFrame->m_bTimeShifting) return;
    // 0 is cable, 1 antenna, 2 automatic and -1 none checked. The page keeps the -1, while the
    // frame is given 2 in its place.
    int nType = IsChecked(IDC_CH_CABLE) ? 0 : IsChecked(IDC_CH_ANTENNA) ? 1 : IsChecked(IDC_CH_AUTO) ? 2 : -1;
    pFrame->m_nTvSignalType = nType < 0 ? 2 : nType;
    m_nSignalType = nType;
    MarkSettingsModified();
}

void CChannelPage::OnStandardChange() {
    // m_nStandardIndex is not touched here; it keeps the applied standard, which RevertChanges
    // shows again, until ApplyChanges takes the new one.
    if (CMainFrame* pFrame = SettingsFrame()) pFrame->ShowVideoStandardIndex(ComboSelection(IDC_CH_STANDARD));
    MarkSettingsModified();
}

// A new country goes to the tuner at once, only while live TV may be
// retuned; otherwise the previous choice comes back.
void CChannelPage::OnCountryChange() {
    MarkSettingsModified();
    CMainFrame* pFrame = SettingsFrame();
    const int nSelected = ComboSelection(IDC_CH_COUNTRY);
    if (pFrame == NULL || nSelected < 0 || !pFrame->m_bHasTuner || pFrame->m_bScanning || !pFrame->CanTuneChannels()) {
        ComboSelect(IDC_CH_COUNTRY, m_nCountryIndex);
        return;
    }
    // Set before the code is asked for, because GetSelectedCountryCode goes by this field and not
    // by the combo's selection. As the field is also the applied value, a later RevertChanges
    // keeps the new country.
    m_nCountryIndex = nSelected;
    const UINT nCode = GetSelectedCountryCode();
    void* hEngine = pFrame->m_pCaptureEngine;
    if (!g_bHalCard) {
        // The tuner is stopped while the country changes, and the sound is muted before it runs
        // again. In the other branch the country is set first and the stop follows.
        Export_Zol_Stop(hEngine, MMS_TUNER, 1);
        Export_Zol_SetCountryCodeByTuner(hEngine, MMS_TUNER, nCode);
        pFrame->MuteForChannelChange();
        Export_Zol_Run(hEngine, MMS_TUNER, 1);
        pFrame->WriteSettingInt("TVSet", "Country", m_nCountryIndex);
        // The cities listed belong to the previous country, so they are replaced by those of the
        // new one.
        FillCityCombo();
    } else {
        Export_Zol_SetCountryCodeByTuner(hEngine, MMS_TUNER, nCode);
        Export_Zol_Stop(hEngine, MMS_TUNER, 1);
        // The two encoder boxes take their video input again after a stop.
        if (g_nHalChipType == KSHAL_PLENARBOX || g_nHalChipType == KSHAL_HALMOR)
            Export_Zol_SwitchSourVideo(hEngine, MMS_TUNER, (Switch_Mode)0);
        pFrame->MuteForChannelChange();
        Export_Zol_Run(hEngine, MMS_TUNER, 1);
    }
}

void CChannelPage::OnCityChange() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    MarkSettingsModified();
    // Every channel gets a new name: only when the user agrees; the old
    // names stay in the list until the change is applied or discarded.
    if (!Ask(IDS_CITY_RENAME_ASK, TRUE)) {
        // On a no the combo returns to the applied city, as m_nCityIndex changes only when the
        // page is applied.
        ComboSelect(IDC_CH_CITY, m_nCityIndex);
        return;
    }
    pFrame->NameChannelsForCity(SelectedCityName(), TRUE);
    // The lists are filled with the new names. No channel is preferred, so the first one, or the
    // first favourite with the filter on, is tuned.
    ShowFavourites(pFrame->m_bFavouritesOnly, -1);
}

// ----------------------------------------------------------------- search

void CChannelPage::OnScan() {
    // One button starts and stops the search, told apart by m_bScanning. Both need the tuner as
    // source, live capture and no recording, and both ask the user first.
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || pFrame->m_nSource != MMS_TUNER || pFrame->IsRecording() ||
        Export_Zol_GetCMTMode(pFrame->m_pCaptureEngine) != EMCMT_CAPTURE)
        return;
    if (Export_Zol_GetTFState(pFrame->m_pCaptureEngine, MMS_TUNER)) pFrame->StopTimeShift();
    if (!pFrame->ShowMessage(m_bScanning ? IDS_SCAN_DONE_ASK : IDS_START_SCAN_ASK, TRUE)) return;
    CSettingsDialog& dlg = pFrame->m_settingsDialog;
    if (!m_bScanning) {
        // Set before anything else of the search, since the list handlers and channel stepping
        // test it to stay out while entries are being replaced.
        m_bScanning = TRUE;
        EnableControls(FALSE);
        // The dialog's buttons are locked so that a half-finished channel list is neither applied
        // nor discarded.
        for (int nID : {IDC_SET_OK, IDC_SET_APPLY, IDC_SET_DISCARD}) dlg.EnableButton(nID, FALSE);
        SetDlgItemText(IDC_CH_SCAN, "停止");
        ListView_DeleteAllItems(::GetDlgItem(m_hWnd, IDC_CH_LIST));
        pFrame->StartChannelScan();
        return;
    }
    // The page leaves its search state first, then the frame finishes the search, and last the
    // lists are shown with the first channel or favourite tuned.
    ScanEnded();
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_CH_LIST));
    pFrame->FinishChannelScan();
    ShowFavourites(pFrame->m_bFavouritesOnly, -1);
}

// Returns the page and the frame's controls to normal without touching the entries or the tuner.
// Of the three dialog buttons locked by OnScan just OK is enabled here.
void CChannelPage::ScanEnded() {
    m_bScanning = FALSE;
    EnableControls(TRUE);
    if (CMainFrame* pFrame = SettingsFrame()) pFrame->m_settingsDialog.EnableButton(IDC_SET_OK, TRUE);
    SetDlgItemText(IDC_CH_SCAN, "搜台");
}

void CChannelPage::EnableControls(BOOL bOn) {
    // The scan button is missing from this table because it must still be able to stop the search.
    // The channel list is missing too, so its handlers test m_bScanning themselves.
    static const int c_controls[] = {IDC_CH_NEW,       IDC_CH_UP,        IDC_CH_DOWN,     IDC_CH_ENTER,
                                     IDC_CH_RENAME,    IDC_CH_DELETE,    IDC_CH_FAVOURITE, IDC_CH_TIMESHIFT,
                                     IDC_CH_FINE_TUNE, IDC_CH_CABLE,     IDC_CH_ANTENNA,  IDC_CH_AUTO,
                                     IDC_CH_COUNTRY,   IDC_CH_CITY,      IDC_CH_FAVOURITES_ONLY, IDC_CH_KEEP_NAMES};
    for (int nID : c_controls) EnableControl(nID, bOn);
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    pFrame->EnableColourControls(bOn);
    pFrame->EnableTuningButtons(bOn);
    pFrame->EnableRecordFormatButtons(bOn);
    pFrame->EnableVolumeControls(bOn);
    pFrame->EnableCaptureCommands(bOn);
    pFrame->EnableSideBarButtons(bOn, EMCMT_CAPTURE);
    CMainFrame::EnableBarControl(pFrame->m_captureBar, IDC_CAP_SOURCE_SVIDEO, bOn);
    CMainFrame::EnableBarControl(pFrame->m_captureBar, IDC_CAP_SOURCE_VIDEO, bOn);
    // Enabling takes a DV device as well, so the end of a search does not offer a source that is
    // absent.
    CMainFrame::EnableBarControl(pFrame->m_captureBar, IDC_CAP_SOURCE_DV, bOn && pFrame->m_bHasDvDevice);
}

// ------------------------------------------------------------ page slots

void CChannelPage::SaveChanges() {
    // The signal type is the one choice taken over here; the other controls are read in
    // ApplyChanges.
    m_nSignalType = IsChecked(IDC_CH_CABLE) ? 0 : IsChecked(IDC_CH_ANTENNA) ? 1 : IsChecked(IDC_CH_AUTO) ? 2 : -1;
}

// Puts the applied values back into the controls and the frame, then replaces the channel list in
// memory with the saved one, so edits made since the last save are lost.
void CChannelPage::RevertChanges() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    SetCheck(IDC_CH_KEEP_NAMES, m_bKeepNames);
    ComboSelect(IDC_CH_COUNTRY, m_nCountryIndex);
    ComboSelect(IDC_CH_CITY, m_nCityIndex);
    pFrame->ShowFavouriteFilter(m_bFavouritesOnly);
    pFrame->SetTvSignalType(m_nSignalType);
    pFrame->ShowVideoStandardIndex(m_nStandardIndex);
    // Names, marks and order come back from the channel file as last saved.
    CString strFile = pFrame->GetModuleDirectory() + "\\TVChannel.txt";
    // Emptied first, so no unsaved entry can remain beside the loaded ones.
    pFrame->m_channelList.m_entries.clear();
    pFrame->m_channelList.Load(strFile);
    // The saved list can be shorter than the edited one: index 12 with 10 channels loaded would
    // point past the end, so no channel is current then.
    if (!pFrame->m_channelList.IsValidIndex(pFrame->m_nCurrentChannel)) pFrame->m_nCurrentChannel = -1;
    pFrame->FillChannelLists();
    pFrame->SelectCurrentChannelInListBox();
    SelectCurrentRow();
}

// Takes the controls' values as the applied ones, passes them to the frame and stores them. During
// time shifting nothing is taken over, and the choices stay in the controls.
void CChannelPage::ApplyChanges() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || pFrame->m_bTimeShifting) return;
    m_bFavouritesOnly = IsChecked(IDC_CH_FAVOURITES_ONLY);
    m_bKeepNames = IsChecked(IDC_CH_KEEP_NAMES);
    m_nCountryIndex = ComboSelection(IDC_CH_COUNTRY);
    m_nCityIndex = ComboSelection(IDC_CH_CITY);
    m_nStandardIndex = ComboSelection(IDC_CH_STANDARD);
    // The frame's country first: the table loaded (the one a search uses) is
    // the country just applied.
    if (m_nCountryIndex >= 0) pFrame->m_nCountryIndex = m_nCountryIndex;
    pFrame->LoadCountryChannelTable();
    pFrame->ShowFavouriteFilter(m_bFavouritesOnly);
    // A channel is picked anew only if the filter really differs; applying other settings leaves
    // the viewer on the current channel.
    if (pFrame->m_bFavouritesOnly != m_bFavouritesOnly) {
        ShowFavourites(m_bFavouritesOnly, -1);
        pFrame->m_nCurrentFrequency = -1;
    }
    pFrame->m_bKeepNames = m_bKeepNames;
    // The standard chosen is the tuner card's, not only the file's.
    pFrame->ApplyTunerStandardIndex(m_nStandardIndex);
    pFrame->CreateChannelFileIfMissing();
    // Stored last, because ShowFavourites above may have changed the current channel, which is
    // among the values written.
    SaveTvSettings();
}

void CChannelPage::SaveTvSettings() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    pFrame->WriteSettingInt("TVSet", "Country", m_nCountryIndex);
    pFrame->WriteSettingInt("TVSet", "City", m_nCityIndex);
    pFrame->WriteSettingInt("TVSet", "Mode", m_nStandardIndex);
    // The channel comes from the frame, the other values from the page's applied fields. It is -1
    // when no channel is current.
    pFrame->WriteSettingInt("TVSet", "channel", pFrame->m_nCurrentChannel);
    pFrame->WriteSettingInt("TVSet", "Source", m_nSignalType);
    pFrame->WriteSettingInt("TVSet", "bReserveName", m_bKeepNames ? 1 : 0);
    pFrame->WriteSettingInt("TVSet", "bFavor", m_bFavouritesOnly ? 1 : 0);
}

// Writes the channel index alone, so choices on the page that are not applied yet do not get into
// the settings with it.
void CChannelPage::WriteCurrentChannel() {
    if (CMainFrame* pFrame = SettingsFrame()) pFrame->WriteSettingInt("TVSet", "channel", pFrame->m_nCurrentChannel);
}

// Goes by the combo's present selection, which may not be applied yet, unlike m_nCityIndex.
CString CChannelPage::SelectedCityName() const { return ComboText(IDC_CH_CITY, ComboSelection(IDC_CH_CITY)); }

// Returns the code of the country in m_nCountryIndex, whatever the combo has selected at the
// moment. No country, or an index the combo does not have, gives 0.
UINT CChannelPage::GetSelectedCountryCode() const {
    if (m_nCountryIndex < 0) return 0;
    LRESULT n = ::SendDlgItemMessageA(m_hWnd, IDC_CH_COUNTRY, CB_GETITEMDATA, m_nCountryIndex, 0);
    return n == CB_ERR ? 0 : (UINT)n;
}
