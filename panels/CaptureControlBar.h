// The capture control bar's behaviour (dialog 105): record format, video
// standard, colours, volume, the status list of the source or file, and the
// fine tuning of the current TV channel. It works on the main frame.
#pragma once

#include <utility>
#include <vector>

#include "CaptureControlBarBase.h"

class CCaptureControlBar : public CCaptureControlBarBase {
    DECLARE_DYNAMIC(CCaptureControlBar)
public:
    CCaptureControlBar();
    ~CCaptureControlBar() override;

    void InitControls() override;
    void AddToolTips() override;

    void ShowStatus(int nMode);
    void ShowCaptureStatus();
    void ShowPlaybackStatus();
    void ShowPictureStatus();
    void ShowRecordFormat(int nCode);
    void EnableFormatControls(BOOL bEnable);
    void ShowStandardPal();
    void ShowStandardNtsc();
    void ShowVideoProperty(int nValue, int nProperty);
    void SetVideoPropertyRange(int nMin, int nMax, int nStep, int nDefault, int nFlags, int nProperty);
    void SetDefaultPropertyRanges();
    void ResetVideoProperties();
    void StepVolume(BOOL bMinus);
    void ApplyColorSlider(int nID, int nPos);
    void OnFormatSlider(int nPos);
    void OnVolumeSlider();
    void ToggleMute();
    void OnFineTune(int nPos);
    // "Enter": the fine-tuned frequency kept for the channel selected on the
    // channel page. "Favor": the favourites filter switched.
    afx_msg void StoreFineTune();
    afx_msg void ToggleFavouriteFilter();

    // The format code of a format-slider position, and the position shown
    // for a code.
    static int FormatCodeForPosition(int nPos);
    static int PositionForFormatCode(int nCode);
    // The value a colour slider's position stands for, and the position of a
    // value (one the inverse of the other), for the card found.
    static int ColourValueFromPosition(int nPropertyIndex, int nPos, int nRangeMax);
    // The slider position of a value of [Video] and the value of a position.
    static int PositionForStoredValue(int nPropertyIndex, int nValue);
    static int StoredValueForPosition(int nPropertyIndex, int nPos);
    // What the card gets for a value of [Video] (nRangeMax: the slider's top).
    static int CardValueForStoredValue(int nPropertyIndex, int nValue, int nRangeMax);

    BOOL m_bMuted;
    int m_nFineTuneBase;  // kHz
    std::vector<std::pair<int, int>> m_colourSliders;  // control id, VideoProperty
    HMIXER m_hMixer;

protected:
    CStaticSlider* ColourSlider(int nProperty);
    void AddStatusRow(UINT nStringID, const CString& strValue);
    void RefreshRecordFormatPage();

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnDestroy();
    void OnFormatButton(int nSliderPos, int nShownPos, int nFormat);
    afx_msg void OnDvdButton();
    afx_msg void OnVcdButton();
    afx_msg void OnSvcdButton();
    afx_msg void OnMpeg4Button();
    afx_msg void OnCustomButton();
    afx_msg void OnAutoStandard();
    afx_msg void OnPalButton();
    afx_msg void OnNtscButton();
    afx_msg void OnDefaultColours();
    DECLARE_MESSAGE_MAP()
};

// The text after the last backslash; a text without a backslash is kept
// when it holds a dot after its first character, else empty.
CString FileNameFromPath(const CString& strPath);
CString IntToString(int nValue);
// Mutes (or un-mutes) the volume-control line that the settings name.
void SetOutputMute(BOOL bMute);
