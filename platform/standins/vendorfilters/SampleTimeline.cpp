/*
 * Converts between 100-ns times and stream units to place samples, never before the next free
 * unit. Reset sets the rate and forgets the origin, which the next Place fixes.
 */
#include "SampleTimeline.h"

extern "C" {
#include <libavutil/mathematics.h>
}

static const REFERENCE_TIME c_rtLargestGap = 10 * 10000000LL;

void CSampleTimeline::Reset(AVRational units) {
    m_units = units.num > 0 && units.den > 0 ? units : AVRational{25, 1};
    m_bOrigin = FALSE;
    m_rtOrigin = 0;
}

REFERENCE_TIME CSampleTimeline::TimeOf(int64_t lUnits) const {
    return av_rescale(lUnits, int64_t(m_units.den) * 10000000, m_units.num);
}

int64_t CSampleTimeline::UnitsIn(REFERENCE_TIME rt) const {
    return av_rescale(rt, m_units.num, int64_t(m_units.den) * 10000000);
}

int64_t CSampleTimeline::Place(REFERENCE_TIME tStart, int64_t lNext) {
    if (m_bOrigin) {
        const int64_t lDue = UnitsIn(tStart - m_rtOrigin);
        const int64_t lGap = lDue - lNext;
        // At 25/1 with lNext 10, a start 0.6 s after the origin goes to 15; one due at 8 stays at
        // 10.
        if (TimeOf(lGap < 0 ? -lGap : lGap) <= c_rtLargestGap) return lGap > 0 ? lDue : lNext;
    }
    m_bOrigin = TRUE;
    m_rtOrigin = tStart - TimeOf(lNext);
    return lNext;
}
