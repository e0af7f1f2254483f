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
  ffmpeg -v error -y -i "$f" -frames:v 1 -f rawvideo -pix_fmt rgb24 "$f.rgb"
  python3 - "$f.rgb" "$3" "$4" <<'PY' || fail=1
import sys
data = open(sys.argv[1], 'rb').read()
w, h = int(sys.argv[2]), int(sys.argv[3])
bars = [(192,192,192),(192,192,0),(0,192,192),(0,192,0),(192,0,192),(192,0,0),(0,0,192)]
for i, want in enumerate(bars):
    x, y = w * (2 * i + 1) // 14, h // 8
    got = data[(y * w + x) * 3:(y * w + x) * 3 + 3]
    if any(abs(g - c) > 24 for g, c in zip(got, want)):
        print(sys.argv[1], 'bar', i, tuple(got), 'wanted', want); sys.exit(1)
PY
}
check box_mpeg1.mpg mpeg1video 352 288
check box_mpeg2.mpg mpeg2video 720 576
exit $fail
