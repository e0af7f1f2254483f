#!/bin/sh
# ffprobe reads what the PlenarBox stand-in's "Mpeg Out" sent: an MPEG-1
# system stream at SIF size, then an MPEG-2 program stream at full size, both
# with MPEG audio; the first picture of each shows the test card's bars.
set -eu
dir=$1
fail=0
check() {  # file codec width height
  f=$dir/$1
  v=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 "$f" | cut -d, -f1-3)
  a=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$f" | cut -d, -f1)
  if [ "$v" != "$2,$3,$4" ] || [ "$a" != "mp2" ]; then echo "$1: video '$v' audio '$a'"; fail=1; return; fi
  python3 "$(dirname "$0")/../../../platform/standins/testing/first_picture_bars.py" "$f" || fail=1
}
check box_mpeg1.mpg mpeg1video 352 288
check box_mpeg2.mpg mpeg2video 720 576
exit $fail
