#!/usr/bin/env bash
# Reads the disc the end-to-end burn wrote: the DVD layout folders, each
# title's program stream as ffprobe sees it (MPEG-2 video 720x576, the sound
# of its source, AC-3 unless said, the length of its source) and the bytes
# adding up to the sources title<n><suffix>.mpg.
#   check_disc_e2e.sh <disc folder> <fixtures folder> [<suffix> <audio codec>]
set -uo pipefail
disc=$1/Device1
fix=$2
suffix=${3:-}
acodec=${4:-ac3}
fail=0
say() { echo "$*"; fail=1; }
[ -d "$disc/AUDIO_TS" ] || say "no AUDIO_TS"
[ "$(head -c 12 "$disc/VIDEO_TS/VIDEO_TS.IFO" 2>/dev/null)" = DVDVIDEO-VMG ] || say "VIDEO_TS.IFO is not a manager file"
total=0
for n in 1 2; do
  vob=$disc/VIDEO_TS/VTS_0${n}_1.VOB
  src=$fix/title$n$suffix.mpg
  [ "$(head -c 12 "$disc/VIDEO_TS/VTS_0${n}_0.IFO" 2>/dev/null)" = DVDVIDEO-VTS ] || say "VTS_0${n}_0.IFO missing"
  fmt=$(ffprobe -v error -show_entries format=format_name -of csv=p=0 "$vob")
  video=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of default=nw=1:nk=1 "$vob" | paste -sd, -)
  audio=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate -of default=nw=1:nk=1 "$vob" | paste -sd, -)
  dur=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$vob")
  want=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$src")
  [[ $fmt == mpeg* ]] || say "VTS_0${n}_1.VOB: format '$fmt'"
  [ "$video" = "mpeg2video,720,576" ] || say "VTS_0${n}_1.VOB: video '$video'"
  [ "$audio" = "$acodec,48000" ] || say "VTS_0${n}_1.VOB: audio '$audio'"
  python3 -c "import sys; sys.exit(0 if abs(float('$dur') - float('$want')) < 0.1 else 1)" 2>/dev/null ||
    say "VTS_0${n}_1.VOB: $dur s, source $want s"
  cmp -s "$vob" "$src" || say "VTS_0${n}_1.VOB differs from title$n$suffix.mpg"
  total=$((total + $(stat -c %s "$vob")))
done
want_total=$(( $(stat -c %s "$fix/title1$suffix.mpg") + $(stat -c %s "$fix/title2$suffix.mpg") ))
[ "$total" = "$want_total" ] || say "titles hold $total bytes, sources $want_total"
[ $fail = 0 ] && echo "disc ok: $(find "$disc" -type f | wc -l) files, titles $total bytes"
exit $fail
