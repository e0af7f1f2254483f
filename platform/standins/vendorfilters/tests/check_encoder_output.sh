#!/usr/bin/env bash
# ffprobe must read what the encoder stand-in sent to the dump filter as an
# MPEG program stream with MPEG-2 video and MPEG audio.
set -euo pipefail
f=$1
[ -s "$f" ] || { echo "missing $f"; exit 1; }
fmt=$(ffprobe -v error -show_entries format=format_name -of csv=p=0 "$f")
codecs=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$f" | sort | tr '\n' ' ')
echo "format $fmt, streams $codecs"
[[ $fmt == *mpeg* ]] || { echo "not a program stream"; exit 1; }
[[ $codecs == *mpeg2video* ]] || { echo "no MPEG-2 video"; exit 1; }
[[ $codecs == *mp2* ]] || { echo "no MPEG audio"; exit 1; }
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$f")
frames=${frames%%,*}
echo "video frames $frames"
[ "$frames" -ge 25 ] || { echo "too few frames"; exit 1; }
