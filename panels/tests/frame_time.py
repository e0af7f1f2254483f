#!/usr/bin/env python3
"""The clip times that the first and last frames of an edit fixture show:
the white bar's left edge is at 100 pixels a second (make_editing_fixtures.sh),
read in a band of the red and green quarters where only the bar is white.
    frame_time.py FILE  ->  "FIRST LAST" in seconds"""
import subprocess
import sys

W, H, Y = 720, 40, 100
raw = subprocess.run(["ffmpeg", "-v", "error", "-i", sys.argv[1], "-vf", f"crop={W}:{H}:0:{Y}",
                      "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
size = W * H * 3
frames = len(raw) // size
if frames == 0:
    sys.exit("no frames")


def time_of(k):
    row = raw[k * size + (H // 2) * W * 3:k * size + (H // 2 + 1) * W * 3]
    xs = [x for x in range(W) if min(row[x * 3:x * 3 + 3]) > 200]
    return (sum(xs) / len(xs) - 8) / 100 if xs else -1.0


print(f"{time_of(0):.2f} {time_of(frames - 1):.2f}")
