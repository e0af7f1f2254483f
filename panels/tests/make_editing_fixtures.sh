#!/usr/bin/env bash
# Recordings for the edit and media-browser checks, made by ffmpeg as the
# program records them (MPEG-2 program streams 720x576, 25 frames/s, MP2
# 224 kbit/s 48 kHz stereo), once per build tree:
#   rec_a.mpg  12 s, rec_b.mpg 6 s: four coloured quarters (red top left,
#              green top right, blue bottom left, white bottom right) and a
#              white bar 16 pixels wide whose left edge is at 100 pixels a
#              second of the clip's time (a frame tells its time)
#   vcd.mpg    an MPEG-1 352x288 stream (cannot be joined with them)
#   pic.bmp    the quarters as a picture
#   make_editing_fixtures.sh OUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"
stamp=$(md5sum <"$0")
[ "$(cat "$out/done" 2>/dev/null)" = "$stamp" ] && exit 0
q="-hide_banner -loglevel error -y"
quad="format=gbrp,geq=r='if(eq(lt(X,W/2),lt(Y,H/2)),255,0)':g='if(gte(X,W/2),255,0)':b='if(gte(Y,H/2),255,0)'"
# The quarters drawn once (geq computes every pixel) and looped under the bar.
ffmpeg $q -f lavfi -i "color=black:s=720x576:d=1,$quad" -frames:v 1 "$out/quarters.png" </dev/null
for clip in a:12 b:6; do
  name=${clip%%:*}; d=${clip##*:}
  ffmpeg $q -loop 1 -framerate 25 -i "$out/quarters.png" -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$d" \
    -filter_complex "[0:v]format=gbrp,trim=duration=$d[bg];color=white:s=16x576:r=25[bar];[bg][bar]overlay=x='t*100':y=0:shortest=1[v]" \
    -map "[v]" -map 1:a -ac 2 -c:v mpeg2video -q:v 3 -g 12 -c:a mp2 -b:a 224k -f vob "$out/rec_$name.mpg" </dev/null
done
rm -f "$out/quarters.png"
ffmpeg $q -f lavfi -i "color=black:s=352x288:r=25:d=3,$quad" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=3" \
  -c:v mpeg1video -q:v 3 -g 12 -c:a mp2 -b:a 192k -f mpeg "$out/vcd.mpg" </dev/null
ffmpeg $q -f lavfi -i "color=black:s=160x120:d=1,$quad" -frames:v 1 "$out/pic.bmp" </dev/null
echo "$stamp" >"$out/done"
