#!/usr/bin/env bash
# Program streams for the Kestrum stand-in's tests, made by ffmpeg, and what
# ffprobe reads of them (expected.txt: "<file> <key> <value>" lines).
#   make_fixtures.sh OUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"
stamp=$(md5sum <"$0")
[ "$(cat "$out/done" 2>/dev/null)" = "$stamp" ] && exit 0
q="-hide_banner -loglevel error -y"
# MPEG-1 system stream: 352x288, 25 fps, groups of 12 with B pictures, MP2 192 kbit/s 44.1 kHz stereo.
ffmpeg $q -f lavfi -i testsrc=size=352x288:rate=25:duration=12 \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=12" -ac 2 \
  -c:v mpeg1video -b:v 1150k -g 12 -bf 2 -c:a mp2 -b:a 192k -f mpeg "$out/m1.mpg" </dev/null
# MPEG-2 program stream: 720x576, 25 fps, open groups of 12 with B pictures, MP2 224 kbit/s 48 kHz stereo.
ffmpeg $q -f lavfi -i testsrc=size=720x576:rate=25:duration=12 \
  -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=12" -ac 2 \
  -c:v mpeg2video -b:v 4000k -g 12 -bf 2 -c:a mp2 -b:a 224k -f vob "$out/m2.mpg" </dev/null
# MPEG-2 with MPEG audio layer 3 at 128 kbit/s, mono.
ffmpeg $q -f lavfi -i testsrc=size=720x576:rate=25:duration=4 \
  -f lavfi -i "sine=frequency=550:sample_rate=48000:duration=4" -ac 1 \
  -c:v mpeg2video -b:v 3000k -g 12 -c:a libmp3lame -b:a 128k -f vob "$out/m2mp3.mpg" </dev/null
# An AVI file: not an MPEG stream.
ffmpeg $q -f lavfi -i testsrc=size=160x120:rate=10:duration=3 \
  -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=3" \
  -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le "$out/clip.avi" </dev/null

for f in m1.mpg m2.mpg m2mp3.mpg; do
  ffprobe -v error -of json -show_format -show_streams "$out/$f"
done | python3 -c '
import json, sys
names = sys.argv[1:]
text = sys.stdin.read()
dec = json.JSONDecoder()
pos = 0
for name in names:
    while text[pos].isspace(): pos += 1
    probe, pos = dec.raw_decode(text, pos)
    for s in probe["streams"]:
        if s["codec_type"] == "video":
            for k in ("codec_name", "width", "height", "r_frame_rate"): print(name, "video_" + k, s[k])
        elif s["codec_type"] == "audio":
            for k in ("codec_name", "sample_rate", "channels", "bit_rate"): print(name, "audio_" + k, s[k])
    print(name, "duration", probe["format"]["duration"])
    print(name, "size", probe["format"]["size"])
' m1.mpg m2.mpg m2mp3.mpg >"$out/expected.txt"
echo "$stamp" >"$out/done"
