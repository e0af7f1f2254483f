/*
 * Edits one of the main frame's DVD profiles, the one g_nDvdProfileIndex names. Showing the page
 * copies the entry into the controls, and SaveDvdParams copies them back, has the frame store the
 * profile and sets the record format. Both look the entry up anew through the global index, so it
 * must not change between loading and saving, or the values shown would go into another profile.
 */
#include "DvdParamsPage.h"

#include "MainFrame.h"
#include "RecordFormatPage.h"
#include "SettingsResource.h"

namespace {

// So large that in practice only the lower limit of 0 restricts what can be typed.
const float c_fMaxRate = 1e19f;

// The index is used directly as the subscript, so profiles 1 to 4 sit in elements 1 to 4. Callers
// must handle NULL.
str23418Param* Entry() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || g_nDvdProfileIndex < 1 || g_nDvdProfileIndex > 4) return NULL;
    return &pFrame->m_dvdProfiles[g_nDvdProfileIndex];
}

}  // namespace

BEGIN_MESSAGE_MAP(CDvdParamsPage, CSettingsPage)
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_DVD_AC3, OnAc3)
    ON_BN_CLICKED(IDC_DVD_MPEG2, OnMpeg2)
    ON_BN_CLICKED(IDC_DVD_CBR, OnModified)
    ON_BN_CLICKED(IDC_DVD_VBR, OnModified)
    ON_BN_CLICKED(IDC_DVD_NAV, OnModified)
    ON_CBN_SELCHANGE(IDC_DVD_VIDEO_BITRATE, OnModified)
    ON_CBN_SELCHANGE(IDC_DVD_AUDIO_MODE, OnModified)
    ON_CBN_SELCHANGE(IDC_DVD_CRC, OnModified)
    ON_CBN_SELCHANGE(IDC_DVD_AUDIO_BITRATE, OnModified)
    ON_CBN_SELCHANGE(IDC_DVD_SAMPLE_RATE, OnModified)
    ON_EN_CHANGE(IDC_DVD_MUX, OnModified)
    ON_EN_CHANGE(IDC_DVD_PEAK, OnModified)
END_MESSAGE_MAP()

CDvdParamsPage::CDvdParamsPage(CWnd* pParent) : CSettingsPage(IDD_PAGE_DVD_PARAMS, pParent), m_fMux(0), m_fPeak(0) {}

void CDvdParamsPage::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_DVD_MUX, m_fMux);
    // Each range check has to follow its own DDX_Text, because MFC puts the focus back on the
    // control exchanged last when a check fails.
    DDV_MinMaxFloat(pDX, m_fMux, 0.0f, c_fMaxRate);
    DDX_Text(pDX, IDC_DVD_PEAK, m_fPeak);
    DDV_MinMaxFloat(pDX, m_fPeak, 0.0f, c_fMaxRate);
}

BOOL CDvdParamsPage::OnInitDialog() {
    CSettingsPage::OnInitDialog();
    // The profile stores list positions, not rates, so the order of these items is part of the
    // saved data. Position 5 here is "5.00", and position 1 of the audio rates is "224kbps".
    SetComboItems(IDC_DVD_VIDEO_BITRATE, {"1.00", "1.50", "2.00", "3.00", "4.00", "5.00", "6.00", "7.00", "8.00",
                                          "9.00", "10.00", "11.00", "12.00"});
    SetComboItems(IDC_DVD_AUDIO_MODE, {"Stereo", "Mono", "Dual"});
    SetComboItems(IDC_DVD_CRC, {"CRC-Off", "CRC-On"});
    SetComboItems(IDC_DVD_AUDIO_BITRATE, {"192kbps", "224kbps", "256kbps", "320kbps", "384kbps"});
    SetComboItems(IDC_DVD_SAMPLE_RATE, {"48kHz", "44.1kHz", "32kHz"});
    SetCheck(IDC_DVD_MPEG2, TRUE);
    SetCheck(IDC_DVD_CBR, TRUE);
    ComboSelect(IDC_DVD_AUDIO_MODE, 0);
    ComboSelect(IDC_DVD_CRC, 1);
    ComboSelect(IDC_DVD_SAMPLE_RATE, 0);
    ComboSelect(IDC_DVD_AUDIO_BITRATE, 1);
    ComboSelect(IDC_DVD_VIDEO_BITRATE, 5);
    m_fMux = 0.0f;
    EnableControl(IDC_DVD_PEAK, FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CDvdParamsPage::OnShowWindow(BOOL bShow, UINT nStatus) {
    Default();
    str23418Param* p = Entry();
    if (p == NULL) return;
    SetCheck(IDC_DVD_AC3, p->bAC3 != 0);
    SetCheck(IDC_DVD_MPEG2, p->bAC3 == 0);
    SetCheck(IDC_DVD_CBR, p->bVideoCBR == 1);
    SetCheck(IDC_DVD_VBR, p->bVideoCBR != 1);
    SetCheck(IDC_DVD_NAV, p->bNAVPack == 1);
    ComboSelect(IDC_DVD_CRC, p->bAudioCRC == 1 ? 1 : 0);
    ComboSelect(IDC_DVD_AUDIO_MODE, p->nAudioMode);
    ComboSelect(IDC_DVD_AUDIO_BITRATE, p->nAudioBit);
    ComboSelect(IDC_DVD_SAMPLE_RATE, p->nAudioSMBit);
    ComboSelect(IDC_DVD_VIDEO_BITRATE, p->nVideoBit);
    m_fMux = p->fMuxData;
    m_fPeak = p->fPeakData;
    EnableControl(IDC_DVD_PEAK, FALSE);
    EnableControl(IDC_DVD_NAV, FALSE);
    // Profile 1 opens both the mux rate and the NAV box, profile 2 the mux rate alone, profiles 3
    // and 4 neither.
    EnableControl(IDC_DVD_MUX, g_nDvdProfileIndex == 1 || g_nDvdProfileIndex == 2);
    EnableControl(IDC_DVD_NAV, g_nDvdProfileIndex == 1);
    BOOL bAc3 = p->bAC3 == 1;
    // Has to come after the stored audio mode is selected above, as AC3 replaces it with "Stereo"
    // and locks the list.
    if (bAc3) ComboSelect(IDC_DVD_AUDIO_MODE, 0);
    EnableControl(IDC_DVD_CRC, !bAc3);
    EnableControl(IDC_DVD_AUDIO_MODE, !bAc3);
    UpdateData(FALSE);
}

void CDvdParamsPage::OnAc3() {
    ComboSelect(IDC_DVD_AUDIO_MODE, 0);
    EnableControl(IDC_DVD_AUDIO_MODE, FALSE);
    EnableControl(IDC_DVD_CRC, FALSE);
    MarkSettingsModified();
}

// Unlocks the two lists but leaves the mode at the "Stereo" that OnAc3 selected; the earlier
// choice is not restored.
void CDvdParamsPage::OnMpeg2() {
    EnableControl(IDC_DVD_AUDIO_MODE, TRUE);
    EnableControl(IDC_DVD_CRC, TRUE);
    MarkSettingsModified();
}

void CDvdParamsPage::OnModified() { MarkSettingsModified(); }

void CDvdParamsPage::SaveDvdParams() {
    CMainFrame* pFrame = SettingsFrame();
    str23418Param* p = Entry();
    if (pFrame == NULL || p == NULL) return;
    float fMux = p->fMuxData, fPeak = p->fPeakData;
    // UpdateData fails on a rate that is no number or out of range. Both rates then keep the
    // entry's values, even if one was valid, while the other settings are still saved.
    if (UpdateData(TRUE)) fMux = m_fMux, fPeak = m_fPeak;
    p->bAC3 = IsChecked(IDC_DVD_AC3) ? 1 : 0;
    p->bVideoCBR = IsChecked(IDC_DVD_CBR) ? 1 : 0;
    p->bNAVPack = IsChecked(IDC_DVD_NAV) ? 1 : 0;
    // A list without a selection keeps the entry's value: -1 is no index
    // the encoder knows.
    const struct {
        int nID;
        int32_t* pField;
    } c_lists[] = {{IDC_DVD_CRC, &p->bAudioCRC},
                   {IDC_DVD_AUDIO_BITRATE, &p->nAudioBit},
                   {IDC_DVD_SAMPLE_RATE, &p->nAudioSMBit},
                   {IDC_DVD_VIDEO_BITRATE, &p->nVideoBit},
                   {IDC_DVD_AUDIO_MODE, &p->nAudioMode}};
    for (const auto& l : c_lists) {
        int nSel = ComboSelection(l.nID);
        if (nSel >= 0) *l.pField = nSel;
    }
    p->fMuxData = fMux;
    p->fPeakData = fPeak;
    pFrame->SaveDvdProfile(g_nDvdProfileIndex);
    // Profile 2 records as "mpeg1" and profile 3 as "mpeg2". The same name goes to the stored
    // setting and to the frame, which keeps the two in step.
    const char* pszFormat = g_nDvdProfileIndex == 2 ? "mpeg1" : g_nDvdProfileIndex == 3 ? "mpeg2" : "";
    pFrame->WriteSettingString("Record", "RecordFormat", pszFormat);
    pFrame->SetRecordFormatByName(pszFormat);
}
