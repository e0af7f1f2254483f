#!/bin/sh
# Checks the recordings made by simcapture_tests: one raw RGB video stream,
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

# Without a carrier the picture is noise: a patch of the corner varies
# strongly (colour bars give a flat patch), and the caption still shows.
noise=$3
info=$(ffprobe -v error -select_streams v:0 -count_frames \
  -show_entries stream=width,height,nb_read_frames -of csv=p=0 "$noise")
[ "$info" = "320,240,2" ] || { echo "unexpected no-signal stream: $info"; exit 1; }
noisepng=$(dirname "$png")/simcapture_nosignal.png
ffmpeg -v error -y -i "$noise" -frames:v 1 "$noisepng"
spread=$(convert "$noisepng" -crop 40x40+0+0 -format '%[fx:standard_deviation]' info:)
flat=$(convert "$png" -crop 40x40+0+0 -format '%[fx:standard_deviation]' info:)
echo "corner spread: no signal $spread, carrier $flat"
awk -v n="$spread" -v f="$flat" 'BEGIN { exit !(n > 0.2 && f < 0.01) }' || { echo "noise not as expected"; exit 1; }

# The encoder's recording: an MPEG-2 program stream with MPEG-2 video of the
# full 625-line picture (the stream type set is MPEG-2).
mpeg=$(dirname "$avi")/simcapture_encoder.mpg
format=$(ffprobe -v error -show_entries format=format_name -of csv=p=0 "$mpeg")
video=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 "$mpeg" | tr -d "\r" | sed "s/,*$//")
echo "encoder: $format / $video"
case "$format" in *mpeg*|*vob*) ;; *) echo "not a program stream"; exit 1 ;; esac
[ "$video" = "mpeg2video,720,576" ] || { echo "unexpected encoder video"; exit 1; }
# Its picture is the card's test card on the tuned carrier.
python3 "$(dirname "$0")/../../testing/first_picture_bars.py" "$mpeg"
