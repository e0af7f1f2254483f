#!/usr/bin/env bash
# The files the edit-mode check exported, read by ffprobe and decoded by
# ffmpeg: joined.mpg is an MPEG-2 program stream of 18 s (12 s cut in
# three and joined with 6 s, within a group of pictures) that decodes
# without errors; segment.mpg holds the later segment of a split clip
# alone: its length (from segment.txt's start and end) within a group of
# pictures, its first frame the clip's picture at the start and its last
# the one at the end (the times the fixture's frames show, frame_time.py).
#   check_export.sh OUT_DIR FIXTURE_DIR
set -euo pipefail
out=$1 fix=$2
f=$out/joined.mpg
[ -s "$f" ] || { echo "no $f"; exit 1; }
fmt=$(ffprobe -v error -show_entries format=format_name,duration -of default=nw=1 "$f")
echo "$fmt"
echo "$fmt" | grep -q '^format_name=mpeg$' || { echo "not a program stream"; exit 1; }
dur=$(echo "$fmt" | sed -n 's/^duration=//p')
python3 -c "import sys; d=float('$dur'); sys.exit(0 if abs(d-18.0) <= 0.6 else 1)" || { echo "duration $dur, expected 18 s"; exit 1; }
codec=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 "$f")
case "$codec" in mpeg2video,720,576*) ;; *) echo "video $codec"; exit 1;; esac
errors=$(ffmpeg -v error -i "$f" -f null - 2>&1 | wc -l)
[ "$errors" = 0 ] || { echo "$errors decode errors"; ffmpeg -v error -i "$f" -f null - 2>&1 | head; exit 1; }
echo "joined.mpg: $dur s, decodes cleanly"

seg=$out/segment.mpg
[ -s "$seg" ] || { echo "no $seg"; exit 1; }
read -r start end <"$out/segment.txt"
sdur=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$seg")
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$seg" | tr -d ,)
echo "segment.mpg: $sdur s, $frames frames, segment $start .. $end s"
python3 -c "import sys; sys.exit(0 if abs($sdur-($end-$start)) <= 0.6 else 1)" || { echo "segment.mpg: $sdur s, expected $(python3 -c "print($end-$start)") s"; exit 1; }
read -r first last < <("$(dirname "$0")/frame_time.py" "$seg")
echo "segment.mpg shows the clip from $first s to $last s"
python3 -c "import sys; sys.exit(0 if abs($first-$start) <= 0.5 and abs($last-($end-0.04)) <= 0.5 else 1)" || { echo "segment.mpg shows $first .. $last s, expected $start .. $end s"; exit 1; }
