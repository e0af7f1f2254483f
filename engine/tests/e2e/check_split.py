#!/usr/bin/env python3
"""Reads recordings that went on in a new file while they ran (a split at
the maximum length) with ffprobe. split.txt in the folder holds one line per
recording: the seconds recorded, the seconds the graph stood while it
switched files (the stop and the run again: what the source gave meanwhile
is in neither file), then its files in order (paths relative to the folder).
An MPEG recording's files last together the seconds recorded, within a GOP
(15 pictures at the stream's rate), less at most the time the graph stood:
the next file starts where the last one ended. An AVI file's length counts the pictures the busy
machine's live source delivered, so its files are only read to last a
second each. With --max-length SECONDS the first file lasts that long,
within a GOP.

  check_split.py FOLDER [--max-length SECONDS]"""
import os, subprocess, sys


def probe(path, entries, stream=None):
    args = ["ffprobe", "-v", "error"] + (["-select_streams", stream] if stream else []) + \
        ["-show_entries", entries, "-of", "csv=p=0", path]
    return subprocess.run(args, capture_output=True, text=True).stdout.strip().splitlines()


def duration(path):
    text = (probe(path, "format=duration") or ["0"])[0]
    try:
        return float(text)
    except ValueError:
        return 0.0


def gop_seconds(path):
    rate = (probe(path, "stream=r_frame_rate", "v:0") or ["25/1"])[0].split(",")[0]
    num, den = (rate.split("/") + ["1"])[:2]
    try:
        return 15.0 * float(den) / float(num)
    except (ValueError, ZeroDivisionError):
        return 0.6


def check(folder, recorded, stood, names, max_length):
    problems, total = [], 0.0
    gop = gop_seconds(os.path.join(folder, names[0]))
    mpeg = all(name.endswith(".mpg") for name in names)
    for i, name in enumerate(names):
        path = os.path.join(folder, name)
        fmt = (probe(path, "format=format_name") or [""])[0]
        d = duration(path)
        total += d
        print(f"  {name}: {fmt}, {d:.2f} s")
        if fmt not in ("mpeg", "avi"):
            problems.append(f"{name}: {fmt!r} is no recording")
        if d < 1.0:
            problems.append(f"{name}: lasts {d:.2f} s")
        if i == 0 and max_length is not None and abs(d - max_length) > gop:
            problems.append(f"{name}: lasts {d:.2f} s, the maximum length is {max_length:.0f} s")
    if mpeg and (total > recorded + gop or total < recorded - stood - gop):
        problems.append(f"{' + '.join(names)}: {total:.2f} s together, recorded {recorded:.2f} s "
                        f"(the graph stood {stood:.2f} s; a GOP: {gop:.2f} s)")
    return problems, total


def main():
    folder = sys.argv[1]
    max_length = float(sys.argv[sys.argv.index("--max-length") + 1]) if "--max-length" in sys.argv else None
    with open(os.path.join(folder, "split.txt")) as f:
        rows = [line.split() for line in f if line.strip()]
    failures = 0
    for row in rows:
        recorded, stood, names = float(row[0]), float(row[1]), row[2:]
        problems, total = check(folder, recorded, stood, names, max_length)
        if len(names) < 2:
            problems.append(f"{names}: not split")
        for p in problems:
            print(p)
        print(f"{names[0]}: {'ok' if not problems else 'WRONG'} ({total:.2f} s in {len(names)} files, recorded {recorded:.2f} s, "
              f"the graph stood {stood:.2f} s)")
        failures += bool(problems)
    if not rows:
        print("split.txt lists no recording")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
