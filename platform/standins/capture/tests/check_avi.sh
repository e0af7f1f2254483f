#!/bin/sh
# Checks the recording made by simcapture_tests: one raw RGB video stream,
# 320x240, 10 frames at 25 per second, and a first frame that shows the colour
# bars of a tuned carrier (kept as a PNG artifact).
set -eu
avi=$1
png=$2
info=$(ffprobe -v error -select_streams v:0 -count_frames \
  -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 "$avi")
echo "stream: $info"
[ "$info" = "rawvideo,320,240,25/1,10" ] || { echo "unexpected stream"; exit 1; }
streams=$(ffprobe -v error -show_entries stream=index -of csv=p=0 "$avi" | wc -l)
[ "$streams" -eq 1 ] || { echo "expected one stream, got $streams"; exit 1; }
mkdir -p "$(dirname "$png")"
ffmpeg -v error -y -i "$avi" -frames:v 1 "$png"
left=$(convert "$png" -format '%[pixel:p{5,5}]' info:)
right=$(convert "$png" -format '%[pixel:p{314,5}]' info:)
echo "top left: $left, top right: $right"
case "$left" in *"192,192,192"*) ;; *) echo "first bar not grey"; exit 1 ;; esac
case "$right" in *"0,0,192"*) ;; *) echo "last bar not blue"; exit 1 ;; esac
