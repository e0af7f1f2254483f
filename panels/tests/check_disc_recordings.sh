#!/usr/bin/env bash
# Reads the discs burnt from the program's own recordings
# (DiscRecordingsE2eTest.cpp): each disc's stream is the recording byte for
# byte, and ffprobe finds in it the format's video and its sound as the
# disc's standard has it (MP2; 44.1 kHz on VCD and SVCD, 48 kHz on DVD).
#   check_disc_recordings.sh <outputs folder>
set -uo pipefail
dir=$1
fail=0
while read -r fmt stream video size rate; do
  src=$dir/$fmt.mpg
  disc=$dir/disc_$fmt/Device1/$stream
  [ -s "$src" ] || { echo "$fmt: no recording"; fail=1; continue; }
  [ -s "$disc" ] || { echo "$fmt: no $stream on the disc"; fail=1; continue; }
  cmp -s "$src" "$disc" || { echo "$fmt: $stream differs from the recording"; fail=1; }
  got_video=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 "$disc" | head -1 | cut -d, -f1-3)
  got_sound=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate -of csv=p=0 "$disc" | head -1 | cut -d, -f1-2)
  echo "$fmt: $stream $(stat -c %s "$disc") bytes, video $got_video, sound $got_sound"
  [ "$got_video" = "$video,${size/x/,}" ] || { echo "$fmt: video $got_video, want $video $size"; fail=1; }
  [ "$got_sound" = "mp2,$rate" ] || { echo "$fmt: sound $got_sound, want mp2 at $rate Hz"; fail=1; }
done <<'TABLE'
dvd VIDEO_TS/VTS_01_1.VOB mpeg2video 720x576 48000
vcd MPEGAV/AVSEQ01.DAT mpeg1video 352x288 44100
svcd MPEG2/AVSEQ01.MPG mpeg2video 480x576 44100
TABLE
[ $fail = 0 ] && echo "discs of the recordings ok"
exit $fail
