/*
 * Drives a settings page for snapshots, picture size, noise reduction and audio mixer choices. The
 * values live in the main frame: Refresh copies them into the controls, and the edit handlers
 * mostly just mark the page as modified. Applying goes the other way, from the controls into the
 * frame's fields, on to the capture engine, and last into the stored settings. Device and port
 * choices are kept as list positions, so the lists have to be filled before a stored index is
 * selected.
 */
#include "AdvancedPage.h"

#include <string>
#include <vector>

#include "Hyperlink.h"
#include "MainFrame.h"
#include "MessageDialog.h"
#include "MixerControl.h"
#include "SettingsResource.h"

namespace {

// The item at the stored index, or item 0 (stored back) past the list's end.
void SelectStored(CComboBox& combo, int& nIndex) {
    // An empty list leaves the stored index alone, so the choice isn't lost while no entries are
    // present.
    if (combo.GetCount() <= 0) return;
    // nIndex refers to the caller's variable, so the fallback changes the stored value too: index
    // 4 in a list of 3 becomes 0. Negative values aren't caught here; SetCurSel(-1) clears the
    // selection.
    if (nIndex >= combo.GetCount()) nIndex = 0;
    combo.SetCurSel(nIndex);
}

// Matches the whole name exactly, in English or Chinese; a longer name that merely contains one of
// these doesn't count.
BOOL IsLineIn(const CString& s) { return s == "Line In" || s == "线路输入"; }

// The page's window must exist and hold this control, because the pointer from GetDlgItem is
// dereferenced without a test.
CComboBox& Combo(CWnd* pPage, int nID) { return *(CComboBox*)pPage->GetDlgItem(nID); }

}  // namespace

// Controls whose change affects other controls have handlers of their own; the rest share
// OnModified, which only marks the page.
BEGIN_MESSAGE_MAP(CAdvancedPage, CSettingsPage)
    ON_WM_SHOWWINDOW()
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_GEN_BMP, OnBmp)
    ON_BN_CLICKED(IDC_GEN_JPEG, OnJpeg)
    ON_BN_CLICKED(IDC_GEN_NOISE, OnNoise)
    ON_BN_CLICKED(IDC_GEN_BROWSE, OnBrowse)
    ON_CBN_SELCHANGE(IDC_GEN_RECORD_DEVICE, OnRecordDeviceChange)
    ON_CBN_SELCHANGE(IDC_GEN_VOLUME_DEVICE, OnVolumeDeviceChange)
    ON_BN_CLICKED(IDC_GEN_SHARP, OnSharp)
    ON_BN_CLICKED(IDC_GEN_SOFT, OnSoft)
    ON_CBN_SELCHANGE(IDC_GEN_RECORD_PORT, OnModified)
    ON_CBN_SELCHANGE(IDC_GEN_AV_SIZE, OnModified)
    ON_CBN_SELCHANGE(IDC_GEN_DV_SIZE, OnModified)
    ON_CBN_SELCHANGE(IDC_GEN_VOLUME_PORT, OnModified)
    ON_BN_CLICKED(IDC_GEN_OVERLAY, OnModified)
    ON_BN_CLICKED(IDC_GEN_HALF_FRAME, OnModified)
    ON_BN_CLICKED(IDC_GEN_HIDE_DV_PREVIEW, OnModified)
    ON_BN_CLICKED(IDC_GEN_3DCOMB, OnModified)
END_MESSAGE_MAP()

CAdvancedPage::CAdvancedPage(CWnd* pParent) : CSettingsPage(IDD_PAGE_ADVANCED, pParent) {}

// The slider ranges are set here, before Refresh sets positions, since a trackbar limits its
// position to the current range.
void CAdvancedPage::InitControls() {
    ::SendDlgItemMessageA(m_hWnd, IDC_GEN_NOISE_LEVEL, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    ::SendDlgItemMessageA(m_hWnd, IDC_GEN_QUALITY, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    // The test for an empty list keeps a second call from adding the sizes twice. Their order
    // matters: m_nDvViewSize stores the position in this list.
    if (ComboCount(IDC_GEN_DV_SIZE) == 0)
        for (const char* psz : {"Full Size", "Half Size", "Quarter Size", "DC Size"})
            ::SendDlgItemMessageA(m_hWnd, IDC_GEN_DV_SIZE, CB_ADDSTRING, 0, (LPARAM)psz);
    InitAudioDeviceLists();
}

// Offers only the mixer devices that open with the line type wanted: wave input for recording,
// speakers for volume. A position therefore counts accepted devices, not all of them: if the
// second of three fails to open, the third gets index 1.
void CAdvancedPage::InitAudioDeviceLists() {
    const struct {
        int nID;
        DWORD dwType;
    } c_lists[] = {{IDC_GEN_RECORD_DEVICE, MIXERLINE_COMPONENTTYPE_DST_WAVEIN},
                   {IDC_GEN_VOLUME_DEVICE, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS}};
    for (const auto& l : c_lists) {
        CMixerControl mixer;
        std::vector<std::string> names;
        mixer.GetDeviceNames(names);
        ::SendDlgItemMessageA(m_hWnd, l.nID, CB_RESETCONTENT, 0, 0);
        for (const std::string& name : names) {
            // A separate mixer object for each name, so that probing one device doesn't touch the
            // one that gave the names.
            CMixerControl device;
            if (device.Open(name.c_str(), l.dwType, NULL))
                ::SendDlgItemMessageA(m_hWnd, l.nID, CB_ADDSTRING, 0, (LPARAM)name.c_str());
            device.Close();
        }
        // The first device must be selected before FillVolumePorts runs below, since that method
        // reads the device from the combo's selection.
        if (ComboCount(l.nID) > 0) ComboSelect(l.nID, 0);
    }
    FillVolumePorts();
    if (ComboCount(IDC_GEN_RECORD_PORT) > 0) ComboSelect(IDC_GEN_RECORD_PORT, 0);
}

// Lists the ports of the volume device now selected. Both early returns come before anything is
// cleared, so without a device, or with one that won't open, the old list stays.
void CAdvancedPage::FillVolumePorts() {
    CString strDevice = ComboText(IDC_GEN_VOLUME_DEVICE, ComboSelection(IDC_GEN_VOLUME_DEVICE));
    if (strDevice.IsEmpty()) return;
    CMixerControl mixer;
    if (!mixer.Open(strDevice, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL)) return;
    m_volumePorts.RemoveAll();
    ::SendDlgItemMessageA(m_hWnd, IDC_GEN_VOLUME_PORT, CB_RESETCONTENT, 0, 0);
    char szLine[64] = {0};
    // The speaker line goes in first, ahead of the source lines, so it takes position 0 whenever
    // its name can be read.
    if (mixer.GetLineName(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, szLine)) m_volumePorts.Add(szLine);
    std::vector<std::string> lines;
    mixer.GetSourceLineNames(lines);
    for (const std::string& line : lines) {
        DWORD dwVolume = 0;
        // A line whose volume can't be read is left out; the position in m_volumePorts therefore
        // isn't the line's position in the mixer.
        if (mixer.GetVolume(line.c_str(), &dwVolume)) m_volumePorts.Add(line.c_str());
    }
    for (int i = 0; i < m_volumePorts.GetSize(); ++i)
        ::SendDlgItemMessageA(m_hWnd, IDC_GEN_VOLUME_PORT, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)m_volumePorts[i]);
    // Starts at the first port whatever is stored; Refresh puts the stored choice back when it
    // runs.
    ComboSelect(IDC_GEN_VOLUME_PORT, 0);
    mixer.Close();
}

// Settles the record and volume ports: a stored index is kept if it fits, and a negative one means
// no choice yet, which leads to a search for the line input.
void CAdvancedPage::SelectLineInPorts() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    const struct {
        int nID;
        // A pointer to the frame's own field, so that the loop can both read the stored index and
        // write the corrected one back.
        int* pnIndex;
        const char* pszKey;
    } c_ports[] = {{IDC_GEN_RECORD_PORT, &pFrame->m_nRecordPort, "AudioRecdPort"},
                   {IDC_GEN_VOLUME_PORT, &pFrame->m_nVolumePort, "AudioCtrlPort"}};
    for (const auto& p : c_ports) {
        int nCount = ComboCount(p.nID);
        // With no ports listed, neither the frame's index nor the stored setting is changed.
        if (nCount <= 0) continue;
        int nIndex = -1;
        if (*p.pnIndex < 0)
            for (int i = 0; i < nCount && nIndex < 0; ++i)
                if (IsLineIn(ComboText(p.nID, i))) nIndex = i;
        // Without a stored choice, a line input found at 2 gives 2, and none found gives 0. A
        // stored 5 is taken as it is here and falls to 0 below if the list has only 3 ports.
        if (nIndex < 0) nIndex = *p.pnIndex < 0 ? 0 : *p.pnIndex;
        if (nIndex >= nCount) nIndex = 0;  // a port of another sound card: the first one
        *p.pnIndex = nIndex;
        // Written at once, without waiting for the user to apply the page.
        pFrame->WriteSettingInt("StreamProp", p.pszKey, nIndex);
        ComboSelect(p.nID, nIndex);
    }
}

// Rebuilds the card's picture sizes for the current source, since the heights depend on the video
// mode and the middle entry also on the card. The frame stores the position in this list.
void CAdvancedPage::FillAvSizeList() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    ::SendDlgItemMessageA(m_hWnd, IDC_GEN_AV_SIZE, CB_RESETCONTENT, 0, 0);
    BOOL bNtsc = Export_Zol_GetMode(pFrame->m_pCaptureEngine, pFrame->m_nSource) == 1;
    const char* apsz[3] = {bNtsc ? "352 * 240" : "352 * 288",
                           bNtsc ? "640 * 480" : (g_bHalCard ? "640 * 576" : "640 * 480"),
                           bNtsc ? "720 * 480" : "720 * 576"};
    for (int i = 0; i < 3; ++i) {
        // This chip gets no middle size, so its list has two entries and the 720-wide one sits at
        // index 1.
        if (i == 1 && g_nHalChipType == KSHAL_HALMOR) continue;
        ::SendDlgItemMessageA(m_hWnd, IDC_GEN_AV_SIZE, CB_ADDSTRING, 0, (LPARAM)apsz[i]);
    }
    if (pFrame->m_nCardViewSize < 3) ComboSelect(IDC_GEN_AV_SIZE, pFrame->m_nCardViewSize);
    EnableControl(IDC_GEN_AV_SIZE, pFrame->m_bHasCaptureCard);
    EnableControl(IDC_GEN_DV_SIZE, pFrame->m_bHasDvDevice);
}

// bShow isn't looked at, so the controls are reloaded from the frame on hiding as well as on
// showing, and edits not yet applied are overwritten.
void CAdvancedPage::OnShowWindow(BOOL bShow, UINT nStatus) {
    Default();
    Refresh();
}

// Loads the controls from the frame without writing to the settings store. It can still correct
// the frame's indices, through SelectStored and the tests for negative values.
void CAdvancedPage::Refresh() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    SelectStored(Combo(this, IDC_GEN_RECORD_DEVICE), pFrame->m_nRecordDevice);
    SelectStored(Combo(this, IDC_GEN_RECORD_PORT), pFrame->m_nRecordPort);
    // Negative indices are raised to 0 first, because SelectStored checks only the upper end and
    // would otherwise leave the combo with nothing selected.
    if (pFrame->m_nVolumeDevice < 0) pFrame->m_nVolumeDevice = 0;
    if (pFrame->m_nVolumePort < 0) pFrame->m_nVolumePort = 0;
    SelectStored(Combo(this, IDC_GEN_VOLUME_DEVICE), pFrame->m_nVolumeDevice);
    SelectStored(Combo(this, IDC_GEN_VOLUME_PORT), pFrame->m_nVolumePort);
    if (pFrame->m_nCardViewSize < 0) pFrame->m_nCardViewSize = 0;
    if (pFrame->m_nDvViewSize < 0) pFrame->m_nDvViewSize = 0;
    SelectStored(Combo(this, IDC_GEN_AV_SIZE), pFrame->m_nCardViewSize);
    SelectStored(Combo(this, IDC_GEN_DV_SIZE), pFrame->m_nDvViewSize);

    // Zero and negative values both mean JPEG; BMP needs at least 1. The quality slider is enabled
    // for JPEG only.
    BOOL bJpeg = pFrame->m_bSnapBmp < 1;
    SetCheck(IDC_GEN_JPEG, bJpeg);
    SetCheck(IDC_GEN_BMP, !bJpeg);
    EnableControl(IDC_GEN_QUALITY, bJpeg);
    CString strValue;
    strValue.Format("%d", pFrame->m_nSnapQuality);
    SetDlgItemText(IDC_GEN_QUALITY_TEXT, strValue);
    // The box only displays the slider's number and can't be typed into; the noise text below is
    // handled the same way.
    EnableControl(IDC_GEN_QUALITY_TEXT, FALSE);
    ::SendDlgItemMessageA(m_hWnd, IDC_GEN_QUALITY, TBM_SETPOS, TRUE, pFrame->m_nSnapQuality);
    SetDlgItemText(IDC_GEN_SNAP_FOLDER, pFrame->m_strSnapFolder);
    EnableControl(IDC_GEN_SNAP_FOLDER, FALSE);

    SetCheck(IDC_GEN_OVERLAY, pFrame->m_bOverlay);
    EnableControl(IDC_GEN_OVERLAY, !g_bHalCard);
    SetCheck(IDC_GEN_NOISE, pFrame->m_bNoise);
    ::SendDlgItemMessageA(m_hWnd, IDC_GEN_NOISE_LEVEL, TBM_SETPOS, TRUE, pFrame->m_nNoise);
    EnableControl(IDC_GEN_NOISE_LEVEL, pFrame->m_bNoise);
    strValue.Format("%d", pFrame->m_nNoise);
    SetDlgItemText(IDC_GEN_NOISE_TEXT, strValue);
    EnableControl(IDC_GEN_NOISE_TEXT, FALSE);
    SetCheck(IDC_GEN_HIDE_DV_PREVIEW, pFrame->m_bDVRecordShow);
    EnableControl(IDC_GEN_HIDE_DV_PREVIEW, pFrame->m_bHasDvDevice);
    if (pFrame->m_bShowQuality) SetCheck(IDC_GEN_SHARP, TRUE);
    ShowAndEnable(IDC_GEN_SOFT, FALSE);
    Update3DComb();
    // Has to come after the lines above, which may have enabled some of these controls: without a
    // capture card they are all switched off.
    if (!pFrame->m_bHasCaptureCard)
        for (int nID : {IDC_GEN_AV_SIZE, IDC_GEN_OVERLAY, IDC_GEN_NOISE, IDC_GEN_NOISE_LEVEL, IDC_GEN_SHARP})
            EnableControl(nID, FALSE);
}

// Offers the comb filter only on the CX23418 chip, for S-Video or composite input with video
// standard 1. On other cards it returns without touching the box.
void CAdvancedPage::Update3DComb() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || !g_bHalCard || g_nHalChipType != KSHAL_CX23418) return;
    BOOL bComposite = pFrame->m_nSource == MMS_SVIDEO || pFrame->m_nSource == MMS_COMPOSITE;
    if (bComposite && Export_Zol_GetVideoStandard(pFrame->m_pCaptureEngine, pFrame->m_nSource) == 1) {
        EnableControl(IDC_GEN_3DCOMB, TRUE);
        SetCheck(IDC_GEN_3DCOMB, pFrame->m_n3DComb != 0);
    } else {
        // Clears only the box. m_n3DComb keeps the user's choice, which shows again once a fitting
        // source is active.
        SetCheck(IDC_GEN_3DCOMB, FALSE);
        EnableControl(IDC_GEN_3DCOMB, FALSE);
    }
}

// ---------------------------------------------------------------- handlers

void CAdvancedPage::OnBmp() {
    EnableControl(IDC_GEN_QUALITY, !IsChecked(IDC_GEN_BMP));
    MarkSettingsModified();
}

void CAdvancedPage::OnJpeg() {
    EnableControl(IDC_GEN_QUALITY, IsChecked(IDC_GEN_JPEG));
    MarkSettingsModified();
}

void CAdvancedPage::OnNoise() {
    EnableControl(IDC_GEN_NOISE_LEVEL, IsChecked(IDC_GEN_NOISE));
    MarkSettingsModified();
}

// Updates the number beside a slider while it moves. A slider counts only while its option is
// checked; other scroll messages go to the base class.
void CAdvancedPage::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    int nID = pScrollBar != NULL ? ::GetDlgCtrlID(pScrollBar->GetSafeHwnd()) : 0;
    int nTextID = 0;
    if (nID == IDC_GEN_NOISE_LEVEL && IsChecked(IDC_GEN_NOISE)) nTextID = IDC_GEN_NOISE_TEXT;
    if (nID == IDC_GEN_QUALITY && IsChecked(IDC_GEN_JPEG)) nTextID = IDC_GEN_QUALITY_TEXT;
    if (nTextID == 0) {
        CSettingsPage::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    CString strValue;
    // The position is read from the slider because nPos carries it only for the thumb-drag codes,
    // not for arrow keys or clicks on the track.
    strValue.Format("%d", (int)::SendDlgItemMessageA(m_hWnd, nID, TBM_GETPOS, 0, 0));
    SetDlgItemText(nTextID, strValue);
    MarkSettingsModified();
}

void CAdvancedPage::OnBrowse() {
    CString strFolder, strCaption;
    GetDlgItemText(IDC_GEN_SNAP_FOLDER, strFolder);
    strCaption.LoadString(IDS_CHOOSE_FOLDER);
    CFolderPicker picker(strFolder, 0, AfxGetMainWnd(), strCaption);
    // Cancelling leaves the box and the modified state as they were. An accepted folder stands
    // only in the box until ApplySettings copies it to the frame.
    if (picker.DoModal() != IDOK) return;
    SetDlgItemText(IDC_GEN_SNAP_FOLDER, picker.GetPath());
    MarkSettingsModified();
}

// If the device's lines can't be read, the old ports stay listed and the page isn't marked as
// modified.
void CAdvancedPage::OnRecordDeviceChange() {
    if (!FillRecordPorts(ComboText(IDC_GEN_RECORD_DEVICE, ComboSelection(IDC_GEN_RECORD_DEVICE)))) return;
    ComboSelect(IDC_GEN_RECORD_PORT, 0);
    MarkSettingsModified();
}

BOOL CAdvancedPage::FillRecordPorts(const CString& strDevice) {
    if (strDevice.IsEmpty()) return FALSE;
    CMixerControl mixer;
    std::vector<std::string> lines;
    // Both the opening and the reading of the names must succeed before the list is cleared, so a
    // failure never leaves it half filled.
    if (!mixer.Open(strDevice, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL) || !mixer.GetSourceLineNames(lines)) return FALSE;
    ::SendDlgItemMessageA(m_hWnd, IDC_GEN_RECORD_PORT, CB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines)
        ::SendDlgItemMessageA(m_hWnd, IDC_GEN_RECORD_PORT, CB_ADDSTRING, 0, (LPARAM)line.c_str());
    return TRUE;
}

// Selects the first line input among the record ports, or returns -1 and leaves the selection
// alone if there is none. It doesn't mark the page as modified.
int CAdvancedPage::SelectRecordLineIn() {
    for (int i = 0; i < ComboCount(IDC_GEN_RECORD_PORT); ++i)
        if (IsLineIn(ComboText(IDC_GEN_RECORD_PORT, i))) return ComboSelect(IDC_GEN_RECORD_PORT, i);
    return -1;
}

void CAdvancedPage::OnVolumeDeviceChange() {
    FillVolumePorts();
    MarkSettingsModified();
}

void CAdvancedPage::OnSharp() {
    MarkSettingsModified();
    if (IsChecked(IDC_GEN_SOFT)) ShowControl(IDC_GEN_HALF_FRAME, FALSE);
}

void CAdvancedPage::OnSoft() {
    MarkSettingsModified();
    ShowControl(IDC_GEN_HALF_FRAME, FALSE);
}

void CAdvancedPage::OnModified() { MarkSettingsModified(); }

// ------------------------------------------------------------ store, apply

void CAdvancedPage::SaveChanges() { ApplySettings(); }

// Applying can stop and restart the preview, so it is refused during time shifting, scanning or
// recording, and unless the engine's CMT mode is 2. The null test comes first because the later
// ones use pFrame. SaveChanges calls ApplySettings without asking here.
BOOL CAdvancedPage::CanApply() const {
    CMainFrame* pFrame = SettingsFrame();
    return pFrame != NULL && !pFrame->m_bTimeShifting && !pFrame->m_bScanning &&
           !Export_Zol_GetRecordState(pFrame->m_pCaptureEngine, pFrame->m_nSource) &&
           Export_Zol_GetCMTMode(pFrame->m_pCaptureEngine) == 2;
}

void CAdvancedPage::ApplyChanges() {
    if (CanApply()) {
        ApplySettings();
        return;
    }
    // Nothing was stored: the user is told, and the changes stay pending
    // (Apply and Discard enabled again) instead of looking applied.
    CMessageDialog box(128, FALSE, AfxGetMainWnd());
    box.SetTextId(IDS_APPLY_REFUSED);
    box.DoModal();
    MarkSettingsModified();
}

// Copies the controls into the frame first, since the engine calls, the preview restart and
// SaveSettings all work from the frame's fields.
void CAdvancedPage::ApplySettings() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    void* hEngine = pFrame->m_pCaptureEngine;
    MMSource nSource = pFrame->m_nSource;
    // Only the size list that belongs to the current source is read; the other kind's stored size
    // stays. The chosen position also becomes the preview size.
    if (nSource == MMS_DV1394) {
        pFrame->m_nDvViewSize = ComboSelection(IDC_GEN_DV_SIZE);
        pFrame->m_nPreviewSize = pFrame->m_nDvViewSize;
    } else {
        pFrame->m_nCardViewSize = ComboSelection(IDC_GEN_AV_SIZE);
        pFrame->m_nPreviewSize = pFrame->m_nCardViewSize;
    }
    pFrame->m_bShowQuality = IsChecked(IDC_GEN_SOFT) ? 0 : 1;
    Export_Zol_SetShowQuality(hEngine, nSource, pFrame->m_bShowQuality);
    pFrame->m_bNoise = IsChecked(IDC_GEN_NOISE);
    // The level is kept even when noise reduction is unchecked, so the slider returns to it later.
    pFrame->m_nNoise = (int)::SendDlgItemMessageA(m_hWnd, IDC_GEN_NOISE_LEVEL, TBM_GETPOS, 0, 0);
    pFrame->m_bDVRecordShow = IsChecked(IDC_GEN_HIDE_DV_PREVIEW);
    Export_Zol_HideRecordPrev(hEngine, MMS_DV1394, pFrame->m_bDVRecordShow);
    GetDlgItemText(IDC_GEN_SNAP_FOLDER, pFrame->m_strSnapFolder);
    pFrame->m_bSnapBmp = IsChecked(IDC_GEN_BMP) ? 1 : 0;
    pFrame->m_nSnapQuality = (int)::SendDlgItemMessageA(m_hWnd, IDC_GEN_QUALITY, TBM_GETPOS, 0, 0);
    pFrame->m_nRecordDevice = ComboSelection(IDC_GEN_RECORD_DEVICE);
    pFrame->m_nRecordPort = ComboSelection(IDC_GEN_RECORD_PORT);
    pFrame->m_nVolumeDevice = ComboSelection(IDC_GEN_VOLUME_DEVICE);
    pFrame->m_nVolumePort = ComboSelection(IDC_GEN_VOLUME_PORT);
    // The same conditions as in Update3DComb. Elsewhere the box may have been cleared only because
    // the filter isn't offered, and reading it would overwrite the stored choice with 0.
    if (g_bHalCard && g_nHalChipType == KSHAL_CX23418 && (nSource == MMS_SVIDEO || nSource == MMS_COMPOSITE) &&
        Export_Zol_GetVideoStandard(hEngine, nSource) == 1) {
        int n3DComb = IsChecked(IDC_GEN_3DCOMB) ? 1 : 0;
        Export_Zol_Set3DComb(hEngine, nSource, n3DComb);
        pFrame->m_n3DComb = n3DComb;
    }
    pFrame->m_bOverlay = IsChecked(IDC_GEN_OVERLAY);
    pFrame->SetOverlay(nSource, pFrame->m_bOverlay);
    pFrame->SetNoiseReduceValue(nSource, pFrame->m_nNoise);
    pFrame->SetHalfRate(nSource, pFrame->m_bHalfFrame);
    // The stored volume on the record line chosen.
    if (ComboSelection(IDC_GEN_RECORD_PORT) >= 0) pFrame->SetRecordLineVolume(pFrame->m_nVolume);

    // The preview restarts with the new values.
    CString strPort = pFrame->m_nRecordPort >= 0 ? ComboText(IDC_GEN_RECORD_PORT, pFrame->m_nRecordPort) : CString();
    // The size and the audio input are changed between Stop and Run, so that the preview comes
    // back with both. A source that fits neither branch isn't restarted, but its settings are
    // still saved.
    if (nSource == MMS_DV1394) {
        Export_Zol_Stop(hEngine, MMS_DV1394, 1);
        pFrame->SetVideoViewSize(MMS_DV1394, pFrame->m_nDvViewSize);
        pFrame->SetAudioInput(MMS_DV1394, strPort);
        Export_Zol_Run(hEngine, MMS_DV1394, 0);
    } else if (nSource == MMS_SVIDEO || nSource == MMS_COMPOSITE || nSource == MMS_TUNER) {
        // For the card's sources the sound is muted before the stream stops; the DV branch has no
        // such step.
        pFrame->MuteForChannelChange();
        Export_Zol_Stop(hEngine, nSource, 1);
        pFrame->SetVideoViewSize(nSource, pFrame->m_nCardViewSize);
        pFrame->SetAudioInput(nSource, strPort);
        // The country code is passed on only for the tuner on this chip, and before Run starts it
        // again.
        if (nSource == MMS_TUNER && g_nHalChipType == KSHAL_CX23416)
            Export_Zol_SetCountryCodeByTuner(hEngine, MMS_TUNER, pFrame->m_settingsDialog.m_channelPage.GetSelectedCountryCode());
        Export_Zol_Run(hEngine, nSource, 0);
    }
    SaveSettings();
}

// Stores the frame's fields, not the controls, so edits must have passed through ApplySettings
// first.
void CAdvancedPage::SaveSettings() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    // Defaults are filled in first, so the values written below are the ones that remain.
    pFrame->WriteDefaultSettingsIfMissing();
    pFrame->WriteSettingString("Snap", "FilePath", pFrame->m_strSnapFolder);
    pFrame->WriteSettingInt("Snap", "Quality", pFrame->m_nSnapQuality);
    pFrame->WriteSettingInt("Snap", "SnapType", pFrame->m_bSnapBmp);
    // Pairs each key with its value; all go under "StreamProp". The two port keys are the same
    // ones SelectLineInPorts writes, so a key renamed here must change there too.
    const struct {
        const char* pszKey;
        int nValue;
    } c_stream[] = {{"AVStreamSize", pFrame->m_nCardViewSize}, {"DVStreamSize", pFrame->m_nDvViewSize},
                    {"bDVRecdShow", pFrame->m_bDVRecordShow},  {"bShowQuality", pFrame->m_bShowQuality},
                    {"bHalfFrame", pFrame->m_bHalfFrame},      {"bOverlay", pFrame->m_bOverlay},
                    {"Noise", pFrame->m_nNoise},               {"bNoise", pFrame->m_bNoise},
                    {"AudioRecdDev", pFrame->m_nRecordDevice}, {"AudioRecdPort", pFrame->m_nRecordPort},
                    {"AudioCtrlDev", pFrame->m_nVolumeDevice}, {"AudioCtrlPort", pFrame->m_nVolumePort}};
    for (const auto& k : c_stream) pFrame->WriteSettingInt("StreamProp", k.pszKey, k.nValue);
    // The comb filter's choice is read at start-up: it is kept with the rest.
    pFrame->WriteSettingInt("3DC", "3DComb", pFrame->m_n3DComb);
}
