#!/usr/bin/env python3
"""Reads back what the main frame's end-to-end checks recorded and took, as
listed in their manifest ("path kind [WxH]" per line, paths relative to the
folder): recordings with ffprobe (program streams with MPEG-2 video and MPEG
audio, AVI files with video), snapshots with ImageMagick's identify (format
and picture size).

  check_media.py FOLDER"""
import os, subprocess, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../platform/testing/python"))
from recorded_media import check_manifests, probe, program_stream, recorded_path

def check(folder, line):
    parts = line.split()
    rel, kind = parts[0], parts[1]
    path, missing = recorded_path(folder, rel)
    if missing:
        return missing
    if kind == "mpeg":
        fmt, codecs, problem = program_stream(path)
        print(f"{rel}: {fmt} {codecs}")
        if problem: return f"{rel}: {problem}"
        if "mp2" not in codecs: return f"{rel}: no MPEG audio"
    elif kind == "avi":
        fmt = probe(path, "-show_entries", "format=format_name")
        types = probe(path, "-show_entries", "stream=codec_type")
        print(f"{rel}: {fmt} {types}")
        if fmt != ["avi"]: return f"{rel}: not AVI"
        if "video" not in types: return f"{rel}: no video"
    elif kind in ("bmp", "jpg"):
        out = subprocess.run(["identify", "-format", "%m %w %h", path], capture_output=True, text=True)
        print(f"{rel}: {out.stdout.strip()}")
        want = {"bmp": "BMP", "jpg": "JPEG"}[kind]
        got = out.stdout.split()
        if len(got) != 3 or got[0] not in (want, want + "3"): return f"{rel}: not {want}"
        if len(parts) > 2 and f"{got[1]}x{got[2]}" != parts[2]: return f"{rel}: size {got[1]}x{got[2]}, wanted {parts[2]}"
    return None

check_manifests(sys.argv[1], check, "files")
