// Time-shift sound on the mixers, the same in every card graph. While the
// buffered programme plays, the live capture line is switched off so that
// only the delayed sound is heard; the playback output is muted while the
// graph is rebuilt at the end. Device and line names come from the card
// graph's core: the playback device and output line, the audio capture
// device and its capture input line.
#pragma once

#include <windows.h>

class CCardGraphCore;

class CTimeShiftMixer {
public:
    CTimeShiftMixer();

    // Before the time-shift graph is built: the playback output line's volume
    // in percent of 65535 goes into *pnPercent (an unreadable volume counts
    // as 50000; when the playback mixer cannot be opened *pnPercent stays).
    static void ReadPlayVolume(const CCardGraphCore& core, int* pnPercent);

    // The single steps, for the card graphs that take them one by one:
    // the playback output line's mute on the playback device's speakers;
    // the capture input line's recording switch on the audio device's
    // recording destination, off while a time shift plays (bTimeShift) and
    // on otherwise (a line without a switch gets its monitor volume on the
    // playback device set to 0 instead, whichever way it is switched: the
    // monitor volume comes back with RestoreInputMonitor); the capture input line's
    // monitor volume on the playback device back to 65535 (never the
    // speakers line itself). TRUE when the mixer took it.
    static BOOL MutePlayLine(const CCardGraphCore& core, BOOL bOn);
    static BOOL SwitchInputLine(const CCardGraphCore& core, BOOL bTimeShift);
    static BOOL RestoreInputMonitor(const CCardGraphCore& core);

    // Just before the time-shift graph runs: the capture input line's
    // recording switch off (when it has none, its volume on the playback
    // device goes to 0). Remembered, so the end switches it on again even
    // when the time shift never ran.
    void SwitchCaptureLineOff(const CCardGraphCore& core);

    // Around the rebuild at the end. BeginStop mutes the playback output
    // line when the time shift had been started (bStarted) or the capture
    // line is off; EndStop unmutes it, switches the capture line on again
    // and, in every case, gives the capture input line full volume on the
    // playback device.
    void BeginStop(const CCardGraphCore& core, BOOL bStarted);
    void EndStop(const CCardGraphCore& core);

    BOOL IsCaptureLineOff() const { return m_bLineOff; }

    // Mixer volume taken for an unreadable playback volume, and full volume.
    static const DWORD kUnreadableVolume = 50000;
    static const DWORD kFullVolume = 65535;

private:
    static BOOL SetCaptureLinePlayVolume(const CCardGraphCore& core, DWORD dwVolume);

    BOOL m_bLineOff;
    BOOL m_bMuted;
};
