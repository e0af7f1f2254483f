#!/usr/bin/env python3
"""Reads back what the main frame's end-to-end checks recorded and took, as
listed in their manifest ("path kind [WxH]" per line, paths relative to the
folder): recordings with ffprobe (program streams with MPEG-2 video and MPEG
audio, "mpeg1" system streams with MPEG-1 video and MPEG audio, AVI files
with video; "mpeg-whole" files are also demuxed to their
end and every video frame decoded, with no decoding error before the last
frame), snapshots with ImageMagick's identify
(format and picture size; for "jpg WxH Q" also the quality its tables give).

  check_media.py FOLDER"""
import os, subprocess, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../platform/testing/python"))
from recorded_media import check_manifests, probe, program_stream, recorded_path

def read_whole(rel, path):
    """Every packet of the file demuxed to its end without an error, and as
    many video frames decoded as there are video packets. (The engine ends a
    stopped recording at a pack boundary: the frame the encoder was making
    then may be cut, and ffmpeg warns about that last frame.)"""
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "packet=stream_index,pos,size,codec_type",
                          "-of", "csv=p=0", path], capture_output=True, text=True)
    packets = [l.split(",") for l in out.stdout.split() if l.count(",") >= 3]
    video = [p for p in packets if p[0] == "video"]
    ends = [int(p[3]) + int(p[2]) for p in packets if p[3].isdigit() and p[2].isdigit()]
    size = os.path.getsize(path)
    count = subprocess.run(["ffprobe", "-v", "quiet", "-count_frames", "-select_streams", "v",
                            "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", path],
                           capture_output=True, text=True)
    frames = count.stdout.replace(",", " ").split()
    print(f"{rel}: {len(packets)} packets ({len(video)} video) read, the last ending at {max(ends or [0])} "
          f"of {size}; {frames} video frames decoded")
    if out.stderr.strip(): return f"{rel}: demux errors: {out.stderr.strip()}"
    if len(video) < 25 or max(ends) < size - 4 * 2048: return f"{rel}: not read to its end"
    if frames != [str(len(video))]: return f"{rel}: {frames} frames decoded of {len(video)}"
    # Decoding errors only at the end: none before the frames the decoder
    # gives out while it decodes the last packet (it runs a frame ahead).
    dec = subprocess.run(["ffmpeg", "-hide_banner", "-i", path, "-map", "0:v", "-vf", "showinfo", "-f", "null", "-"],
                         capture_output=True, text=True)
    lines = dec.stderr.splitlines()
    shown = [i for i, l in enumerate(lines) if "Parsed_showinfo" in l and " n:" in l]
    errors = [i for i, l in enumerate(lines) if l.startswith("[mpeg2video") or "Error while decoding" in l]
    if len(shown) < len(video) or (errors and errors[0] < shown[len(video) - 3]):
        return f"{rel}: broken before its end: {[lines[i] for i in errors][:3]}"
    return None

def check(folder, line):
    parts = line.split()
    rel, kind = parts[0], parts[1]
    path, missing = recorded_path(folder, rel)
    if missing:
        return missing
    if kind == "mpeg1":
        fmt = probe(path, "-show_entries", "format=format_name")
        codecs = probe(path, "-show_entries", "stream=codec_name")
        print(f"{rel}: {fmt} {codecs}")
        if not fmt or "mpeg" not in fmt[0]: return f"{rel}: not a system stream ({fmt})"
        if "mpeg1video" not in codecs: return f"{rel}: no MPEG-1 video ({codecs})"
        if "mp2" not in codecs: return f"{rel}: no MPEG audio"
    elif kind in ("mpeg", "mpeg-whole"):
        fmt, codecs, problem = program_stream(path)
        print(f"{rel}: {fmt} {codecs}")
        if problem: return f"{rel}: {problem}"
        if "mp2" not in codecs: return f"{rel}: no MPEG audio"
        if kind == "mpeg-whole":
            err = read_whole(rel, path)
            if err: return err
    elif kind == "avi":
        fmt = probe(path, "-show_entries", "format=format_name")
        types = probe(path, "-show_entries", "stream=codec_type")
        print(f"{rel}: {fmt} {types}")
        if fmt != ["avi"]: return f"{rel}: not AVI"
        if "video" not in types: return f"{rel}: no video"
    elif kind in ("bmp", "jpg"):
        out = subprocess.run(["identify", "-format", "%m %w %h %Q", path], capture_output=True, text=True)
        print(f"{rel}: {out.stdout.strip()}")
        want = {"bmp": "BMP", "jpg": "JPEG"}[kind]
        got = out.stdout.split()
        if len(got) != 4 or got[0] not in (want, want + "3"): return f"{rel}: not {want}"
        if len(parts) > 2 and f"{got[1]}x{got[2]}" != parts[2]: return f"{rel}: size {got[1]}x{got[2]}, wanted {parts[2]}"
        if len(parts) > 3 and got[3] != parts[3]: return f"{rel}: quality {got[3]}, wanted {parts[3]}"
    return None

check_manifests(sys.argv[1], check, "files")
