#!/bin/sh
# ffprobe reads what the PlenarBox stand-in's "Mpeg Out" sent: an MPEG-1
# system stream at SIF size with the card's 1 kHz tone as MP2 at 44.1 kHz,
# then an MPEG-2 program stream at full size with the tone at 48 kHz; the
# first picture of each shows the test card's bars.
set -eu
dir=$1
fail=0
check() {  # file codec width height sample-rate
  f=$dir/$1
  v=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 "$f" | cut -d, -f1-3)
  a=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate -of csv=p=0 "$f" | cut -d, -f1-2)
  if [ "$v" != "$2,$3,$4" ] || [ "$a" != "mp2,$5" ]; then echo "$1: video '$v' audio '$a'"; fail=1; return; fi
  # The tone: its level well above silence, the first channel's zero
  # crossings those of 1 kHz.
  ffmpeg -nostdin -i "$f" -map 0:a:0 -af astats -f null - 2>&1 |
    awk -v r="$5" '/Channel: 2/ { exit } /RMS level dB:/ { l = $NF } /Zero crossings rate:/ { z = $NF }
      END { p = z * r / 2; exit !(l != "-inf" && l > -40 && p > 950 && p < 1050) }' ||
    { echo "$1: no 1 kHz tone"; fail=1; }
  python3 "$(dirname "$0")/../../../platform/standins/testing/first_picture_bars.py" "$f" || fail=1
}
check box_mpeg1.mpg mpeg1video 352 288 44100
check box_mpeg2.mpg mpeg2video 720 576 48000
exit $fail
