#!/usr/bin/env bash
# Checks the snapshots written by vendorfilters_tests with ImageMagick: size,
# format and orientation (top left red, top right green, bottom blue).
set -euo pipefail
dir=$1
fail=0
for f in snap.bmp snap.jpg; do
  p=$dir/$f
  [ -f "$p" ] || { echo "missing $p"; exit 1; }
  geom=$(identify -format '%m %w %h' "$p")
  case $f in
    *.bmp) want="BMP3 320 240" ;;  # Windows 3 BITMAPINFOHEADER
    *.jpg) want="JPEG 320 240" ;;
  esac
  [ "$geom" = "$want" ] || { echo "$f: $geom, want $want"; fail=1; }
  for spec in "40,40 red" "280,40 green" "160,200 blue"; do
    at=${spec% *}; colour=${spec#* }
    read -r r g b < <(convert "$p" -format "%[fx:int(255*p{$at}.r)] %[fx:int(255*p{$at}.g)] %[fx:int(255*p{$at}.b)]\n" info:)
    case $colour in
      red) ok=$(( r > 200 && g < 60 && b < 60 )) ;;
      green) ok=$(( g > 200 && r < 60 && b < 60 )) ;;
      blue) ok=$(( b > 200 && r < 60 && g < 60 )) ;;
    esac
    [ "$ok" = 1 ] || { echo "$f at $at: $r $g $b, want $colour"; fail=1; }
  done
done
[ $fail = 0 ] && echo "snapshots ok"
exit $fail
