// Layout of the capture control bar.
#include "CaptureControlBarBase.h"
#include "resource.h"

// Binds the controls of the capture dialog bar to members, gives them their bitmaps and positions
// them by pixel offsets. DoDataExchange must attach the windows first. LoadSkin then has to
// precede PlaceControls, which takes the size of several sliders and labels from the bitmaps
// loaded there. PlaceControls sets a starting layout, and AdjustLayout later moves the colour and
// volume groups with the right edge and stretches the status area between them and the fixed left
// part. Both go through the Place...Group helpers, which keep each group's inner offsets in one
// place.
IMPLEMENT_DYNAMIC(CCaptureControlBarBase, CSkinnedDialogBar)

CCaptureControlBarBase::CCaptureControlBarBase() { m_bVertical = FALSE; }

CCaptureControlBarBase::~CCaptureControlBarBase() {
    // Runs while the member objects still exist. The list holds the same 35 controls that
    // DoDataExchange attaches, so a new control belongs in both.
    DestroyControls({&m_btnFavourites, &m_btnStoreTuning, &m_sldFineTune, &m_lblKhz, &m_lblFrequency,
                     &m_stcTuningPanel, &m_stcStatusPanel, &m_lstStatus, &m_lblVolume, &m_btnMute,
                     &m_sldVolume, &m_btnDefaultColours, &m_sldSharpness, &m_sldSaturation, &m_sldHue,
                     &m_sldContrast, &m_sldBrightness, &m_btnTv, &m_btnDv, &m_btnVideo, &m_btnSVideo,
                     &m_btnNtsc, &m_btnPal, &m_btnAuto, &m_sldStandard, &m_sldFormat, &m_btnCustom,
                     &m_btnMpeg4, &m_btnSvcd, &m_btnVcd, &m_btnDvd, &m_stcVolumePanel, &m_stcColourPanel,
                     &m_stcFormatPanel, &m_stcLogo});
}

// DDX_Control subclasses the dialog's window on the first pass and leaves an attached member alone
// on later ones. Each ID must exist in the dialog template, or MFC throws.
void CCaptureControlBarBase::DoDataExchange(CDataExchange* pDX) {
    CSkinnedDialogBar::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CAP_LOGO, m_stcLogo);
    DDX_Control(pDX, IDC_CAP_FORMAT_PANEL, m_stcFormatPanel);
    DDX_Control(pDX, IDC_CAP_FORMAT_DVD, m_btnDvd);
    DDX_Control(pDX, IDC_CAP_FORMAT_VCD, m_btnVcd);
    DDX_Control(pDX, IDC_CAP_FORMAT_SVCD, m_btnSvcd);
    DDX_Control(pDX, IDC_CAP_FORMAT_MPEG4, m_btnMpeg4);
    DDX_Control(pDX, IDC_CAP_FORMAT_CUSTOM, m_btnCustom);
    DDX_Control(pDX, IDC_CAP_FORMAT_SLIDER, m_sldFormat);
    DDX_Control(pDX, IDC_CAP_STANDARD_SLIDER, m_sldStandard);
    DDX_Control(pDX, IDC_CAP_STANDARD_AUTO, m_btnAuto);
    DDX_Control(pDX, IDC_CAP_STANDARD_PAL, m_btnPal);
    DDX_Control(pDX, IDC_CAP_STANDARD_NTSC, m_btnNtsc);
    DDX_Control(pDX, IDC_CAP_SOURCE_SVIDEO, m_btnSVideo);
    DDX_Control(pDX, IDC_CAP_SOURCE_VIDEO, m_btnVideo);
    DDX_Control(pDX, IDC_CAP_SOURCE_DV, m_btnDv);
    DDX_Control(pDX, IDC_CAP_SOURCE_TV, m_btnTv);
    DDX_Control(pDX, IDC_CAP_COLOUR_PANEL, m_stcColourPanel);
    DDX_Control(pDX, IDC_CAP_BRIGHTNESS, m_sldBrightness);
    DDX_Control(pDX, IDC_CAP_CONTRAST, m_sldContrast);
    DDX_Control(pDX, IDC_CAP_HUE, m_sldHue);
    DDX_Control(pDX, IDC_CAP_SATURATION, m_sldSaturation);
    DDX_Control(pDX, IDC_CAP_SHARPNESS, m_sldSharpness);
    DDX_Control(pDX, IDC_CAP_COLOUR_DEFAULT, m_btnDefaultColours);
    DDX_Control(pDX, IDC_CAP_VOLUME_PANEL, m_stcVolumePanel);
    DDX_Control(pDX, IDC_CAP_VOLUME, m_sldVolume);
    DDX_Control(pDX, IDC_CAP_MUTE, m_btnMute);
    DDX_Control(pDX, IDC_CAP_VOLUME_NUMBER, m_lblVolume);
    DDX_Control(pDX, IDC_CAP_STATUS_LIST, m_lstStatus);
    DDX_Control(pDX, IDC_CAP_STATUS_PANEL, m_stcStatusPanel);
    DDX_Control(pDX, IDC_CAP_TUNING_PANEL, m_stcTuningPanel);
    DDX_Control(pDX, IDC_CAP_FREQUENCY, m_lblFrequency);
    DDX_Control(pDX, IDC_CAP_KHZ, m_lblKhz);
    DDX_Control(pDX, IDC_CAP_FINE_TUNE, m_sldFineTune);
    DDX_Control(pDX, IDC_CAP_STORE_TUNING, m_btnStoreTuning);
    DDX_Control(pDX, IDC_CAP_FAVOURITES, m_btnFavourites);
}

BOOL CCaptureControlBarBase::LoadSkin() {
    SetBackgroundBitmaps(295, 294, 296);
    // The argument order matters: for each button here the first three numbers are n, n+1, n-1, as
    // in 452, 453, 451. The fourth follows no such rule (454 here, 462 for VCD), so it can't be
    // computed from the others.
    m_btnDvd.SetBitmaps(452, 453, 451, 454);
    m_btnVcd.SetBitmaps(468, 469, 467, 462);
    m_btnSvcd.SetBitmaps(460, 461, 459, 450);
    m_btnMpeg4.SetBitmaps(456, 457, 455, 458);
    m_btnCustom.SetBitmaps(464, 465, 463, 466);
    m_sldFormat.SetTrackBitmaps(332, 0);
    m_sldFormat.SetThumbBitmaps(354);
    m_sldStandard.LoadBitmaps(350, 351);
    m_btnAuto.SetBitmaps(291, 292, 290, 293);
    m_btnPal.SetBitmaps(324, 325, 323, 314);
    m_btnNtsc.SetBitmaps(320, 321, 319, 322);
    m_btnSVideo.SetBitmaps(337, 338, 336, 339);
    m_btnVideo.SetBitmaps(346, 347, 345, 335);
    m_btnDv.SetBitmaps(303, 304, 302, 305);
    m_btnTv.SetBitmaps(342, 343, 341, 344);
    // Paired by index with the sliders below: each has its own track, while all five share thumb
    // 352. Both arrays must keep the same order and length.
    const UINT tracks[] = {327, 328, 329, 330, 331};
    CStaticSlider* colours[] = {&m_sldBrightness, &m_sldContrast, &m_sldHue, &m_sldSaturation, &m_sldSharpness};
    for (int i = 0; i < 5; ++i) {
        colours[i]->SetTrackBitmaps(tracks[i], 0);
        colours[i]->SetThumbBitmaps(352);
    }
    m_btnDefaultColours.SetBitmaps(298, 299, 297, 300);
    m_sldVolume.SetTrackBitmaps(333, 0);
    m_sldVolume.SetThumbBitmaps(353);
    m_btnMute.SetBitmaps(316, 317, 315, 318);
    m_lblVolume.SetBackgroundBitmap(306);
    m_lblVolume.m_crText = RGB(255, 255, 255);
    m_stcStatusPanel.SetBitmap(608);
    m_stcTuningPanel.SetBitmap(613);
    m_lblFrequency.SetBackgroundBitmap(609);
    m_lblKhz.SetBackgroundBitmap(610);
    m_sldFineTune.SetTrackBitmaps(611, 0);
    m_sldFineTune.SetThumbBitmaps(612);
    m_btnStoreTuning.SetBitmaps(601, 602, 600, 603);
    m_btnFavourites.SetBitmaps(605, 606, 604, 607);
    return TRUE;
}

void CCaptureControlBarBase::PlaceControls() {
    m_sldFormat.SizeToTrackBitmap(TRUE);
    m_sldFineTune.SizeToTrackBitmap(TRUE);
    m_sldFormat.EnableToolTip(FALSE);
    m_sldStandard.SetThumbLength(18);
    m_sldStandard.EnableToolTip(TRUE);
    // Positions 0, 1 and 2, as many as the standard buttons that PlaceStandardGroup sets beside
    // the slider.
    m_sldStandard.SetRange(0, 2, TRUE);
    for (CStaticSlider* pSlider : {&m_sldVolume, &m_sldBrightness, &m_sldContrast, &m_sldHue, &m_sldSaturation,
                                   &m_sldSharpness}) {
        // The orientation is set before the size is taken from the track bitmap.
        pSlider->SetVertical(TRUE);
        pSlider->SizeToTrackBitmap(TRUE);
    }
    // Labels on a background bitmap take its size, as the sliders take their tracks'.
    m_lblVolume.SizeToBitmap();
    m_lblFrequency.SizeToBitmap();
    m_lblKhz.SizeToBitmap();

    // These controls lie on top of their group's panel, so they must be in front of it in the
    // z-order to be seen and clicked. The tuning panel is listed before the controls that sit on
    // it.
    RaiseInOrder({&m_btnDvd, &m_btnVcd, &m_btnSvcd, &m_btnMpeg4, &m_btnCustom, &m_sldFormat});
    RaiseInOrder({&m_sldBrightness, &m_sldContrast, &m_sldHue, &m_sldSaturation, &m_sldSharpness,
                  &m_btnDefaultColours});
    RaiseInOrder({&m_sldVolume, &m_btnMute, &m_lblVolume});
    RaiseInOrder({&m_lstStatus, &m_stcTuningPanel, &m_lblFrequency, &m_lblKhz, &m_sldFineTune, &m_btnStoreTuning,
                  &m_btnFavourites});
    m_lstStatus.DeleteAllItems();

    MoveControl(m_stcLogo, 80, 15);
    PlaceStandardGroup(80, 70);
    PlaceSourceGroup(151, 51);
    PlaceFormatGroup(151, 11);
    // A starting position only: 420 is what AdjustLayout computes for a client width of 760, and
    // the volume group follows 175 to the right in both places.
    PlaceColourGroup(420, 9);
    PlaceVolumeGroup(595, 8);
}

void CCaptureControlBarBase::AdjustLayout() {
    CRect rc;
    GetClientRect(&rc);
    // A size change can arrive before DoDataExchange has attached the controls, or with an empty
    // client area; there is nothing to place then.
    if (rc.IsRectEmpty() || m_stcColourPanel.m_hWnd == NULL) return;
    // The right-hand groups take the last 340 pixels. With a width of 1000, r is 660 and the
    // volume group starts at 835.
    int r = rc.Width() - 340;
    PlaceColourGroup(r, 9);
    PlaceVolumeGroup(r + 175, 8);
    // The width leaves a gap of 20 before the colour group: for r = 660 it is 292, so the panel
    // ends at 640.
    PlaceControl(m_stcStatusPanel, 348, 10, r - 368, 115);
    PlaceControl(m_stcTuningPanel, 358, 82, r - 388, 39);
    // Takes the same origin as the tuning panel above; change both together. The controls keep
    // their offsets and do not stretch with the panel.
    PlaceTuningGroup(358, 82);
    // Ends at r - 30, level with the tuning panel's right edge, and its bottom at 13 + 69 = 82
    // meets that panel's top.
    PlaceControl(m_lstStatus, 356, 13, r - 386, 69);
}

// Shows the tuning controls together with their panel and queues a repaint of the bar.
void CCaptureControlBarBase::InitControls() {
    m_btnFavourites.SetToggleMode(TRUE);
    CWnd* tuning[] = {&m_sldFineTune, &m_lblFrequency, &m_lblKhz, &m_btnStoreTuning, &m_btnFavourites,
                      &m_stcTuningPanel};
    for (CWnd* pWnd : tuning) pWnd->ShowWindow(SW_SHOW);
    Invalidate();
}

void CCaptureControlBarBase::PlaceStandardGroup(int x, int y) {
    MoveControl(m_sldStandard, x, y);
    MoveControl(m_btnAuto, x + 16, y + 2);
    MoveControl(m_btnPal, x + 16, y + 14);
    MoveControl(m_btnNtsc, x + 16, y + 30);
}

// The last three buttons sit one pixel higher than the first: from (151, 51) they land at y = 50.
void CCaptureControlBarBase::PlaceSourceGroup(int x, int y) {
    MoveControl(m_btnSVideo, x, y);
    MoveControl(m_btnVideo, x + 50, y - 1);
    MoveControl(m_btnDv, x + 94, y - 1);
    MoveControl(m_btnTv, x + 125, y - 1);
}

void CCaptureControlBarBase::PlaceFormatGroup(int x, int y) {
    MoveControl(m_stcFormatPanel, x, y);
    MoveControl(m_btnDvd, x + 6, y + 3);
    MoveControl(m_btnVcd, x + 35, y + 3);
    MoveControl(m_btnSvcd, x + 64, y + 3);
    MoveControl(m_btnMpeg4, x + 97, y + 3);
    MoveControl(m_btnCustom, x + 143, y + 3);
    MoveControl(m_sldFormat, x + 5, y + 16);
}

// The steps between sliders are 22, 23, 23 and 23 pixels, so each offset is written out.
void CCaptureControlBarBase::PlaceColourGroup(int x, int y) {
    MoveControl(m_stcColourPanel, x, y);
    MoveControl(m_sldBrightness, x + 4, y + 18);
    MoveControl(m_sldContrast, x + 26, y + 18);
    MoveControl(m_sldHue, x + 49, y + 18);
    MoveControl(m_sldSaturation, x + 72, y + 18);
    MoveControl(m_sldSharpness, x + 95, y + 18);
    MoveControl(m_btnDefaultColours, x + 127, y + 4);
}

void CCaptureControlBarBase::PlaceVolumeGroup(int x, int y) {
    MoveControl(m_stcVolumePanel, x, y);
    MoveControl(m_sldVolume, x + 42, y + 6);
    MoveControl(m_lblVolume, x + 37, y + 99);
    MoveControl(m_btnMute, x + 10, y + 4);
}

void CCaptureControlBarBase::PlaceTuningGroup(int x, int y) {
    MoveControl(m_lblFrequency, x + 10, y + 9);
    MoveControl(m_lblKhz, x + 75, y + 9);
    MoveControl(m_sldFineTune, x + 105, y + 14);
    MoveControl(m_btnStoreTuning, x + 192, y + 12);
    MoveControl(m_btnFavourites, x + 232, y + 12);
}
