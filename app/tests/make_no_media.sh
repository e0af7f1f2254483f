#!/usr/bin/env bash
# Adds to the media folder the files named like videos that hold none, as a
# user meets them: a JPEG picture renamed .mpg and an empty .mpg.
set -euo pipefail
out=$1
mkdir -p "$out"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=25" -frames:v 1 "$out/picture.jpg"
mv "$out/picture.jpg" "$out/picture.mpg"
: > "$out/empty.mpg"
