#!/usr/bin/env bash
# Streams for the disc tests, made by ffmpeg, and what ffprobe reads in each.
#   make_disc_fixtures.sh <folder>
# <target>.mpg for ffmpeg's six disc targets, ntsc-dvd24.mpg (an NTSC DVD
# stream at 24 frames a second), mpeg4.avi; title1.mpg and title2.mpg, two
# PAL DVD titles for the end-to-end burn. The program records DVD streams
# with MPEG audio: pal-dvd-mp2.mpg, ntsc-dvd-mp2.mpg, title1-mp2.mpg and
# title2-mp2.mpg are the DVD targets with MP2 sound. vcd-limit.mpg and
# vcd-over.mpg: pal-vcd.mpg made exactly 0x2A800000 bytes and one more
# (sparse). facts.txt: one line per file (the two large ones left out):
#   name mpeg-version width height frame-rate-code audio-rate
set -euo pipefail
dir=$1
mkdir -p "$dir"
stamp=$(md5sum <"$0")
[ -s "$dir/facts.txt" ] && [ "$(cat "$dir/done" 2>/dev/null)" = "$stamp" ] && exit 0
src=(-f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000)
for t in pal-vcd ntsc-vcd pal-svcd ntsc-svcd pal-dvd ntsc-dvd; do
  ffmpeg -v error -y "${src[@]}" -t 1 -target "$t" "$dir/$t.mpg"
done
ffmpeg -v error -y "${src[@]}" -t 1 -target ntsc-dvd -r 24 "$dir/ntsc-dvd24.mpg"
ffmpeg -v error -y "${src[@]}" -t 1 -c:v mpeg4 -c:a mp3 -ar 44100 "$dir/mpeg4.avi" 2>/dev/null ||
  ffmpeg -v error -y "${src[@]}" -t 1 -c:v mpeg4 -c:a pcm_s16le -ar 44100 "$dir/mpeg4.avi"
ffmpeg -v error -y -f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i sine=frequency=660:sample_rate=48000 \
  -t 3 -target pal-dvd "$dir/title1.mpg"
ffmpeg -v error -y -f lavfi -i smptebars=size=720x576:rate=25 -f lavfi -i sine=frequency=330:sample_rate=48000 \
  -t 2 -target pal-dvd "$dir/title2.mpg"
for t in pal-dvd ntsc-dvd; do
  ffmpeg -v error -y "${src[@]}" -t 1 -target "$t" -c:a mp2 -b:a 224k "$dir/$t-mp2.mpg"
done
ffmpeg -v error -y -f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i sine=frequency=660:sample_rate=48000 \
  -t 3 -target pal-dvd -c:a mp2 -b:a 224k "$dir/title1-mp2.mpg"
ffmpeg -v error -y -f lavfi -i smptebars=size=720x576:rate=25 -f lavfi -i sine=frequency=330:sample_rate=48000 \
  -t 2 -target pal-dvd -c:a mp2 -b:a 224k "$dir/title2-mp2.mpg"
for big in vcd-limit:713031680 vcd-over:713031681; do
  cp "$dir/pal-vcd.mpg" "$dir/${big%%:*}.mpg"
  truncate -s "${big##*:}" "$dir/${big%%:*}.mpg"
done

rate_code() {
  case $1 in
    24000/1001) echo 1 ;; 24/1) echo 2 ;; 25/1) echo 3 ;; 30000/1001) echo 4 ;; 30/1) echo 5 ;; *) echo 0 ;;
  esac
}
: >"$dir/facts.tmp"
for f in "$dir"/*.mpg "$dir"/*.avi; do
  case $(basename "$f") in vcd-limit.mpg | vcd-over.mpg) continue ;; esac
  IFS=, read -r codec width height rate < <(ffprobe -v error -select_streams v:0 \
    -show_entries stream=codec_name,width,height,r_frame_rate -of csv=p=0 "$f")
  audio=$(ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate -of csv=p=0 "$f")
  case $codec in mpeg1video) version=1 ;; mpeg2video) version=2 ;; *) version=0 ;; esac
  echo "$(basename "$f") $version $width $height $(rate_code "$rate") ${audio:-0}" >>"$dir/facts.tmp"
done
mv "$dir/facts.tmp" "$dir/facts.txt"
echo "$stamp" >"$dir/done"
