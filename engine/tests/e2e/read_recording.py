#!/usr/bin/env python3
"""Reads a recording once for the outputs check: one ffprobe for the
container, the first video and sound streams and the duration, and, when
asked, one ffmpeg for the first picture (the test card's bars) and the
sound's statistics (level and pitch of the first channel). Prints shell
assignments:
  read_recording.py FILE [--bars] [--tone]
  r_format r_video r_size r_sound r_rate r_channels r_duration r_fps
  r_level r_pitch (--tone)  r_bars (--bars: empty when the bars show, else
  what is wrong)"""
import json
import os
import re
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../platform/standins/testing"))
from first_picture_bars import bars_problem  # noqa: E402


def main():
    path = sys.argv[1]
    want_bars = "--bars" in sys.argv[2:]
    want_tone = "--tone" in sys.argv[2:]
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                          "format=format_name,duration:stream=codec_type,codec_name,width,height,sample_rate,channels,"
                          "r_frame_rate", "-of", "json", path], capture_output=True, text=True).stdout
    try:
        info = json.loads(out or "{}")
    except ValueError:
        info = {}
    streams = info.get("streams", [])
    video = next((s for s in streams if s.get("codec_type") == "video"), {})
    sound = next((s for s in streams if s.get("codec_type") == "audio"), {})
    values = {
        "r_format": info.get("format", {}).get("format_name", ""),
        "r_duration": info.get("format", {}).get("duration", ""),
        "r_video": video.get("codec_name", ""),
        "r_size": "%sx%s" % (video.get("width", ""), video.get("height", "")),
        "r_fps": video.get("r_frame_rate", ""),
        "r_sound": sound.get("codec_name", ""),
        "r_rate": sound.get("sample_rate", ""),
        "r_channels": str(sound.get("channels", "")),
        "r_level": "", "r_pitch": "", "r_bars": "",
    }
    cmd = ["ffmpeg", "-nostdin", "-i", path]
    w, h = video.get("width", 0), video.get("height", 0)
    if want_bars and video:
        cmd += ["-map", "0:v:0", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"]
    if want_tone and sound:
        cmd += ["-map", "0:a:0", "-af", "astats", "-f", "null", "-"]
    if len(cmd) > 4:
        run = subprocess.run(cmd, capture_output=True)
        if want_bars:
            values["r_bars"] = (bars_problem(run.stdout, w, h) or "") if video else "no picture"
        if want_tone and sound:
            text = run.stderr.decode("utf-8", "replace")
            first = text.split("Channel: 2")[0]
            level = re.findall(r"RMS level dB:\s*(\S+)", first)
            crossings = re.findall(r"Zero crossings rate:\s*(\S+)", first)
            values["r_level"] = level[-1] if level else ""
            try:
                values["r_pitch"] = str(int(float(crossings[-1]) * float(values["r_rate"]) / 2))
            except (IndexError, ValueError):
                values["r_pitch"] = ""
    elif want_bars:
        values["r_bars"] = "no picture"
    for k, v in values.items():
        print("%s=%s" % (k, shlex.quote(str(v))))


if __name__ == "__main__":
    main()
