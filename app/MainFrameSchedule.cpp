// Timed recordings: the frame opens the scheduling library's store and starts
// its trigger, writes the schedule list, carries out an item when the library
// says it starts, ends it when its time is over, removes one-time items and
// passes changes of the system clock on. Events that come while a message box
// of a start is open are handled by the box's message loop.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include <vector>

#include "AppGlobals.h"
#include "ListFill.h"
#include "PlenarBoxView.h"
#include "contracts/Quenlib.h"
#include "ScheduleRecords.h"
#include "ScheduleResource.h"
#include "SettingsResource.h"
#include "resource.h"

namespace {
// Free space (MB) beyond the reserve a timed recording needs to start.
const int c_nTimedStartMarginMB = 50;

enum TimedResult { TIMED_IGNORED = 0, TIMED_HANDLED = 1, TIMED_DISK_DECLINED = 5, TIMED_NO_DISK = 6 };
}  // namespace

CString CMainFrame::GetScheduleFilePath() const { return GetModuleDirectory() + "\\RecordInfo.dat"; }

void CMainFrame::StartScheduler() {
    // A store the library could not read whole gives the items it could
    // read (the file itself is kept aside): the user hears of it once the
    // window is up, not inside the first layout.
    if (!Timing_Initialize(GetScheduleFilePath(), SCHEDULE_STORE_CAPACITY)) PostMessage(WM_SCHEDULE_STORE_DAMAGED);
    FillScheduleList();
    Timing_RegisterMsgWnd(m_hWnd);
    Timing_StartTrigger(SCHEDULE_GROUP_RECORDINGS);
}

LRESULT CMainFrame::OnScheduleStoreDamaged(WPARAM, LPARAM) {
    ShowMessage(IDS_SCH_STORE_DAMAGED, FALSE);
    return 0;
}

// The library's items first, then their rows in one fill: the list updates
// its scroll bars and header and draws once, not at every row.
void CMainFrame::FillScheduleList() {
    CScheduleListPage& list = m_settingsDialog.m_scheduleListPage;
    std::vector<void*> items;
    for (void* pItem = Timing_GetFirstItem(SCHEDULE_GROUP_RECORDINGS); pItem != NULL;
         pItem = Timing_GetNextItem(SCHEDULE_GROUP_RECORDINGS, pItem))
        items.push_back(pItem);
    list.DeleteAllRows();
    CListFill fill(list.m_list.GetSafeHwnd(), CListFill::kListView, (int)items.size());
    for (void* pItem : items) {
        _tagTimingParam timing = {};
        _tagExcuteParam excute = {};
        Timing_GetItemTimingParam(pItem, timing);
        Timing_GetItemExcuteParam(pItem, &excute, sizeof(excute));
        CString cells[SCHEDULE_COLUMN_COUNT];
        ScheduleRowCells(timing, excute, cells);
        list.AddRow(pItem, cells);
    }
}

// The item goes with its row; an item the list does not show stays in the
// store.
BOOL CMainFrame::RemoveScheduleItem(void* pItem) {
    CScheduleListPage& list = m_settingsDialog.m_scheduleListPage;
    const int nRow = list.FindRow(pItem);
    if (nRow >= 0) {
        list.DeleteRow(nRow);
        Timing_RemoveItem(pItem);
    }
    return TRUE;
}

void CMainFrame::OnTimeChange() {
    Timing_RefreshTrigger(SCHEDULE_GROUP_RECORDINGS);
    Default();
}

void CMainFrame::OnShowScheduleListPage() {
    if (!m_bViewReady || m_bScanning) return;
    CSettingsDialog& dlg = m_settingsDialog;
    dlg.EnableButton(IDC_SET_CLOSE, TRUE);
    if (CWnd* pClose = dlg.GetDlgItem(IDC_SET_CLOSE)) pClose->ShowWindow(SW_SHOW);
    const struct {
        int nID;
        const char* pszCaption;
    } c_buttons[] = {{IDC_SET_OK, "添加"}, {IDC_SET_DISCARD, "修改"}, {IDC_SET_APPLY, "删除"}};
    for (const auto& b : c_buttons) {
        dlg.SetDlgItemText(b.nID, b.pszCaption);
        dlg.EnableButton(b.nID, TRUE);
    }
    ShowSettingsPage(IDS_PAGE_SCHEDULE_LIST);
    m_bSettingsShown = TRUE;
    KillTimer(c_nIdleTimer);
}

// ------------------------------------------------------------- the events

LRESULT CMainFrame::OnScheduleEvent(WPARAM wParam, LPARAM lParam) {
    if (m_nFrameMode != FrameMode_Capture) return TIMED_IGNORED;
    if (lParam == SCHEDULE_EVENT_START && wParam != 0 && RefuseBusyTimedStart((void*)wParam)) return TIMED_HANDLED;
    m_pScheduleItem = (void*)wParam;
    switch (lParam) {
    case SCHEDULE_EVENT_START: return StartTimedItem((void*)wParam);
    case SCHEDULE_EVENT_ELAPSED: EndTimedItem((void*)wParam); break;
    case SCHEDULE_EVENT_EXPIRED: ExpireTimedItem((void*)wParam); break;
    default: break;
    }
    return TIMED_HANDLED;
}

LRESULT CMainFrame::StartTimedItem(void* pItem) {
    if (pItem == NULL) return TIMED_HANDLED;
    _tagExcuteParam excute = {};
    Timing_GetItemExcuteParam(pItem, &excute, sizeof(excute));
    _tagTimingParam timing = {};
    Timing_GetItemTimingParam(pItem, timing);
    CString cells[SCHEDULE_COLUMN_COUNT];
    ScheduleRowCells(timing, excute, cells);

    SetScheduleRecordFolder(cells[SCHEDULE_COL_FOLDER]);
    CreateFolderLevels(m_strRecordFolder);
    m_bOneTimeItem = timing.bOneTime != 0;

    m_strTimedName = cells[SCHEDULE_COL_NAME];
    m_bShutdownAfterRecording = strncmp(excute.szShutdown, "TRUE", sizeof(excute.szShutdown)) == 0;
    SetTimedRecordFormat(cells[SCHEDULE_COL_FORMAT]);

    const CString& strSource = cells[SCHEDULE_COL_SOURCE];
    MMSource nSource = MMS_UNKNOWN;
    if (strSource == "SVideo" && m_bHasCaptureCard) nSource = MMS_SVIDEO;
    else if (strSource == "Video In" && m_bHasCaptureCard) nSource = MMS_COMPOSITE;
    else if (strSource == "DV" && m_bHasDvDevice) nSource = MMS_DV1394;
    else if (strSource == "TV" && m_bHasCaptureCard) nSource = MMS_TUNER;
    if (nSource == MMS_UNKNOWN) {
        if (m_bOneTimeItem) RemoveScheduleItem(pItem);
        CString strMissing;
        strMissing.LoadString(IDS_SCH_SOURCE_MISSING);
        ShowMessageText(strSource + strMissing, FALSE);
        return TIMED_HANDLED;
    }

    const LRESULT lDisk = ChooseTimedRecordDisk();
    if (lDisk != TIMED_HANDLED) return lDisk;

    m_nRecordFormat = (TVRecordFormat)m_nTimedFormat;
    m_strRecordFile = BuildRecordFileName(m_strRecordFolder, m_nTimedFormat, m_strTimedName);
    Export_Zol_SetRecordFormat(m_pCaptureEngine, m_nSource, EngineRecordFormat(m_nTimedFormat));
    Export_Zol_SetRecordFilePath(m_pCaptureEngine, nSource, m_strRecordFile);

    if (nSource == MMS_TUNER) {
        SetTunerFrequency((int)excute.nFrequency);
        if (SelectTimedChannel(excute.nFrequency) == TIMED_CHANNEL_MISSING) {
            // No shown channel has the item's frequency: nothing is recorded.
            if (m_bOneTimeItem) RemoveScheduleItem(pItem);
            return TIMED_HANDLED;
        }
    }

    m_bTimedRecording = TRUE;
    switch (nSource) {
    case MMS_SVIDEO: SelectSVideoSource(); break;
    case MMS_COMPOSITE: SelectVideoInSource(); break;
    case MMS_DV1394: SelectDvSource(); break;
    default: SelectTvSource(); break;
    }
    // Without a maximum file length the item's length alone ends it.
    __int64 nMs = (__int64)timing.nLength * 1000;
    if (m_nSegmentMs > 0 && nMs > m_nSegmentMs) nMs = m_nSegmentMs;
    if (!StartRecordingWithStatus()) {
        // A failed start leaves nothing running: no segment timer to start
        // it later, no timed recording for the record button to cancel, and
        // the library does not keep the item running.
        KillTimer(c_nSegmentTimer);
        m_bTimedRecording = FALSE;
        Timing_CancelItem(0);
        return TIMED_HANDLED;
    }
    HighlightRecordFormatButton(m_nTimedFormat);
    SetTimer(c_nSegmentTimer, (UINT)nMs, NULL);
    return TIMED_HANDLED;
}

// A start while time shift, a channel search or a recording runs is refused
// without a word: the library ends the item's run and a one-time item goes.
// What runs keeps its state: the running item's handle, folder and one-time
// flag, and its timed recording, which ends on time.
BOOL CMainFrame::RefuseBusyTimedStart(void* pItem) {
    if (!m_bTimeShifting && !m_bScanning && !Export_Zol_GetRecordState(m_pCaptureEngine, m_nSource)) return FALSE;
    _tagTimingParam timing = {};
    Timing_GetItemTimingParam(pItem, timing);
    Timing_CancelItem(0);
    if (timing.bOneTime) RemoveScheduleItem(pItem);
    return TRUE;
}

LRESULT CMainFrame::ChooseTimedRecordDisk() {
    CDiskList& disks = m_diskMonitor.GetDiskList();
    __int64 nFreeMB = 0;
    if (!MeasureRecordDiskFreeMB(nFreeMB) || nFreeMB - m_nReservedSpaceMB > c_nTimedStartMarginMB) return TIMED_HANDLED;
    if (!ShowMessage(IDS_DISK_FULL_NEXT, TRUE)) {
        CheckRecordButtons(FALSE);
        return TIMED_DISK_DECLINED;
    }
    const CDiskInfo* pNext = disks.GetAt(FindNextDiskWithSpace());
    if (pNext == NULL) {
        CheckRecordButtons(FALSE);
        return TIMED_NO_DISK;
    }
    MoveRecordFolderToDisk(*pNext);
    SetScheduleRecordFolder(m_strRecordFolder);
    return TIMED_HANDLED;
}

int CMainFrame::SelectTimedChannel(UINT nFrequency) {
    // The first shown channel of the item's frequency, as an index into the
    // whole list (the frame's current channel is one).
    int nChannel = -1;
    for (int i = 0; i < (int)m_channelList.m_entries.size() && nChannel < 0; ++i) {
        const CChannelEntry& entry = m_channelList.m_entries[i];
        if (entry.HasFlags(CChannelEntry::kShown) && entry.m_nFrequency == nFrequency) nChannel = i;
    }
    if (nChannel < 0) return TIMED_CHANNEL_MISSING;
    const BOOL bFavourite = m_channelList.m_entries[nChannel].IsFavourite();
    if (bFavourite != m_bFavouritesOnly && (bFavourite || m_bFavouritesOnly)) {
        m_bFavouritesOnly = bFavourite;
        m_nCurrentFrequency = -1;
        m_nCurrentChannel = nChannel;
    } else if (nChannel != m_nCurrentChannel) {
        // The channel left becomes the one to recall; without a current
        // channel (the first start's) there is none to recall.
        const CChannelEntry* pCurrent = m_channelList.GetAt(m_nCurrentChannel);
        m_nCurrentFrequency = pCurrent != NULL ? (int)pCurrent->m_nFrequency : -1;
        m_nCurrentChannel = nChannel;
    } else {
        return TIMED_CHANNEL_SELECTED;
    }
    // The channel lists show the item's channel under the filter it needs;
    // the capture bar's Favor toggle shows that filter too.
    ShowFavouriteFilter(m_bFavouritesOnly);
    m_settingsDialog.m_channelPage.SetFavouritesOnly(nChannel, m_bFavouritesOnly);
    return TIMED_CHANNEL_SELECTED;
}

void CMainFrame::EndTimedItem(void* pItem) {
    if (!m_bTimedRecording) return;
    StopTimedRecording(pItem);
    Timing_CancelItem(0);
    KillTimer(c_nSegmentTimer);
    m_bTimedRecording = FALSE;
    // The last step: the shutdown closes the frame.
    if (m_bShutdownAfterRecording) ShutdownAfterRecording();
}

// The one-time flag is that of the item that started last.
void CMainFrame::ExpireTimedItem(void* pItem) {
    if (m_bOneTimeItem) RemoveScheduleItem(pItem);
}

void CMainFrame::CancelRunningScheduleItem() {
    Timing_CancelItem(0);
    if (m_bOneTimeItem && m_pScheduleItem != NULL) RemoveScheduleItem(m_pScheduleItem);
}

// -------------------------------------------------------------- defaults

void CMainFrame::SetScheduleRecordFolder(const CString& strFolder) {
    m_strRecordFolder = strFolder;
    CScheduleItemPage& page = m_settingsDialog.m_scheduleItemPage;
    page.SetFilePath(strFolder);
    page.m_current.strFolder = page.m_saved.strFolder = strFolder;
    WriteSettingString("Format 0", "File", strFolder);
}

void CMainFrame::LoadScheduleDefaults() {
    if (LoadRecordFolder()) WriteSettingString("ShowPic", "VideoDirectory", m_strRecordFolder);
    CScheduleItemPage& page = m_settingsDialog.m_scheduleItemPage;
    if (page.GetSafeHwnd() == NULL) return;
    page.FillCombos();
    if (g_bHalCard)
        page.FillSourceCombo(1);
    else if (m_bHasCaptureCard && m_bHasDvDevice)
        page.FillSourceCombo(3);
    else if (m_bHasCaptureCard)
        page.FillSourceCombo(2);
    else if (m_bHasDvDevice)
        page.FillSourceCombo(4);

    SYSTEMTIME stNow;
    ::GetLocalTime(&stNow);
    page.m_comboWeekdays.SetAllChecked(FALSE);
    page.m_comboWeekdays.SetItemChecked(DayOfWeek(stNow.wYear, stNow.wMonth, stNow.wDay), TRUE);

    page.m_current.strName = page.m_saved.strName = ReadSettingString("Format 0", "FormatName");
    page.SetFilePath(m_strRecordFolder);
    page.m_current.strFolder = page.m_saved.strFolder = m_strRecordFolder;

    page.m_current.strDate = page.m_saved.strDate = ReadSettingString("Format 0", "date");
    page.m_current.strTime = page.m_saved.strTime = ReadSettingString("Format 0", "Time");
    page.m_stStartDate = page.m_stStartTime = stNow;
    page.m_current.strLength = page.m_saved.strLength = ReadSettingString("Format 0", "Length");
    // Seconds of a time of day: a number outside one day reads as the default.
    const int nLength = ReadSettingInt("Format 0", "Length");
    SYSTEMTIME stLength = {};
    stLength.wYear = 2004;
    stLength.wMonth = 10;
    stLength.wDay = 22;
    stLength.wDayOfWeek = 5;
    stLength.wHour = (WORD)(nLength / 3600 % 24);
    stLength.wMinute = (WORD)(nLength % 3600 / 60);
    stLength.wSecond = (WORD)(nLength % 60);
    page.m_stLength = stLength;

    const BOOL bOneTime = ReadSettingInt("Format 0", "bCheckOnce") != 0;
    page.m_current.bOneTime = page.m_saved.bOneTime = bOneTime;
    ::CheckDlgButton(page.m_hWnd, IDC_SCH_ONE_TIME, bOneTime ? BST_CHECKED : BST_UNCHECKED);
    page.SetOneTimeMode(bOneTime);
    ::CheckDlgButton(page.m_hWnd, IDC_SCH_SHUTDOWN, BST_UNCHECKED);
    page.m_current.bShutdown = page.m_saved.bShutdown = FALSE;

    page.m_current.strWeekdays = page.m_saved.strWeekdays = ReadSettingString("Format 0", "nDay");
    page.m_current.nFormat = page.m_saved.nFormat = ReadSettingInt("Format 0", "nFormat");
    ::SendDlgItemMessageA(page.m_hWnd, IDC_SCH_FORMAT, CB_SETCURSEL, (WPARAM)page.m_saved.nFormat, 0);
    page.m_current.nSource = page.m_saved.nSource = ReadSettingInt("Format 0", "nsource");
    int nSource = page.m_saved.nSource;
    switch (m_nSource) {
    case MMS_SVIDEO: nSource = 0; break;
    case MMS_COMPOSITE: nSource = 1; break;
    case MMS_DV1394: nSource = (m_bHasDvDevice && !m_bHasCaptureCard) ? 0 : 2; break;
    case MMS_TUNER: nSource = 3; break;
    default: break;
    }
    ::SendDlgItemMessageA(page.m_hWnd, IDC_SCH_SOURCE, CB_SETCURSEL, (WPARAM)nSource, 0);
}
