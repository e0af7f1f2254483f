#!/usr/bin/env bash
# ffprobe reads what the SAA713x recordings wrote: AVI files with a video
# stream of a plausible length (Wine's AVI Mux takes no sound, so the AVI
# chains record the picture alone there), MPEG-4 as video in AVI, and the
# MPEG formats as program streams with MPEG-2 video and MPEG audio.
# The formats table 2 cannot record must have left no file.
set -uo pipefail
dir=$1
fail=0
probe() { ffprobe -v error "$@" 2>/dev/null; }

check_avi() {
  local f=$dir/$1
  [ -s "$f" ] || { echo "$1: missing"; fail=1; return; }
  local fmt codecs dur
  fmt=$(probe -show_entries format=format_name -of csv=p=0 "$f")
  codecs=$(probe -show_entries stream=codec_type -of csv=p=0 "$f" | sort | tr '\n' ' ')
  dur=$(probe -show_entries format=duration -of csv=p=0 "$f")
  echo "$1: format $fmt, streams $codecs, duration $dur"
  [[ $fmt == avi ]] || { echo "$1: not AVI"; fail=1; }
  [[ $codecs == *video* ]] || { echo "$1: no video"; fail=1; }
  awk -v d="$dur" 'BEGIN { exit !(d + 0 >= 1.0 && d + 0 <= 30.0) }' || { echo "$1: implausible duration"; fail=1; }
}

check_mpeg() {
  local f=$dir/$1
  [ -s "$f" ] || { echo "$1: missing"; fail=1; return; }
  local fmt codecs
  fmt=$(probe -show_entries format=format_name -of csv=p=0 "$f")
  codecs=$(probe -show_entries stream=codec_name -of csv=p=0 "$f" | sort | tr '\n' ' ')
  echo "$1: format $fmt, streams $codecs"
  [[ $fmt == *mpeg* ]] || { echo "$1: not a program stream"; fail=1; }
  [[ $codecs == *mpeg2video* ]] || { echo "$1: no MPEG-2 video"; fail=1; }
  [[ $codecs == *mp2* ]] || { echo "$1: no MPEG audio"; fail=1; }
}

for f in avi.avi none.avi mpeg4.avi t2_none.avi; do check_avi "$f"; done
for f in mpeg1.mpg mpeg2.mpg vcd.mpg svcd.mpg dvd.mpg hidvd.mpg t2_vcd.mpg; do check_mpeg "$f"; done
for f in t2_mpeg1.mpg t2_mpeg2.mpg t2_svcd.mpg t2_dvd.mpg t2_hidvd.mpg; do
  [ -s "$dir/$f" ] && { echo "$f: written although the format cannot record with table 2"; fail=1; }
done
exit $fail
