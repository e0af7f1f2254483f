#!/usr/bin/env bash
# ffprobe reads what the encoder stand-in wrote from 50 half-white pictures
# for each stream type: the codec and the system or program stream, the size
# set, every picture, the duration of 50 frame times, the MPEG audio beside
# it; ffmpeg shows the first picture white above and black below, and its
# sound statistics show the 1 kHz tone the test sent (RMS level well above
# silence, zero crossings of 1 kHz at the sound's rate) or silence where no
# sound was connected, at the disc format's sample rate (VCD and SVCD
# 44.1 kHz, DVD 48 kHz, whatever the rate sent). The XviD codec's stream
# must be MPEG-4 Part 2.
set -uo pipefail
dir=$1
fail=0
probe() { ffprobe -v error -of default=nw=1:nk=1 "$@" </dev/null; }
luma() { ffmpeg -nostdin -v error -i "$1" -frames:v 1 -vf "crop=16:16:0:$2,format=gray" -f rawvideo - |
  od -An -tu1 -v | awk '{ for (i = 1; i <= NF; i++) { s += $i; n++ } } END { print n ? int(s / n) : -1 }'; }
# Level (dB) and pitch (Hz, from the zero crossings) of the first channel.
sound_stats() {
  local rate
  rate=$(probe -select_streams a:0 -show_entries stream=sample_rate "$1")
  ffmpeg -nostdin -i "$1" -map 0:a:0 -af astats -f null - 2>&1 |
    awk -v r="$rate" '/Channel: 2/ { exit } /RMS level dB:/ { l = $NF } /Zero crossings rate:/ { z = $NF }
      END { printf "%s %d %d\n", l, z * r / 2, r }'
}
# file  codec  size  format  duration  sound (tone or silence)  sample rate
while read -r name codec size fmt dur sound want_rate; do
  f=$dir/$name
  [ -s "$f" ] || { echo "$name: missing"; fail=1; continue; }
  got_fmt=$(probe -show_entries format=format_name "$f")
  got_codecs=$(probe -show_entries stream=codec_name "$f" | sort | tr '\n' ' ')
  got_size=$(probe -select_streams v:0 -show_entries stream=width,height "$f" | tr '\n' x)
  got_size=${got_size%x}
  frames=$(probe -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "$f")
  got_dur=$(probe -show_entries format=duration "$f")
  echo "$name: $got_fmt, $got_codecs, $got_size, $frames pictures, $got_dur s"
  [[ $got_fmt == "$fmt" ]] || { echo "$name: not $fmt"; fail=1; }
  [[ $got_codecs == *"$codec "* ]] || { echo "$name: no $codec"; fail=1; }
  [[ $got_codecs == *mp2* ]] || { echo "$name: no MPEG audio"; fail=1; }
  [ "$got_size" = "$size" ] || { echo "$name: size $got_size, not $size"; fail=1; }
  [ "$frames" = 50 ] || { echo "$name: $frames pictures, not 50"; fail=1; }
  awk -v d="$got_dur" -v w="$dur" 'BEGIN { exit !(d - w < 0.1 && w - d < 0.1) }' || { echo "$name: duration not $dur"; fail=1; }
  # Luma of the first picture high in the upper half, low in the lower half.
  h=${size#*x}
  top=$(luma "$f" $((h / 4)))
  bottom=$(luma "$f" $((h * 3 / 4)))
  echo "$name: luma above $top, below $bottom"
  [ "$top" -gt 200 ] && [ "$bottom" -lt 40 ] || { echo "$name: picture not white above and black below"; fail=1; }
  read -r level pitch rate < <(sound_stats "$f")
  echo "$name: sound $level dB, $pitch Hz at $rate Hz"
  [ "$rate" = "$want_rate" ] || { echo "$name: sound at $rate Hz, not $want_rate Hz"; fail=1; }
  if [ "$sound" = tone ]; then
    awk -v l="$level" -v p="$pitch" 'BEGIN { exit !(l != "-inf" && l > -20 && p > 950 && p < 1050) }' ||
      { echo "$name: not the 1 kHz tone"; fail=1; }
  else
    awk -v l="$level" 'BEGIN { exit !(l == "-inf" || l < -80) }' || { echo "$name: not silent"; fail=1; }
  fi
done <<'TABLE'
vcd.mpg mpeg1video 352x288 mpeg 2.0 tone 44100
dvd.mpg mpeg2video 720x576 mpeg 2.0 tone 48000
svcd.mpg mpeg2video 480x576 mpeg 2.0 tone 44100
svcd_ntsc.mpg mpeg2video 480x480 mpeg 1.668 silence 44100
TABLE
# The XviD codec's output of 60 half-white pictures: MPEG-4 Part 2 at their size.
f=$dir/xvid.m4v
if [ -s "$f" ]; then
  got=$(probe -count_frames -show_entries stream=codec_name,width,height,nb_read_frames "$f" | tr '\n' ' ')
  echo "xvid.m4v: $got"
  [ "$got" = "mpeg4 352 288 60 " ] || { echo "xvid.m4v: not 60 MPEG-4 pictures of 352x288"; fail=1; }
else
  echo "xvid.m4v: missing"; fail=1
fi
exit $fail
