#!/usr/bin/env python3
"""A recording's duration against the time it was recorded for and the
length the program's player showed; prints what is wrong, nothing when
all holds.
  check_recorded_time.py DURATION RECORDED_SECONDS SHOWN_SECONDS FRAME_RATE
The duration must be within a GOP (15 pictures at the frame rate, as the
program's encoder settings give) of the recorded time, the player's whole
seconds within a second and a half of the duration (it shows whole seconds
cut down, and the stream's first time stamp is not always zero)."""
import sys

dur, recorded, shown, rate = (sys.argv[1:5] + [""] * 4)[:4]
try:
    num, den = (rate.split("/") + ["1"])[:2]
    gop = 15.0 * float(den) / float(num)
    d = float(dur)
    r = float(recorded)
except (ValueError, ZeroDivisionError):
    print("duration '%s' at rate '%s', recorded '%s'" % (dur, rate, recorded))
    sys.exit(0)
problems = []
if abs(d - r) > gop:
    problems.append("lasts %.2f s, recorded %.2f s (a GOP: %.2f s)" % (d, r, gop))
if not shown.isdigit() or abs(int(shown) - d) >= 1.5:
    problems.append("the program's player shows '%s' s for %.2f s" % (shown, d))
print("; ".join(problems))
