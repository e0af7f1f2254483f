#!/usr/bin/env bash
# Makes the player's test files with ffmpeg: 2-second MPEG-1 system and
# MPEG-2 program streams, an AVI with uncompressed video and PCM audio, and a
# WAV file, all 320 x 240 at 25 frames a second; an 8-second MPEG-2 start;
# a sparse MPEG-2 program
# stream as a busy machine records one (720 x 576, five pictures over three
# seconds, the first at 1 s, two seconds between the second and the third,
# the sound from 1.6 s, so the first pictures lie ahead of the sound in the
# file); and files named like videos that hold none: a JPEG picture, text and
# nothing.
set -euo pipefail
out=$1
mkdir -p "$out"
src=(-f lavfi -i "testsrc=size=320x240:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=44100")
q=(-hide_banner -loglevel error -y)
ffmpeg "${q[@]}" "${src[@]}" -t 2 -c:v mpeg1video -b:v 800k -c:a mp2 -b:a 128k -f mpeg "$out/clip1.mpg"
ffmpeg "${q[@]}" "${src[@]}" -t 2 -c:v mpeg2video -b:v 1500k -c:a mp2 -ar 48000 -b:a 128k -f vob "$out/clip2.mpg"
# The 8-second start of the file a test makes 5 GB long (sparse).
ffmpeg "${q[@]}" "${src[@]}" -t 8 -c:v mpeg2video -b:v 1500k -c:a mp2 -ar 48000 -b:a 128k -f vob "$out/start.mpg"
ffmpeg "${q[@]}" -f lavfi -i "testsrc=size=720x576:rate=25:duration=4" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=3" \
  -filter_complex "[0:v]select='eq(n\,0)+eq(n\,5)+eq(n\,55)+eq(n\,60)+eq(n\,70)',setpts=PTS+1/TB[v];[1:a]asetpts=PTS+1.6/TB[a]" \
  -map "[v]" -map "[a]" -fps_mode passthrough -c:v mpeg2video -b:v 6000k -g 12 -bf 0 -c:a mp2 -b:a 224k \
  -f vob "$out/sparse.mpg"
ffmpeg "${q[@]}" "${src[@]}" -t 2 -r 10 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le -f avi "$out/clip.avi"
ffmpeg "${q[@]}" -f lavfi -i "sine=frequency=440:sample_rate=44100" -t 2 -c:a pcm_s16le "$out/tone.wav"
ffmpeg "${q[@]}" -f lavfi -i "testsrc=size=320x240:rate=25" -frames:v 1 "$out/picture.jpg"
cp "$out/picture.jpg" "$out/picture.mpg"
printf 'This is no video at all, only text named like one.\n%.0s' $(seq 1 200) > "$out/text.mpg"
: > "$out/empty.mpg"
