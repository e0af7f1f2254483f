#!/bin/sh
# ffprobe and ffmpeg read the program streams the stand-in test wrote: the
# video's codec and size, the MPEG audio, and the first picture decoded shows
# the seven colour bars.
set -eu
dir=$1
fail=0
check() {  # file codec width height
  f=$dir/$1
  v=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 "$f" | cut -d, -f1-3)
  a=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate -of csv=p=0 "$f" | cut -d, -f1-2)
  if [ "$v" != "$2,$3,$4" ] || [ "$a" != "mp2,48000" ]; then
    echo "$1: video '$v' audio '$a'"; fail=1; return
  fi
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$f" | cut -d, -f1)
  [ "$frames" -ge 25 ] || { echo "$1: $frames pictures"; fail=1; }
  ffmpeg -v error -y -i "$f" -frames:v 1 -f rawvideo -pix_fmt rgb24 "$dir/$1.rgb"
  python3 - "$dir/$1.rgb" "$3" "$4" <<'PY' || fail=1
import sys
data = open(sys.argv[1], 'rb').read()
w, h = int(sys.argv[2]), int(sys.argv[3])
bars = [(192,192,192),(192,192,0),(0,192,192),(0,192,0),(192,0,192),(192,0,0),(0,0,192)]
for i, want in enumerate(bars):
    x, y = w * (2 * i + 1) // 14, h // 2
    got = data[(y * w + x) * 3:(y * w + x) * 3 + 3]
    if any(abs(g - c) > 12 for g, c in zip(got, want)):
        print(sys.argv[1], 'bar', i, tuple(got), 'wanted', want); sys.exit(1)
PY
}
check dc_mpeg2_720x576.mpg mpeg2video 720 576
check dc_mpeg2_720x480.mpg mpeg2video 720 480
check dc_mpeg1_352x288.mpg mpeg1video 352 288
check dc_mpeg1_352x240.mpg mpeg1video 352 240
exit $fail
