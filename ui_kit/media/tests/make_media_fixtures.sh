#!/usr/bin/env bash
# Videos for the media library's tests, made by ffmpeg once per build tree.
#   quad.*   four coloured quarters: red top left, green top right, blue
#            bottom left, white bottom right (AVI uncompressed 320x240;
#            MPEG-1 352x288; MPEG-2 program stream 720x576 with MP2 sound)
#   timed.mpg  red for the first three seconds, blue after (MPEG-1, 6 s)
#   green.mpg  green all through (MPEG-1, 2 s)
#   m2a.mpg, m2b.mpg  MPEG-2 720x576 alike but for the sound's bit rate (224, 192 kbit/s)
#   pic.bmp, pic.jpg, pic.gif  the four quarters as pictures (160x120)
#   make_media_fixtures.sh OUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"
stamp=$(md5sum <"$0")
[ "$(cat "$out/done" 2>/dev/null)" = "$stamp" ] && exit 0
q="-hide_banner -loglevel error -y"
quad="format=gbrp,geq=r='if(eq(lt(X,W/2),lt(Y,H/2)),255,0)':g='if(gte(X,W/2),255,0)':b='if(gte(Y,H/2),255,0)'"
sine() { echo "sine=frequency=440:sample_rate=$1:duration=$2"; }
# The quarters of a size drawn once (geq computes every pixel), looped for
# the clip's seconds: quarters SIZE RATE SECONDS
quarters() {
  ffmpeg $q -f lavfi -i "color=black:s=$1:d=1,$quad" -frames:v 1 "$out/quarters_$1.png" </dev/null
  echo "-loop 1 -framerate $2 -t $3 -i $out/quarters_$1.png"
}
ffmpeg $q $(quarters 320x240 10 3) -vf format=gbrp -c:v rawvideo -pix_fmt bgr24 "$out/quad.avi" </dev/null
ffmpeg $q $(quarters 352x288 25 3) -f lavfi -i "$(sine 44100 3)" -vf format=gbrp \
  -c:v mpeg1video -q:v 2 -g 12 -c:a mp2 -b:a 192k -f mpeg "$out/quad.mpg" </dev/null
ffmpeg $q $(quarters 720x576 25 3) -f lavfi -i "$(sine 48000 3)" -vf format=gbrp -ac 2 \
  -c:v mpeg2video -q:v 2 -g 12 -c:a mp2 -b:a 224k -f vob "$out/quad2.mpg" </dev/null
rm -f "$out"/quarters_*.png
ffmpeg $q -f lavfi -i "color=0xFF0000:s=352x288:r=25:d=3,format=gbrp[r];color=0x0000FF:s=352x288:r=25:d=3,format=gbrp[b];[r][b]concat" \
  -c:v mpeg1video -q:v 2 -g 12 -f mpeg "$out/timed.mpg" </dev/null
ffmpeg $q -f lavfi -i "color=0x00FF00:s=352x288:r=25:d=2" -c:v mpeg1video -q:v 2 -g 12 -f mpeg "$out/green.mpg" </dev/null
for ext in bmp jpg gif; do
  ffmpeg $q -f lavfi -i "color=black:s=160x120:d=1,$quad" -frames:v 1 "$out/pic.$ext" </dev/null
done
for rate in 224 192; do
  name=m2a; [ $rate = 192 ] && name=m2b
  ffmpeg $q -f lavfi -i "testsrc=size=720x576:rate=25:duration=2" -f lavfi -i "$(sine 48000 2)" -ac 2 \
    -c:v mpeg2video -b:v 3000k -g 12 -c:a mp2 -b:a ${rate}k -f vob "$out/$name.mpg" </dev/null
done
echo "$stamp" >"$out/done"
