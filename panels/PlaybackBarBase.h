// Layout of the playback bar (dialog 106): the transport row around the
// record button, the load meters and the channel buttons.
#pragma once
#include "SkinnedDialogBar.h"
#include "SkinButton.h"
#include "SkinScrollBar.h"

// The transport buttons, channel buttons and load meters of the playback
// bar, which the full-screen bar shows too.
struct TransportControls {
    CSkinButton &slowBack, &fastBack, &frameBack, &pause, &play, &record, &snapshot, &stop, &slowForward,
        &fastForward, &frameForward, &channelUp, &channelDown, &search;
    CValueBar &cpu, &memory;
};
// The playback bar's bitmaps on the controls.
void LoadTransportSkin(const TransportControls& controls);
// The transport row around the record button: centre C, gap G.
void PlaceTransportRow(const TransportControls& controls, int nCentre, int nGap);

class CPlaybackBarBase : public CSkinnedDialogBar {
    DECLARE_DYNAMIC(CPlaybackBarBase)
public:
    enum { IDD = 106 };
    CPlaybackBarBase();
    ~CPlaybackBarBase() override;

    BOOL LoadSkin() override;
    void AdjustLayout() override;
    void PlaceControls() override;
    void InitControls() override;

    // Gap between the transport buttons for a bar width: one more pixel per
    // 32 beyond 1024, at least 1.
    static int TransportGap(int nWidth);
    TransportControls Transport();

    CSkinButton m_btnSlowBack, m_btnFastBack, m_btnFrameBack, m_btnPause, m_btnPlay, m_btnRecord, m_btnSnapshot,
        m_btnStop, m_btnSlowForward, m_btnFastForward, m_btnFrameForward, m_btnChannelUp, m_btnChannelDown,
        m_btnSearch;
    CValueBar m_barCpu, m_barMemory;
    CStatic m_stcCpuCaption, m_stcMemoryCaption;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PlaceTransportRow(int nCentre, int nGap);
    void PlaceRightGroup(int nWidth);
};
