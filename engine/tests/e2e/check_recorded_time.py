#!/usr/bin/env python3
"""A recording's duration against the time it was recorded for and the
length the program's player showed; prints what is wrong, nothing when
all holds.
  check_recorded_time.py DURATION RECORDED_SECONDS SHOWN_SECONDS FRAME_RATE [START_SECONDS STOP_SECONDS]
RECORDED_SECONDS runs from the recording's start (the record press
returned, or the file's first data) to the stop press; START_SECONDS and
STOP_SECONDS are what the start and the stop took. The recording surely
ran for the recorded time and at most for that and the two; the duration
must be within a GOP (15 pictures at the frame rate, as the program's
encoder settings give) of that span. The player's whole seconds must be
within a second and a half of the duration (it shows whole seconds cut
down, and the stream's first time stamp is not always zero)."""
import sys

args = (sys.argv[1:7] + [""] * 6)[:6]
dur, recorded, shown, rate, start, stop = args
try:
    num, den = (rate.split("/") + ["1"])[:2]
    gop = 15.0 * float(den) / float(num)
    d = float(dur)
    r = float(recorded)
    extra = (float(start) if start else 0.0) + (float(stop) if stop else 0.0)
except (ValueError, ZeroDivisionError):
    print("duration '%s' at rate '%s', recorded '%s'" % (dur, rate, recorded))
    sys.exit(0)
problems = []
if d < r - gop or d > r + extra + gop:
    problems.append("lasts %.2f s, recorded %.2f s (%.2f s with the start and the stop; a GOP: %.2f s)"
                    % (d, r, r + extra, gop))
if not shown.isdigit() or abs(int(shown) - d) >= 1.5:
    problems.append("the program's player shows '%s' s for %.2f s" % (shown, d))
print("; ".join(problems))
