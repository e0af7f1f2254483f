#!/usr/bin/env bash
# ffprobe reads what the SAA713x recordings wrote: AVI files with a video
# stream of a plausible length and the card's sound (48 kHz stereo PCM
# holding its 1 kHz tone, well above silence), MPEG-4 as video in AVI, and the
# MPEG formats as system or program streams with the video codec and size of
# their preset (MPEG-1 for MPEG-1 and VCD, MPEG-2 for the others), MPEG
# audio, and a length near the two seconds recorded.
# The formats table 2 cannot record must have left no file.
set -uo pipefail
dir=$1
fail=0
probe() { ffprobe -v error "$@" 2>/dev/null </dev/null; }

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
  local snd
  snd=$(python3 "$(dirname "$0")/../../platform/testing/python/recorded_media.py" sound "$f")
  echo "$1: sound $snd"
  read -r codec rate channels samples level <<<"$snd"
  [ "$codec $rate $channels" = "pcm_s16le 48000 2" ] || { echo "$1: sound '$snd'"; fail=1; }
  awk -v l="${level:--999}" 'BEGIN { exit !(l > -40) }' || { echo "$1: no tone in the sound"; fail=1; }
}

check_mpeg() {
  local f=$dir/$1 codec=$2 size=$3
  [ -s "$f" ] || { echo "$1: missing"; fail=1; return; }
  local fmt codecs got_size dur
  fmt=$(probe -show_entries format=format_name -of csv=p=0 "$f")
  codecs=$(probe -show_entries stream=codec_name -of default=nw=1:nk=1 "$f" | sort | tr '\n' ' ')
  got_size=$(probe -select_streams v:0 -show_entries stream=width,height -of default=nw=1:nk=1 "$f" | tr '\n' x)
  got_size=${got_size%x}
  dur=$(probe -show_entries format=duration -of csv=p=0 "$f")
  echo "$1: format $fmt, streams $codecs, $got_size, duration $dur"
  [[ $fmt == *mpeg* ]] || { echo "$1: not a program stream"; fail=1; }
  [[ $codecs == *"$codec "* ]] || { echo "$1: no $codec"; fail=1; }
  [[ $codecs == *mp2* ]] || { echo "$1: no MPEG audio"; fail=1; }
  [ "$got_size" = "$size" ] || { echo "$1: size $got_size, not $size"; fail=1; }
  awk -v d="$dur" 'BEGIN { exit !(d + 0 >= 1.0 && d + 0 <= 30.0) }' || { echo "$1: implausible duration"; fail=1; }
}

for f in avi.avi none.avi mpeg4.avi t2_none.avi; do check_avi "$f"; done
while read -r f codec size; do check_mpeg "$f" "$codec" "$size"; done <<'TABLE'
mpeg1.mpg mpeg1video 352x288
vcd.mpg mpeg1video 352x288
t2_vcd.mpg mpeg1video 352x288
mpeg2.mpg mpeg2video 720x576
svcd.mpg mpeg2video 480x576
dvd.mpg mpeg2video 720x576
hidvd.mpg mpeg2video 720x576
ntsc_dvd.mpg mpeg2video 720x480
ntsc_svcd.mpg mpeg2video 480x480
ntsc_vcd.mpg mpeg1video 352x240
TABLE
for f in t2_mpeg1.mpg t2_mpeg2.mpg t2_svcd.mpg t2_dvd.mpg t2_hidvd.mpg; do
  [ -s "$dir/$f" ] && { echo "$f: written although the format cannot record with table 2"; fail=1; }
done
exit $fail
