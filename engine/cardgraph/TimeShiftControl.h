// Control of a running time shift, the same in every card graph: pause,
// read position, the position queries and the sound of the buffered
// playback.
#pragma once

#include <windows.h>

#include "TimeShiftBuffer.h"

class CTimeShiftWrapper;
class CAudioOutputWrapper;

// What a position query answers. The time-shift filter counts its read
// position from the oldest byte it holds; the writer is always at the end of
// what is held, so the write position in the same units is the held length.
// The distance from the read to the write position is how far the playback
// lags behind the live picture.
enum TimeShiftQuery {
    TF_QUERY_BUFFER_LENGTH,  // bytes held in the buffer
    TF_QUERY_READ_POS,       // where the playback reads
    TF_QUERY_WRITE_POS,      // where the writer is (the held length)
    TF_QUERY_TOTAL_SIZE,     // size of the buffer
};

// Toggles the filter's pause while the time shift runs; the state becomes 2
// (paused) or 1 (playing) and the paused flag follows. 1 on success, else 0.
int TimeShiftTogglePause(CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter);

// One value of the filter's positions. 0 (and *pllValue 0) when the time
// shift is not running, the filter is missing or the filter cannot answer;
// otherwise 1 with the value.
int TimeShiftQueryPosition(const CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter, TimeShiftQuery query,
                           __int64* pllValue);

// Moves the playback to a position counted like TF_QUERY_READ_POS; only
// while running.
int TimeShiftSetReadPosition(const CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter, __int64 llPosition);

// A volume of 0 or more sets the renderer's volume in percent; a negative
// volume sets its mute to nMute. Nothing without a renderer.
void TimeShiftSetVolume(CAudioOutputWrapper* pRenderer, int nVolume, int nMute);
