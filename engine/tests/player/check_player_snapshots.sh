#!/usr/bin/env bash
# Checks the file player's snapshots with ImageMagick: each is a picture of
# the format its name says, 320 x 240 like the played files.
set -euo pipefail
dir=$1
fail=0
for f in player_mpeg.bmp player_mpeg.jpg player_avi.bmp player_avi.jpg; do
  p=$dir/$f
  [ -f "$p" ] || { echo "missing $p"; fail=1; continue; }
  geom=$(identify -format '%m %w %h' "$p")
  case $f in
    *.bmp) want="BMP3 320 240" ;;
    *.jpg) want="JPEG 320 240" ;;
  esac
  [ "$geom" = "$want" ] || { echo "$f: $geom, want $want"; fail=1; }
done
[ $fail = 0 ] && echo "player snapshots ok"
exit $fail
