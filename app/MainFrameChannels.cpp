// The TV channels of the frame: tuning a channel of the list, stepping up
// and down, going to a channel by its number, the mute during a change, the
// channel search with its results, and the channel file TVChannel.txt.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include "CaptureControlBar.h"
#include "ListFill.h"
#include "PlenarBoxView.h"
#include "ScheduleResource.h"
#include "SettingsResource.h"
#include "resource.h"

namespace {
// FinishChannelScan adds this frequency whenever the search has not reported exactly this value,
// so the results handed to the channel list hold it even after a search that found nothing.
const UINT c_nFixedChannelKHz = 567250;
}  // namespace

// Tuning is allowed only while the engine captures from the tuner with neither time shift nor
// recording running. TuneToChannel and GoToChannelNumber ask here and do nothing on FALSE.
BOOL CMainFrame::CanTuneChannels() {
    return Export_Zol_GetCMTMode(m_pCaptureEngine) == EMCMT_CAPTURE && m_nSource == MMS_TUNER &&
           !Export_Zol_GetTFState(m_pCaptureEngine, m_nSource) && !IsRecording();
}

// Silences both the tuner and the output and leaves the unmuting to OnUnmuteTimer. Setting a timer
// that already runs restarts it, so quick steps through the channels stay silent until 1500 ms
// after the last one.
void CMainFrame::MuteForChannelChange() {
    Export_Zol_SetVolumeMute(m_pCaptureEngine, MMS_TUNER, TRUE);
    SetOutputMute(TRUE);
    SetTimer(c_nUnmuteTimer, 1500, NULL);
}

void CMainFrame::OnUnmuteTimer() {
    // A window timer repeats until it is killed; without this the unmuting would run again every
    // 1500 ms.
    KillTimer(c_nUnmuteTimer);
    Export_Zol_SetVolumeMute(m_pCaptureEngine, MMS_TUNER, FALSE);
    SetOutputMute(FALSE);
    // A user's mute outlasts the change.
    if (m_captureBar.m_bMuted) SetOutputMute(TRUE);
}

// Tunes by index in the whole list and leaves m_nCurrentChannel alone: callers set that first and
// call FollowCurrentChannel afterwards. An empty list, a negative index or an index without an
// entry changes neither picture nor sound.
void CMainFrame::TuneToChannel(int nChannel) {
    if (!CanTuneChannels() || m_channelList.m_entries.empty() || nChannel < 0) return;
    CChannelEntry* pEntry = m_channelList.GetAt(nChannel);
    if (pEntry == NULL) return;
    if (m_videoWindow.m_hWnd != NULL && m_videoWindow.IsWindowVisible()) {
        CString strOsd;
        strOsd.Format("%d    ", nChannel);
        m_videoWindow.ShowOsdText(strOsd, 1000);
    }
    // The mute comes before the new frequency, so the switch between the carriers is already
    // silent.
    MuteForChannelChange();
    TuneFrequency(pEntry->m_nFrequency);
}

// The tuner on a frequency, shown on the capture bar with its fine tuning
// centred. A frequency the tuner refuses leaves it on the carrier it was on:
// the bar shows that one.
void CMainFrame::TuneFrequency(UINT nKHz) {
    SetTunerFrequency((int)nKHz);
    // Read from m_nTunedKHz, not from nKHz, so that fine tuning starts from the carrier the tuner
    // is really on after a refusal.
    m_captureBar.m_nFineTuneBase = m_nTunedKHz;
    m_captureBar.m_sldFineTune.SetPos(800);
    m_captureBar.m_lblFrequency.SetWindowText(m_nTunedKHz > 0 ? IntToString(m_nTunedKHz) : CString());
}

// m_nTunedKHz changes only once the engine has accepted the frequency; TuneFrequency relies on
// this when it ignores the result.
BOOL CMainFrame::SetTunerFrequency(int nKHz) {
    if (!Export_Zol_SetFrequence(m_pCaptureEngine, MMS_TUNER, nKHz)) return FALSE;
    m_nTunedKHz = nKHz;
    return TRUE;
}

// The lists show the current channel (the browser's list box by its
// position there, the channel page by its row) and the settings keep it.
void CMainFrame::FollowCurrentChannel() {
    SelectCurrentChannelInListBox();
    CChannelPage& page = m_settingsDialog.m_channelPage;
    // The page has rows only once its window exists, and an index outside the list has no row. The
    // setting below is written in either case.
    if (page.GetSafeHwnd() != NULL && m_channelList.IsValidIndex(m_nCurrentChannel)) page.SelectCurrentRow();
    WriteSettingInt("TVSet", "channel", m_nCurrentChannel);
}

// Up is the step of -1, which ChannelStepCommand turns into the channel page's PreviousChannel.
void CMainFrame::ChannelUp() { ChannelStepCommand(-1); }

void CMainFrame::ChannelDown() { ChannelStepCommand(1); }

// Only the sign of nDelta counts: below 0 asks the channel page for the previous channel, anything
// else for the next. The move itself is the page's work; this method checks the state and
// remembers the channel being left.
void CMainFrame::ChannelStepCommand(int nDelta) {
    if (IsRecording() || Export_Zol_GetTFState(m_pCaptureEngine, m_nSource) || m_nSource != MMS_TUNER) return;
    if (m_channelList.m_entries.empty()) return;
    if (m_nCurrentChannel >= 0) {
        CChannelEntry* pEntry = m_channelList.GetAt(m_nCurrentChannel);
        if (pEntry == NULL) return;
        // This must come before the page steps: RecallPreviousChannel searches the list for this
        // frequency to get back to the channel being left.
        m_nCurrentFrequency = (int)pEntry->m_nFrequency;
    }
    if (nDelta < 0) m_settingsDialog.m_channelPage.PreviousChannel();
    else m_settingsDialog.m_channelPage.NextChannel();
}

void CMainFrame::GoToChannelNumber(int nNumber) {
    // The check stands here because GoToVisibleChannel sets and saves the current channel even
    // when TuneToChannel then declines; without it the lists could mark a channel that is not
    // tuned.
    if (!CanTuneChannels() || nNumber < 0) return;
    GoToVisibleChannel(nNumber);
}

// Channel n of the browser's list box: the n-th channel it shows (all
// shown channels, or the favourites with the filter on).
void CMainFrame::GoToVisibleChannel(int nNumber) {
    const UINT nMask = m_bFavouritesOnly ? CChannelEntry::kFavourite : CChannelEntry::kShown;
    // Turns a position among the matching entries into an index of the whole list, which is what
    // m_nCurrentChannel and TuneToChannel work with. A negative result means there is no such
    // position, and the current channel stays.
    const int nIndex = m_channelList.FindNthWithFlags(nNumber, nMask);
    if (nIndex >= 0) {
        m_nCurrentChannel = nIndex;
        TuneToChannel(nIndex);
        FollowCurrentChannel();
        return;
    }
    WriteSettingInt("TVSet", "channel", m_nCurrentChannel);
}

void CMainFrame::RecallPreviousChannel() {
    if (!Export_Zol_GetVolumeMute(m_pCaptureEngine, MMS_TUNER)) {
        Export_Zol_SetVolumeMute(m_pCaptureEngine, MMS_TUNER, TRUE);
        Export_Zol_SetVolumeMute(m_pCaptureEngine, MMS_TUNER, FALSE);
    }
    // Swaps the current channel with the remembered one. With the current entry on 200000 kHz and
    // 180000 remembered, the loop makes the entry on 180000 current and remembers 200000, so a
    // second recall goes back. Without a match the current channel is tuned again.
    if (!m_channelList.m_entries.empty() && m_nCurrentFrequency > 0) {
        for (int i = 0; i < (int)m_channelList.m_entries.size(); ++i) {
            if ((int)m_channelList.m_entries[i].m_nFrequency != m_nCurrentFrequency) continue;
            // Must be read before m_nCurrentChannel changes; afterwards it would give the
            // frequency of the channel just found, and the next recall would stay there.
            m_nCurrentFrequency = (int)CurrentChannelFrequency();
            m_nCurrentChannel = i;
            break;
        }
    }
    TuneToChannel(m_nCurrentChannel);
    FollowCurrentChannel();
}

// Returns 0 when there is no current channel. RecallPreviousChannel searches only for frequencies
// above 0, so a remembered 0 finds nothing.
UINT CMainFrame::CurrentChannelFrequency() {
    CChannelEntry* pEntry = m_nCurrentChannel >= 0 ? m_channelList.GetAt(m_nCurrentChannel) : NULL;
    return pEntry != NULL ? pEntry->m_nFrequency : 0;
}

// ------------------------------------------------------------------- lists

void CMainFrame::FillChannelLists() {
    // Brings the channel page, the schedule page's combo and the browser's list box in line with
    // m_channelList. Each is skipped while its window does not exist, so the call is possible
    // before the pages are opened.
    CChannelPage& page = m_settingsDialog.m_channelPage;
    if (page.GetSafeHwnd() != NULL) {
        page.FillRows();
        if (m_channelList.IsValidIndex(m_nCurrentChannel)) page.SelectChannel(m_nCurrentChannel);
    }
    CScheduleItemPage& schedule = m_settingsDialog.m_scheduleItemPage;
    if (schedule.GetSafeHwnd() != NULL) {
        schedule.FillChannelCombo();
        SelectChannelComboItem(0);
    }
    CListBox& box = m_mediaBrowserBar.m_lstChannels;
    if (box.m_hWnd == NULL) return;
    // Emptied first, or each refill would add the channels once more.
    box.ResetContent();
    CListFill fill(box.GetSafeHwnd(), CListFill::kListBox, (int)m_channelList.m_entries.size());
    for (const CChannelEntry& entry : m_channelList.m_entries) {
        if (!entry.HasFlags(CChannelEntry::kShown)) continue;
        if (!m_bFavouritesOnly || entry.IsFavourite()) box.AddString(entry.m_strName);
    }
}

// Items of the schedule item page's channel combo.
void CMainFrame::DeleteChannelComboItem(int n) {
    // While the page has no window the combo is NULL and the count 0, so the range check below
    // turns the call into nothing. A count of CB_ERR (-1) is stopped the same way.
    HWND hCombo = ::GetDlgItem(m_settingsDialog.m_scheduleItemPage.GetSafeHwnd(), IDC_SCH_CHANNEL);
    const int nCount = hCombo != NULL ? (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0) : 0;
    if (n >= 0 && n < nCount) ::SendMessageA(hCombo, CB_DELETESTRING, (WPARAM)n, 0);
}

void CMainFrame::SelectChannelComboItem(int n) {
    HWND hCombo = ::GetDlgItem(m_settingsDialog.m_scheduleItemPage.GetSafeHwnd(), IDC_SCH_CHANNEL);
    const int nCount = hCombo != NULL ? (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0) : 0;
    // An index of -1 would clear the selection; the range check keeps the present one instead.
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the page gets no notice of this change.
    if (n >= 0 && n < nCount) ::SendMessageA(hCombo, CB_SETCURSEL, (WPARAM)n, 0);
}

void CMainFrame::SelectChannelListItem(int n) {
    CListBox& box = m_mediaBrowserBar.m_lstChannels;
    if (box.m_hWnd != NULL && n >= 0 && n < box.GetCount()) box.SetCurSel(n);
}

// Takes a row out of the box only: n is a position in the box, and m_channelList keeps its entry.
void CMainFrame::DeleteChannelListBoxItem(int n) {
    CListBox& box = m_mediaBrowserBar.m_lstChannels;
    if (box.m_hWnd != NULL && n >= 0 && n < box.GetCount()) box.DeleteString(n);
}

void CMainFrame::SelectCurrentChannelInListBox() {
    if (!m_bFavouritesOnly) {
        SelectChannelListItem(m_nCurrentChannel);
        return;
    }
    // With the filter on, the box has fewer rows than the list, so the list index is first turned
    // into a position among the favourites.
    const int nPosition = FavouritePosition(m_nCurrentChannel);
    if (nPosition >= 0) SelectChannelListItem(nPosition);
}

// Counts the favourites up to and including nChannel, starting from -1. With favourites at 1, 4
// and 6, channel 4 gives 1 and channel 0 gives -1. A channel that is no favourite gets the
// position of the last one before it: channel 5 also gives 1.
int CMainFrame::FavouritePosition(int nChannel) const {
    int nPosition = -1;
    for (int i = 0; i <= nChannel && i < (int)m_channelList.m_entries.size(); ++i)
        if (m_channelList.m_entries[i].IsFavourite()) ++nPosition;
    return nPosition;
}

void CMainFrame::CreateChannelFileIfMissing() {
    CString strPath = GetModuleDirectory() + "\\TVChannel.txt";
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES) {
        HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE) ::CloseHandle(hFile);
    }
    // The list is saved on each call, whether or not the file was there before.
    m_channelList.Save(strPath);
}

// ------------------------------------------------------- country and signal

// The city "深圳sz" names the channels from its table (the first name
// within 2 MHz); any other city numbers them when asked to.
void CMainFrame::NameChannelsForCity(const CString& strCity, BOOL bNumberOthers) {
    const BOOL bTable = strCity == "深圳sz";
    if (!bTable && !bNumberOthers) return;
    int i = 0;
    for (CChannelEntry& entry : m_channelList.m_entries) {
        CString strName;
        if (bTable) {
            if (!entry.HasFlags(CChannelEntry::kShown)) continue;
            // The table's order decides, not the distance: for a channel on 200000 kHz, an entry
            // on 201500 wins over a later one on 200000.
            for (int k = 0; k < m_cityNames.GetSize(); ++k)
                if (entry.IsFrequencyNear((UINT)m_cityNames[k].nKHz, 2000)) {
                    strName = m_cityNames[k].szName;
                    break;
                }
        } else {
            strName.Format("Chl-%d", i);
        }
        // An empty name means the table has nothing near this frequency; the channel keeps the
        // name it had.
        if (!strName.IsEmpty()) entry.m_strName = strName;
        ++i;
    }
}

// The search table of the country chosen on the channel page, for the
// signal type (Hz).
void CMainFrame::LoadCountryChannelTable() {
    HWND hCombo = ::GetDlgItem(m_settingsDialog.m_channelPage.GetSafeHwnd(), IDC_CH_COUNTRY);
    char szName[256] = "";
    // CB_GETLBTEXT copies without knowing the buffer's size, so the length is asked first: 255
    // characters and the terminator fit, 256 do not. An index without an item gives CB_ERR and
    // leaves code and table unchanged.
    const LRESULT nLength = ::SendMessageA(hCombo, CB_GETLBTEXTLEN, (WPARAM)m_nCountryIndex, 0);
    if (hCombo == NULL || nLength == CB_ERR || nLength >= (LRESULT)sizeof(szName)) return;
    ::SendMessageA(hCombo, CB_GETLBTEXT, (WPARAM)m_nCountryIndex, (LPARAM)szName);
    m_nCountryCode = (int)m_channelTableService.FindCountryCode(szName);
    CChannelTable table;
    // When the lookup fails the table is cleared, or the search would run over the previous
    // country's frequencies.
    if (m_channelTableService.GetChannelTable((UINT)m_nCountryCode, m_nTvSignalType, table)) m_countryTable = table;
    else m_countryTable.Clear();
}

void CMainFrame::ApplyTunerCountry() {
    Export_Zol_SetCountryCodeByTuner(m_pCaptureEngine, MMS_TUNER, m_settingsDialog.m_channelPage.GetSelectedCountryCode());
}

// The values follow c_radios: 0 cable, 1 antenna, 2 auto, which makes StartChannelScan search the
// full band. The country's table also depends on the type but is not reloaded here.
void CMainFrame::SetTvSignalType(int nType) {
    if (nType < 0 || nType > 2) return;
    const int c_radios[3] = {IDC_CH_CABLE, IDC_CH_ANTENNA, IDC_CH_AUTO};
    for (int i = 0; i < 3; ++i)
        ::CheckDlgButton(m_settingsDialog.m_channelPage.GetSafeHwnd(), c_radios[i], i == nType ? BST_CHECKED : BST_UNCHECKED);
    m_nTvSignalType = nType;
}

// ----------------------------------------------------------- channel search

// The channel page asks and starts or stops the search.
void CMainFrame::ChannelSearch() { m_settingsDialog.m_channelPage.OnScan(); }

void CMainFrame::StartChannelScan() {
    void* hEngine = m_pCaptureEngine;
    EnableBarControl(m_playbackBar, ID_SNAPSHOT, FALSE);
    EnableBarControl(m_playbackBar, ID_RECORD, FALSE);
    Export_Zol_SetCountryCodeByTuner(hEngine, m_nSource, m_nCountryCode);
    const int nCount = (int)m_countryTable.GetCount();
    m_bScanFullBand = m_nTvSignalType == 2;
    if (!m_bScanFullBand) {
        // The country's table, however long (an empty one searches nothing);
        // the engine keeps the table it had when given no buffer at all.
        if (m_nScanTableAlloc != nCount || m_scanTableMHz == NULL) {
            delete[] m_scanTableMHz;
            // An array of length 0 still has a non-null address, so an empty table reaches the
            // engine as a buffer with a count of 0.
            m_scanTableMHz = new float[nCount];
            m_nScanTableAlloc = nCount;
        }
        // From Hz to MHz: 48250000 becomes 48.25.
        for (int i = 0; i < nCount; ++i) m_scanTableMHz[i] = (float)(m_countryTable.GetAt((UINT)i) * 1e-6);
        Export_Zol_SetChannelTable(hEngine, m_nSource, m_scanTableMHz, nCount);
        Export_Zol_StartChannelSearch(hEngine, m_nSource, 1, 0);
    } else {
        Export_Zol_StartChannelSearch(hEngine, m_nSource, 1, 1);
    }
    long nMin = 0, nMax = 0;
    Export_Zol_GetFreqScope(hEngine, m_nSource, nMin, nMax);
    m_nScanMinKHz = (int)nMin;
    if (m_pView != NULL) {
        // The bar has two scales: kHz above the band's lower edge, or one step for each table
        // entry. With a scope of 48000 to 860000 the range is 812000, and a report at 148000 sets
        // it to 100000.
        m_pView->m_searchProgress.SetRange(0, m_bScanFullBand ? (int)(nMax - nMin) : nCount);
        m_pView->m_searchProgress.SetPos(0);
        m_pView->ShowSearchProgress(TRUE);
    }
    m_bScanning = TRUE;
    SetOutputMute(TRUE);
}

LRESULT CMainFrame::OnScanProgress(WPARAM wParam, LPARAM lParam) {
    const int nKHz = (int)wParam;
    // The step counter moves only in a table search; FinishChannelScan sets it back to 0 for the
    // next one.
    if (m_pView != NULL) m_pView->m_searchProgress.SetPos(m_bScanFullBand ? nKHz - m_nScanMinKHz : ++m_nScanSteps);
    if (lParam != 1) return 0;
    // A frequency reported again is not added a second time.
    for (const CChannelEntry& entry : m_scanResults.m_entries)
        if ((int)entry.m_nFrequency == nKHz) return 0;
    CString strName;
    // Numbered by the count so far, so the first channel found is "Chl-00".
    strName.Format("Chl-%02d", (int)m_scanResults.m_entries.size());
    m_scanResults.Add(CChannelEntry((UINT)nKHz, strName, CChannelEntry::kShown));
    return 1;
}

LRESULT CMainFrame::OnScanFinished(WPARAM, LPARAM) {
    if (!m_bScanning) return 0;
    ShowMessage(IDS_SCAN_DONE_ASK, FALSE);
    m_bScanning = FALSE;
    CChannelPage& page = m_settingsDialog.m_channelPage;
    page.ScanEnded();
    FinishChannelScan();
    int nChannel = 0;
    if (m_bFavouritesOnly) nChannel = m_channelList.FindNthWithFlags(0, CChannelEntry::kFavourite);
    // A negative index means the filter is on and no channel is a favourite; the current channel
    // is then left as it is.
    if (nChannel < 0 || m_channelList.m_entries.empty()) return 0;
    m_nCurrentChannel = nChannel;
    TuneToChannel(m_nCurrentChannel);
    FollowCurrentChannel();
    return 0;
}

// Undoes what StartChannelScan set up and turns the results into the channel list. The names are
// given after ReplaceAll, since NameChannelsForCity works on m_channelList, and before the lists
// are filled and the file saved, so both get the final names.
void CMainFrame::FinishChannelScan() {
    EnableBarControl(m_playbackBar, ID_SNAPSHOT, TRUE);
    EnableBarControl(m_playbackBar, ID_RECORD, TRUE);
    Export_Zol_StopChannelSearch(m_pCaptureEngine, m_nSource);
    if (m_pView != NULL) m_pView->ShowSearchProgress(FALSE);
    m_bScanning = FALSE;
    SetOutputMute(FALSE);
    BOOL bFixed = FALSE;
    for (const CChannelEntry& entry : m_scanResults.m_entries)
        if (entry.m_nFrequency == c_nFixedChannelKHz) bFixed = TRUE;
    // Only an exact match counts: with a channel found at 567300 kHz the fixed one is still added
    // beside it.
    if (!bFixed) {
        CString strName;
        strName.Format("Chl-%02d", (int)m_scanResults.m_entries.size());
        m_scanResults.Add(CChannelEntry(c_nFixedChannelKHz, strName, CChannelEntry::kShown));
    }
    m_channelList.ReplaceAll(m_scanResults, m_bKeepNames);
    NameChannelsForCity(m_settingsDialog.m_channelPage.SelectedCityName(), FALSE);
    // Cleared only after ReplaceAll has read them. Results left here would make OnScanProgress
    // take channels of the next search for known ones.
    m_scanResults.m_entries.clear();
    FillChannelLists();
    CreateChannelFileIfMissing();
    m_mediaBrowserBar.SetMode(CMediaBrowserBar::MODE_CHANNELS);
    m_nScanSteps = 0;
    for (int nID : {ID_RECORD, ID_SNAPSHOT, ID_CHANNEL_DOWN, ID_CHANNEL_UP}) EnableBarControl(m_fullScreenBar, nID, TRUE);
    // This also clears the user's mute flag and button on the capture bar, so a mute set before
    // the search does not outlast it.
    UnmuteRecordLine();
}
