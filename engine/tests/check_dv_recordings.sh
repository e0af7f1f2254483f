#!/usr/bin/env bash
# Checks what the DV graph recorded: the AVI (and MPEG-4 AVI, MPEG-4 video, when made) with
# video and sound lasting about as long as recorded, the MPEG formats as
# program streams with the video codec of their preset (MPEG-1 for MPEG-1
# and VCD, MPEG-2 for the others), the snapshots as pictures of the
# preview decoder's half size.
set -euo pipefail
dir=$1
fail=0
probe() { ffprobe -v error -show_entries "$2" -of default=nw=1:nk=1 "$1" 2>/dev/null | head -1; }

check_avi() {
  local f=$dir/$1 min=$2 codec=${3:-}
  [ -f "$f" ] || { echo "missing $f"; fail=1; return; }
  local fmt dur
  fmt=$(probe "$f" format=format_name)
  dur=$(probe "$f" format=duration)
  [ "$fmt" = avi ] || { echo "$1: format $fmt"; fail=1; }
  awk -v d="$dur" -v m="$min" 'BEGIN { exit !(d + 0 >= m) }' || { echo "$1: duration $dur < $min"; fail=1; }
  ffprobe -v error -select_streams v -show_entries stream=codec_type -of csv=p=0 "$f" | grep -q video ||
    { echo "$1: no video"; fail=1; }
  # The splitter's sound (silence: the DV audio is not decoded), 48 kHz stereo.
  local snd
  snd=$(python3 "$(dirname "$0")/../../platform/testing/python/recorded_media.py" sound "$f")
  [[ $snd == "pcm_s16le 48000 2 "* ]] || { echo "$1: sound '$snd'"; fail=1; }
  if [ -n "$codec" ]; then
    local got
    got=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$f" | head -1)
    [ "$got" = "$codec" ] || { echo "$1: video $got, not $codec"; fail=1; }
  fi
  echo "$1: $fmt, $dur s"
}

check_avi dv_avi.avi 1.5
[ -f "$dir/dv_mpeg4.avi" ] && check_avi dv_mpeg4.avi 1.5 mpeg4

# The second table's VCD and every MPEG format of the first table.
for n in table2_vcd mpeg1 mpeg2 vcd svcd dvd hidvd; do
  f=$dir/dv_$n.mpg
  case $n in table2_vcd | vcd | mpeg1) want=mpeg1video ;; *) want=mpeg2video ;; esac
  [ -f "$f" ] || { echo "missing $f"; fail=1; continue; }
  fmt=$(probe "$f" format=format_name)
  codec=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of default=nw=1:nk=1 "$f" | head -1)
  [ "$fmt" = mpeg ] && [ "$codec" = "$want" ] || { echo "dv_$n.mpg: $fmt $codec"; fail=1; }
done

"$(dirname "$0")/check_pictures.sh" "$dir" 360 288 dv_recording.bmp dv_preview.jpg || fail=1
[ $fail = 0 ] && echo "DV recordings ok"
exit $fail
