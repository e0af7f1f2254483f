// The settings dialog's side of the frame: the left bar's commands that open
// it on a page, its buttons' captions, the display of values on the pages,
// and the pages' share of the settings loaded at start-up.
#include "MainFrame.h"

#include "AfxLibrary.h"
#include "contracts/Galtrex.h"

#include "PlenarBoxView.h"
#include "SettingsResource.h"
#include "resource.h"

namespace {

// An entry of the XviD settings library, loaded when first needed: the
// program starts without it (the MPEG-4 rate control then stays the
// encoder's own).
template <class F>
F GaltrexEntry(F, const char* pszName) {
    HMODULE hLib = ::GetModuleHandleA("Galtrex.dll");
    if (hLib == NULL) hLib = AfxLoadProgramLibrary("Galtrex.dll");
    return hLib != NULL ? (F)(void*)::GetProcAddress(hLib, pszName) : NULL;
}

}  // namespace

void CMainFrame::SetXvidRateControl(int nMode, int nValue) {
    if (auto pfnMode = GaltrexEntry(&XD_SetEncodingMode, "XD_SetEncodingMode")) pfnMode(nMode);
    if (nMode == GALTREX_MODE_QUANTIZER) {
        if (auto pfn = GaltrexEntry(&XD_SetQuantizer, "XD_SetQuantizer")) pfn(nValue);
    } else if (auto pfn = GaltrexEntry(&XD_SetBitrate, "XD_SetBitrate")) {
        pfn(nValue);
    }
}

// ---------------------------------------------------------------- start-up

void CMainFrame::LoadDiskSettings() {
    if (m_settingsDialog.m_storagePage.GetSafeHwnd() != NULL) m_settingsDialog.m_storagePage.LoadSettings();
}

// The TV picture of a card without encoder in the standard chosen (the card
// has one decoder: only while TV is the source shown); an encoder card's TV
// stays AUTO. AUTO leaves the card's own choice.
void CMainFrame::ApplyTunerStandardIndex(int nIndex) {
    if (g_bHalCard || !m_bHasTuner || m_pCaptureEngine == NULL || m_nSource != MMS_TUNER || nIndex < 0 || nIndex > 2)
        return;
    if (nIndex != 2) {
        if (m_bScanning || Export_Zol_GetRecordState(m_pCaptureEngine, MMS_TUNER)) return;
        Export_Zol_SetMode(m_pCaptureEngine, MMS_TUNER, nIndex == 0 ? MM_NTSC : MM_PAL);
    }
    ShowVideoStandardIndex(nIndex);
}

void CMainFrame::LoadMpeg4Settings() {
    m_nPreviewSize = ReadSettingInt("Record", "Mpeg4Size");
    static const int c_sizes[3][2] = {{352, 288}, {640, 480}, {720, 576}};
    if (m_nPreviewSize >= 0 && m_nPreviewSize <= 2) {
        m_nMpeg4Width = c_sizes[m_nPreviewSize][0];
        m_nMpeg4Height = c_sizes[m_nPreviewSize][1];
    }
    CEncoderPage& page = m_settingsDialog.m_encoderPage;
    if (page.GetSafeHwnd() == NULL) return;
    page.FillMpeg4Lists();
    ::SendDlgItemMessageA(page.GetSafeHwnd(), IDC_ENC_MPEG4_SIZE, CB_SETCURSEL, (WPARAM)m_nPreviewSize, 0);
    // The library gets the stored mode as it is; the page shows quantizer
    // mode for 1 and bit-rate mode for anything else.
    const int nMode = ReadSettingInt("MPEG4", "VARMODE");
    page.SetMpeg4RateControl(nMode, ReadSettingInt("MPEG4", "VARBIT"), FALSE);
    page.ShowFormatControls();
}

// ------------------------------------------------------- opening the pages

void CMainFrame::ResetSettingsButtons(BOOL bEnable) {
    CSettingsDialog& dlg = m_settingsDialog;
    const struct {
        int nID;
        const char* pszCaption;
    } c_buttons[] = {{IDC_SET_OK, "确定"}, {IDC_SET_DISCARD, "放弃"}, {IDC_SET_APPLY, "应用"}};
    for (const auto& b : c_buttons) {
        dlg.EnableButton(b.nID, bEnable);
        dlg.SetDlgItemText(b.nID, b.pszCaption);
    }
    dlg.EnableButton(IDC_SET_CLOSE, FALSE);
    if (CWnd* pClose = dlg.GetDlgItem(IDC_SET_CLOSE)) pClose->ShowWindow(SW_HIDE);
}

void CMainFrame::ShowSettingsPage(UINT nTitleID) {
    if (m_nSource == MMS_DV1394 && Export_Zol_GetDVWorkMode(m_pCaptureEngine, MMS_DV1394) == 2 && m_videoWindow.IsWindowVisible())
        KillTimer(74);
    if (Export_Zol_GetRecordState(m_pCaptureEngine, m_nSource) && m_videoWindow.IsWindowVisible())
        m_videoWindow.ShowOsdText("", 1);
    CString strTitle;
    strTitle.LoadString(nTitleID);
    ShowSettingsPageByTitle(strTitle);
}

void CMainFrame::ShowSettingsPageByTitle(LPCSTR pszTitle) {
    CSettingsDialog& dlg = m_settingsDialog;
    if (dlg.IsWindowVisible()) {
        dlg.ShowPage(pszTitle);
        return;
    }
    if (m_pView != NULL) {
        CRect rc;
        m_pView->GetClientRect(&rc);
        m_pView->ClientToScreen(&rc);
        dlg.MoveWindow(&rc);
    }
    dlg.RefreshPages();
    m_videoWindow.ShowWindow(SW_HIDE);
    dlg.ShowDialog(TRUE, pszTitle);
}

void CMainFrame::OnShowGeneralPage() {
    if (!m_bViewReady || m_bScanning) return;
    ResetSettingsButtons(TRUE);
    ShowSettingsPage(IDS_SETTINGS_FIRST_PAGE);
    m_bSettingsShown = TRUE;
    m_settingsDialog.m_advancedPage.FillAvSizeList();
}

void CMainFrame::OnShowRecordFormatPage() {
    if (!m_bViewReady || m_bScanning) return;
    ShowSettingsPage(IDS_PAGE_RECORD_FORMAT);
    ResetSettingsButtons(TRUE);
    m_settingsDialog.EnableButton(IDC_SET_DISCARD, FALSE);
    m_settingsDialog.EnableButton(IDC_SET_APPLY, FALSE);
    m_bSettingsShown = TRUE;
    CEncoderPage& page = m_settingsDialog.m_encoderPage;
    page.RefillRecordSizes();
    m_nPreviewSize = g_bHalCard ? page.m_nMpeg4SizeSel : m_nCardViewSize;
    ::SendDlgItemMessageA(page.GetSafeHwnd(), IDC_ENC_MPEG4_SIZE, CB_SETCURSEL, (WPARAM)m_nPreviewSize, 0);
}

void CMainFrame::OnShowStoragePage() {
    if (!m_bViewReady || m_bScanning) return;
    ResetSettingsButtons(TRUE);
    ShowSettingsPage(IDS_PAGE_DISK);
    m_bSettingsShown = TRUE;
    m_settingsDialog.m_storagePage.RefreshDiskList();
}

void CMainFrame::OnShowChannelPage() {
    if (!m_bViewReady || m_bScanning) return;
    ResetSettingsButtons(TRUE);
    ShowSettingsPage(IDS_PAGE_CHANNELS);
    m_bSettingsShown = TRUE;
}

void CMainFrame::CloseSettingsDialog() { m_settingsDialog.CloseDialog(); }

// ------------------------------------------------------- values on display

void CMainFrame::ShowVideoStandard(int nStandard) {
    if (nStandard < 0 || nStandard > 2) return;
    static const int c_sliderPos[3] = {1, 2, 0};    // PAL, NTSC, AUTO on slider 4107
    static const int c_comboIndex[3] = {1, 0, 2};   // the channel page's combo
    if (m_captureBar.GetSafeHwnd() != NULL) {
        if (m_captureBar.m_sldStandard.GetSafeHwnd() != NULL) {
            m_captureBar.m_sldStandard.SetPos(c_sliderPos[nStandard]);
            m_captureBar.m_sldStandard.Invalidate();
        }
        m_captureBar.m_btnPal.SetChecked(nStandard == 0);
        m_captureBar.m_btnNtsc.SetChecked(nStandard == 1);
        m_captureBar.m_btnAuto.SetChecked(nStandard == 2);
    }
    ::SendDlgItemMessageA(m_settingsDialog.m_channelPage.GetSafeHwnd(), IDC_CH_STANDARD, CB_SETCURSEL,
                          c_comboIndex[nStandard], 0);
}

void CMainFrame::ShowVideoStandardIndex(int nIndex) {
    static const int c_standard[3] = {1, 0, 2};
    if (nIndex >= 0 && nIndex <= 2) ShowVideoStandard(c_standard[nIndex]);
}

void CMainFrame::ShowFavouriteFilter(BOOL bOn) {
    if (m_nSource != MMS_TUNER) return;
    if (m_captureBar.GetSafeHwnd() != NULL) m_captureBar.m_btnFavourites.SetChecked(bOn);
    ::CheckDlgButton(m_settingsDialog.m_channelPage.GetSafeHwnd(), IDC_CH_FAVOURITES_ONLY, bOn ? BST_CHECKED : BST_UNCHECKED);
}
