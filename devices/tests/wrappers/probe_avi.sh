#!/usr/bin/env bash
# Checks the AVI recorded through the graph wrapper: one 64x48 video stream
# of 25 frames that ffprobe decodes.
set -euo pipefail
f=$1
facts=$(ffprobe -v error -count_frames -select_streams v:0 \
  -show_entries stream=codec_type,width,height,nb_read_frames -of default=nw=1 "$f")
echo "$facts"
grep -qx 'codec_type=video' <<<"$facts"
grep -qx 'width=64' <<<"$facts"
grep -qx 'height=48' <<<"$facts"
grep -qx 'nb_read_frames=25' <<<"$facts"
