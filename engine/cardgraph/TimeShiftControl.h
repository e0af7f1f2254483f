// Control of a running time shift, the same in every card graph: pause,
// read position, the position queries and the sound of the buffered
// playback.
#pragma once

#include <windows.h>

#include "CardGraphCore.h"
#include "TimeShiftBuffer.h"
#include "TimeShiftMixer.h"

class CTimeShiftWrapper;
class CAudioOutputWrapper;

// What a position query answers: the three values of the filter's position
// query are the length it holds, its current position and its total size.
// The read and the write position queries both answer the current
// position; the live edge (where the writer is) is the length held.
enum TimeShiftQuery {
    TF_QUERY_BUFFER_LENGTH,  // first value: bytes held in the buffer
    TF_QUERY_READ_POS,       // second value: the current position
    TF_QUERY_WRITE_POS,      // second value as well
    TF_QUERY_TOTAL_SIZE,     // third value: size of the buffer
};

// Toggles the filter's pause while the time shift runs; the state becomes 2
// (paused) or 1 (playing) and the paused flag follows. 1 on success, else 0.
int TimeShiftTogglePause(CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter);

// One value of the filter's positions. 0, with *pllValue untouched, when the
// time shift is not running, the filter is missing or the filter cannot
// answer; otherwise 1 with the value. With a name, "Start <name>" and "End <name>"
// go to the trace log around the query, whether the time shift runs or not.
int TimeShiftQueryPosition(const CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter, TimeShiftQuery query,
                           __int64* pllValue, const char* pszTraceName = NULL);

// Moves the playback to a position counted like TF_QUERY_READ_POS; only
// while running. A name traces the call as above.
int TimeShiftSetReadPosition(const CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter, __int64 llPosition,
                             const char* pszTraceName = NULL);

// A volume of 0 or more sets the renderer's volume in percent; a negative
// volume sets its mute to nMute. Nothing without a renderer.
void TimeShiftSetVolume(CAudioOutputWrapper* pRenderer, int nVolume, int nMute);

// Starts the time shift of an encoder card on a filter graph made anew:
// refused while recording; the playback volume is read from the mixer (the
// card's ReadPlayVolume) before the graph is released, or right after it
// (`bReleaseFirst`, the CX23418 card's order), the card's filter references
// cleared (ResetMembers) and the graph made again. `build` adds, sets up and
// connects the filters; once built the time-shift filter gets its buffer
// (the card's SetTimeShiftBuffer) and `run` runs the graph. A failure after
// the graph was made stops the time shift again (StopTimeShift). 1 when the
// time shift runs, else 0.
template <class TCard, class Build, class Run>
int StartCardTimeShift(TCard& card, BOOL bReleaseFirst, Build build, Run run) {
    CCardGraphCore& core = card.m_core;
    if (core.m_bRecording) return 0;
    CTimeShiftSettings& tf = core.m_timeShift;
    if (!bReleaseFirst) card.ReadPlayVolume();
    core.m_graph.ReleaseGraph();
    if (bReleaseFirst) card.ReadPlayVolume();
    card.ResetMembers();
    if (!core.m_graph.MakeGraph()) return 0;
    BOOL bBuilt = build();
    BOOL bOk = tf.FinishStart(bBuilt, [&card] { return card.SetTimeShiftBuffer(); }, run);
    if (!bOk) card.StopTimeShift();
    return bOk ? 1 : 0;
}

// The time-shift operations every card graph offers in the same way, written
// inside the class (public) over its core's settings (m_core.m_timeShift),
// its time-shift filter and the renderer that plays the buffered sound:
// GetTFState, SetTFMode, SetTFSpace, SetTFFilePath, GetTFBufFileSize,
// PauseTimeShift, SetTFReadPos, GetTFCurBufLen, GetTFCurReadPos,
// GetTFCurWritePos, GetTFTotalSize and SetTFVolumeParam. The _TRACED form
// traces the read position, the write position, the buffer length and the
// read position's move as "Start <operation>" and "End <operation>".
#define KAV_CARD_TIME_SHIFT_OPERATIONS(pFilter, pSound) KAV_CARD_TIME_SHIFT_OPERATIONS_EX(pFilter, pSound, FALSE)
#define KAV_CARD_TIME_SHIFT_OPERATIONS_TRACED(pFilter, pSound) KAV_CARD_TIME_SHIFT_OPERATIONS_EX(pFilter, pSound, TRUE)
#define KAV_TF_TRACE_NAME(bTraced, name) ((bTraced) ? name : (const char*)0)
#define KAV_CARD_TIME_SHIFT_OPERATIONS_EX(pFilter, pSound, bTraced)                                        \
    int GetTFState() const { return m_core.m_timeShift.m_bRunning; }                                      \
    int SetTFMode(int nMode) { return m_core.m_timeShift.SetMode(nMode); }                                \
    int SetTFSpace(unsigned long ulSeconds) { return m_core.m_timeShift.SetSpace(ulSeconds); }            \
    void SetTFFilePath(const char* pszPath) { m_core.m_timeShift.SetFilePath(pszPath); }                  \
    long GetTFBufFileSize() const { return m_core.m_timeShift.GetBufFileSize(); }                         \
    int PauseTimeShift() { return TimeShiftTogglePause(m_core.m_timeShift, pFilter); }                    \
    int SetTFReadPos(__int64& llPos) {                                                                    \
        return TimeShiftSetReadPosition(m_core.m_timeShift, pFilter, llPos,                               \
                                        KAV_TF_TRACE_NAME(bTraced, "SetTFReadPos"));                      \
    }                                                                                                     \
    int GetTFCurBufLen(__int64& llLen) {                                                                  \
        return TimeShiftQueryPosition(m_core.m_timeShift, pFilter, TF_QUERY_BUFFER_LENGTH, &llLen,        \
                                      KAV_TF_TRACE_NAME(bTraced, "GetTFCurBufLen"));                      \
    }                                                                                                     \
    int GetTFCurReadPos(__int64& llPos) {                                                                 \
        return TimeShiftQueryPosition(m_core.m_timeShift, pFilter, TF_QUERY_READ_POS, &llPos,             \
                                      KAV_TF_TRACE_NAME(bTraced, "GetTFCurReadPos"));                     \
    }                                                                                                     \
    int GetTFCurWritePos(__int64& llPos) {                                                                \
        return TimeShiftQueryPosition(m_core.m_timeShift, pFilter, TF_QUERY_WRITE_POS, &llPos,            \
                                      KAV_TF_TRACE_NAME(bTraced, "GetTFCurWritePos"));                    \
    }                                                                                                     \
    int GetTFTotalSize(__int64& llSize) {                                                                 \
        return TimeShiftQueryPosition(m_core.m_timeShift, pFilter, TF_QUERY_TOTAL_SIZE, &llSize);         \
    }                                                                                                     \
    void SetTFVolumeParam(int nVolume, int nMute) { TimeShiftSetVolume(pSound, nVolume, nMute); }
