// The remote control's keys: each family of remotes handles a few raw codes
// itself and offsets every other code into one common table of actions; the
// TV keys and the channel digits follow for the TV source.
#include "MainFrame.h"
#include "ModalBoxes.h"

#include "CaptureControlBar.h"
#include "resource.h"

namespace {
// What a family's own key asks for. A_None is also the action of a key that is taken and does
// nothing, so whether a key was taken is tracked apart from the action, in bOwn.
enum FamilyAction { A_None, A_Close, A_Power, A_FullScreen, A_VolumeDown, A_VolumeUp, A_Mute, A_FastForward,
                    A_FastBackward, A_NextFile, A_PreviousFile, A_FirstPicture, A_FirstVideo };
struct FamilyKey {
    int nRaw;
    FamilyAction action;
};
// Raw codes, as the remote sends them, before any offset. A code listed here never reaches the
// common table, so an entry added here takes that key away from ProcessRemoteCode.
const FamilyKey c_familyB[] = {{180, A_NextFile},   {181, A_FastForward}, {182, A_PreviousFile}, {183, A_FastBackward},
                               {225, A_Close},      {228, A_FullScreen},  {232, A_VolumeDown},   {239, A_Power},
                               {242, A_Mute},       {243, A_VolumeUp},    {253, A_FirstPicture}, {255, A_FirstVideo}};
const FamilyKey c_familyC[] = {{0, A_FirstVideo},     {8, A_Power},        {18, A_FastBackward}, {48, A_VolumeUp},
                               {64, A_FirstPicture},  {82, A_FastForward}, {120, A_Close},       {146, A_PreviousFile},
                               {176, A_Mute},         {210, A_NextFile},   {216, A_FullScreen},  {232, A_VolumeDown}};
const FamilyKey c_familyD[] = {{48, A_Close}, {56, A_FullScreen}, {96, A_Mute}, {168, A_VolumeDown},
                               {176, A_VolumeUp}, {178, A_Power}};
// Internal digit codes, one per family, for the digits 0 to 9.
const int c_digitCodes[10][4] = {{222, 445, 580, 818}, {246, 424, 748, 944}, {116, 452, 692, 984},
                                 {112, 451, 532, 1048}, {118, 450, 660, 952}, {114, 427, 556, 1016},
                                 {119, 449, 596, 936}, {113, 448, 724, 1032}, {123, 447, 516, 872},
                                 {121, 426, 684, 904}};
// The order in which the slider key walks through the controls; m_nColourSliderStep is an index
// into it.
const int c_colourSliders[5] = {IDC_CAP_BRIGHTNESS, IDC_CAP_CONTRAST, IDC_CAP_HUE, IDC_CAP_SATURATION,
                                IDC_CAP_SHARPNESS};

bool In(int nCode, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == nCode) return true;
    return false;
}
}  // namespace

// The chip type is looked at before the card type, so a chip with a family of its own wins
// whatever m_nCardType holds. HandleFamilyKey picks its key list by this number, and OnRemoteKey
// adds the same number to the raw code, so a changed offset must be changed in the digit codes and
// the code lists below too.
int CMainFrame::RemoteFamilyOffset() const {
    if (g_nHalChipType == KSHAL_CX23418 || g_nHalChipType == KSHAL_HALMOR) return 500;
    if (g_nHalChipType == KSHAL_PLENARBOX) return 800;
    return m_nCardType != 0 ? 0 : 200;
}

// The keys a family handles itself; FALSE for a code that goes to the table.
BOOL CMainFrame::HandleFamilyKey(int nRaw) {
    const int nOffset = RemoteFamilyOffset();
    FamilyAction action = A_None;
    BOOL bOwn = FALSE;
    if (nOffset == 0) {
        // Codes outside the range are not dropped: they still go to the common table. Raw 253, for
        // example, stays 253 with offset 0 and toggles the digit mode for the TV source.
        if (nRaw < 16 || nRaw > 252) return FALSE;
        switch (nRaw) {
        case 16: case 127: action = A_Close; bOwn = TRUE; break;
        case 117: action = A_VolumeDown; bOwn = TRUE; break;
        case 124: action = A_FullScreen; bOwn = TRUE; break;
        // Taken with no action, so that the code does not go on to the common table.
        case 128: bOwn = TRUE; break;
        // Without a HAL card the key is still taken, but does nothing.
        case 212: action = g_bHalCard ? A_Power : A_None; bOwn = TRUE; break;
        case 244: action = A_VolumeUp; bOwn = TRUE; break;
        case 249: action = A_Mute; bOwn = TRUE; break;
        case 252: action = g_bHalCard ? A_Close : A_None; bOwn = TRUE; break;
        }
    } else {
        const FamilyKey* pKeys = nOffset == 200 ? c_familyB : nOffset == 500 ? c_familyC : c_familyD;
        const size_t nKeys = nOffset == 200 ? std::size(c_familyB) : nOffset == 500 ? std::size(c_familyC) : std::size(c_familyD);
        for (size_t i = 0; i < nKeys; ++i)
            if (pKeys[i].nRaw == nRaw) {
                action = pKeys[i].action;
                bOwn = TRUE;
            }
    }
    if (!bOwn) return FALSE;
    // While a modal box is open only the close is taken: it waits for the
    // box to close (OnClose).
    if (action != A_Close && IsModalBoxOpen()) return TRUE;
    // Volume, mute, power, full screen and close work while the frame is minimised. The file keys
    // then do nothing, yet still count as handled, so their codes are not tried in the table.
    const BOOL bMinimised = IsIconic();
    switch (action) {
    // The close runs once the key's message is done: nothing of the frame
    // runs after it is gone.
    case A_Close: PostMessage(WM_CLOSE, 0, 0); break;
    case A_Power: PowerOffOnRequest(); break;
    // The key sends the video window a double click and so takes the same path as the mouse.
    case A_FullScreen: m_videoWindow.SendMessage(WM_LBUTTONDBLCLK, 0, 0); break;
    case A_VolumeDown: m_captureBar.StepVolume(TRUE); break;
    case A_VolumeUp: m_captureBar.StepVolume(FALSE); break;
    case A_Mute: m_captureBar.ToggleMute(); break;
    case A_FastForward:
        if (!bMinimised) FastForward();
        break;
    case A_FastBackward:
        if (!bMinimised) FastBackward();
        break;
    case A_NextFile:
        if (!bMinimised) m_mediaBrowserBar.OpenNextFile();
        break;
    case A_PreviousFile:
        if (!bMinimised) m_mediaBrowserBar.OpenPreviousFile();
        break;
    case A_FirstPicture:
        if (bMinimised) break;
        // The browser is switched to pictures first, since the first picture is then opened from
        // what it has loaded.
        m_mediaBrowserBar.Reload(CMediaBrowserBar::MODE_PICTURES);
        m_mediaBrowserBar.OpenFirstPicture();
        break;
    case A_FirstVideo:
        if (bMinimised) break;
        m_mediaBrowserBar.Reload(CMediaBrowserBar::MODE_VIDEOS);
        m_mediaBrowserBar.OpenFirstVideo();
        break;
    default: break;
    }
    return TRUE;
}

LRESULT CMainFrame::OnRemoteKey(WPARAM wParam, LPARAM) {
    const int nRaw = (int)wParam;
    // The family's own keys come first and need no capture card; only the common table below does.
    if (HandleFamilyKey(nRaw)) return 0;
    // The remote's keys are the frame's shortcuts too: none runs while a
    // modal box is open.
    if (IsModalBoxOpen()) return 0;
    if (m_bHasCaptureCard) ProcessRemoteCode(nRaw + RemoteFamilyOffset());
    return 0;
}

// Carries out a code that already has its family's offset. The engine's mode decides the meaning:
// 389 and 566 pause or start a file in playback, but pause a recording in capture. The branches
// are tried in order, and the TV keys get only what none of them took.
void CMainFrame::ProcessRemoteCode(int nCode) {
    void* hEngine = m_pCaptureEngine;
    const EMControlManagerType nMode = Export_Zol_GetCMTMode(hEngine);
    if (nMode == EMCMT_FILEPLAY) {
        if (IsIconic()) return;
        if (In(nCode, {389, 566})) {
            if (Export_Zol_GetGraphState(m_pFilePlayer, MMS_MEDIAFILE) == 2)
                PausePlayback();
            else
                StartPlayback();
        } else if (In(nCode, {386, 662})) {
            StopPlaybackCommand();
        }
        return;
    }
    if (nMode != EMCMT_CAPTURE || m_bScanning) return;
    const BOOL bRecording = IsRecording();
    if (In(nCode, {251, 391, 502, 864})) {
        if (IsIconic()) return;
        // The target's button is checked, then its selection runs.
        MMSource nNext = MMS_UNKNOWN;
        // The cycle is tuner, composite, S-Video and back to the tuner. Without a tuner a HAL card
        // goes from S-Video to composite, and other cards stay where they are. A source outside
        // the cycle, such as DV, leaves nNext unknown and nothing changes.
        if (m_nSource == MMS_TUNER)
            nNext = MMS_COMPOSITE;
        else if (m_nSource == MMS_COMPOSITE)
            nNext = MMS_SVIDEO;
        else if (m_nSource == MMS_SVIDEO)
            nNext = m_bHasTuner ? MMS_TUNER : g_bHalCard ? MMS_COMPOSITE : MMS_UNKNOWN;
        switch (nNext) {
        case MMS_COMPOSITE:
            CheckBarButton(m_captureBar, IDC_CAP_SOURCE_VIDEO, TRUE);
            SelectVideoInSource();
            break;
        case MMS_SVIDEO:
            CheckBarButton(m_captureBar, IDC_CAP_SOURCE_SVIDEO, TRUE);
            SelectSVideoSource();
            break;
        case MMS_TUNER:
            CheckBarButton(m_captureBar, IDC_CAP_SOURCE_TV, TRUE);
            SelectTvSource();
            break;
        default: break;
        }
    } else if (In(nCode, {93, 842})) {
        OnRecordCommand();
    } else if (In(nCode, {365, 590})) {
        // This key acts only when idle and the next one only while recording, so a repeated press
        // does not undo the first; the key above runs the command in either state.
        if (!bRecording) OnRecordCommand();
    } else if (In(nCode, {386, 662})) {
        if (bRecording) OnRecordCommand();
    } else if (In(nCode, {389, 566})) {
        if (g_bHalCard && g_nHalChipType == KSHAL_HALMOR && (m_nRecordFormat == TVRF_VCD || m_nRecordFormat == TVRF_SVCD))
            return;
        if (bRecording && m_nSource != MMS_DV1394) TogglePauseRecording();
    } else if (In(nCode, {120, 920})) {
        // The step moves on before it is used: from 0 the key goes to contrast, and from 4 it
        // wraps round to brightness.
        m_nColourSliderStep = (m_nColourSliderStep + 1) % 5;
        m_nFocusedColourSlider = c_colourSliders[m_nColourSliderStep];
    } else if (In(nCode, {248, 912, 122, 888})) {
        const BOOL bDown = In(nCode, {122, 888});
        // A HAL card takes its step from the property's own range; for other cards the step is
        // fixed here.
        if (g_bHalCard) {
            StepFocusedColourSlider(bDown);
        } else if (m_nFocusedColourSlider != 0) {
            CStaticSlider* pSlider = (CStaticSlider*)m_captureBar.GetDlgItem(m_nFocusedColourSlider);
            if (pSlider == NULL) return;
            const int nStep = m_nFocusedColourSlider == IDC_CAP_SHARPNESS ? 1 : 10;
            int nPos = pSlider->GetPos() + (bDown ? -nStep : nStep);
            // A step down near the low end stops at 0: position 4 less 10 gives -6, which becomes
            // 0.
            if (nPos < 0) nPos = 0;
            pSlider->SetPos(nPos);
            // The position is read back from the slider, so the value applied is the one it holds,
            // not the one asked for.
            m_captureBar.ApplyColorSlider(m_nFocusedColourSlider, pSlider->GetPos());
        }
    } else if (In(nCode, {245, 388, 694, 960})) {
        if (!Export_Zol_GetTFState(hEngine, m_nSource) && !bRecording) TakeSnapshot();
    } else if (In(nCode, {250, 880})) {
        m_captureBar.ResetVideoProperties();
    } else if (m_nSource == MMS_TUNER) {
        ProcessTvRemoteCode(nCode);
    }
}

void CMainFrame::StepFocusedColourSlider(BOOL bDown) {
    static const int c_properties[5] = {0, 2, 1, 3, 4};  // 4120 brightness, 4121 hue, 4122 contrast, ...
    // The id becomes an index into c_properties, so the five control ids must be consecutive. This
    // also turns away 0, which means that no slider has been chosen yet.
    if (m_nFocusedColourSlider < IDC_CAP_BRIGHTNESS || m_nFocusedColourSlider > IDC_CAP_SHARPNESS) return;
    const int nProperty = c_properties[m_nFocusedColourSlider - IDC_CAP_BRIGHTNESS];
    CStaticSlider* pSlider = (CStaticSlider*)m_captureBar.GetDlgItem(m_nFocusedColourSlider);
    if (pSlider == NULL) return;
    // Property 4 moves by one step of its range and the others by five: with an lStep of 2 that is
    // 2 or 10.
    const int nStep = (nProperty == 4 ? 1 : 5) * (int)m_propRanges[nProperty].lStep;
    pSlider->SetPos(pSlider->GetPos() + (bDown ? -nStep : nStep));
    m_captureBar.ApplyColorSlider(m_nFocusedColourSlider, pSlider->GetPos());
}

void CMainFrame::ProcessTvRemoteCode(int nCode) {
    if (m_bScanning) return;
    void* hEngine = m_pCaptureEngine;
    // Channel changes and digits are refused while recording or time shifting, as they would
    // change what is being captured. The time shift key tests its own state instead, so that it
    // can also stop it.
    const BOOL bBusy = IsRecording() || Export_Zol_GetTFState(hEngine, m_nSource);
    if (In(nCode, {212, 252})) return;
    if (In(nCode, {220, 437, 572, 850})) {
        if (!bBusy) ChannelUp();
    } else if (In(nCode, {255, 433, 604, 800})) {
        if (!bBusy) ChannelDown();
    } else if (In(nCode, {223, 444, 708, 802})) {
        if (!bBusy) RecallPreviousChannel();
    } else if (In(nCode, {253, 446, 644, 832})) {
        if (!IsIconic() && !bBusy) ToggleDigitMode();
    } else if (In(nCode, {387, 534})) {
        if (Export_Zol_GetTFState(hEngine, m_nSource))
            StopTimeShift();
        else
            StartTimeShift();
    } else if (In(nCode, {431, 524})) {
        if (m_nCurrentChannel >= 0 && !IsRecording() && m_videoWindow.IsWindowVisible()) {
            CString str;
            str.Format("%d    ", m_nCurrentChannel);
            m_videoWindow.ShowOsdText(str, 1000);
        }
    } else {
        for (int d = 0; d < 10; ++d)
            for (int f = 0; f < 4; ++f)
                if (c_digitCodes[d][f] == nCode && !bBusy) {
                    DigitEntry(d);
                    return;
                }
    }
}

void CMainFrame::ToggleDigitMode() {
    m_bTwoDigitMode = !m_bTwoDigitMode;
    m_videoWindow.ShowOsdText(m_bTwoDigitMode ? "--    " : " -    ", 3000);
}

// Turns digits into an index into the whole channel list, not a count of favourites. In two-digit
// mode the first call only stores its digit and the second one tunes.
void CMainFrame::DigitEntry(int nDigit) {
    if (m_nSource != MMS_TUNER || m_bScanning || Export_Zol_GetTFState(m_pCaptureEngine, m_nSource) || IsRecording() ||
        m_nCurrentChannel < 0)
        return;
    const int nCount = (int)m_channelList.m_entries.size();
    int nChannel;
    if (m_bTwoDigitMode) {
        if (!m_bFirstDigitPending) {
            m_nFirstDigit = nDigit;
            m_bFirstDigitPending = TRUE;
            CString str;
            str.Format("%d-    ", nDigit);
            m_videoWindow.ShowOsdText(str, 3000);
            return;
        }
        m_bFirstDigitPending = FALSE;
        m_nSecondDigit = nDigit;
        nChannel = m_nFirstDigit * 10 + nDigit;
        // A number past the end goes to the last channel: 4 then 7 gives 47, which becomes 29 in a
        // list of 30. An empty list gives -1, which the check below turns away.
        if (nChannel >= nCount) nChannel = nCount - 1;
    } else {
        m_nFirstDigit = 0;
        m_nSecondDigit = nDigit;
        // A single digit is not pulled back to the list's end: 9 in a list of 8 entries is
        // ignored.
        nChannel = nDigit;
    }
    if (nChannel < 0 || nChannel >= nCount) return;
    if (!m_bFavouritesOnly) {
        // The frequency of the channel being left is taken before m_nCurrentChannel changes;
        // afterwards it would be that of the new channel.
        m_nCurrentFrequency = (int)CurrentChannelFrequency();
        m_nCurrentChannel = nChannel;
        TuneToChannel(nChannel);
        FollowCurrentChannel();
    } else {
        // With the favourites filter on, another channel is not tuned, and the display shows the
        // number of the channel that stays.
        if (!m_channelList.m_entries[nChannel].IsFavourite()) {
            CString str;
            str.Format("%d", m_nCurrentChannel);
            m_videoWindow.ShowOsdText(str, 2000);
            return;
        }
        m_nCurrentFrequency = (int)CurrentChannelFrequency();
        m_nCurrentChannel = nChannel;
        TuneToChannel(nChannel);
        FollowCurrentChannel();
    }
}
