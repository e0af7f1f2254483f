// A stop that hangs in Wine 8's splitters. When the graph stops, a splitter
// ends each streaming thread by clearing its streaming flag and waking the
// thread without holding the lock the thread sleeps under. A thread that has
// just delivered the end of its stream (near the end of a file the stopping
// renderers release its last frame, and the end follows at once) can check
// the flag before it is cleared and fall asleep after the wake-up: it sleeps
// on, and the splitter's Stop waits for it for ever, holding the graph.
//
// A seek on the splitter's own output pin wakes every such thread, which
// then sees the flag and ends. The pins are collected before the stop: the
// graph's lock is held while it stops. Only those splitters are sought so:
// another filter may take its locks in another order while it stops.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <control.h>

#include <vector>

class CSplitterWakeUp {
public:
    // Collects the seekable output pins of each of Wine's splitters in the
    // graph (filters of winegstreamer.dll fed by a pin that cannot seek, the
    // file source); none on Windows, none for a null graph.
    explicit CSplitterWakeUp(IMediaControl* pControl);
    ~CSplitterWakeUp();

    // Seeks each collected pin to its own current position.
    void Wake();
    int PinCount() const { return (int)m_pins.size(); }

private:
    CSplitterWakeUp(const CSplitterWakeUp&);
    CSplitterWakeUp& operator=(const CSplitterWakeUp&);
    void AddSplitterPins(IBaseFilter* pFilter);

    std::vector<IMediaSeeking*> m_pins;
};
