// Where a timed sample goes in a stream of units of a fixed rate (pictures
// at a frame rate, sound samples at a sample rate): at the place its start
// time gives, so what a live source dropped (frames it had no time to take)
// leaves its time in the stream, which then lasts as long as the source ran.
// A jump of more than ten seconds either way is not taken for dropped
// units (the source's times started anew): counting goes on from there.
#pragma once

#include <windows.h>

#include <stdint.h>

extern "C" {
#include <libavutil/rational.h>
}

class CSampleTimeline {
public:
    // units: units a second (25/1 pictures, 30000/1001, 48000/1 samples).
    void Reset(AVRational units);
    // The place of a sample starting at tStart (100-ns units) when lNext
    // units are placed so far: lNext, or a later place its time gives.
    int64_t Place(REFERENCE_TIME tStart, int64_t lNext);

private:
    REFERENCE_TIME TimeOf(int64_t lUnits) const;
    int64_t UnitsIn(REFERENCE_TIME rt) const;
    AVRational m_units = {25, 1};
    BOOL m_bOrigin = FALSE;
    REFERENCE_TIME m_rtOrigin = 0;  // the time of place 0
};
