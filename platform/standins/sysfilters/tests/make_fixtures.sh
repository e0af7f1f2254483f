#!/usr/bin/env bash
# Program streams made by ffmpeg for the demultiplexer stand-in, with the
# elementary streams ffmpeg itself extracts from them (-c copy).
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
q="-hide_banner -loglevel fatal -y"
ffmpeg $q -f lavfi -i testsrc=size=720x480:rate=30000/1001:duration=2 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 \
  -c:v mpeg2video -b:v 4000k -c:a mp2 -b:a 256k -f vob ps_mpeg2.mpg </dev/null
ffmpeg $q -i ps_mpeg2.mpg -map 0:i:0x1e0 -c copy -f mpeg2video ps_mpeg2.m2v </dev/null
ffmpeg $q -i ps_mpeg2.mpg -map 0:i:0x1c0 -c copy -f mp2 ps_mpeg2.mp2 </dev/null
ffmpeg $q -f lavfi -i testsrc=size=352x288:rate=25:duration=2 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 \
  -target pal-vcd ps_vcd.mpg </dev/null
ffmpeg $q -i ps_vcd.mpg -map 0:i:0x1e0 -c copy -f mpeg1video ps_vcd.m1v </dev/null
ffmpeg $q -i ps_vcd.mpg -map 0:i:0x1c0 -c copy -f mp2 ps_vcd.mp2 </dev/null
# One second of 625-line DV with 48 kHz stereo audio, for the camera's tape.
ffmpeg $q -f lavfi -i testsrc=size=720x576:rate=25:duration=1 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 \
  -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -ac 2 -f dv camera_pal.dv </dev/null
