// The states of the bars' controls by source, engine mode and the running
// activity (recording, time shift, channel search). These operations only
// enable, show or check controls; the frame's other operations call them
// when what runs changes.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include "FrameControlSets.h"
#include "MediaBrowserBar.h"
#include "PlenarBoxView.h"
#include "resource.h"

namespace {

// The nine tape and playback buttons. Record, snapshot and the channel buttons are left out
// because the operations below often give them the opposite state.
const int c_transport[] = {ID_SLOW_BACK, ID_FAST_BACK,     ID_FRAME_BACK,   ID_PAUSE,       ID_PLAY,
                           ID_STOP,      ID_FRAME_FORWARD, ID_FAST_FORWARD, ID_SLOW_FORWARD};
const int c_channelButtons[] = {ID_CHANNEL_UP, ID_CHANNEL_DOWN, ID_CHANNEL_SEARCH};
// Shown and hidden as a group by ShowTunerControls; EnableTuningButtons enables only the three of
// them that act on the tuning.
const int c_tuningDisplay[] = {IDC_CAP_FREQUENCY,    IDC_CAP_KHZ,        IDC_CAP_FINE_TUNE,
                               IDC_CAP_STORE_TUNING, IDC_CAP_FAVOURITES, IDC_CAP_TUNING_PANEL};
const int c_formatControls[] = {IDC_CAP_FORMAT_DVD,   IDC_CAP_FORMAT_VCD,    IDC_CAP_FORMAT_SVCD, IDC_CAP_FORMAT_MPEG4,
                                IDC_CAP_FORMAT_CUSTOM, IDC_CAP_FORMAT_SLIDER, IDC_CAP_FORMAT_PANEL};
const int c_colourControls[] = {IDC_CAP_BRIGHTNESS, IDC_CAP_HUE,       IDC_CAP_CONTRAST,
                                IDC_CAP_SATURATION, IDC_CAP_SHARPNESS, IDC_CAP_COLOUR_DEFAULT};
const int c_standardControls[] = {IDC_CAP_STANDARD_SLIDER, IDC_CAP_STANDARD_AUTO, IDC_CAP_STANDARD_PAL,
                                  IDC_CAP_STANDARD_NTSC};
const int c_sourceButtons[] = {IDC_CAP_SOURCE_SVIDEO, IDC_CAP_SOURCE_VIDEO, IDC_CAP_SOURCE_DV, IDC_CAP_SOURCE_TV};
}  // namespace

// ------------------------------------------------------------------ helpers

void CMainFrame::EnableBarControl(CWnd& bar, int nID, BOOL bOn) {
    // A bar whose window does not exist yet, or one without this control, is skipped. That lets
    // callers send an ID to several bars and set states before the bars are created.
    HWND hControl = bar.m_hWnd != NULL ? ::GetDlgItem(bar.m_hWnd, nID) : NULL;
    if (hControl != NULL) ::EnableWindow(hControl, bOn);
}

void CMainFrame::ShowBarControl(CWnd& bar, int nID, BOOL bShow) {
    HWND hControl = bar.m_hWnd != NULL ? ::GetDlgItem(bar.m_hWnd, nID) : NULL;
    if (hControl != NULL) ::ShowWindow(hControl, bShow ? SW_SHOW : SW_HIDE);
}

void CMainFrame::CheckBarButton(CWnd& bar, int nID, BOOL bChecked) {
    HWND hControl = bar.m_hWnd != NULL ? ::GetDlgItem(bar.m_hWnd, nID) : NULL;
    // FromHandlePermanent finds only an object already attached to the window and creates no
    // temporary one, and the cast drops controls of another class. Such controls are left alone.
    CSkinButton* pButton = hControl != NULL ? dynamic_cast<CSkinButton*>(CWnd::FromHandlePermanent(hControl)) : NULL;
    if (pButton != NULL) pButton->SetChecked(bChecked);
}

// The playback bar and the full-screen bar carry the same commands, so going through here keeps
// both in the same state.
void CMainFrame::EnableTransportControl(int nID, BOOL bOn) {
    EnableBarControl(m_playbackBar, nID, bOn);
    EnableBarControl(m_fullScreenBar, nID, bOn);
}

void CMainFrame::CheckTransportButton(int nID, BOOL bChecked) {
    CheckBarButton(m_playbackBar, nID, bChecked);
    CheckBarButton(m_fullScreenBar, nID, bChecked);
}

// Asks about the current source only. Code that changes m_nSource must therefore ask before the
// change; afterwards it would get the state of the new source.
BOOL CMainFrame::IsRecording() { return Export_Zol_GetRecordState(m_pCaptureEngine, m_nSource) != 0; }

// Asks the camcorder whatever the current source is, so the callers here first make sure that
// m_nSource is MMS_DV1394.
BOOL CMainFrame::IsDvVcrMode() { return Export_Zol_GetDVWorkMode(m_pCaptureEngine, MMS_DV1394) == 2; }

// ------------------------------------------------------------------- groups

void CMainFrame::EnableColourControls(BOOL bOn) {
    for (int nID : c_colourControls) EnableBarControl(m_captureBar, nID, bOn);
}

void CMainFrame::EnableStandardControls(BOOL bOn) {
    for (int nID : c_standardControls) EnableBarControl(m_captureBar, nID, bOn);
}

// Depends on the recording state as well as on bOn. With nothing recording the group follows bOn;
// a DV recording turns it off even for TRUE; a recording from another source leaves it as it is,
// apart from the chip's limits below.
void CMainFrame::EnableRecordFormatButtons(BOOL bOn) {
    if (!IsRecording()) {
        for (int nID : c_formatControls) EnableBarControl(m_captureBar, nID, bOn);
        if (m_captureBar.m_hWnd != NULL) m_captureBar.Invalidate();
    } else if (m_nSource == MMS_DV1394) {
        for (int nID : c_formatControls) EnableBarControl(m_captureBar, nID, FALSE);
    }
    if (!g_bHalCard) return;
    // Must follow the loop, which may just have enabled these buttons. With bOn TRUE on a CX23416,
    // all seven format controls go on and then SVCD goes off again.
    if (g_nHalChipType == KSHAL_CX23416 || g_nHalChipType == KSHAL_CX23418)
        EnableBarControl(m_captureBar, IDC_CAP_FORMAT_SVCD, FALSE);
    else if (g_nHalChipType == KSHAL_PLENARBOX || g_nHalChipType == KSHAL_HALMOR)
        EnableBarControl(m_captureBar, IDC_CAP_FORMAT_MPEG4, FALSE);
}

void CMainFrame::EnableVolumeControls(BOOL bOn) {
    EnableBarControl(m_captureBar, IDC_CAP_VOLUME, bOn);
    EnableBarControl(m_captureBar, IDC_CAP_MUTE, bOn);
}

void CMainFrame::EnableTuningButtons(BOOL bOn) {
    EnableBarControl(m_captureBar, IDC_CAP_FINE_TUNE, bOn);
    EnableBarControl(m_captureBar, IDC_CAP_STORE_TUNING, bOn);
    EnableBarControl(m_captureBar, IDC_CAP_FAVOURITES, bOn);
}

void CMainFrame::EnableChannelButtons(BOOL bOn) {
    for (int nID : c_channelButtons) EnableTransportControl(nID, bOn);
}

void CMainFrame::ShowTunerControls(BOOL bShow) {
    for (int nID : c_tuningDisplay) ShowBarControl(m_captureBar, nID, bShow);
}

// The one transport rule in which every button follows bOn directly; the tuner display is hidden
// for either value.
void CMainFrame::EnableAllTransport(BOOL bOn) {
    for (int nID : c_transport) EnableTransportControl(nID, bOn);
    EnableTransportControl(ID_RECORD, bOn);
    EnableTransportControl(ID_SNAPSHOT, bOn);
    EnableChannelButtons(bOn);
    ShowTunerControls(FALSE);
}

// bOn is the state of record and the channel buttons, and the rest gets the opposite. FALSE, for a
// playing file, turns those off and the nine transport buttons and snapshot on.
void CMainFrame::SetPlaybackTransport(BOOL bOn) {
    EnableChannelButtons(bOn);
    EnableTransportControl(ID_RECORD, bOn);
    for (int nID : c_transport) EnableTransportControl(nID, !bOn);
    EnableTransportControl(ID_SNAPSHOT, !bOn);
    ShowTunerControls(FALSE);
}

// bOn is the state of the nine transport buttons, with record and snapshot opposite. For FALSE on
// the tuner, transport is off while record, snapshot and the channel buttons are on; for FALSE on
// S-Video the channel buttons are off too.
void CMainFrame::SetLiveTransport(BOOL bOn) {
    for (int nID : c_transport) EnableTransportControl(nID, bOn);
    EnableTransportControl(ID_RECORD, !bOn);
    EnableTransportControl(ID_SNAPSHOT, !bOn);
    EnableChannelButtons(m_nSource == MMS_TUNER ? !bOn : bOn);
    ShowTunerControls(m_nSource == MMS_TUNER);
}

// The flag is inverted: TRUE turns the tape buttons off, and record goes on either way.
void CMainFrame::SetDvTransportButtons(BOOL bOn) {
    const BOOL bRecording = IsRecording();
    // While a tape is being recorded the buttons keep the state they have, record and snapshot
    // included.
    if (m_nSource == MMS_DV1394 && bRecording && IsDvVcrMode()) return;
    EnableTransportControl(ID_RECORD, TRUE);
    for (int nID : c_transport) EnableTransportControl(nID, !bOn);
    EnableTransportControl(ID_SNAPSHOT, !bRecording);
}

// Here bOn is meant directly, unlike in SetDvTransportButtons. Outside the tape mode only the
// playback bar's snapshot button follows it.
void CMainFrame::EnableDvTransport(BOOL bOn) {
    if (!m_bHasDvDevice || m_nSource != MMS_DV1394) return;
    if (IsDvVcrMode()) {
        for (int nID : c_transport) EnableTransportControl(nID, bOn);
        EnableTransportControl(ID_SNAPSHOT, bOn);
    } else {
        EnableBarControl(m_playbackBar, ID_SNAPSHOT, bOn);
    }
}

void CMainFrame::DisableAllTransport() {
    for (int nID : c_transport) EnableTransportControl(nID, FALSE);
    EnableTransportControl(ID_RECORD, FALSE);
    EnableTransportControl(ID_SNAPSHOT, FALSE);
    // The loops over the IDC_NAV_ IDs need them to be consecutive numbers in resource.h. A new ID
    // placed between the two ends is switched along with the others.
    for (int nID = IDC_NAV_ADVANCED; nID <= IDC_NAV_CHANNELS; ++nID) EnableBarControl(m_diskStatusBar, nID, FALSE);
}

// nKind is an engine mode; a kind other than capture, file or picture changes nothing.
void CMainFrame::EnableSideBarButtons(BOOL bOn, int nKind) {
    if (nKind == EMCMT_CAPTURE) {
        EnableBarControl(m_diskStatusBar, IDC_NAV_CHANNELS, bOn && m_nSource == MMS_TUNER);
        // In live capture the pages stay off during a recording, even when the caller asks for
        // them. The channel page is handled apart, since it makes sense for the tuner only.
        const BOOL bPages = IsRecording() ? FALSE : bOn;
        for (int nID = IDC_NAV_ADVANCED; nID <= IDC_NAV_SCHEDULE; ++nID) EnableBarControl(m_diskStatusBar, nID, bPages);
    } else if (nKind == EMCMT_FILEPLAY || nKind == EMCMT_PICTURE) {
        for (int nID = IDC_NAV_ADVANCED; nID <= IDC_NAV_CHANNELS; ++nID) EnableBarControl(m_diskStatusBar, nID, bOn);
    }
}

void CMainFrame::EnableSourceButtons(int nSource, BOOL bOn) {
    // SourceButtonsFor decides from the source and the devices present. In its answer a negative
    // state means leave the control as it is, which is why each one is tested before use: 0
    // disables, 1 enables, -1 makes no call.
    const SourceButtonStates b = SourceButtonsFor((MMSource)nSource, bOn, m_bHasDvDevice, m_bHasCaptureCard, m_bHasTuner);
    const struct {
        int nState, nID;
    } buttons[] = {{b.nDv, IDC_CAP_SOURCE_DV}, {b.nSVideo, IDC_CAP_SOURCE_SVIDEO}, {b.nComposite, IDC_CAP_SOURCE_VIDEO},
                   {b.nTv, IDC_CAP_SOURCE_TV}};
    for (const auto& button : buttons)
        if (button.nState >= 0) EnableBarControl(m_captureBar, button.nID, button.nState);
    if (b.nTuningShown >= 0) ShowTunerControls(b.nTuningShown);
    if (b.nColour >= 0) EnableColourControls(b.nColour);
    if (b.nRecord >= 0) EnableBarControl(m_playbackBar, ID_RECORD, b.nRecord);
    // Relies on the IDs from IDC_CAP_STANDARD_AUTO to IDC_CAP_STANDARD_NTSC being consecutive.
    if (b.nStandard >= 0)
        for (int nID = IDC_CAP_STANDARD_AUTO; nID <= IDC_CAP_STANDARD_NTSC; ++nID)
            EnableBarControl(m_captureBar, nID, b.nStandard);
}

// FALSE locks what must not change during a recording and TRUE releases it. ID_RECORD is not
// touched, so it keeps its state under the lock.
void CMainFrame::EnableControlsForRecording(BOOL bOn) {
    EnableTransportControl(ID_SNAPSHOT, bOn);
    // Only for the tuner, because releasing with TRUE would otherwise enable channel controls for
    // a source that has no channels.
    if (m_nSource == MMS_TUNER) {
        EnableChannelButtons(bOn);
        EnableTuningButtons(bOn);
        EnableBarControl(m_diskStatusBar, IDC_NAV_CHANNELS, bOn);
        EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_CHANNELS, bOn);
    }
    for (int nID = IDC_NAV_ADVANCED; nID <= IDC_NAV_SCHEDULE; ++nID) EnableBarControl(m_diskStatusBar, nID, bOn);
    EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_PICTURES, bOn);
    EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_VIDEOS, bOn);
    EnableColourControls(bOn);
    // This call looks at the recording state itself, so its effect depends on when it runs. FALSE
    // before a card recording starts turns the format controls off; once it is running, the group
    // is left alone.
    EnableRecordFormatButtons(bOn);
    if (m_nSource == MMS_DV1394) EnableDvTransport(bOn);
}

// The counterpart for time shift: FALSE locks and TRUE releases. The channel buttons and the
// browser's channel list follow bOn for every source here, and the camcorder's transport has no
// part in it.
void CMainFrame::EnableControlsForTimeShift(BOOL bOn) {
    EnableTransportControl(ID_SNAPSHOT, bOn);
    EnableChannelButtons(bOn);
    if (m_nSource == MMS_TUNER) {
        EnableTuningButtons(bOn);
        EnableBarControl(m_diskStatusBar, IDC_NAV_CHANNELS, bOn);
    }
    for (int nID = IDC_NAV_ADVANCED; nID <= IDC_NAV_SCHEDULE; ++nID) EnableBarControl(m_diskStatusBar, nID, bOn);
    EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_CHANNELS, bOn);
    EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_PICTURES, bOn);
    EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_VIDEOS, bOn);
    EnableColourControls(bOn);
    EnableRecordFormatButtons(bOn);
}

void CMainFrame::EnableCaptureCommands(BOOL bOn) {
    EnableTransportControl(ID_RECORD, bOn);
    EnableTransportControl(ID_SNAPSHOT, bOn);
    for (int nID : {IDC_MEDIA_UP, IDC_MEDIA_DOWN, IDC_MEDIA_FOLDER}) EnableBarControl(m_mediaBrowserBar, nID, bOn);
    // The channel controls need the tuner as well as bOn; for any other source they go off even
    // with TRUE.
    const BOOL bTv = m_nSource == MMS_TUNER ? bOn : FALSE;
    EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_CHANNELS, bTv);
    EnableTransportControl(ID_CHANNEL_UP, bTv);
    EnableTransportControl(ID_CHANNEL_DOWN, bTv);
    EnableBarControl(m_fullScreenBar, ID_CHANNEL_SEARCH, bTv);
    EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_PICTURES, bOn);
    EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_VIDEOS, bOn);
}

// Works on the playback bar alone. TRUE sets the buttons by the engine's mode; FALSE leaves pause
// as the only one of the nine transport buttons that is on and does not touch record and snapshot.
void CMainFrame::UpdateTransportButtons(BOOL bOn) {
    CWnd& bar = m_playbackBar;
    auto setAll = [&](BOOL b) {
        for (int nID : c_transport) EnableBarControl(bar, nID, b);
    };
    if (!bOn) {
        setAll(FALSE);
        EnableBarControl(bar, ID_PAUSE, TRUE);
        EnableBarControl(bar, ID_CHANNEL_SEARCH, FALSE);
        return;
    }
    switch (Export_Zol_GetCMTMode(m_pCaptureEngine)) {
    case EMCMT_PICTURE:
        setAll(FALSE);
        EnableBarControl(bar, ID_RECORD, FALSE);
        EnableBarControl(bar, ID_SNAPSHOT, FALSE);
        break;
    case EMCMT_FILEPLAY:
        setAll(TRUE);
        EnableBarControl(bar, ID_SNAPSHOT, TRUE);
        EnableBarControl(bar, ID_RECORD, FALSE);
        break;
    case EMCMT_CAPTURE:
        if (m_nSource == MMS_DV1394 && IsDvVcrMode()) {
            // Everything goes off first, and then the seven tape buttons go on with record and
            // snapshot. The two slow-motion buttons are not in the list and stay off.
            setAll(FALSE);
            for (int nID : {ID_FAST_BACK, ID_FRAME_BACK, ID_PAUSE, ID_PLAY, ID_FRAME_FORWARD, ID_FAST_FORWARD, ID_STOP,
                            ID_RECORD, ID_SNAPSHOT})
                EnableBarControl(bar, nID, TRUE);
        } else if (m_nSource == MMS_DV1394) {
            setAll(FALSE);
            EnableBarControl(bar, ID_RECORD, TRUE);
            EnableBarControl(bar, ID_SNAPSHOT, TRUE);
        } else if (m_nSource >= MMS_SVIDEO && m_nSource <= MMS_TUNER) {
            // The camcorder is dealt with before this branch, so the range test on m_nSource
            // cannot take it for a card input.
            setAll(FALSE);
            EnableBarControl(bar, ID_RECORD, TRUE);
            EnableBarControl(bar, ID_SNAPSHOT, TRUE);
            for (int nID : c_channelButtons) EnableBarControl(bar, nID, TRUE);
        }
        break;
    default: break;
    }
}

// ------------------------------------------------------------ control sets

namespace {
// Goes through all four buttons, so checking one clears the others; the ID 0 matches none of them
// and clears all.
void CheckSourceButton(CCaptureControlBar& bar, int nChecked) {
    for (int nID : c_sourceButtons) CMainFrame::CheckBarButton(bar, nID, nID == nChecked);
}
int SourceButtonID(int nSource) {
    switch (nSource) {
    case MMS_SVIDEO: return IDC_CAP_SOURCE_SVIDEO;
    case MMS_COMPOSITE: return IDC_CAP_SOURCE_VIDEO;
    case MMS_DV1394: return IDC_CAP_SOURCE_DV;
    case MMS_TUNER: return IDC_CAP_SOURCE_TV;
    default: return 0;
    }
}
}  // namespace

// A control set of the table (FrameControlSets.cpp) on the bars; the
// transport bars' buttons through the rule's own operation.
void CMainFrame::ApplyControlSet(const FrameControlSet& set, TransportRule nRule) {
    // MMS_UNKNOWN and 0 clear the source buttons and a positive value checks its own button. Any
    // other negative value leaves the checks as they are.
    if (set.nCheckedSource == MMS_UNKNOWN || set.nCheckedSource == 0)
        CheckSourceButton(m_captureBar, 0);
    else if (set.nCheckedSource > 0)
        CheckSourceButton(m_captureBar, SourceButtonID(set.nCheckedSource));
    // For the camcorder the view's controls are hidden only once the view is ready; for other
    // sources the view just has to exist.
    if (set.nViewPlayback == 0 && m_pView != NULL && (m_bViewReady || set.nCheckedSource != MMS_DV1394))
        m_pView->HideAllControls();
    EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_CHANNELS, set.nChannelList);
    // A negative nStandard leaves the standard controls as they are, so a state set earlier by a
    // caller survives the set.
    if (set.nStandard >= 0) EnableStandardControls(set.nStandard);
    EnableColourControls(set.nColour);
    EnableTuningButtons(set.nTuning);
    // The side pages can still stay off here, since the operation checks for a running recording
    // by itself.
    EnableSideBarButtons(set.nSidePages, set.nSideKind);
    EnableVolumeControls(set.nVolume);
    // Each rule's operation takes the set's "locked": the live set's
    // transport, the playback set's record button, the picture set's
    // transport are off exactly when it is locked.
    switch (nRule) {
    case TRANSPORT_DV:
        // The camcorder's transport keeps its own rule while it records.
        EnableChannelButtons(set.nChannelButtons);
        // Inverted because SetDvTransportButtons inverts again: nTransport 1 passes FALSE, and
        // that enables the tape buttons. It does not touch the channel buttons, hence the separate
        // call before it.
        SetDvTransportButtons(!set.nTransport);
        ShowTunerControls(set.nTuningShown);
        break;
    case TRANSPORT_LIVE: SetLiveTransport(set.nTransport); break;
    // This rule takes the record state, not the transport state: nRecord 0 turns record off and
    // the transport on.
    case TRANSPORT_PLAYBACK: SetPlaybackTransport(set.nRecord); break;
    case TRANSPORT_PICTURE: EnableAllTransport(set.nTransport); break;
    }
    EnableRecordFormatButtons(set.nFormat);
    // 1 shows the playback controls and 0 has hidden them above; another value leaves the view as
    // it is.
    if (set.nViewPlayback == 1 && m_pView != NULL) m_pView->ShowPlaybackControls();
    // The TV source shows the browser's channel list.
    if (set.nBrowserMode > 0 && m_mediaBrowserBar.m_hWnd != NULL) m_mediaBrowserBar.SetMode(set.nBrowserMode);
}

FrameFacts CMainFrame::ControlFacts() {
    // The values go in by position, so they must keep the member order of FrameFacts. The
    // camcorder is asked for its work mode only while it is the source.
    FrameFacts facts = {g_bHalCard, m_bHasTuner, m_nSource == MMS_DV1394 && IsDvVcrMode()};
    return facts;
}

void CMainFrame::SetCardSourceControls(int nButtonID, BOOL bLocked) {
    // Any button ID other than the two named here counts as the tuner. The set is looked up for
    // this source, but the live transport rule reads m_nSource, so the caller must have set that
    // first.
    const MMSource nSource = nButtonID == IDC_CAP_SOURCE_SVIDEO ? MMS_SVIDEO
                             : nButtonID == IDC_CAP_SOURCE_VIDEO ? MMS_COMPOSITE
                                                                 : MMS_TUNER;
    ApplyControlSet(ControlSetFor(EMCMT_CAPTURE, nSource, bLocked, ControlFacts()), TRANSPORT_LIVE);
}

void CMainFrame::SetSVideoControls(BOOL bLocked) { SetCardSourceControls(IDC_CAP_SOURCE_SVIDEO, bLocked); }

void CMainFrame::SetVideoInControls(BOOL bLocked) { SetCardSourceControls(IDC_CAP_SOURCE_VIDEO, bLocked); }

void CMainFrame::SetTvControls(BOOL bLocked) { SetCardSourceControls(IDC_CAP_SOURCE_TV, bLocked); }

// The DV set: the VCR form gives the tape transport, the camera form none.
void CMainFrame::SetDvControls(BOOL bLocked, BOOL bVcrForm) {
    FrameFacts facts = ControlFacts();
    // The form asked for replaces the fact read from the device, so either form can be shown
    // whatever the camcorder reports. SelectInitialSource uses this to show the tape form with no
    // device at all.
    facts.bDvVcr = bVcrForm;
    ApplyControlSet(ControlSetFor(EMCMT_CAPTURE, MMS_DV1394, bLocked, facts), TRANSPORT_DV);
}

void CMainFrame::SetDvVcrControls(BOOL bLocked) { SetDvControls(bLocked, TRUE); }

void CMainFrame::SetDvCameraControls(BOOL bLocked) { SetDvControls(bLocked, FALSE); }

void CMainFrame::SetDvControlsForMode(BOOL bVcr) {
    if (bVcr)
        SetDvVcrControls(FALSE);
    else
        SetDvCameraControls(FALSE);
}

void CMainFrame::SetPlaybackControls(BOOL bLocked) {
    ApplyControlSet(ControlSetFor(EMCMT_FILEPLAY, m_nSource, bLocked, ControlFacts()), TRANSPORT_PLAYBACK);
}

void CMainFrame::SetPictureControls(BOOL bLocked) {
    ApplyControlSet(ControlSetFor(EMCMT_PICTURE, m_nSource, bLocked, ControlFacts()), TRANSPORT_PICTURE);
}

void CMainFrame::ApplyDvModeControls(BOOL bLocked) {
    // Only work mode 3 gives the camera form and every other value gives the tape form.
    // IsDvVcrMode accepts only 2, so a value such as 1 is tape here but camera in
    // ApplySourceControlSet.
    if (Export_Zol_GetDVWorkMode(m_pCaptureEngine, MMS_DV1394) == 3) {
        SetDvCameraControls(bLocked);
        ShowVideoStandard(2);
        SetTimer(c_nShowVideoTimer, 500, NULL);
    } else {
        SetDvVcrControls(bLocked);
        ShowVideoStandard(2);
        // Setting a running timer again under the same ID replaces it, so the interval of 1000 ms
        // that SelectInitialSource may have started becomes 500 ms, with no second timer.
        SetTimer(c_nDvTimecodeTimer, 500, NULL);
    }
}

// The control set of the current source, as the view's first layout and the
// return to capture mode show it, with the capture bar's status rows.
void CMainFrame::ApplySourceControlSet() {
    switch (m_nSource) {
    case MMS_SVIDEO:
    case MMS_COMPOSITE:
        if (m_nSource == MMS_SVIDEO)
            SetSVideoControls(FALSE);
        else
            SetVideoInControls(FALSE);
        // An encoder card's inputs take the standard the user picks.
        if (g_bHalCard) EnableStandardControls(TRUE);
        break;
    case MMS_DV1394:
        SetDvControlsForMode(IsDvVcrMode());
        // Comes after the control set, whose own standard state would otherwise have the last
        // word. The same order holds for the card inputs and the tuner.
        EnableStandardControls(FALSE);
        break;
    case MMS_TUNER:
        SetTvControls(FALSE);
        EnableStandardControls(FALSE);
        break;
    // With no live source the bars and the capture status stay as they are.
    default: return;
    }
    m_captureBar.ShowCaptureStatus();
}
