#!/usr/bin/env python3
"""Reads back the MPEG-4 recordings the desktop checks made with the encoder
page's rate control, as listed in mpeg4_quality.txt ("path what" per line:
q7 the start-up's quantizer, q31 the page's highest quantizer, cbr7570 a
constant 7570 kbit/s), with ffprobe: each is AVI with MPEG-4 video that
ffmpeg decodes without an error; the video's bit rate (its packets' bytes
over its length) is lower with quantizer 31 than with 7, and about 7570
kbit/s with CBR.

  check_mpeg4_quality.py FOLDER"""
import os, subprocess, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../platform/testing/python"))
from recorded_media import probe, recorded_path


def video_kbps(path):
    """kbit/s of the first video stream, or None when it holds too little."""
    sizes = probe(path, "-select_streams", "v:0", "-show_entries", "packet=size")
    times = [float(t) for t in probe(path, "-select_streams", "v:0", "-show_entries", "packet=pts_time")
             if t.replace(".", "", 1).isdigit()]
    rate = probe(path, "-select_streams", "v:0", "-show_entries", "stream=avg_frame_rate")
    num, _, den = (rate[0] if rate else "25/1").partition("/")
    frame = float(den or 1) / float(num) if float(num or 0) > 0 else 0.04
    if len(sizes) < 25 or len(times) < 25:
        return None
    seconds = max(times) - min(times) + frame
    return sum(int(s) for s in sizes if s.isdigit()) * 8 / seconds / 1000


def decoding_errors(path):
    """ffmpeg's complaints while it decodes the video, or ""."""
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:v", "-f", "null", "-"],
                         capture_output=True, text=True)
    return out.stderr.strip()[:300]


def main(folder):
    manifest = os.path.join(folder, "mpeg4_quality.txt")
    if not os.path.exists(manifest):
        print(f"FAIL no {manifest}")
        return 1
    rates, failures = {}, []
    for line in open(manifest):
        if not line.strip():
            continue
        rel, what = line.split()
        path, missing = recorded_path(folder, rel)
        if missing:
            failures.append(missing)
            continue
        fmt = probe(path, "-show_entries", "format=format_name")
        codecs = probe(path, "-select_streams", "v:0", "-show_entries", "stream=codec_name")
        kbps = video_kbps(path)
        print(f"{rel} ({what}): {fmt} {codecs} video {kbps if kbps is None else round(kbps)} kbit/s")
        if not fmt or "avi" not in fmt[0] or codecs != ["mpeg4"]:
            failures.append(f"{rel}: not AVI with MPEG-4 video ({fmt}, {codecs})")
        elif decoding_errors(path):
            failures.append(f"{rel}: {decoding_errors(path)}")
        elif kbps is None:
            failures.append(f"{rel}: too short to measure")
        else:
            rates[what] = kbps
    for what in ("q7", "q31", "cbr7570"):
        if what not in rates and not failures:
            failures.append(f"no {what} recording")
    if "q7" in rates and "q31" in rates and not rates["q31"] < 0.8 * rates["q7"]:
        failures.append(f"quantizer 31 gives {rates['q31']:.0f} kbit/s, not less than quantizer 7's {rates['q7']:.0f}")
    if "cbr7570" in rates and not 6500 <= rates["cbr7570"] <= 8500:
        failures.append(f"CBR 7570 kbit/s gives {rates['cbr7570']:.0f} kbit/s")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
