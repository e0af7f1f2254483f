#!/usr/bin/env python3
"""Reads the files of a recording split at the maximum length (split.txt:
the seconds recorded, then the files in order) with ffprobe: each is an
MPEG program stream, the first lasts the maximum length (a minute), and
their durations add up to the seconds recorded within a GOP (15 pictures):
the next file starts where the last one ended.

  check_split.py OUTPUT_DIR"""
import os, subprocess, sys

MAX_LENGTH_S = 60.0


def probe(path, entries, stream=None):
    args = ["ffprobe", "-v", "error"] + (["-select_streams", stream] if stream else []) + \
        ["-show_entries", entries, "-of", "csv=p=0", path]
    return subprocess.run(args, capture_output=True, text=True).stdout.strip().splitlines()


def main():
    out = sys.argv[1]
    with open(os.path.join(out, "split.txt")) as f:
        lines = [line.strip() for line in f if line.strip()]
    recorded, files = float(lines[0]), lines[1:]
    problems, total, gop = [], 0.0, None
    if len(files) != 2:
        problems.append(f"{len(files)} files, expected 2")
    for i, name in enumerate(files):
        path = os.path.join(out, name)
        fmt = (probe(path, "format=format_name") or [""])[0]
        dur = (probe(path, "format=duration") or ["0"])[0]
        rate = (probe(path, "stream=r_frame_rate", "v:0") or ["25/1"])[0].split(",")[0]
        num, den = (rate.split("/") + ["1"])[:2]
        gop = 15.0 * float(den) / float(num)
        d = float(dur) if dur.replace(".", "", 1).isdigit() else 0.0
        print(f"{name}: {fmt}, {d:.2f} s")
        if fmt != "mpeg":
            problems.append(f"{name}: {fmt!r}, expected an MPEG program stream")
        if i == 0 and abs(d - MAX_LENGTH_S) > gop:
            problems.append(f"{name}: lasts {d:.2f} s, the maximum length is {MAX_LENGTH_S:.0f} s")
        total += d
    if gop is not None and abs(total - recorded) > gop:
        problems.append(f"the files last {total:.2f} s together, recorded {recorded:.2f} s (a GOP: {gop:.2f} s)")
    for p in problems:
        print(p)
    print("split: " + ("ok" if not problems else "WRONG") + f" ({total:.2f} s of {recorded:.2f} s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
