// The clock of a simulated live source. Real capture hardware captures at
// its own pace whatever the machine does: frame n of a stream is taken n
// frame times after the stream's start, and a frame no free buffer is there
// for (the machine too busy to take the one before in time) is dropped, not
// sent late. Time stamps of frame number x frame time then follow the clock,
// so a recording lasts as long as it was recorded, however few frames the
// machine could take.
#pragma once

#include <windows.h>

class CLiveFrameClock {
public:
    // The clock runs from now with frame llFrame due now (0 at a stream's
    // start, the next frame when a held stream goes on); frames last
    // llFrameTime 100-ns units. The count of dropped frames stays.
    void Start(LONGLONG llFrame, LONGLONG llFrameTime);
    // The frame to send after llPrevious (-1 before the first): waits until
    // the next one is due; when that one's time has passed by a whole frame
    // or more, the frame due now, at once (those between are dropped).
    // bEveryFrame: none dropped (sound, whose buffers a card keeps; a stream
    // of a fixed number of frames).
    LONGLONG Next(LONGLONG llPrevious, bool bEveryFrame = false);
    // Frames dropped since the start.
    LONGLONG Dropped() const { return m_llDropped; }
    // The clock runs on the graph's stream time, which is llStreamTime now:
    // frame n is due at stream time n frame times, as a capture driver
    // stamps its frames with the graph's clock.
    void StartAtStreamTime(LONGLONG llStreamTime);
    // For a source that also sends while its filter is paused: true once
    // when the filter has begun to run since the last call (the clock then
    // goes over to the graph's stream time, which begins with the run).
    bool RunBegun(bool bRunning) {
        const bool bBegun = bRunning && !m_bRunning;
        m_bRunning = bRunning;
        return bBegun;
    }
    // The frame due now.
    LONGLONG FrameNow() const;

private:
    LONGLONG Now100ns() const;
    LONGLONG m_llStart = 0;      // 100-ns units of the counter at frame 0
    LONGLONG m_llFrameTime = 400000;
    LONGLONG m_llDropped = 0;
    bool m_bRunning = false;
};
