#!/usr/bin/env bash
# The files the Kestrum stand-in rendered, read by ffprobe and decoded by
# ffmpeg: each decodes without an error, begins with an I picture, and lasts
# as long as its segments (durations.txt: "<file> <seconds> <tolerance>").
#   check_joined.sh OUT_DIR
set -u
out=$1
[ -s "$out/durations.txt" ] || { echo "no rendered files listed in $out/durations.txt"; exit 1; }
fail=0
while read -r name seconds tolerance; do
  f=$out/$name
  errors=$(ffmpeg -hide_banner -v error -i "$f" -f null - 2>&1 </dev/null)
  if [ -n "$errors" ]; then echo "$name: decoding errors:"; echo "$errors" | head -5; fail=1; fi
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$f")
  if ! python3 -c "import sys; sys.exit(abs(float('$duration') - $seconds) > $tolerance)"; then
    echo "$name: lasts $duration s, expected $seconds +- $tolerance"; fail=1
  fi
  first=$(ffprobe -v error -select_streams v:0 -show_entries frame=pict_type -read_intervals '%+#1' -of default=nw=1:nk=1 "$f" | head -1)
  [ "$first" = I ] || { echo "$name: first picture is '$first', not I"; fail=1; }
  streams=$(ffprobe -v error -show_entries stream=codec_type -of default=nw=1:nk=1 "$f" | sort | tr '\n' ' ')
  [ "$streams" = "audio video " ] || { echo "$name: streams '$streams'"; fail=1; }
  echo "$name: $duration s (segments $seconds s), decodes cleanly"
done <"$out/durations.txt"
exit $fail
