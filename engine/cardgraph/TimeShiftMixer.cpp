#include "TimeShiftMixer.h"

#include "CardGraphCore.h"
#include "MixerControl.h"

// Names as the mixer wrapper takes them: empty means the destination itself,
// or the first device with such a destination.
static const char* NameOrNull(const char* psz) { return psz && *psz ? psz : NULL; }

static BOOL OpenPlayback(CMixerControl& mixer, const CCardGraphCore& core) {
    return mixer.Open(NameOrNull(core.m_szPlayDevice), MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL);
}

CTimeShiftMixer::CTimeShiftMixer() : m_bLineOff(FALSE), m_bMuted(FALSE) {}

void CTimeShiftMixer::ReadPlayVolume(const CCardGraphCore& core, int* pnPercent) {
    CMixerControl mixer;
    if (!pnPercent || !OpenPlayback(mixer, core)) return;
    DWORD dwVolume = 0;
    if (!mixer.GetVolume(NameOrNull(core.m_szPlayOutput), &dwVolume)) dwVolume = kUnreadableVolume;
    *pnPercent = (int)((ULONGLONG)dwVolume * 100 / kFullVolume);
}

BOOL CTimeShiftMixer::SetCaptureLinePlayVolume(const CCardGraphCore& core, DWORD dwVolume) {
    CMixerControl mixer;
    if (!core.m_szCaptureLine[0] || !OpenPlayback(mixer, core)) return FALSE;
    // The speakers line itself is never the capture line's monitor.
    if (lstrcmpiA(core.m_szCaptureLine, mixer.m_szName) == 0) return FALSE;
    return mixer.SetVolume(core.m_szCaptureLine, dwVolume);
}

BOOL CTimeShiftMixer::RestoreInputMonitor(const CCardGraphCore& core) {
    return SetCaptureLinePlayVolume(core, kFullVolume);
}

BOOL CTimeShiftMixer::SwitchInputLine(const CCardGraphCore& core, BOOL bTimeShift) {
    const BOOL bOn = !bTimeShift;
    CMixerControl mixer;
    if (core.m_szCaptureLine[0] &&
        mixer.Open(NameOrNull(core.m_szAudioDevice), MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL) &&
        mixer.SetControlValue(MIXERCONTROL_CONTROLTYPE_ONOFF, core.m_szCaptureLine, bOn ? 1 : 0))
        return TRUE;
    // Without the switch the line's monitor volume goes to 0 either way; the
    // end of a time shift gives it full volume afterwards in every case.
    return SetCaptureLinePlayVolume(core, 0);
}

BOOL CTimeShiftMixer::MutePlayLine(const CCardGraphCore& core, BOOL bOn) {
    CMixerControl mixer;
    return OpenPlayback(mixer, core) &&
           mixer.SetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, NameOrNull(core.m_szPlayOutput), bOn ? 1 : 0);
}

void CTimeShiftMixer::SwitchCaptureLineOff(const CCardGraphCore& core) {
    SwitchInputLine(core, TRUE);
    m_bLineOff = TRUE;
}

void CTimeShiftMixer::BeginStop(const CCardGraphCore& core, BOOL bStarted) {
    if (bStarted || m_bLineOff) m_bMuted = MutePlayLine(core, TRUE);
}

void CTimeShiftMixer::EndStop(const CCardGraphCore& core) {
    if (m_bMuted) MutePlayLine(core, FALSE);
    m_bMuted = FALSE;
    if (m_bLineOff) SwitchInputLine(core, FALSE);
    m_bLineOff = FALSE;
    RestoreInputMonitor(core);
}
