/*
 * Shows one timed recording in dialog controls and files it in the scheduling library. Showing the
 * page fills the controls, from the frame's defaults for a new item or from a row of the list
 * page. OK reads them back through SaveChanges, checks the name, packs the values into two library
 * records, has the library test them for conflicts and then inserts or updates the item. m_bAdding
 * and m_nRow choose the path and must be set before the page is shown. OK, once its work is done,
 * and Cancel both leave through ReturnToList, which also switches the dialog's buttons on again.
 */
#include "ScheduleItemPage.h"

#include <stdio.h>

#include "AppGlobals.h"
#include "ListFill.h"
#include "MainFrame.h"
#include "MessageDialog.h"
#include "ScheduleListPage.h"
#include "ScheduleRecords.h"
#include "ScheduleResource.h"
#include "SettingsDialog.h"
#include "SettingsResource.h"
#include "resource.h"

namespace {

// Monday comes first, so combo position i, bit 1 << i of a weekday mask and digit '0' + i of
// strWeekdays all mean the same day. Another order here would shift the days of items already
// filed.
const char* const c_weekdayTitles[7] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期天"};

// Points into the frame, which holds the dialog as a member, so the caller must not delete it.
// NULL while there is no frame; callers test for that.
CSettingsDialog* Dialog() {
    CMainFrame* pFrame = SettingsFrame();
    return pFrame != NULL ? &pFrame->m_settingsDialog : NULL;
}

// Keeps the date of the given day and replaces only the clock part. SYSTEMTIME carries both
// halves, so even a plain length needs a valid date around it before it can go into a picker.
SYSTEMTIME TimeOfDay(int nHour, int nMinute, int nSecond, const SYSTEMTIME& day) {
    SYSTEMTIME st = day;
    st.wHour = (WORD)nHour;
    st.wMinute = (WORD)nMinute;
    st.wSecond = (WORD)nSecond;
    st.wMilliseconds = 0;
    return st;
}

}  // namespace

// Setting the name by code also raises EN_CHANGE and so runs OnValueChanged, while CB_SETCURSEL
// raises no CBN_SELCHANGE. Code that selects a source itself therefore has to call
// OnSourceChanged.
BEGIN_MESSAGE_MAP(CScheduleItemPage, CSettingsPage)
    ON_WM_SHOWWINDOW()
    ON_EN_CHANGE(IDC_SCH_NAME, OnValueChanged)
    ON_CBN_SELCHANGE(IDC_SCH_SOURCE, OnSourceChanged)
    ON_CBN_SELCHANGE(IDC_SCH_FORMAT, OnValueChanged)
    ON_CBN_SELCHANGE(IDC_SCH_CHANNEL, OnValueChanged)
    ON_CBN_SELCHANGE(IDC_SCH_WEEKDAYS, OnValueChanged)
    ON_CBN_CLOSEUP(IDC_SCH_WEEKDAYS, OnWeekdaysCloseUp)
    ON_BN_CLICKED(IDC_SCH_ONE_TIME, OnOneTimeClicked)
    ON_BN_CLICKED(IDC_SCH_SHUTDOWN, OnValueChanged)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_SCH_DATE, OnDateTimeChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_SCH_TIME, OnDateTimeChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_SCH_LENGTH, OnDateTimeChange)
END_MESSAGE_MAP()

CScheduleItemPage::CScheduleItemPage(CWnd* pParent)
    : CSettingsPage(IDD_PAGE_SCHEDULE_ITEM, pParent), m_bAdding(FALSE), m_nRow(-1), m_nSourceKind(2) {
    // The date and time picker class must be registered before a dialog template that uses it is
    // created, so this belongs in the constructor.
    const INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&icc);
    ::GetLocalTime(&m_stStartTime);
    // Date and time are two full SYSTEMTIMEs, each used by half: BuildRecords takes year, month
    // and day from the first and the clock from the second.
    m_stStartDate = m_stStartTime;
    m_stLength = TimeOfDay(0, 0, 0, m_stStartTime);
}

// Until this exchange has run, m_comboWeekdays has no window; FillCombos tests for that.
void CScheduleItemPage::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_SCH_WEEKDAYS, m_comboWeekdays); }

// ------------------------------------------------------------ the controls

void CScheduleItemPage::SetFilePath(LPCSTR pszFolder) { SetDlgItemText(IDC_SCH_FOLDER, pszFolder); }

void CScheduleItemPage::SetName(LPCSTR pszName) { SetDlgItemText(IDC_SCH_NAME, pszName); }

// Emptying the combos drops their selections and the checked weekdays, so a caller fills first and
// selects afterwards, as LoadRow does. The channel combo is not touched; FillChannelCombo fills
// that one. The name box is limited to 19 characters.
void CScheduleItemPage::FillCombos() {
    if (m_comboWeekdays.GetSafeHwnd() == NULL) return;
    m_comboWeekdays.ResetContent();
    ::SendDlgItemMessageA(m_hWnd, IDC_SCH_FORMAT, CB_RESETCONTENT, 0, 0);
    ::SendDlgItemMessageA(m_hWnd, IDC_SCH_SOURCE, CB_RESETCONTENT, 0, 0);
    for (const char* pszDay : c_weekdayTitles) m_comboWeekdays.AddString(pszDay);
    FillFormatList();
    // Repeats the kind of the last FillSourceCombo call, or the constructor's 2 if there was none.
    FillSourceCombo(m_nSourceKind);
    ::SendDlgItemMessageA(m_hWnd, IDC_SCH_NAME, EM_LIMITTEXT, 19, 0);
}

// The order of the entries depends on the card, so a position alone does not identify a format:
// position 2 is Mpeg1 for chip type 0, Mpeg4 for type 1 and SVCD for types 2 and 3. Code that
// needs the format compares or looks up the text.
void CScheduleItemPage::FillFormatList() {
    const HWND hCombo = ::GetDlgItem(m_hWnd, IDC_SCH_FORMAT);
    ::SendMessageA(hCombo, CB_RESETCONTENT, 0, 0);
    auto add = [&](const char* pszName) { ::SendMessageA(hCombo, CB_ADDSTRING, 0, (LPARAM)pszName); };
    // Without the card the list follows c_scheduleFormatNames and is left with nothing selected;
    // with it, the first entry, VCD, ends up selected.
    if (!g_bHalCard) {
        for (const char* pszName : c_scheduleFormatNames) add(pszName);
        return;
    }
    add("VCD");
    add("DVD");
    switch (g_nHalChipType) {
    case 0: add("Mpeg1"); add("Mpeg2"); add("Mpeg4"); break;
    case 1: add("Mpeg4"); add("Mpeg1"); add("Mpeg2"); break;
    case 2: case 3: add("SVCD"); add("Mpeg1"); add("Mpeg2"); break;
    default: break;
    }
    ::SendMessageA(hCombo, CB_SETCURSEL, 0, 0);
}

// Kinds 1 and 2 offer TV only when there is a tuner, kind 3 offers it regardless and kind 4 offers
// DV alone. An unknown kind leaves the combo empty. The texts matter: OnSourceChanged looks for
// "TV" and OnOK for "DV".
void CScheduleItemPage::FillSourceCombo(int nKind) {
    m_nSourceKind = nKind;
    const HWND hCombo = ::GetDlgItem(m_hWnd, IDC_SCH_SOURCE);
    ::SendMessageA(hCombo, CB_RESETCONTENT, 0, 0);
    auto add = [&](const char* pszName) { ::SendMessageA(hCombo, CB_ADDSTRING, 0, (LPARAM)pszName); };
    switch (nKind) {
    case 1: add("SVideo"); add("Video In"); if (g_bHasTuner) add("TV"); break;
    case 2: add("SVideo"); add("Video In"); add("DV"); if (g_bHasTuner) add("TV"); break;
    case 3: add("SVideo"); add("Video In"); add("DV"); add("TV"); break;
    case 4: add("DV"); break;
    default: break;
    }
}

// Hidden channels are skipped, so a position in this combo counts shown channels and is not an
// index into m_entries. OnShowWindow converts in one direction, BuildRecords in the other.
void CScheduleItemPage::FillChannelCombo() {
    const HWND hCombo = ::GetDlgItem(m_hWnd, IDC_SCH_CHANNEL);
    ::SendMessageA(hCombo, CB_RESETCONTENT, 0, 0);
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    // The count passed is that of the whole list, an upper bound because hidden entries are left
    // out. The object lives until the function returns and so spans the whole loop.
    CListFill fill(hCombo, CListFill::kComboBox, (int)pFrame->m_channelList.m_entries.size());
    for (const CChannelEntry& entry : pFrame->m_channelList.m_entries)
        if (entry.HasFlags(CChannelEntry::kShown)) ::SendMessageA(hCombo, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)entry.m_strName);
}

// A recording runs either on a date or on weekdays, so exactly one of the two controls is enabled.
void CScheduleItemPage::SetOneTimeMode(BOOL bOneTime) {
    EnableControl(IDC_SCH_DATE, bOneTime);
    EnableControl(IDC_SCH_WEEKDAYS, !bOneTime);
}

void CScheduleItemPage::ShowPickers() {
    ::SendDlgItemMessageA(m_hWnd, IDC_SCH_DATE, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&m_stStartDate);
    ::SendDlgItemMessageA(m_hWnd, IDC_SCH_TIME, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&m_stStartTime);
    ::SendDlgItemMessageA(m_hWnd, IDC_SCH_LENGTH, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&m_stLength);
}

// Finds the entry whose whole text matches, ignoring case, and stores its position in both
// outputs. Without a match n is -1, which clears the selection and is stored as well. The combo
// has to be filled beforehand.
void CScheduleItemPage::SelectComboText(int nID, const CString& strText, int& nIndex, int& nSaved) {
    int n = (int)::SendDlgItemMessageA(m_hWnd, nID, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCSTR)strText);
    ::SendDlgItemMessageA(m_hWnd, nID, CB_SETCURSEL, (WPARAM)n, 0);
    nIndex = nSaved = n;
}

// ---------------------------------------------------------- change handlers

void CScheduleItemPage::DisableDialogButtons() {
    // Apply, Discard and Close stay off from here until ReturnToList enables them again.
    if (CSettingsDialog* pDlg = Dialog()) {
        pDlg->EnableButton(IDC_SET_APPLY, FALSE);
        pDlg->EnableButton(IDC_SET_DISCARD, FALSE);
        pDlg->EnableButton(IDC_SET_CLOSE, FALSE);
    }
}

void CScheduleItemPage::OnValueChanged() { DisableDialogButtons(); }

void CScheduleItemPage::OnSourceChanged() {
    DisableDialogButtons();
    const int nSel = ComboSelection(IDC_SCH_SOURCE);
    // A channel only has meaning for the TV source. With nothing selected nSel is negative, and
    // the test stops before the text is read.
    EnableControl(IDC_SCH_CHANNEL, nSel >= 0 && ComboText(IDC_SCH_SOURCE, nSel) == "TV");
}

void CScheduleItemPage::OnDateTimeChange(NMHDR* pNMHDR, LRESULT* pResult) {
    DisableDialogButtons();
    const NMDATETIMECHANGE* pChange = (const NMDATETIMECHANGE*)pNMHDR;
    // A picker that reports no valid time leaves the stored value as it was.
    if (pChange->dwFlags == GDT_VALID) {
        if (pNMHDR->idFrom == IDC_SCH_DATE) m_stStartDate = pChange->st;
        if (pNMHDR->idFrom == IDC_SCH_TIME) m_stStartTime = pChange->st;
        if (pNMHDR->idFrom == IDC_SCH_LENGTH) m_stLength = pChange->st;
    }
    *pResult = 0;
}

void CScheduleItemPage::OnOneTimeClicked() {
    DisableDialogButtons();
    // The flag is toggled and not read from the check box, so it must agree with the box before
    // the click; LoadRow sets both from the same cell.
    m_saved.bOneTime = !m_saved.bOneTime;
    SetOneTimeMode(m_saved.bOneTime);
}

void CScheduleItemPage::OnWeekdaysCloseUp() {
    DisableDialogButtons();
    const int nCount = m_comboWeekdays.GetCount();
    // One checked day is enough to leave. Only an empty choice reaches the message, after which
    // all days are checked, so that a weekday recording has a day to run on.
    for (int i = 0; i < nCount; ++i)
        if (m_comboWeekdays.IsItemChecked(i)) return;
    CMessageDialog box(128, FALSE, AfxGetMainWnd());
    box.SetTextId(IDS_SCH_NO_WEEKDAY);
    box.DoModal();
    m_comboWeekdays.SetAllChecked(TRUE);
    m_comboWeekdays.SetFocus();
}

// ------------------------------------------------------------- showing

void CScheduleItemPage::OnShowWindow(BOOL bShow, UINT nStatus) {
    CSettingsPage::OnShowWindow(bShow, nStatus);
    ::SendDlgItemMessageA(m_hWnd, IDC_SCH_TIME, DTM_SETFORMATA, 0, (LPARAM) "HH:mm:ss");
    ::SendDlgItemMessageA(m_hWnd, IDC_SCH_LENGTH, DTM_SETFORMATA, 0, (LPARAM) "HH:mm:ss");
    CMainFrame* pFrame = SettingsFrame();
    // Hiding the page comes through here too, but only showing it loads values.
    if (!bShow || pFrame == NULL) return;
    if (m_bAdding) {
        pFrame->LoadScheduleDefaults();
        // The frame's current channel is an index into the whole list; the
        // combo holds the shown channels only.
        int nShown = -1;
        if (pFrame->m_nCurrentChannel > 0) {
            // Counts the shown entries in front of the current one, which gives its combo
            // position. With current index 3 and entry 1 hidden, entries 0 and 2 count and the
            // position is 2.
            nShown = 0;
            for (int i = 0; i < pFrame->m_nCurrentChannel && i < (int)pFrame->m_channelList.m_entries.size(); ++i)
                if (pFrame->m_channelList.m_entries[i].HasFlags(CChannelEntry::kShown)) ++nShown;
            const CChannelEntry* pCurrent = pFrame->m_channelList.GetAt(pFrame->m_nCurrentChannel);
            // A current channel that is hidden or outside the list has no combo position; -1 then
            // falls back to the first entry below.
            if (pCurrent == NULL || !pCurrent->HasFlags(CChannelEntry::kShown)) nShown = -1;
        }
        ComboSelect(IDC_SCH_CHANNEL, nShown >= 0 ? nShown : 0);
        m_current.nChannel = m_saved.nChannel = ComboSelection(IDC_SCH_CHANNEL);
    } else {
        LoadRow(m_nRow);
    }
    SetName(m_saved.strName);
    ShowPickers();
    // Refilling drops the format that LoadRow selected, which is why a row's format is selected
    // once more at the end.
    if (g_bHalCard) FillFormatList();
    // The source was selected by message, which sends no notification, so the channel combo's
    // state is brought in line here. The call also switches off Apply, Discard and Close.
    OnSourceChanged();
    const int nRecordFormat = (int)pFrame->m_nRecordFormat;
    // The range test guards the index into c_scheduleFormatNames. A name the combo lacks, such as
    // one the card does not offer, leaves the selection alone.
    if (nRecordFormat >= 0 && nRecordFormat < 8) {
        int nFound = (int)::SendDlgItemMessageA(m_hWnd, IDC_SCH_FORMAT, CB_FINDSTRINGEXACT, (WPARAM)-1,
                                                (LPARAM)c_scheduleFormatNames[nRecordFormat]);
        if (nFound >= 0) ComboSelect(IDC_SCH_FORMAT, nFound);
    }
    if (!m_bAdding) {
        CScheduleListPage& list = pFrame->m_settingsDialog.m_scheduleListPage;
        int nIndex = 0, nSaved = 0;
        // The row's own format takes precedence over the frame's record format selected above.
        // Both positions go into locals and are dropped.
        SelectComboText(IDC_SCH_FORMAT, list.Cell(m_nRow, SCHEDULE_COL_FORMAT), nIndex, nSaved);
    }
}

void CScheduleItemPage::LoadRow(int nRow) {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    CScheduleListPage& list = pFrame->m_settingsDialog.m_scheduleListPage;
    // A row outside the list leaves the controls and values untouched.
    if (nRow < 0 || nRow >= list.RowCount()) return;
    // Must come before the weekday checks and the SelectComboText calls below, since it empties
    // those combos.
    FillCombos();
    m_current.strName = m_saved.strName = list.Cell(nRow, SCHEDULE_COL_NAME);
    m_current.strFolder = m_saved.strFolder = list.Cell(nRow, SCHEDULE_COL_FOLDER);
    SetFilePath(m_saved.strFolder);

    SYSTEMTIME stNow;
    ::GetLocalTime(&stNow);
    const CString strStart = list.Cell(nRow, SCHEDULE_COL_START);
    // The start cell holds date and time parted by a blank. Without a blank the whole text is
    // taken as the date and the time stays empty.
    const int nBlank = strStart.Find(' ');
    const CString strDate = nBlank >= 0 ? strStart.Left(nBlank) : strStart;
    const CString strTime = nBlank >= 0 ? strStart.Mid(nBlank + 1) : CString();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // All three numbers must be read, otherwise today's date is used. The time below falls back to
    // the current time in the same way, independently of the date.
    if (strDate.Find('-') >= 0 && sscanf(strDate, "%d-%d-%d", &y, &mo, &d) == 3) {
        m_stStartDate = TimeOfDay(0, 0, 0, stNow);
        m_stStartDate.wYear = (WORD)y;
        m_stStartDate.wMonth = (WORD)mo;
        m_stStartDate.wDay = (WORD)d;
        // SYSTEMTIME counts weekdays from Sunday as 0. The step turns a result of 0 into 1 and of
        // 6 into 0.
        m_stStartDate.wDayOfWeek = (WORD)((DayOfWeek(y, mo, d) + 1) % 7);
    } else {
        m_stStartDate = stNow;
    }
    if (strTime.Find(':') >= 0 && sscanf(strTime, "%d:%d:%d", &h, &mi, &s) == 3)
        m_stStartTime = TimeOfDay(h, mi, s, stNow);
    else
        m_stStartTime = stNow;
    m_current.strDate.Format("%d-%02d-%02d", m_stStartDate.wYear, m_stStartDate.wMonth, m_stStartDate.wDay);
    m_current.strTime.Format("%02d:%02d:%02d", m_stStartTime.wHour, m_stStartTime.wMinute, m_stStartTime.wSecond);
    m_saved.strDate = m_current.strDate;
    m_saved.strTime = m_current.strTime;

    const int nLength = atoi(list.Cell(nRow, SCHEDULE_COL_LENGTH));
    // The cell holds seconds: 5430 gives 5430 / 3600 = 1 hour, 1830 / 60 = 30 minutes and a rest
    // of 30 seconds, shown as 01:30:30.
    m_stLength = TimeOfDay(nLength / 3600, nLength % 3600 / 60, nLength % 60, stNow);
    m_current.strLength.Format("%02d:%02d:%02d", m_stLength.wHour, m_stLength.wMinute, m_stLength.wSecond);
    m_saved.strLength = m_current.strLength;

    // Only the exact text "否" means no; any other text, an empty cell included, counts as yes. The
    // shutdown cell is read the same way.
    m_current.bOneTime = m_saved.bOneTime = list.Cell(nRow, SCHEDULE_COL_ONE_TIME) != "否";
    m_current.bShutdown = m_saved.bShutdown = list.Cell(nRow, SCHEDULE_COL_SHUTDOWN) != "否";
    SetCheck(IDC_SCH_ONE_TIME, m_saved.bOneTime);
    SetCheck(IDC_SCH_SHUTDOWN, m_saved.bShutdown);
    SetOneTimeMode(m_saved.bOneTime);

    // Bit i stands for combo position i. A mask of 21 is 1 + 4 + 16, so positions 0, 2 and 4 are
    // checked and strWeekdays becomes "024".
    const int nMask = ParseScheduleWeekdayCell(list.Cell(nRow, SCHEDULE_COL_WEEKDAYS));
    m_current.strWeekdays.Empty();
    for (int i = 0; i < 7; ++i) {
        m_comboWeekdays.SetItemChecked(i, (nMask & (1 << i)) != 0);
        if (nMask & (1 << i)) m_current.strWeekdays += (char)('0' + i);
    }
    m_saved.strWeekdays = m_current.strWeekdays;

    SelectComboText(IDC_SCH_FORMAT, list.Cell(nRow, SCHEDULE_COL_FORMAT), m_current.nFormat, m_saved.nFormat);
    SelectComboText(IDC_SCH_CHANNEL, list.Cell(nRow, SCHEDULE_COL_CHANNEL), m_current.nChannel, m_saved.nChannel);
    SelectComboText(IDC_SCH_SOURCE, list.Cell(nRow, SCHEDULE_COL_SOURCE), m_current.nSource, m_saved.nSource);
}

// ------------------------------------------------------------- the values

void CScheduleItemPage::SaveChanges() {
    CString strName;
    GetDlgItemText(IDC_SCH_NAME, strName);
    m_current.strName = CleanScheduleName(strName);
    // An empty cleaned name ends the call before any other value is read; AcceptName tests for the
    // empty name to tell that case.
    if (m_current.strName.IsEmpty()) return;
    GetDlgItemText(IDC_SCH_FOLDER, m_current.strFolder);
    m_current.nFormat = ComboSelection(IDC_SCH_FORMAT);
    m_current.nSource = ComboSelection(IDC_SCH_SOURCE);
    m_current.strWeekdays.Empty();
    for (int i = 0; i < m_comboWeekdays.GetCount(); ++i)
        if (m_comboWeekdays.IsItemChecked(i)) m_current.strWeekdays += (char)('0' + i);
    m_current.bOneTime = IsChecked(IDC_SCH_ONE_TIME);
    m_current.bShutdown = IsChecked(IDC_SCH_SHUTDOWN);
    // The pickers hold what the user set, whether or not they notified.
    SYSTEMTIME st;
    // Each picker is asked on its own. One without a valid time keeps the value from loading or
    // from its last notification.
    if (::SendDlgItemMessageA(m_hWnd, IDC_SCH_DATE, DTM_GETSYSTEMTIME, 0, (LPARAM)&st) == GDT_VALID) m_stStartDate = st;
    if (::SendDlgItemMessageA(m_hWnd, IDC_SCH_TIME, DTM_GETSYSTEMTIME, 0, (LPARAM)&st) == GDT_VALID) m_stStartTime = st;
    if (::SendDlgItemMessageA(m_hWnd, IDC_SCH_LENGTH, DTM_GETSYSTEMTIME, 0, (LPARAM)&st) == GDT_VALID) m_stLength = st;
    m_current.strDate.Format("%d-%02d-%02d", m_stStartDate.wYear, m_stStartDate.wMonth, m_stStartDate.wDay);
    m_current.strTime.Format("%02d:%02d:%02d", m_stStartTime.wHour, m_stStartTime.wMinute, m_stStartTime.wSecond);
    m_current.strLength.Format("%02d:%02d:%02d", m_stLength.wHour, m_stLength.wMinute, m_stLength.wSecond);
}

// Relies on a SaveChanges that ran to its end, since name, folder, flags and times come from the
// members it refreshes. Weekdays, source, channel and format are read straight from the controls.
void CScheduleItemPage::BuildRecords(_tagTimingParam& timing, _tagExcuteParam& excute) {
    // Resets the record first, because the weekday bits below are only ever added to it.
    timing = _tagTimingParam();
    timing.nYear = m_stStartDate.wYear;
    timing.nMonth = m_stStartDate.wMonth;
    timing.nDay = m_stStartDate.wDay;
    timing.nHour = m_stStartTime.wHour;
    timing.nMinute = m_stStartTime.wMinute;
    timing.nSecond = m_stStartTime.wSecond;
    // The length picker holds a time of day, so the length stays below 24 hours: 01:30:15 gives
    // 3600 + 1800 + 15 = 5415 seconds.
    timing.nLength = m_stLength.wHour * 3600 + m_stLength.wMinute * 60 + m_stLength.wSecond;
    timing.bOneTime = m_current.bOneTime ? 1 : 0;
    for (int i = 0; i < m_comboWeekdays.GetCount() && i < 7; ++i)
        if (m_comboWeekdays.IsItemChecked(i)) timing.nWeekdays |= 1 << i;

    ScheduleItemValues values;
    values.strName = m_current.strName;
    values.strFolder = m_current.strFolder;
    values.bShutdown = m_current.bShutdown;
    const int nSource = ComboSelection(IDC_SCH_SOURCE);
    if (nSource >= 0) values.strSource = ComboText(IDC_SCH_SOURCE, nSource);
    const int nChannel = ComboSelection(IDC_SCH_CHANNEL);
    // Without a selection the channel text and frequency keep the defaults of ScheduleItemValues.
    // The frequency also does so when no shown entry is found at this position.
    if (nChannel >= 0) {
        values.strChannel = ComboText(IDC_SCH_CHANNEL, nChannel);
        // The combo holds the shown channels: its position counts those.
        if (CMainFrame* pFrame = SettingsFrame())
            if (const CChannelEntry* pEntry = pFrame->m_channelList.GetNthWithFlags(nChannel, CChannelEntry::kShown))
                values.nFrequency = pEntry->m_nFrequency;
    }
    const int nFormat = ComboSelection(IDC_SCH_FORMAT);
    if (nFormat >= 0) values.strFormat = ComboText(IDC_SCH_FORMAT, nFormat);
    BuildExcuteParam(values, excute);
}

// Passing -1 skips no row, which suits a new item. A changed item passes its own row, so that it
// may keep its name.
BOOL CScheduleItemPage::IsNameTaken(const CString& strName, int nSkipRow) const {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return FALSE;
    const CScheduleListPage& list = pFrame->m_settingsDialog.m_scheduleListPage;
    for (int r = 0; r < list.RowCount(); ++r)
        if (r != nSkipRow && list.Cell(r, SCHEDULE_COL_NAME) == strName) return TRUE;
    return FALSE;
}

BOOL CScheduleItemPage::ConfirmConflict(long nCode, void* pConflict, BOOL bAdding) {
    CMainFrame* pFrame = SettingsFrame();
    // The conflicting item is looked up by its handle. When no row has it, the prefix stays empty
    // and the question names no record.
    const int nRow = pFrame != NULL && pConflict != NULL ? pFrame->m_settingsDialog.m_scheduleListPage.FindRow(pConflict) : -1;
    CString strPrefix;
    // Rows count from 0 but the user sees them from 1, so row 2 is called record 3.
    if (nRow >= 0) strPrefix.Format("%s%d 条记录发生", bAdding ? "本记录点与第" : "被修改记录点与第", nRow + 1);
    const char* pszVerb = bAdding ? "添加" : "修改";
    CString strQuestion;
    if (nCode == SCHEDULE_PAST)
        strQuestion.Format("录象时间已过期,你真的需要%s吗？", pszVerb);
    else if (nCode == SCHEDULE_OVERLAP)
        strQuestion.Format("%s时间重叠,你真的需要%s吗？", (LPCSTR)strPrefix, pszVerb);
    else if (nCode == SCHEDULE_CONTAINED)
        strQuestion.Format("%s时间包含,你真的需要%s吗？", (LPCSTR)strPrefix, pszVerb);
    else
        return TRUE;
    // Codes other than the three above have already returned TRUE without a question.
    return MessageBox(strQuestion, "提示", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// A code the library gives for a record it will not hold, or a library that
// refused to file it: the user learns the item is not scheduled.
static void ReportNotScheduled(CWnd* pPage) {
    CString strText;
    strText.LoadString(IDS_SCH_NOT_SCHEDULED);
    pPage->MessageBox(strText, "错误", MB_OK | MB_ICONERROR);
}

BOOL CScheduleItemPage::AcceptName(LPCSTR pszEmptyText, int nSkipRow) {
    // The name tested below is the cleaned one, so text that consists only of rejected characters
    // counts as empty too.
    SaveChanges();
    if (m_current.strName.IsEmpty()) {
        MessageBox(pszEmptyText, "警告", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (IsNameTaken(m_current.strName, nSkipRow)) {
        MessageBox("错误：录像文件名称与当前已有的录象文件名重复，请确认后再修改！", "错误", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}

void CScheduleItemPage::OnAddItem() {
    if (!AcceptName("注意：录像文件名称不可为空或含有非法字符，请确认后再修改！", -1)) return;
    _tagTimingParam timing;
    _tagExcuteParam excute;
    BuildRecords(timing, excute);
    long nCode = 0;
    // A new item has no handle yet, hence NULL; ChangeItem passes its own item here. The answer
    // comes in two parts, the code and the item in the way.
    void* pConflict = Timing_CheckItem(SCHEDULE_GROUP_RECORDINGS, NULL, timing, nCode);
    // Relies on the order of the codes: anything above SCHEDULE_CONTAINED is treated as a refusal
    // the user cannot override.
    if (nCode == SCHEDULE_REFUSED || nCode > SCHEDULE_CONTAINED) {
        ReportNotScheduled(this);
        return;
    }
    CMainFrame* pFrame = SettingsFrame();
    const BOOL bListEmpty = pFrame == NULL || pFrame->m_settingsDialog.m_scheduleListPage.RowCount() == 0;
    // With no rows there is nothing to overlap, so only a start time in the past is asked about.
    if ((!bListEmpty || nCode == SCHEDULE_PAST) && !ConfirmConflict(nCode, pConflict, TRUE)) return;
    if (Timing_InsertItem(SCHEDULE_GROUP_RECORDINGS, timing, &excute) == NULL) ReportNotScheduled(this);
}

void CScheduleItemPage::ChangeItem() {
    if (!AcceptName("注意：录像文件名称不可为空或文件名含有非法字符，请确认后再修改！", m_nRow)) return;
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    void* pItem = pFrame->m_settingsDialog.m_scheduleListPage.RowItem(m_nRow);
    // The row's handle is NULL when m_nRow no longer lies in the list; nothing is changed then.
    if (pItem == NULL) return;
    // The item may be recording at this moment. This is tested before the records are built or
    // checked.
    if (Timing_IsItemLocked(pItem)) {
        MessageBox("警告：该记录正被录像无法被修改！", "提示", MB_OK | MB_ICONQUESTION);
        return;
    }
    _tagTimingParam timing;
    _tagExcuteParam excute;
    BuildRecords(timing, excute);
    long nCode = 0;
    void* pConflict = Timing_CheckItem(SCHEDULE_GROUP_RECORDINGS, pItem, timing, nCode);
    if (nCode == SCHEDULE_REFUSED || nCode > SCHEDULE_CONTAINED) {
        ReportNotScheduled(this);
        return;
    }
    // A conflict of the item with itself is no reason to ask, as its old times are about to be
    // replaced.
    if (pConflict != pItem && !ConfirmConflict(nCode, pConflict, FALSE)) return;
    if (!Timing_UpdateItem(pItem, timing, &excute)) ReportNotScheduled(this);
}

// ---------------------------------------------------------- OK and Cancel

void CScheduleItemPage::OnOK() {
    EnableControl(IDC_SCH_CHANNEL, TRUE);
    const int nSource = ComboSelection(IDC_SCH_SOURCE), nFormat = ComboSelection(IDC_SCH_FORMAT);
    // Compared by text because the positions of both combos vary with the hardware. The return
    // keeps the page open so that another source or format can be chosen.
    if (nSource >= 0 && nFormat >= 0 && ComboText(IDC_SCH_SOURCE, nSource) == "DV" && ComboText(IDC_SCH_FORMAT, nFormat) == "SVCD") {
        CMessageDialog box(128, TRUE, AfxGetMainWnd());
        box.SetTextId(IDS_DV_NO_SVCD);
        box.DoModal();
        return;
    }
    if (m_bAdding)
        OnAddItem();
    else
        ChangeItem();
    if (CSettingsDialog* pDlg = Dialog()) {
        pDlg->EnableButton(IDC_SET_APPLY, FALSE);
        pDlg->EnableButton(IDC_SET_DISCARD, FALSE);
        pDlg->EnableButton(IDC_SET_CLOSE, FALSE);
    }
    SaveScheduleDefaults();
    ReturnToList();
}

void CScheduleItemPage::OnCancel() {
    EnableControl(IDC_SCH_CHANNEL, TRUE);
    ReturnToList();
}

void CScheduleItemPage::ReturnToList() {
    CSettingsDialog* pDlg = Dialog();
    if (pDlg == NULL) return;
    CString strTitle;
    strTitle.LoadString(IDS_PAGE_SCHEDULE_LIST);
    pDlg->ShowPage(strTitle);
    // Close is enabled as well: ShowItemPage switches off only the other three, but an edit on
    // this page switches off Close.
    for (int nID : {IDC_SET_OK, IDC_SET_APPLY, IDC_SET_DISCARD, IDC_SET_CLOSE}) pDlg->EnableButton(nID, TRUE);
    if (CMainFrame* pFrame = SettingsFrame()) pFrame->FillScheduleList();
}

void CScheduleItemPage::SaveScheduleDefaults() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    // Comes before the single keys, so the values written below replace any defaults it puts
    // there.
    pFrame->WriteDefaultSettingsIfMissing();
    pFrame->WriteSettingString("Format 0", "FormatName", m_saved.strName);
    pFrame->WriteSettingString("Format 0", "nDay", m_saved.strWeekdays);
    pFrame->WriteSettingInt("Format 0", "nFormat", m_saved.nFormat);
    pFrame->WriteSettingInt("Format 0", "nsource", m_saved.nSource);
    pFrame->WriteSettingString("Format 0", "date", m_saved.strDate);
    pFrame->WriteSettingString("Format 0", "Time", m_saved.strTime);
    pFrame->WriteSettingString("Format 0", "Length", m_saved.strLength);
    pFrame->WriteSettingInt("Format 0", "bCheckOnce", m_saved.bOneTime ? 1 : 0);
    pFrame->WriteSettingInt("Format 0", "bShutDown", m_saved.bShutdown ? 1 : 0);
    // The folder goes to the frame, the disk selection and the ShowPic section together, so that
    // all three refer to the same path.
    m_saved.strFolder = m_current.strFolder;
    pFrame->SetScheduleRecordFolder(m_current.strFolder);
    pFrame->SelectDiskForPath(m_current.strFolder);
    pFrame->WriteSettingString("ShowPic", "VideoDirectory", m_current.strFolder);
}
