// The playback bar's behaviour (dialog 106): tooltips, the load meters and
// the channel buttons shown with a tuner. Its buttons' commands go to the
// frame.
#pragma once

#include "PlaybackBarBase.h"

class CPlaybackBar : public CPlaybackBarBase {
    DECLARE_DYNAMIC(CPlaybackBar)
public:
    void InitControls() override;
    void AddToolTips() override;
    void SetCpuUsage(int nPercent);
    void SetMemoryUsage(int nPercent);
    // "Up", "Down" and "Search" usable and shown only with a tuner.
    void ShowTunerButtons();
};
