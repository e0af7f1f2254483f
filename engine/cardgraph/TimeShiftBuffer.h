// Time-shift settings and state of a card graph: the buffer's length and bit
// rate, the mode and volume, and the running state. Sizes are computed in 64
// bits; the length has an upper bound so every size stays in range.
#pragma once

#include <windows.h>

#include "Afx.h"
#include "DebugTrace.h"

class CTimeShiftWrapper;

#define KAV_TF_MIN_SECONDS 600u
// Twenty-four hours: the longest buffer a user can ask for.
#define KAV_TF_MAX_SECONDS 86400u
// Audio allowance of the buffer, in kbit/s and in bytes per second.
#define KAV_TF_AUDIO_KBPS 224
#define KAV_TF_AUDIO_BYTES_PER_SECOND 28000

// Time-shift state: -1 stopped, 1 playing, 2 paused.
enum { TF_STATE_STOPPED = -1, TF_STATE_PLAYING = 1, TF_STATE_PAUSED = 2 };

class CTimeShiftSettings {
public:
    CTimeShiftSettings();

    void Reset();  // running state only; the settings stay

    // Refuses lengths below ten minutes or above the upper bound (compared
    // unsigned, so negative values are refused too).
    BOOL SetSpace(UINT uSeconds);
    BOOL SetMode(int nMode);
    // A path that is not empty is kept whole, whatever its length.
    void SetFilePath(const char* pszPath);

    // Size in kilobits: (bit rate + audio allowance) x length.
    int GetBufFileSize() const;
    // Size in bytes handed to the time-shift filter:
    // (bit rate x 1000 / 8 + 28000) x length.
    LONGLONG GetBufferBytes() const;
    // Gives the time-shift filter its buffer file (the index file beside
    // it) and its buffer size with the mode flag: the card graphs'
    // SetTimeShiftBuffer step (ApplyToFilter is the SAA713x graph's name).
    BOOL SetTimeShiftBuffer(CTimeShiftWrapper* pFilter) const;
    BOOL ApplyToFilter(CTimeShiftWrapper* pFilter) const { return SetTimeShiftBuffer(pFilter); }
    // Ends a time-shift start on an encoder card: when the graph was built
    // (`bBuilt`), `setBuffer` gives the filter its buffer and `run` starts
    // the graph; the running state follows the outcome, which is returned.
    template <class SetBuffer, class Run>
    BOOL FinishStart(BOOL bBuilt, SetBuffer setBuffer, Run run) {
        BOOL bOk = bBuilt;
        if (bOk && !setBuffer()) {
            DebugTrace("Time shift: the buffer file \"%s\" is refused", (LPCSTR)m_strFilePath);
            bOk = FALSE;
        }
        if (bOk) {
            bOk = run();
            if (!bOk) DebugTrace("Time shift: the graph does not run");
        }
        m_bRunning = bOk;
        m_bPaused = FALSE;
        m_nState = bOk ? TF_STATE_PLAYING : TF_STATE_STOPPED;
        return bOk;
    }

    BOOL m_bRunning;
    int m_nState;
    BOOL m_bPaused;
    UINT m_uSeconds;
    int m_nKbps;
    int m_nMode;
    int m_nVolume;
    CString m_strFilePath;
};
