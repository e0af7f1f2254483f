#!/usr/bin/env python3
"""Reads back the timed recordings the schedule's end-to-end checks made, as
listed in their manifest ("path wanted grew end" per line, paths relative
to the folder: the seconds the item asked for, those the file grew for
while the check watched it, and when it stopped growing after the item's
end event; the encoder stand-in loops a clip, so the stream's own time
stamps do not give the length): each must be an MPEG program stream with
MPEG-2 video that stopped within one GOP (the longest run of frames from an
I frame to the next) of the item's end and ran the item's length less the
engine's start (at most START_S) and never longer than the length and a GOP.

  check_recordings.py FOLDER"""
import os, subprocess, sys

# The engine's recording start on the simulated card under Wine, measured at
# about 2 s from the start event to the first data in the file.
START_S = 3.0

def probe(path, *args):
    out = subprocess.run(["ffprobe", "-v", "error", *args, "-of", "csv=p=0", path], capture_output=True, text=True)
    return [l.strip() for l in out.stdout.splitlines() if l.strip()]

def check(folder, line):
    rel, seconds, measured, end = line.split()
    path = os.path.join(folder, rel.replace("\\", "/"))
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        return f"{rel}: missing or empty"
    fmt = probe(path, "-show_entries", "format=format_name")
    codecs = [v.strip() for l in probe(path, "-show_entries", "stream=codec_name") for v in l.split(",") if v.strip()]
    if not fmt or "mpeg" not in fmt[0]: return f"{rel}: not a program stream ({fmt})"
    if "mpeg2video" not in codecs: return f"{rel}: no MPEG-2 video ({codecs})"
    frames = probe(path, "-select_streams", "v", "-show_entries", "frame=pict_type")
    kinds = [v.strip() for f in frames for v in f.split(",") if v.strip() in ("I", "P", "B")]
    rate = probe(path, "-select_streams", "v", "-show_entries", "stream=r_frame_rate")
    num, _, den = rate[0].strip(",").partition("/") if rate else ("0", "", "1")
    fps = float(num) / float(den or 1)
    keys = [i for i, k in enumerate(kinds) if k == "I"]
    if len(keys) < 2 or fps <= 0: return f"{rel}: too few frames ({len(kinds)}, {len(keys)} I, {fps} fps)"
    gop = max(b - a for a, b in zip(keys, keys[1:])) / fps
    grew, wanted, end = float(measured), float(seconds), float(end)
    print(f"{rel}: {fmt[0]} {codecs}, grew {grew:.2f} s up to {end:.2f} s after the end, GOP {gop:.2f} s, wanted {wanted} s")
    if abs(end) > gop: return f"{rel}: stopped {end:.2f} s from the item's end, more than a GOP"
    if grew > wanted + gop or grew < wanted - START_S: return f"{rel}: grew {grew:.2f} s for an item of {wanted} s"
    return None

def main():
    folder = sys.argv[1]
    failures, count = [], 0
    for root, _, files in os.walk(folder):
        if "manifest.txt" not in files: continue
        with open(os.path.join(root, "manifest.txt")) as f:
            for line in f:
                if not line.strip(): continue
                count += 1
                err = check(root, line)
                if err: failures.append(err)
    print(f"{count} recordings checked")
    for e in failures: print("FAIL", e)
    sys.exit(1 if failures or count == 0 else 0)

main()
