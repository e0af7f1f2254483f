/*
 * Drives the capture panel: each control's message ends in a call to the main frame or the capture
 * engine, and the controls are then set to match. The frame holds the settings such as source,
 * volume and record format; the bar itself keeps the mute flag, the fine-tuning base and the table
 * linking colour sliders to property numbers. InitControls must run before the rest, as it sets
 * the slider ranges on which the position arithmetic depends. Colour values exist in three scales,
 * stored, slider position and card value, and a small group of functions converts between them.
 */
#include "CaptureControlBar.h"

#include <mmsystem.h>

#include "MainFrame.h"
#include "MixerControl.h"
#include "SettingsResource.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CCaptureControlBar, CCaptureControlBarBase)

BEGIN_MESSAGE_MAP(CCaptureControlBar, CCaptureControlBarBase)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_DESTROY()
    ON_COMMAND(IDC_CAP_STANDARD_AUTO, OnAutoStandard)
    ON_COMMAND(IDC_CAP_STANDARD_PAL, OnPalButton)
    ON_COMMAND(IDC_CAP_STANDARD_NTSC, OnNtscButton)
    ON_COMMAND(IDC_CAP_FORMAT_DVD, OnDvdButton)
    ON_COMMAND(IDC_CAP_FORMAT_VCD, OnVcdButton)
    ON_COMMAND(IDC_CAP_FORMAT_SVCD, OnSvcdButton)
    ON_COMMAND(IDC_CAP_FORMAT_MPEG4, OnMpeg4Button)
    ON_COMMAND(IDC_CAP_FORMAT_CUSTOM, OnCustomButton)
    ON_COMMAND(IDC_CAP_MUTE, ToggleMute)
    ON_COMMAND(IDC_CAP_COLOUR_DEFAULT, OnDefaultColours)
    ON_COMMAND(IDC_CAP_STORE_TUNING, StoreFineTune)
    ON_COMMAND(IDC_CAP_FAVOURITES, ToggleFavouriteFilter)
END_MESSAGE_MAP()

namespace {
// The format slider acts only on this scroll code; OnHScroll drops the others, so dragging across
// several ranges does not select each format on the way.
const int c_nScrollRelease = 8;

// The format slider's five ranges and the codes the frame understands.
const struct {
    int nBelow;  // first position past the range
    int nCode;
    int nShown;  // where ShowRecordFormat puts the slider
} c_formatRanges[] = {{10, 7, 2}, {20, 4, 13}, {30, 6, 23}, {40, 9, 35}, {0x7FFFFFFF, 12, 49}};

// The three colour bytes are equal, a light grey, so their order does not matter.
const COLORREF c_crCaptureText = 0x00BDBDBD;

// The chip type counts only together with the card flag. Some methods below test the type alone.
BOOL HalChip(int nChip) { return g_bHalCard && g_nHalChipType == nChip; }

// A label's font at the cell size given, in the bar's text colour.
void SetLabelLook(CTextLabel& label, int nHeight, int nWidth) {
    // Starts from the label's present font, so only the size changes and the typeface and weight
    // stay.
    LOGFONTA lf;
    label.GetLogFont(&lf);
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    label.SetLogFont(lf);
    label.m_crText = c_crCaptureText;
    label.Invalidate();
}
}  // namespace

// A null mixer handle tells OnDestroy there is nothing to close. The base of 0 holds until
// ShowCaptureStatus or StoreFineTune sets a real frequency.
CCaptureControlBar::CCaptureControlBar() : m_bMuted(FALSE), m_nFineTuneBase(0), m_hMixer(NULL) {
    // Pairs each slider's control id with the property number the frame expects. It is searched
    // both ways: by id in ApplyColorSlider, by property in ColourSlider.
    m_colourSliders = {{IDC_CAP_BRIGHTNESS, 0}, {IDC_CAP_CONTRAST, 1}, {IDC_CAP_HUE, 2}, {IDC_CAP_SATURATION, 3},
                       {IDC_CAP_SHARPNESS, 4}};
}

CCaptureControlBar::~CCaptureControlBar() {}

void CCaptureControlBar::InitControls() {
    CCaptureControlBarBase::InitControls();
    m_sldStandard.EnableWindow(FALSE);
    m_btnAuto.EnableWindow(FALSE);
    m_btnPal.EnableWindow(FALSE);
    m_btnNtsc.EnableWindow(FALSE);
    // Without a mixer device the handle stays null. The window is registered for the mixer's
    // notifications, which is why OnDestroy closes it while the window still exists.
    if (::mixerGetNumDevs() > 0)
        ::mixerOpen(&m_hMixer, 0, (DWORD_PTR)m_hWnd, 0, CALLBACK_WINDOW);
    m_btnMute.SetToggleMode(TRUE);
    m_btnMute.SetChecked(m_bMuted);
    m_sldVolume.SetRange(0, 100, FALSE);
    // Matches the format ranges, whose last one starts at 40 and is shown at 49.
    m_sldFormat.SetRange(0, 50, FALSE);
    for (CSkinButton* pButton : {&m_btnAuto, &m_btnPal, &m_btnNtsc, &m_btnSVideo, &m_btnVideo, &m_btnDv, &m_btnTv})
        pButton->SetToggleMode(TRUE);
    m_sldStandard.SetRange(0, 2, FALSE);
    m_lblVolume.ShowWindow(SW_HIDE);
    m_lstStatus.SetExtendedStyle(m_lstStatus.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    m_lstStatus.InsertColumn(0, "Report", LVCFMT_CENTER, 360);
    m_lstStatus.DeleteAllItems();
    m_lstStatus.SetTextColor(c_crCaptureText);
    m_lstStatus.SetTextBkColor(RGB(0, 0, 0));
    SetLabelLook(m_lblFrequency, 14, 8);
    SetLabelLook(m_lblKhz, 12, 6);
    m_lblFrequency.SetWindowText("0");
    // The middle, 800, stands for no offset, so the slider reaches 800 kHz to either side of the
    // base.
    m_sldFineTune.SetRange(0, 1600, FALSE);
    m_sldFineTune.SetPos(800);
    m_btnTv.EnableWindow(TRUE);
}

void CCaptureControlBar::AddToolTips() {
    static const struct {
        int nID;
        UINT nString;
    } c_tips[] = {{IDC_CAP_STANDARD_SLIDER, 35029}, {IDC_CAP_STANDARD_AUTO, 35030}, {IDC_CAP_STANDARD_PAL, 35031},
                  {IDC_CAP_STANDARD_NTSC, 35032},   {IDC_CAP_LOGO, 35033},          {IDC_CAP_FORMAT_DVD, 35040},
                  {IDC_CAP_FORMAT_VCD, 35039},      {IDC_CAP_FORMAT_SVCD, 35041},   {IDC_CAP_FORMAT_MPEG4, 35042},
                  {IDC_CAP_FORMAT_CUSTOM, 35043},   {IDC_CAP_SOURCE_SVIDEO, 35034}, {IDC_CAP_SOURCE_VIDEO, 35035},
                  {IDC_CAP_SOURCE_DV, 35036},       {IDC_CAP_SOURCE_TV, 35037},     {IDC_CAP_BRIGHTNESS, 35044},
                  {IDC_CAP_CONTRAST, 35045},        {IDC_CAP_HUE, 35046},           {IDC_CAP_SATURATION, 35047},
                  {IDC_CAP_SHARPNESS, 35048},       {IDC_CAP_COLOUR_DEFAULT, 35049}, {IDC_CAP_VOLUME, 35051}};
    for (const auto& tip : c_tips) GetToolTip().AddTool(tip.nID, tip.nString);
}

// ------------------------------------------------------------ status list

void CCaptureControlBar::AddStatusRow(UINT nStringID, const CString& strValue) {
    CString strRow;
    // The row is the label from the string table with the value joined on. It goes in at the
    // current count, so the rows keep the order of the calls.
    strRow.LoadString(nStringID);
    strRow += strValue;
    m_lstStatus.InsertItem(m_lstStatus.GetItemCount(), strRow);
}

// EMCMT_NONE empties the list, while a mode not listed here leaves the old rows standing.
void CCaptureControlBar::ShowStatus(int nMode) {
    switch (nMode) {
    case EMCMT_NONE: m_lstStatus.DeleteAllItems(); break;
    case EMCMT_CAPTURE: ShowCaptureStatus(); break;
    case EMCMT_FILEPLAY: ShowPlaybackStatus(); break;
    case EMCMT_PICTURE: ShowPictureStatus(); break;
    default: break;
    }
}

void CCaptureControlBar::ShowCaptureStatus() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL || m_lstStatus.m_hWnd == NULL) return;
    // Emptied before the early return for an untuned tuner below, so that case shows an empty list
    // and not the rows of the previous source.
    m_lstStatus.DeleteAllItems();
    const MMSource nSource = pFrame->m_nSource;
    if (nSource == MMS_TUNER) {
        // The bar tells the carrier the tuner is on: the last frequency it
        // took (the current channel's, a fine tuning, without a channel the
        // probe's). A channel whose frequency it refused left it there.
        if (pFrame->m_nCurrentChannel < 0 && pFrame->m_nTunedKHz <= 0) return;
        if (pFrame->m_nTunedKHz > 0) {
            // Base, slider and label are set together: the slider's middle now means this carrier.
            // With a base of 471250, a later position of 850 gives 471300.
            m_nFineTuneBase = pFrame->m_nTunedKHz;
            m_sldFineTune.SetPos(800);
            m_lblFrequency.SetWindowText(IntToString(m_nFineTuneBase));
        }
    }
    // Indexed by the source number. The entry without a name adds no source row; the signal row is
    // still added.
    static const char* const c_names[] = {"", "SVideo", "VideoIn", "DV", "TV", NULL, "Unknown"};
    if (nSource >= MMS_SVIDEO && nSource <= MMS_UNKNOWN && c_names[nSource] != NULL)
        AddStatusRow(35058, c_names[nSource]);
    // Each source has its own test: the engine for the two analog inputs, device presence for DV,
    // an accepted frequency for the tuner. Any other source reports no signal.
    BOOL bSignal = FALSE;
    if (nSource == MMS_SVIDEO || nSource == MMS_COMPOSITE)
        bSignal = Export_Zol_GetDataSignal(pFrame->m_pCaptureEngine, nSource) == 1;
    else if (nSource == MMS_DV1394)
        bSignal = pFrame->m_bHasDvDevice;
    else if (nSource == MMS_TUNER)
        bSignal = pFrame->m_nTunedKHz > 0;  // on a carrier it took
    CString strSignal;
    strSignal.LoadString(bSignal ? 35061 : 35062);
    AddStatusRow(35059, strSignal);
}

void CCaptureControlBar::ShowPlaybackStatus() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL || m_lstStatus.m_hWnd == NULL) return;
    m_lstStatus.DeleteAllItems();
    AddStatusRow(35063, FileNameFromPath(pFrame->m_strPlayFile));
    CString str;
    str.Format("%f", pFrame->m_dPlayRate);
    AddStatusRow(35064, str);
    // The duration counts in units of 100 ns: 905000000 is shown as 90 s, the rest cut off.
    str.Format("%d s", (int)(pFrame->m_nDuration / 10000000));
    AddStatusRow(35065, str);
    // Zeroed first, so the row prints 0 * 0 and not chance values if the call leaves it unset.
    SIZE size = {0, 0};
    Export_Zol_GetVideoSourceSize(pFrame->m_pFilePlayer, size);
    str.Format("%d * %d", (int)size.cx, (int)size.cy);
    AddStatusRow(35066, str);
}

void CCaptureControlBar::ShowPictureStatus() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL || m_lstStatus.m_hWnd == NULL) return;
    m_lstStatus.DeleteAllItems();
    AddStatusRow(35063, FileNameFromPath(pFrame->m_strPictureFile));
    CSize size = pFrame->m_videoWindow.m_picture.GetSize();
    CString str;
    str.Format("%d * %d", (int)size.cx, (int)size.cy);
    AddStatusRow(35066, str);
}

// ----------------------------------------------------------- record format

int CCaptureControlBar::FormatCodeForPosition(int nPos) {
    // The first range that ends past the position wins: 9 gives code 7, 10 gives 4, 39 gives 9 and
    // 40 gives 12. A negative position falls into the first range.
    for (const auto& range : c_formatRanges)
        if (nPos < range.nBelow) return range.nCode;
    return 12;
}

// Gives one fixed point inside the code's range, not the position the user chose: code 4 gives 13,
// which maps back to 4. An unknown code gives 0, the left end.
int CCaptureControlBar::PositionForFormatCode(int nCode) {
    for (const auto& range : c_formatRanges)
        if (range.nCode == nCode) return range.nShown;
    return 0;
}

void CCaptureControlBar::ShowRecordFormat(int nCode) { m_sldFormat.SetPos(PositionForFormatCode(nCode)); }

// Checks a dropped position against what the card can record. A refused format moves the slider
// back to the format in force; an accepted one goes to the frame, and the settings page follows.
void CCaptureControlBar::OnFormatSlider(int nPos) {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    const int nCode = FormatCodeForPosition(nPos);
    const int nFormat = pFrame->m_nRecordFormat;
    int nSnapBack = -1;
    BOOL bRefused = FALSE;
    // These two chips are refused code 6, the range of the SVCD button.
    if (g_bHalCard && nCode == 6 && (g_nHalChipType == KSHAL_CX23416 || g_nHalChipType == KSHAL_CX23418)) {
        bRefused = TRUE;
        // Each snap position lies in the range of the format still in force: 2 for DVD, 12 for
        // VCD, 35 for MPEG4 and 48 for the last range. The comparison with TVRF_MPEG2 covers
        // several formats, so it has to come after the exact ones.
        if (nFormat == TVRF_DVD)
            nSnapBack = 2;
        else if (nFormat == TVRF_VCD)
            nSnapBack = 12;
        else if (nFormat == TVRF_MPEG4)
            nSnapBack = 35;
        else if (nFormat <= TVRF_MPEG2 && g_nHalChipType == KSHAL_CX23416)
            nSnapBack = 48;
    } else if (g_bHalCard && nCode == 9 && (g_nHalChipType == KSHAL_PLENARBOX || g_nHalChipType == KSHAL_HALMOR)) {
        // The other two chips are refused code 9, the MPEG4 range, and can be on SVCD instead,
        // which snaps back to 25.
        bRefused = TRUE;
        if (nFormat == TVRF_DVD)
            nSnapBack = 2;
        else if (nFormat == TVRF_SVCD)
            nSnapBack = 25;
        else if (nFormat == TVRF_VCD)
            nSnapBack = 12;
        else if (nFormat <= TVRF_MPEG2)
            nSnapBack = 48;
    }
    if (bRefused) {
        // Without a matching format the slider stays where it was dropped, though the format is
        // still refused.
        if (nSnapBack >= 0) m_sldFormat.SetPos(nSnapBack);
        return;
    }
    pFrame->SelectRecordFormatButton(nCode);
    RefreshRecordFormatPage();
}

// Acts as if the slider had been dropped in the format's range, then moves it to the place shown
// and sets the format itself. VCD passes 19, which gives code 4, and shows 12. The format is set
// even when OnFormatSlider refused, so a caller must first rule out cards that cannot take it.
void CCaptureControlBar::OnFormatButton(int nSliderPos, int nShownPos, int nFormat) {
    OnFormatSlider(nSliderPos);
    m_sldFormat.SetPos(nShownPos);
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) pFrame->m_nRecordFormat = (TVRecordFormat)nFormat;
    RefreshRecordFormatPage();
}

// DVD, VCD and the custom format need no card check: their codes 7, 4 and 12 are not refused for
// any chip.
void CCaptureControlBar::OnDvdButton() { OnFormatButton(9, 1, TVRF_DVD); }
void CCaptureControlBar::OnVcdButton() { OnFormatButton(19, 12, TVRF_VCD); }
void CCaptureControlBar::OnCustomButton() { OnFormatButton(49, 49, TVRF_MPEG1); }

// The check comes first because OnFormatButton would set SVCD even after a refusal.
void CCaptureControlBar::OnSvcdButton() {
    if (g_bHalCard && (g_nHalChipType == KSHAL_PLENARBOX || g_nHalChipType == KSHAL_HALMOR))
        OnFormatButton(29, 22, TVRF_SVCD);
}

void CCaptureControlBar::OnMpeg4Button() {
    if (g_nHalChipType != KSHAL_PLENARBOX && !HalChip(KSHAL_HALMOR)) OnFormatButton(39, 35, TVRF_MPEG4);
}

// Everything is switched together first and the button the chip cannot serve is taken out
// afterwards. In the other order the loop would enable it again.
void CCaptureControlBar::EnableFormatControls(BOOL bEnable) {
    for (CWnd* pWnd : {(CWnd*)&m_btnDvd, (CWnd*)&m_btnVcd, (CWnd*)&m_btnSvcd, (CWnd*)&m_btnMpeg4,
                       (CWnd*)&m_btnCustom, (CWnd*)&m_sldFormat})
        pWnd->EnableWindow(bEnable);
    if (g_nHalChipType == KSHAL_CX23416 || g_nHalChipType == KSHAL_CX23418) {
        m_btnSvcd.EnableWindow(FALSE);
        m_btnSvcd.Invalidate();
    } else if (g_nHalChipType == KSHAL_PLENARBOX || g_nHalChipType == KSHAL_HALMOR) {
        m_btnMpeg4.EnableWindow(FALSE);
        m_btnMpeg4.Invalidate();
    }
}

// ----------------------------------------------------------- video standard

void CCaptureControlBar::OnAutoStandard() {
    // Slider positions stand for standards: 0 automatic, 1 PAL, 2 NTSC. OnVScroll reads them the
    // same way.
    m_sldStandard.SetPos(0);
    m_sldStandard.Invalidate();
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) pFrame->ShowVideoStandard(2);
}

void CCaptureControlBar::OnPalButton() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    // Only a hardware card is switched; the status list is refreshed either way.
    if (g_bHalCard) pFrame->SelectPal();
    ShowCaptureStatus();
}

void CCaptureControlBar::OnNtscButton() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    if (g_bHalCard) pFrame->SelectNtsc();
    ShowCaptureStatus();
}

// Only displays the standard and selects nothing. The buttons toggle independently, so the other
// one has to be released by hand.
void CCaptureControlBar::ShowStandardPal() {
    m_sldStandard.SetPos(1);
    m_sldStandard.Invalidate();
    m_btnPal.SetChecked(TRUE);
    m_btnNtsc.SetChecked(FALSE);
}

void CCaptureControlBar::ShowStandardNtsc() {
    m_sldStandard.SetPos(2);
    m_sldStandard.Invalidate();
    m_btnNtsc.SetChecked(TRUE);
    m_btnPal.SetChecked(FALSE);
}

// ------------------------------------------------------------------ colours

CStaticSlider* CCaptureControlBar::ColourSlider(int nProperty) {
    for (const auto& entry : m_colourSliders)
        if (entry.second == nProperty) return (CStaticSlider*)GetDlgItem(entry.first);
    // A property without a slider gives NULL, as does a control that does not exist, so callers
    // test the result.
    return NULL;
}

// One mapping of the colour values for each card: the value a slider's
// position gives the card (the same at start-up, a slider move, "Def" and
// the remote's steps), and the [Video] value a position stands for (read at
// start-up, written at exit). Cards with a hardware encoder count their
// values down from the slider's top; the others take brightness, contrast,
// saturation and sharpness counted down (sharpness 8 lower) and hue 128
// lower, as the start-up programs them from [Video].
int CCaptureControlBar::ColourValueFromPosition(int nPropertyIndex, int nPos, int nRangeMax) {
    // Without a card, brightness at position 100 gives 255 - 100 = 155, and hue at 128 gives 0. An
    // index outside 0 to 4 returns the position unchanged.
    if (!g_bHalCard) {
        static const int c_tops[5] = {255, 127, 0, 127, 7};
        if (nPropertyIndex == 2) return nPos - 128;
        return nPropertyIndex >= 0 && nPropertyIndex < 5 ? c_tops[nPropertyIndex] - nPos : nPos;
    }
    int nValue = nRangeMax - nPos;
    // On this chip SetVideoPropertyRange lets these two sliders start at 0, so the shift brings
    // the value back to a signed one: with a top of 255, position 108 gives 147 - 128 = 19.
    if (g_nHalChipType == KSHAL_HALMOR && (nPropertyIndex == 0 || nPropertyIndex == 2)) nValue -= 128;
    return nValue;
}

// The slider position of a [Video] value, and back.
int CCaptureControlBar::PositionForStoredValue(int nPropertyIndex, int v) {
    const int n = nPropertyIndex;
    if (n < 0 || n > 4) return v;
    // Without a card only hue differs, stored signed around 0 but shown from 0 up: a stored 0
    // stands at 128.
    if (!g_bHalCard) return n == 2 ? v + 128 : v;
    switch (g_nHalChipType) {
    // Counted down from the top of the scale: a stored 2235 stands at 7765, and for sharpness a
    // stored 1 stands at 3.
    case KSHAL_CX23416: return n == 4 ? 4 - v : 10000 - v;
    case KSHAL_CX23418: return n == 4 ? 100 - v : 10000 - v;
    case KSHAL_PLENARBOX: {
        // One top for each property, in the order of the property numbers: a stored brightness of
        // 114 stands at 141.
        static const int c_tops[5] = {255, 127, 128, 127, 15};
        return c_tops[n] - v;
    }
    case KSHAL_HALMOR: {
        static const int c_tops[5] = {127, 255, 127, 255, 15};
        return c_tops[n] - v;
    }
    default: return v;
    }
}

int CCaptureControlBar::StoredValueForPosition(int nPropertyIndex, int nPos) {
    const int n = nPropertyIndex;
    if (n < 0 || n > 4) return nPos;
    // The sign is turned round compared with PositionForStoredValue, so this one case needs its
    // own formula; top - (top - v) gives v again for the cards below.
    if (!g_bHalCard) return n == 2 ? nPos - 128 : nPos;
    // Every card's mapping is its own inverse but for the offset of hue.
    if (g_nHalChipType == KSHAL_CX23416 || g_nHalChipType == KSHAL_CX23418 || g_nHalChipType == KSHAL_PLENARBOX ||
        g_nHalChipType == KSHAL_HALMOR)
        return PositionForStoredValue(n, nPos);
    return nPos;
}

int CCaptureControlBar::CardValueForStoredValue(int nPropertyIndex, int v, int nRangeMax) {
    // Goes by way of the slider position, so start-up and a slider move give the card the same
    // value. Without a card, a stored brightness of 100 stands at 100 and becomes 155, while a
    // stored hue of 5 stands at 133 and comes back as 5.
    return ColourValueFromPosition(nPropertyIndex, PositionForStoredValue(nPropertyIndex, v), nRangeMax);
}

void CCaptureControlBar::ApplyColorSlider(int nID, int nPos) {
    int nMin = 0, nMax = 100;
    CStaticSlider* pSlider = (CStaticSlider*)GetDlgItem(nID);
    // The top is read from the slider because it depends on the card; 100 serves only when there
    // is no such control.
    if (pSlider != NULL) pSlider->GetRange(nMin, nMax);
    // An id not in the table would count as property 0, brightness, so callers pass only the five
    // slider ids.
    int nIndex = 0;
    for (const auto& entry : m_colourSliders)
        if (entry.first == nID) nIndex = entry.second;
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) pFrame->SetVideoProperty(nIndex, ColourValueFromPosition(nIndex, nPos, nMax));
}

// Here n counts from 1, unlike the property numbers elsewhere. From 1 to 5 it places that one
// slider for a stored value and sends nothing to the card; any other n resets all five.
void CCaptureControlBar::ShowVideoProperty(int v, int n) {
    CMainFrame* pFrame = GetMainFrame();
    if (n < 1 || n > 5) {
        static const int c_positions[5] = {114, 62, 128, 66, 8};
        for (int i = 0; i < 5; ++i) {
            int nPos = c_positions[i];
            if (g_bHalCard && pFrame != NULL) {
                // With a card, its default serves both as the value sent and as the slider's
                // position. Without one only the sliders move, to the table's positions.
                nPos = pFrame->m_propRanges[i].lDefault;
                pFrame->SetVideoProperty(i, nPos);
            }
            if (CStaticSlider* pSlider = ColourSlider(i)) pSlider->SetPos(nPos);
        }
        return;
    }
    const int nPos = PositionForStoredValue(n - 1, v);
    if (CStaticSlider* pSlider = ColourSlider(n - 1)) pSlider->SetPos(nPos);
}

void CCaptureControlBar::SetVideoPropertyRange(int nMin, int nMax, int, int, int, int n) {
    if (n < 1 || n > 5) return;
    const int nIndex = n - 1;
    // Some chips have properties whose range may start below 0. Their slider keeps the same width
    // but starts at 0: -128 to 127 becomes 0 to 255.
    BOOL bFromZero = FALSE;
    if (g_nHalChipType == KSHAL_PLENARBOX) bFromZero = nIndex == 2;
    if (g_nHalChipType == KSHAL_HALMOR) bFromZero = nIndex == 0 || nIndex == 2;
    if (CStaticSlider* pSlider = ColourSlider(nIndex)) {
        if (bFromZero)
            pSlider->SetRange(0, nMax - nMin, TRUE);
        else
            pSlider->SetRange(nMin, nMax, TRUE);
    }
}

// Sets each slider's range from 0 to the table's top, in the order of the property numbers,
// without a redraw. ColourValueFromPosition counts down from these tops when a card is present.
void CCaptureControlBar::SetDefaultPropertyRanges() {
    static const int c_max[5] = {255, 127, 255, 127, 15};
    for (int i = 0; i < 5; ++i)
        if (CStaticSlider* pSlider = ColourSlider(i)) pSlider->SetRange(0, c_max[i], FALSE);
}

void CCaptureControlBar::OnDefaultColours() {
    ResetVideoProperties();
    UpdateData(TRUE);
}

// "Def": the card's default colour values and the slider positions of its
// table, both as the table gives them (they need not be the positions the
// sliders' own mapping gives those values).
void CCaptureControlBar::ResetVideoProperties() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    // Values and positions are separate lists: without a card, hue 0 is sent while its slider goes
    // to 128.
    static const int c_noHalValues[5] = {114, 62, 0, 66, 0}, c_noHalPositions[5] = {114, 62, 128, 66, 8};
    static const int c_plenarBoxValues[5] = {114, 62, 0, 66, 8}, c_plenarBoxPositions[5] = {114, 62, 127, 66, 8};
    static const int c_halmorValues[5] = {20, 140, 31, 169, 10}, c_halmorPositions[5] = {108, 116, 97, 87, 6};
    // Values and positions are collected first, so that one loop at the end can send and show them
    // for every kind of card.
    int values[5], positions[5];
    for (int i = 0; i < 5; ++i) {
        if (!g_bHalCard) {
            values[i] = c_noHalValues[i];
            positions[i] = c_noHalPositions[i];
        } else if (g_nHalChipType == KSHAL_PLENARBOX) {
            values[i] = c_plenarBoxValues[i];
            positions[i] = c_plenarBoxPositions[i];
        } else if (g_nHalChipType == KSHAL_HALMOR) {
            values[i] = c_halmorValues[i];
            positions[i] = c_halmorPositions[i];
        } else {
            // The stored ranges' defaults; brightness, hue and saturation
            // placed at them, contrast and sharpness at the card's own points.
            values[i] = positions[i] = pFrame->m_propRanges[i].lDefault;
            // Only the position is replaced here; the card still gets the default of its range.
            if (g_nHalChipType == KSHAL_CX23416 && i == 1) positions[i] = 7765;
            if (g_nHalChipType == KSHAL_CX23416 && i == 4) positions[i] = 3;
            if (g_nHalChipType == KSHAL_CX23418 && i == 1) positions[i] = 5000;
            if (g_nHalChipType == KSHAL_CX23418 && i == 4) positions[i] = 50;
        }
    }
    for (int i = 0; i < 5; ++i) {
        pFrame->SetVideoProperty(i, values[i]);
        if (CStaticSlider* pSlider = ColourSlider(i)) pSlider->SetPos(positions[i]);
    }
}

// ------------------------------------------------------------------- volume

void CCaptureControlBar::StepVolume(BOOL bMinus) {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    int nVolume = pFrame->m_nVolume + (bMinus ? -10 : 10);
    // Held to 0 to 100, so a step up from 95 ends at 100 and the setting never leaves the slider's
    // range.
    if (nVolume < 0) nVolume = 0;
    if (nVolume > 100) nVolume = 100;
    pFrame->SetRecordLineVolume(nVolume);
    m_sldVolume.SetPos(nVolume);
    pFrame->m_nVolume = nVolume;
    // The slider's handler writes the same key, so steps and drags leave one common setting.
    pFrame->WriteSettingInt("StreamProp", "VolumnData", nVolume);
}

void CCaptureControlBar::OnVolumeSlider() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    const int nVolume = m_sldVolume.GetPos();
    pFrame->m_nVolume = nVolume;
    // When the engine reports this state for the source, it takes the volume itself; otherwise the
    // Windows mixer is used. Both get 100 minus the position.
    if (Export_Zol_GetTFState(pFrame->m_pCaptureEngine, pFrame->m_nSource)) {
        Export_Zol_SetTFVolumeParam(pFrame->m_pCaptureEngine, pFrame->m_nSource, 100 - nVolume, 1);
    } else {
        CMixerControl mixer;
        if (!mixer.Open(pFrame->GetVolumeDeviceName(), MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL)) return;
        // Scaled to the mixer's 16 bits: position 30 is a loudness of 70, which gives 70 * 65535 /
        // 100 = 45874.
        mixer.SetVolume(pFrame->GetVolumePortName(), (DWORD)((100 - nVolume) * 65535 / 100));
    }
    m_lblVolume.SetWindowText(IntToString(nVolume));
    pFrame->WriteSettingInt("StreamProp", "VolumnData", nVolume);
}

void CCaptureControlBar::ToggleMute() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    m_bMuted = !m_bMuted;
    if (Export_Zol_GetTFState(pFrame->m_pCaptureEngine, pFrame->m_nSource)) {
        Export_Zol_SetTFVolumeParam(pFrame->m_pCaptureEngine, pFrame->m_nSource, -256, m_bMuted);
        m_btnMute.SetChecked(m_bMuted);
        // The engine has done the muting, so the system mixer is not touched as well.
        return;
    }
    CMixerControl mixer;
    if (!mixer.Open(pFrame->GetVolumeDeviceName(), MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL)) return;
    mixer.SetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, pFrame->GetVolumePortName(), m_bMuted);
    m_btnMute.SetChecked(m_bMuted);
}

// Works on the mixer alone: the bar's own mute flag and button do not change, so this can differ
// from what the button shows. An empty device name means there is nothing to mute.
void SetOutputMute(BOOL bMute) {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    CString strDevice = pFrame->GetVolumeDeviceName();
    if (strDevice.IsEmpty()) return;
    CMixerControl mixer;
    if (mixer.Open(strDevice, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL))
        mixer.SetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, pFrame->GetVolumePortName(), bMute);
}

// ------------------------------------------------------------- fine tuning

void CCaptureControlBar::OnFineTune(int nPos) {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    // Measured from the base each time and not from the last position, so moves do not add up:
    // with a base of 471250, position 750 gives 471200 however often it is sent.
    const int nKHz = m_nFineTuneBase + nPos - 800;
    m_lblFrequency.SetWindowText(IntToString(nKHz));
    // A tuner goes through the frame; for other sources the engine is called directly.
    if (pFrame->m_nSource == MMS_TUNER)
        pFrame->SetTunerFrequency(nKHz);
    else
        Export_Zol_SetFrequence(pFrame->m_pCaptureEngine, pFrame->m_nSource, nKHz);
}

// "Enter": the channel selected on the channel page keeps the frequency the
// fine tuning reached (the channel file takes it at exit), and the tuning
// starts again from it.
void CCaptureControlBar::StoreFineTune() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    CChannelPage& page = pFrame->m_settingsDialog.m_channelPage;
    // The selection is read from the page's own list, so nothing can be stored before the page has
    // been created.
    if (page.GetSafeHwnd() == NULL) return;
    const int nRow = page.SelectedRow();
    if (nRow < 0) return;
    // The page's rows are the channel list's entries in order.
    CChannelEntry* pEntry = pFrame->m_channelList.GetAt(nRow);
    if (pEntry == NULL) return;
    const int nKHz = m_nFineTuneBase + m_sldFineTune.GetPos() - 800;
    // Below 0 (no channel tuned) the entry's unsigned frequency would wrap.
    if (nKHz < 0) return;
    pEntry->m_nFrequency = (UINT)nKHz;
    // The list row is rewritten from the changed entry, so the page and the channel list agree.
    page.SetChannelRow(nRow, pEntry->IsFavourite(), pEntry->m_strName, pEntry->m_nFrequency);
    m_lblFrequency.SetWindowText(IntToString(nKHz));
    // Slider and base have to change together: the sum of base and offset stays at nKHz, so the
    // next small move starts from there without a jump.
    m_sldFineTune.SetPos(800);
    m_nFineTuneBase = nKHz;
    page.ShowRowInEdits(nRow);
}

// "Favor": the channel page's favourites filter on when it is off and off
// when it is on, applied to the lists and the channel tuned.
void CCaptureControlBar::ToggleFavouriteFilter() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    pFrame->m_settingsDialog.m_channelPage.SetFavouritesOnly(0, !pFrame->m_bFavouritesOnly);
}

// The record-format page, when it shows, follows a format chosen here.
void CCaptureControlBar::RefreshRecordFormatPage() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    CRecordFormatPage& page = pFrame->m_settingsDialog.m_recordFormatPage;
    // A hidden page is left alone.
    if (page.GetSafeHwnd() != NULL && page.IsWindowVisible()) page.ShowRecordFormat();
}

// ---------------------------------------------------------------- messages

void CCaptureControlBar::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    // For the bar's own sliders nPos carries the control id, not the position, which is therefore
    // read from the slider. Fine tuning follows every message, so the picture changes while
    // dragging.
    if (nPos == IDC_CAP_FORMAT_SLIDER && nSBCode == c_nScrollRelease)
        OnFormatSlider(m_sldFormat.GetPos());
    else if (nPos == IDC_CAP_FINE_TUNE)
        OnFineTune(m_sldFineTune.GetPos());
}

void CCaptureControlBar::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (nPos == IDC_CAP_VOLUME) {
        OnVolumeSlider();
    } else if (nPos >= IDC_CAP_BRIGHTNESS && nPos <= IDC_CAP_SHARPNESS) {
        // The test above takes every id from brightness to sharpness, so the five ids must stay
        // consecutive with no other control among them.
        CStaticSlider* pSlider = (CStaticSlider*)GetDlgItem(nPos);
        if (pSlider != NULL) ApplyColorSlider(nPos, pSlider->GetPos());
    } else if (pScrollBar != NULL && pScrollBar->m_hWnd == m_sldStandard.m_hWnd && nSBCode == TB_ENDTRACK) {
        CMainFrame* pFrame = GetMainFrame();
        if (pFrame == NULL) return;
        // This slider is recognised by its window, not by an id in nPos, and acts only when the
        // drag ends.
        switch (m_sldStandard.GetPos()) {
        case 0: pFrame->ShowVideoStandard(2); break;
        case 1: pFrame->SelectPal(); break;
        case 2: pFrame->SelectNtsc(); break;
        }
    }
}

void CCaptureControlBar::OnDestroy() {
    if (m_hMixer != NULL) ::mixerClose(m_hMixer);
    // Cleared so that the handle cannot be closed twice.
    m_hMixer = NULL;
    CCaptureControlBarBase::OnDestroy();
}

// ------------------------------------------------------------ small helpers

CString FileNameFromPath(const CString& strPath) {
    int nSlash = strPath.ReverseFind('\\');
    // Takes what follows the last backslash: C:\video\clip.mpg gives clip.mpg. A path that ends in
    // a backslash gives an empty text.
    if (nSlash >= 0) return strPath.Mid(nSlash + 1);
    // Without a backslash the text counts as a file name only if it has a dot after the first
    // character: clip.mpg is returned whole, while clip and .mpg give an empty text.
    return strPath.Find('.', 1) > 0 ? strPath : CString();
}

CString IntToString(int nValue) {
    CString str;
    str.Format("%d", nValue);
    return str;
}
