#!/usr/bin/env bash
# Checks snapshots with ImageMagick: each file of DIR is a picture of the
# format its name says (.bmp BMP, .jpg JPEG) and WIDTH x HEIGHT.
# Usage: check_pictures.sh DIR WIDTH HEIGHT FILE...; exit status 1 on a miss.
set -euo pipefail
dir=$1 width=$2 height=$3
shift 3
fail=0
for f in "$@"; do
  p=$dir/$f
  [ -f "$p" ] || { echo "missing $p"; fail=1; continue; }
  geom=$(identify -format '%m %w %h' "$p")
  case $f in
    *.bmp) want="BMP3 $width $height" ;;
    *.jpg) want="JPEG $width $height" ;;
  esac
  [ "$geom" = "$want" ] || { echo "$f: $geom, want $want"; fail=1; }
done
exit $fail
