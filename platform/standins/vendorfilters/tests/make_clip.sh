#!/usr/bin/env bash
# The clip the encoder stand-in loops: one second of MPEG-2 program stream
# (352 x 288 test picture, MPEG-1 layer II sound), made once per build.
set -euo pipefail
out=$1
mkdir -p "$(dirname "$out")"
[ -s "$out" ] && exit 0
ffmpeg -v error -y -f lavfi -i testsrc=size=352x288:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 \
  -t 1 -c:v mpeg2video -b:v 2000k -g 12 -c:a mp2 -b:a 224k -ar 48000 -f vob "$out.tmp"
mv "$out.tmp" "$out"
