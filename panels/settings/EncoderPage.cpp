/*
 * Moves recording settings between the page's controls, the main frame's in-memory profiles and
 * the settings file, with the MPEG-4 rate control also going to the XviD library.
 * g_strEncoderFormat and g_bHalCard decide which group of controls is visible and which save path
 * runs. Showing the page loads the controls, edits pass through MarkEncoderModified to the
 * dialog's buttons, and ApplyChanges or OnPageOk writes the values back. Several combo selections
 * are stored or converted by list index, so the order in which FillMpeg4Lists adds items is part
 * of the meaning of the saved values.
 */
#include "EncoderPage.h"

#include "MainFrame.h"
#include "RecordFormatPage.h"
#include "SettingsDialog.h"
#include "SettingsResource.h"

namespace {

// The VBR slider and its text belong to this list, so showing the list shows them too, whatever
// the rate mode. LoadFromProfile therefore calls ShowVbrControls afterwards to settle them.
const int c_mpeg12Controls[] = {IDC_ENC_L4220, IDC_ENC_L4219, IDC_ENC_L4204, IDC_ENC_L4206, IDC_ENC_L4221,
                                IDC_ENC_L4205, IDC_ENC_L4215, IDC_ENC_L4216, IDC_ENC_L4211, IDC_ENC_L4207,
                                IDC_ENC_CLOSED_GOP, IDC_ENC_PICTURE_SIZE, IDC_ENC_BITRATE, IDC_ENC_AUDIO_BITRATE,
                                IDC_ENC_GOP, IDC_ENC_STEREO, IDC_ENC_DUAL, IDC_ENC_MONO, IDC_ENC_32K, IDC_ENC_44K,
                                IDC_ENC_48K, IDC_ENC_CRC_ON, IDC_ENC_CRC_OFF, IDC_ENC_CBR, IDC_ENC_VBR,
                                IDC_ENC_VBR_TEXT, IDC_ENC_VBR_SLIDER};
const int c_mpeg4Controls[] = {IDC_ENC_MODE, IDC_ENC_VALUE, IDC_ENC_VALUE_TEXT, IDC_ENC_GROUP_RATE, IDC_ENC_L4223,
                               IDC_ENC_LABEL1, IDC_ENC_LABEL2, IDC_ENC_MPEG4_SIZE, IDC_ENC_L4258};
// One slider serves two quantities: a quantizer in VBR mode and a bit rate in kbps in CBR mode.
// These captions tell the user which one is meant.
const char c_szQuantizer[] = "量化值";
const char c_szBitRate[] = "位率(kbps)";

BOOL IsNtsc(VideoStandard n) { return n == 1 || n == 2 || n == 4; }

}  // namespace

BEGIN_MESSAGE_MAP(CEncoderPage, CSettingsPage)
    ON_WM_SHOWWINDOW()
    ON_WM_HSCROLL()
    ON_CBN_SELCHANGE(IDC_ENC_MODE, OnModeChange)
    ON_BN_CLICKED(IDC_ENC_CBR, OnCbr)
    ON_BN_CLICKED(IDC_ENC_VBR, OnVbr)
    ON_BN_CLICKED(IDC_ENC_DEFAULT, OnDefault)
    ON_BN_CLICKED(IDC_ENC_PAGE_OK, OnPageOk)
    ON_BN_CLICKED(IDC_ENC_PAGE_CANCEL, OnPageCancel)
    ON_BN_CLICKED(IDC_ENC_CRC_ON, OnModified)
    ON_BN_CLICKED(IDC_ENC_CRC_OFF, OnModified)
    ON_BN_CLICKED(IDC_ENC_32K, OnModified)
    ON_BN_CLICKED(IDC_ENC_44K, OnModified)
    ON_BN_CLICKED(IDC_ENC_48K, OnModified)
    ON_BN_CLICKED(IDC_ENC_STEREO, OnModified)
    ON_BN_CLICKED(IDC_ENC_DUAL, OnModified)
    ON_BN_CLICKED(IDC_ENC_MONO, OnModified)
    ON_BN_CLICKED(IDC_ENC_CLOSED_GOP, OnModified)
    ON_CBN_SELCHANGE(IDC_ENC_AUDIO_BITRATE, OnModified)
    ON_CBN_SELCHANGE(IDC_ENC_BITRATE, OnModified)
    ON_CBN_SELCHANGE(IDC_ENC_PICTURE_SIZE, OnModified)
    ON_CBN_SELCHANGE(IDC_ENC_GOP, OnModified)
    ON_CBN_SELCHANGE(IDC_ENC_MPEG4_SIZE, OnModified)
END_MESSAGE_MAP()

CEncoderPage::CEncoderPage(CWnd* pParent) : CSettingsPage(IDD_PAGE_ENCODER, pParent), m_nMpeg4SizeSel(-1) {}

// The references are written only when TRUE is returned; for another index, such as the -1 of a
// combo without a selection, they keep the caller's values. Index 2 gives 720x480 for NTSC on a
// hardware encoder and 720x576 otherwise.
BOOL CEncoderPage::Mpeg4FrameSize(int nIndex, BOOL bHalCard, VideoStandard nStandard, int& nWidth, int& nHeight) {
    // Only an NTSC source on a hardware encoder has frames of 480 lines;
    // every other case (PAL, SECAM, no encoder) records the PAL sizes.
    BOOL bNtsc = bHalCard && IsNtsc(nStandard);
    switch (nIndex) {
    case 0: nWidth = 352, nHeight = bNtsc ? 240 : 288; return TRUE;
    // This size does not depend on the video standard.
    case 1: nWidth = 640, nHeight = 480; return TRUE;
    case 2: nWidth = 720, nHeight = bNtsc ? 480 : 576; return TRUE;
    default: return FALSE;
    }
}

// The mode and size lists are refilled on each call, the MPEG-1/2 lists only while the bit-rate
// list is empty. VBR has to stay item 0 and CBR item 1, because SetMpeg4RateControl selects them
// by index.
void CEncoderPage::FillMpeg4Lists() {
    SetComboItems(IDC_ENC_MODE, {"VBR", "CBR"});
    RefillRecordSizes();
    if (ComboCount(IDC_ENC_BITRATE) == 0) {
        // From item 2 on, the index equals the rate in Mbit/s; items 0 and 1 (1.00 and 1.50) are
        // special cases in LoadFromProfile and SaveMpeg12Profile. Inserting a rate here would
        // shift both conversions.
        SetComboItems(IDC_ENC_BITRATE, {"1.00Mbits", "1.50Mbits", "2.00Mbits", "3.00Mbits", "4.00Mbits",
                                        "5.00Mbits", "6.00Mbits", "7.00Mbits", "8.00Mbits", "9.00Mbits",
                                        "10.00Mbits", "11.00Mbits", "12.00Mbits"});
        SetComboItems(IDC_ENC_GOP, {"15", "6"});
        // The index plus 10 is the profile's AudioDataRate: "224" at index 1 is kept as 11.
        SetComboItems(IDC_ENC_AUDIO_BITRATE, {"192", "224", "256", "320", "384"});
    }
}

void CEncoderPage::RefillRecordSizes() {
    SetComboItems(IDC_ENC_MPEG4_SIZE, {"小尺寸", "普通尺寸", "大尺寸"});
}

BOOL CEncoderPage::IsMpeg12() const { return g_strEncoderFormat == "Mpeg1" || g_strEncoderFormat == "Mpeg2"; }

void CEncoderPage::ShowMpeg12Controls(BOOL bShow) {
    for (int nID : c_mpeg12Controls) ShowAndEnable(nID, bShow);
}

void CEncoderPage::ShowMpeg4Controls(BOOL bShow) {
    for (int nID : c_mpeg4Controls) ShowAndEnable(nID, bShow);
}

// Without a hardware encoder the MPEG-4 controls appear whatever the format is, since the MPEG-1/2
// profiles apply to hardware encoders.
void CEncoderPage::ShowFormatControls() {
    if (g_bHalCard && g_strEncoderFormat != "Mpeg4") {
        ShowMpeg4Controls(FALSE);
        ShowMpeg12Controls(TRUE);
        SetComboItems(IDC_ENC_PICTURE_SIZE, {g_strEncoderFormat == "Mpeg1" ? "352X240" : "720X480"});
        ComboSelect(IDC_ENC_PICTURE_SIZE, 0);
    } else {
        ShowMpeg4Controls(TRUE);
        ShowMpeg12Controls(FALSE);
    }
}

void CEncoderPage::SetValueLabels(BOOL bQuantizer) {
    SetDlgItemText(IDC_ENC_LABEL1, bQuantizer ? c_szQuantizer : c_szBitRate);
    SetDlgItemText(IDC_ENC_LABEL2, bQuantizer ? c_szQuantizer : c_szBitRate);
}

// Sets the slider range before the position, because a trackbar clamps the position to its current
// range: 1100 set under 1..31 would end at 31. The controls are updated even without a main frame;
// the library and the file need one. nValue is not clamped here, so callers pass a value that fits
// the mode.
void CEncoderPage::SetMpeg4RateControl(int nMode, int nValue, BOOL bStore) {
    CMainFrame* pFrame = SettingsFrame();
    BOOL bQuantizer = nMode == 1;
    ComboSelect(IDC_ENC_MODE, bQuantizer ? 0 : 1);
    ::SendDlgItemMessageA(m_hWnd, IDC_ENC_VALUE, TBM_SETRANGE, TRUE, bQuantizer ? MAKELPARAM(1, 31) : MAKELPARAM(1, 10000));
    ::SendDlgItemMessageA(m_hWnd, IDC_ENC_VALUE, TBM_SETPOS, TRUE, nValue);
    CString strValue;
    strValue.Format("%d", nValue);
    SetDlgItemText(IDC_ENC_VALUE_TEXT, strValue);
    SetValueLabels(bQuantizer);
    if (pFrame == NULL) return;
    pFrame->SetXvidRateControl(nMode, nValue);
    if (bStore) {
        pFrame->WriteSettingInt("MPEG4", "VARMODE", bQuantizer ? 1 : 2);
        pFrame->WriteSettingInt("MPEG4", "VARBIT", nValue);
    }
}

// For an MPEG-1/2 profile on a hardware card, Apply ends up disabled while Discard is enabled.
// CSettingsDialog::SwitchToPage reads exactly that pair as unsaved edits and calls ApplyChanges
// when the page is left, so the two states must not be changed separately.
void CEncoderPage::MarkEncoderModified() {
    CSettingsDialog* pDialog = (CSettingsDialog*)GetParent();
    pDialog->EnableButton(IDC_SET_APPLY, TRUE);
    if (g_bHalCard && IsMpeg12()) pDialog->EnableButton(IDC_SET_APPLY, FALSE);
    pDialog->EnableButton(IDC_SET_DISCARD, TRUE);
}

// ------------------------------------------------------------------- show

void CEncoderPage::OnShowWindow(BOOL bShow, UINT nStatus) {
    // bShow is not tested, so the loading below also runs when the page is hidden.
    Default();
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    if (g_strEncoderFormat == "Mpeg4") {
        ShowMpeg4Controls(TRUE);
        ShowMpeg12Controls(FALSE);
        m_nMpeg4SizeSel = pFrame->ReadSettingInt("Record", "Mpeg4Size");
        int nCount = ComboCount(IDC_ENC_MPEG4_SIZE);
        // Nothing is selected and the stored index is negative: the first size becomes the choice
        // and is written to the file.
        if (ComboSelection(IDC_ENC_MPEG4_SIZE) < 0 && nCount > 0 && m_nMpeg4SizeSel < 0) {
            m_nMpeg4SizeSel = 0;
            pFrame->WriteSettingInt("Record", "Mpeg4Size", 0);
        }
        if (nCount > 0) {
            // An index outside the list falls back to the first size, here without rewriting the
            // file.
            if (m_nMpeg4SizeSel < 0 || m_nMpeg4SizeSel >= nCount) m_nMpeg4SizeSel = 0;
            ComboSelect(IDC_ENC_MPEG4_SIZE, m_nMpeg4SizeSel);
        }
        int nMode = ComboSelection(IDC_ENC_MODE);
        // Only the captions follow the mode here; the slider value is left as it is.
        if (nMode >= 0) SetValueLabels(ComboText(IDC_ENC_MODE, nMode) == "VBR");
    } else if (IsMpeg12() && g_bHalCard) {
        EnableControl(IDC_ENC_BITRATE, TRUE);
        ShowMpeg4Controls(FALSE);
        // The standard is asked for on each show, so the size text follows the current source.
        BOOL bNtsc = Export_Zol_GetVideoStandard(pFrame->m_pCaptureEngine, pFrame->m_nSource) == 1;
        BOOL bMpeg1 = g_strEncoderFormat == "Mpeg1";
        SetComboItems(IDC_ENC_PICTURE_SIZE, {bMpeg1 ? (bNtsc ? "352X240" : "352X288") : (bNtsc ? "720X480" : "720X576")});
        ComboSelect(IDC_ENC_PICTURE_SIZE, 0);
        for (int nID : {IDC_ENC_CRC_ON, IDC_ENC_CRC_OFF, IDC_ENC_32K, IDC_ENC_44K, IDC_ENC_48K, IDC_ENC_STEREO,
                        IDC_ENC_DUAL, IDC_ENC_MONO, IDC_ENC_CBR, IDC_ENC_VBR})
            SetCheck(nID, FALSE);
        // Starting values, 2.00 Mbit/s for MPEG-1 and 5.00 for MPEG-2, which LoadFromProfile then
        // replaces.
        ComboSelect(IDC_ENC_BITRATE, bMpeg1 ? 2 : 5);
        ComboSelect(IDC_ENC_GOP, 0);
        // This one can survive the load: LoadFromProfile leaves the audio bit rate alone when the
        // profile's AudioDataRate is outside 10..14, and 224 stays selected.
        ComboSelect(IDC_ENC_AUDIO_BITRATE, 1);
        ShowMpeg12Controls(TRUE);
        ShowAndEnable(IDC_ENC_VBR_SLIDER, FALSE);
        ShowAndEnable(IDC_ENC_VBR_TEXT, FALSE);
        LoadFromProfile(bMpeg1 ? pFrame->m_mpeg1Params : pFrame->m_mpeg2Params);
    } else if (IsMpeg12()) {
        ShowMpeg4Controls(TRUE);
        ShowMpeg12Controls(FALSE);
    }
}

// In VBR mode the slider sets the rate, so the bit-rate combo is disabled; in CBR mode it is the
// other way round.
void CEncoderPage::ShowVbrControls(BOOL bVbr) {
    ShowAndEnable(IDC_ENC_VBR_SLIDER, bVbr);
    ShowAndEnable(IDC_ENC_VBR_TEXT, bVbr);
    EnableControl(IDC_ENC_BITRATE, !bVbr);
}

// The inverse of SaveMpeg12Profile: the codes tested here must match those written there. Values
// without a code of their own fall to one side, for example a VideoEncode other than 1 counts as
// VBR and a GOPSIZE other than 15 selects the "6" item.
void CEncoderPage::LoadFromProfile(const CPlenarBoxRecordParm& p) {
    SetCheck(IDC_ENC_CRC_ON, p.AudioCrc == 1);
    SetCheck(IDC_ENC_CRC_OFF, p.AudioCrc != 1);
    SetCheck(IDC_ENC_44K, p.AudioRate == 0);
    SetCheck(IDC_ENC_48K, p.AudioRate == 1);
    SetCheck(IDC_ENC_32K, p.AudioRate == 2);
    SetCheck(IDC_ENC_STEREO, p.AudioPut == 0);
    SetCheck(IDC_ENC_DUAL, p.AudioPut == 2);
    SetCheck(IDC_ENC_MONO, p.AudioPut == 3);
    SetCheck(IDC_ENC_CBR, p.VideoEncode == 1);
    SetCheck(IDC_ENC_VBR, p.VideoEncode != 1);
    // 1500000 needs its own case because the division would give 1 only by truncation, and 1000000
    // would give 1 instead of item 0. From 2 Mbit/s up the quotient is the index: 5000000 gives 5,
    // "5.00Mbits".
    ComboSelect(IDC_ENC_BITRATE, p.VideoRate == 1000000 ? 0 : p.VideoRate == 1500000 ? 1 : (int)(p.VideoRate / 1000000));
    ComboSelect(IDC_ENC_GOP, p.GOPSIZE == 15 ? 0 : 1);
    SetCheck(IDC_ENC_CLOSED_GOP, p.CloseGop);
    if (p.AudioDataRate >= 10 && p.AudioDataRate <= 14) ComboSelect(IDC_ENC_AUDIO_BITRATE, (int)p.AudioDataRate - 10);
    // Shows the VBR slider as well, so it has to come before ShowVbrControls at the end.
    ShowMpeg12Controls(TRUE);
    // The profile holds bits per second and the slider whole Mbit/s: 7000000 becomes 7, within the
    // range 3..9.
    int nVbr = (int)(p.VideoVBR / 1000000);
    ::SendDlgItemMessageA(m_hWnd, IDC_ENC_VBR_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(3, 9));
    ::SendDlgItemMessageA(m_hWnd, IDC_ENC_VBR_SLIDER, TBM_SETPOS, TRUE, nVbr);
    CString strValue;
    strValue.Format(" %d", nVbr);
    SetDlgItemText(IDC_ENC_VBR_TEXT, strValue);
    ShowVbrControls(p.VideoEncode != 1);
}

// Touches the controls and not the profile. The bit-rate combo is enabled again because the CBR
// default needs it and VBR mode had disabled it; the closed-GOP box keeps its state.
void CEncoderPage::DefaultMpeg12Controls() {
    EnableControl(IDC_ENC_BITRATE, TRUE);
    ComboSelect(IDC_ENC_PICTURE_SIZE, 0);
    // The first ID of each row is the default and gets the check; 0 pads the rows that have two
    // choices.
    const int c_groups[][3] = {{IDC_ENC_CRC_ON, IDC_ENC_CRC_OFF, 0},
                               {IDC_ENC_44K, IDC_ENC_48K, IDC_ENC_32K},
                               {IDC_ENC_STEREO, IDC_ENC_DUAL, IDC_ENC_MONO},
                               {IDC_ENC_CBR, IDC_ENC_VBR, 0}};
    for (const auto& g : c_groups)
        for (int i = 0; i < 3; ++i)
            if (g[i] != 0) SetCheck(g[i], i == 0);
    ComboSelect(IDC_ENC_BITRATE, g_strEncoderFormat == "Mpeg1" ? 2 : 5);
    ComboSelect(IDC_ENC_GOP, 0);
    ComboSelect(IDC_ENC_AUDIO_BITRATE, 1);
    ShowAndEnable(IDC_ENC_VBR_SLIDER, FALSE);
    ShowAndEnable(IDC_ENC_VBR_TEXT, FALSE);
}

// --------------------------------------------------------------- handlers

void CEncoderPage::OnModeChange() {
    BOOL bVbr = ComboText(IDC_ENC_MODE, ComboSelection(IDC_ENC_MODE)) == "VBR";
    int nValue = bVbr ? 7 : 1100;
    ::SendDlgItemMessageA(m_hWnd, IDC_ENC_VALUE, TBM_SETRANGE, TRUE, bVbr ? MAKELPARAM(1, 31) : MAKELPARAM(1, 10000));
    ::SendDlgItemMessageA(m_hWnd, IDC_ENC_VALUE, TBM_SETPOS, TRUE, nValue);
    SetDlgItemText(IDC_ENC_VALUE_TEXT, bVbr ? "7" : "1100");
    SetValueLabels(bVbr);
    MarkEncoderModified();
}

void CEncoderPage::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // Trackbars report through WM_HSCROLL, and the sender's ID tells which one moved. The position
    // is read with TBM_GETPOS because nPos carries it only for the thumb-drag codes.
    int nID = pScrollBar != NULL ? ::GetDlgCtrlID(pScrollBar->GetSafeHwnd()) : 0;
    CString strValue;
    if (nID == IDC_ENC_VALUE) {
        strValue.Format("%d", (int)::SendDlgItemMessageA(m_hWnd, nID, TBM_GETPOS, 0, 0));
        SetDlgItemText(IDC_ENC_VALUE_TEXT, strValue);
    } else if (nID == IDC_ENC_VBR_SLIDER) {
        strValue.Format(" %d", (int)::SendDlgItemMessageA(m_hWnd, nID, TBM_GETPOS, 0, 0));
        SetDlgItemText(IDC_ENC_VBR_TEXT, strValue);
    }
    MarkEncoderModified();
}

void CEncoderPage::OnCbr() {
    ShowVbrControls(FALSE);
    MarkEncoderModified();
}

void CEncoderPage::OnVbr() {
    ShowVbrControls(TRUE);
    MarkEncoderModified();
}

void CEncoderPage::OnModified() { MarkEncoderModified(); }

// The two kinds differ in effect: MPEG-1/2 defaults stay in the controls until a save, while
// MPEG-4 defaults reach the library and the file at once.
void CEncoderPage::OnDefault() {
    if (IsMpeg12()) {
        DefaultMpeg12Controls();
        MarkEncoderModified();
    } else if (g_strEncoderFormat == "Mpeg4") {
        // The defaults of the mode chosen, applied and stored; MPEG-4 becomes
        // the record format.
        MarkEncoderModified();
        BOOL bVbr = ComboText(IDC_ENC_MODE, ComboSelection(IDC_ENC_MODE)) == "VBR";
        SetMpeg4RateControl(bVbr ? 1 : 2, bVbr ? 7 : 1100, TRUE);
        if (CMainFrame* pFrame = SettingsFrame()) ShowProfileFormat(pFrame);
    }
}

void CEncoderPage::OnPageOk() {
    // The profile has to be saved before the page switch: hiding the page runs OnShowWindow, which
    // loads the MPEG-1/2 controls from the profile again and would replace the edits.
    SaveMpeg12Profile();
    CString strTitle;
    strTitle.LoadString(IDS_PAGE_RECORD_FORMAT);
    ((CSettingsDialog*)GetParent())->ShowPage(strTitle);
    ApplyMpeg4Settings();
}

void CEncoderPage::OnPageCancel() {
    CString strTitle;
    strTitle.LoadString(IDS_PAGE_RECORD_FORMAT);
    ((CSettingsDialog*)GetParent())->ShowPage(strTitle);
}

// ------------------------------------------------------- store and apply

void CEncoderPage::SaveMpeg12Profile() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    pFrame->WriteDefaultSettingsIfMissing();
    if (!g_bHalCard) return;
    BOOL bMpeg2 = g_strEncoderFormat == "Mpeg2";
    // A reference, so the assignments below change the frame's own profile.
    CPlenarBoxRecordParm& p = bMpeg2 ? pFrame->m_mpeg2Params : pFrame->m_mpeg1Params;
    const char* pszSection = bMpeg2 ? "MPEGTWO" : "MPEGONE";
    if (IsMpeg12()) {
        lstrcpynA(p.name, g_strEncoderFormat, sizeof(p.name));
        p.streamType = bMpeg2 ? 10 : 2;
        pFrame->WriteSettingString(pszSection, "Custom", "TRUE");
    }
    if (g_strEncoderFormat == "Mpeg4") return;
    BOOL bCrc = IsChecked(IDC_ENC_CRC_ON);
    p.AudioCrc = bCrc ? 1 : 0;
    pFrame->WriteSettingString(pszSection, "AudioCrc", bCrc ? "on" : "off");
    p.AudioPut = IsChecked(IDC_ENC_STEREO) ? 0 : IsChecked(IDC_ENC_DUAL) ? 2 : 3;
    pFrame->WriteSettingString(pszSection, "AudioPut", p.AudioPut == 0 ? "3D" : p.AudioPut == 2 ? "2D" : "1D");
    p.AudioRate = IsChecked(IDC_ENC_32K) ? 2 : IsChecked(IDC_ENC_44K) ? 0 : 1;
    pFrame->WriteSettingString(pszSection, "AudioRate", p.AudioRate == 2 ? "32" : p.AudioRate == 0 ? "44" : "48");
    int nAudioBit = ComboSelection(IDC_ENC_AUDIO_BITRATE);
    // Without a selection the first rate is taken: code 10, stored in the file as 0.
    p.AudioDataRate = nAudioBit >= 0 && nAudioBit <= 4 ? 10 + nAudioBit : 10;
    pFrame->WriteSettingInt(pszSection, "AudioDataRate", (int)p.AudioDataRate - 10);
    if (IsChecked(IDC_ENC_CBR)) {
        p.VideoEncode = 1;
        // In CBR mode the VBR rate goes back to 7 Mbit/s in memory; the file's VideoVBR entry is
        // not touched.
        p.VideoVBR = 7000000;
        pFrame->WriteSettingString(pszSection, "VideoEncode", "TRUE");
    } else {
        int v = (int)::SendDlgItemMessageA(m_hWnd, IDC_ENC_VBR_SLIDER, TBM_GETPOS, 0, 0);
        p.VideoEncode = 0;
        p.VideoVBR = (uint32_t)v * 1000000;
        pFrame->WriteSettingString(pszSection, "VideoEncode", "FALSE");
        pFrame->WriteSettingInt(pszSection, "VideoVBR", v);
    }
    BOOL bGop15 = ComboSelection(IDC_ENC_GOP) == 0;
    p.GOPSIZE = bGop15 ? 15 : 6;
    pFrame->WriteSettingString(pszSection, "GOPSIZE", bGop15 ? "15" : "6");
    p.CloseGop = IsChecked(IDC_ENC_CLOSED_GOP) ? 1 : 0;
    pFrame->WriteSettingString(pszSection, "CloseGop", p.CloseGop ? "TRUE" : "FALSE");
    const int nRate = ComboSelection(IDC_ENC_BITRATE);
    // Index 1 is 1.5 Mbit/s; higher indexes are the rate itself. The file gets the index plus one,
    // so "5.00Mbits" is 5000000 in the profile and 6 in the file.
    p.VideoRate = nRate == 0 ? 1000000 : nRate == 1 ? 1500000 : (uint32_t)nRate * 1000000;
    pFrame->WriteSettingInt(pszSection, "VideoRate", nRate + 1);
    p.VideoResolution = bMpeg2 ? 0 : 6;
    if (bMpeg2) pFrame->WriteSettingInt(pszSection, "VideoResolution", 1);
    if (IsMpeg12()) ShowProfileFormat(pFrame);
}

// The format of the profile edited becomes the record format; the capture
// bar's format buttons show it (MPEG-1 and MPEG-2 as the custom format).
void CEncoderPage::ShowProfileFormat(CMainFrame* pFrame) {
    if (g_strEncoderFormat == "Mpeg4") {
        pFrame->HighlightRecordFormatButton(TVRF_MPEG4);
        pFrame->m_nRecordFormat = TVRF_MPEG4;
    } else if (IsMpeg12()) {
        pFrame->HighlightRecordFormatButton(TVRF_NONE);
        pFrame->m_nRecordFormat = g_strEncoderFormat == "Mpeg1" ? TVRF_MPEG1 : TVRF_MPEG2;
    }
}

// Does nothing for an MPEG-1/2 profile on a hardware card. Without such a card it runs for any
// format, since the MPEG-4 controls are the ones shown then.
void CEncoderPage::ApplyMpeg4Settings() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || (g_bHalCard && g_strEncoderFormat != "Mpeg4")) return;
    m_nMpeg4SizeSel = ComboSelection(IDC_ENC_MPEG4_SIZE);
    if (m_nMpeg4SizeSel >= 0) {
        pFrame->m_nPreviewSize = m_nMpeg4SizeSel;
        pFrame->WriteSettingInt("Record", "Mpeg4Size", m_nMpeg4SizeSel);
    }
    int nMode = ComboSelection(IDC_ENC_MODE);
    if (nMode >= 0) {
        int nValue = (int)::SendDlgItemMessageA(m_hWnd, IDC_ENC_VALUE, TBM_GETPOS, 0, 0);
        SetMpeg4RateControl(ComboText(IDC_ENC_MODE, nMode) == "VBR" ? 1 : 2, nValue, TRUE);
    }
    if (g_strEncoderFormat == "Mpeg4") ShowProfileFormat(pFrame);
}

void CEncoderPage::ApplyChanges() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    SaveMpeg12Profile();
    // Has to follow the save, which reads the same controls that this resets.
    if (g_strEncoderFormat != "Mpeg4") DefaultMpeg12Controls();
    ApplyMpeg4Settings();
    // Read again because ApplyMpeg4Settings returns before setting it when a hardware card has an
    // MPEG-1/2 profile open.
    m_nMpeg4SizeSel = ComboSelection(IDC_ENC_MPEG4_SIZE);
    int nWidth = 0, nHeight = 0;
    VideoStandard nStandard = (VideoStandard)Export_Zol_GetVideoStandard(pFrame->m_pCaptureEngine, pFrame->m_nSource);
    // No size chosen: the engine keeps the size it has (never 0 x 0).
    if (!Mpeg4FrameSize(m_nMpeg4SizeSel, g_bHalCard, nStandard, nWidth, nHeight)) return;
    pFrame->SetMpeg4Size(pFrame->m_nSource, nWidth, nHeight);
    pFrame->m_nMpeg4Width = nWidth;
    pFrame->m_nMpeg4Height = nHeight;
    pFrame->m_nPreviewSize = m_nMpeg4SizeSel;
    pFrame->WriteSettingInt("Record", "Mpeg4Size", m_nMpeg4SizeSel);
}

void CEncoderPage::RevertChanges() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    if (!g_bHalCard || g_strEncoderFormat == "Mpeg4") {
        // The stored rate control comes back (the defaults are the default
        // button's): the library gets what the file holds.
        int nMode = pFrame->ReadSettingInt("MPEG4", "VARMODE");
        int nValue = pFrame->ReadSettingInt("MPEG4", "VARBIT");
        BOOL bQuantizer = nMode == 1;
        // A value below 1 is outside both slider ranges, so the mode's default replaces it.
        if (nValue < 1) nValue = bQuantizer ? 7 : 1100;
        // Not stored, as the value was just read from the file.
        SetMpeg4RateControl(bQuantizer ? 1 : 2, nValue, FALSE);
    }
    // The MPEG-1/2 controls are not reloaded here; OnShowWindow does that from the profile.
    if (g_strEncoderFormat == "Mpeg4" || (g_bHalCard && IsMpeg12())) ShowProfileFormat(pFrame);
}
