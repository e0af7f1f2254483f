#!/usr/bin/env python3
"""Reads back the timed recordings the schedule's end-to-end checks made, as
listed in their manifest ("path wanted grew end" per line, paths relative
to the folder: the seconds the item asked for, those the file grew for
while the check watched it, and when it stopped growing after the item's
end event): each must be an MPEG program stream with MPEG-2 video that
stopped within one GOP (the longest run of frames from an I frame to the
next, at least STOP_S: the encoder stand-in writes intra pictures only, and
the file grows by whole writes) of the item's end, that grew no longer than
the length and a GOP, and whose pictures span the item's length less the
engine's start (at most START_S). The span is the pictures' own times (the
encoder places each picture at its capture time): what the user plays
back. The seconds the check saw the file grow are fewer on a busy machine
(it sees the first write late and looks now and then), so they bound the
length from above only.

  check_recordings.py FOLDER"""
import os, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../platform/testing/python"))
from recorded_media import check_manifests, probe, program_stream, recorded_path

# The engine's recording start on the simulated card under Wine: the record
# graph is built after the start event, about a second before its first
# picture (seen up to 2 s).
START_S = 3.0
# How closely a stop can be seen in a file that grows by the multiplexer's
# writes (about a tenth of a second of DVD) watched by the check's polling.
STOP_S = 0.5

def check(folder, line):
    rel, seconds, measured, end = line.split()
    path, missing = recorded_path(folder, rel)
    if missing:
        return missing
    fmt, codecs, problem = program_stream(path)
    if problem: return f"{rel}: {problem}"
    kinds = [v for v in probe(path, "-select_streams", "v", "-show_entries", "frame=pict_type") if v in ("I", "P", "B")]
    rate = probe(path, "-select_streams", "v", "-show_entries", "stream=r_frame_rate")
    num, _, den = rate[0].partition("/") if rate else ("0", "", "1")
    fps = float(num) / float(den or 1)
    keys = [i for i, k in enumerate(kinds) if k == "I"]
    if len(keys) < 2 or fps <= 0: return f"{rel}: too few frames ({len(kinds)}, {len(keys)} I, {fps} fps)"
    gop = max(max(b - a for a, b in zip(keys, keys[1:])) / fps, STOP_S)
    times = [float(t) for t in probe(path, "-select_streams", "v", "-show_entries", "packet=pts_time") if t != "N/A"]
    span = max(times) - min(times) + 1 / fps if times else 0.0
    grew, wanted, end = float(measured), float(seconds), float(end)
    print(f"{rel}: {fmt[0]} {codecs}, pictures over {span:.2f} s, grew {grew:.2f} s up to {end:.2f} s after the end, "
          f"GOP {gop:.2f} s, wanted {wanted} s")
    if abs(end) > gop: return f"{rel}: stopped {end:.2f} s from the item's end, more than a GOP"
    if grew > wanted + gop: return f"{rel}: grew {grew:.2f} s for an item of {wanted} s"
    if span < wanted - START_S: return f"{rel}: pictures over {span:.2f} s for an item of {wanted} s"
    return None

check_manifests(sys.argv[1], check, "recordings")
