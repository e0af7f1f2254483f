#!/usr/bin/env bash
# Makes the files the frame's playback check opens from the media browser:
# one-minute MPEG-2 program stream and AVI (uncompressed video at 2 frames a
# second, PCM audio) at 320 x 240, long enough that the rates the check sets
# (up to 8) run while it reads them however slow the machine, a file named
# like a video that no player can render, and a minute of sound as a WAV
# file (the browser lists videos only: it is opened through the open-file
# dialog).
set -euo pipefail
out=$1
mkdir -p "$out"
src=(-f lavfi -i "testsrc=size=320x240:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=44100")
q=(-hide_banner -loglevel error -y)
ffmpeg "${q[@]}" "${src[@]}" -t 60 -c:v mpeg2video -b:v 600k -c:a mp2 -ar 48000 -b:a 128k -f vob "$out/clip2.mpg"
ffmpeg "${q[@]}" "${src[@]}" -t 60 -r 2 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le -f avi "$out/clip.avi"
ffmpeg "${q[@]}" -f lavfi -i "sine=frequency=440:sample_rate=22050" -t 60 -c:a pcm_s16le "$out/tone.wav"
printf 'This is no video at all, only text named like one.\n%.0s' $(seq 1 200) > "$out/broken.mpg"
