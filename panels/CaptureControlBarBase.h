// Layout of the capture control bar (dialog 105): record format, video
// standard, source, colour, volume, status list and fine tuning.
#pragma once
#include "SkinnedDialogBar.h"
#include "SkinButton.h"
#include "StaticSlider.h"
#include "TipSlider.h"

// Declares the controls of the capture bar as members and the steps that skin, fill and place
// them. LoadSkin, InitControls, PlaceControls and AdjustLayout override the hooks of
// CSkinnedDialogBar, and the layout is split into one Place...Group method for each group of
// controls.
class CCaptureControlBarBase : public CSkinnedDialogBar {
    DECLARE_DYNAMIC(CCaptureControlBarBase)
public:
    // The dialog template's resource id; the template must hold the controls that DoDataExchange
    // binds.
    enum { IDD = 105 };
    CCaptureControlBarBase();
    ~CCaptureControlBarBase() override;

    BOOL LoadSkin() override;
    void AdjustLayout() override;
    void PlaceControls() override;
    void InitControls() override;

    // These are MFC objects without a window of their own until they are attached to the dialog's
    // controls.
    CStatic m_stcLogo, m_stcFormatPanel, m_stcColourPanel, m_stcVolumePanel;
    CSkinButton m_btnDvd, m_btnVcd, m_btnSvcd, m_btnMpeg4, m_btnCustom;
    CStaticSlider m_sldFormat;
    CSkinSlider m_sldStandard;
    CSkinButton m_btnAuto, m_btnPal, m_btnNtsc;
    CSkinButton m_btnSVideo, m_btnVideo, m_btnDv, m_btnTv;
    CStaticSlider m_sldBrightness, m_sldContrast, m_sldHue, m_sldSaturation, m_sldSharpness;
    CSkinButton m_btnDefaultColours;
    CStaticSlider m_sldVolume;
    CSkinButton m_btnMute;
    CTextLabel m_lblVolume;
    CListCtrl m_lstStatus;
    CBitmapStatic m_stcStatusPanel, m_stcTuningPanel;
    CTextLabel m_lblFrequency, m_lblKhz;
    CStaticSlider m_sldFineTune;
    CSkinButton m_btnStoreTuning, m_btnFavourites;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PlaceStandardGroup(int x, int y);
    void PlaceSourceGroup(int x, int y);
    void PlaceFormatGroup(int x, int y);
    void PlaceColourGroup(int x, int y);
    void PlaceVolumeGroup(int x, int y);
    void PlaceTuningGroup(int x, int y);
};
