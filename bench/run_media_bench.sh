#!/usr/bin/env bash
# Cut-and-join throughput of the Kestrum stand-in beside ffmpeg's
# "-ss/-to -c copy" cuts joined by its concat demuxer (the same segments, in
# the same run), and the time a video file's thumbnail takes.
# Run after a build:  bench/run_media_bench.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
work=$build/bench/media
mkdir -p "$work"
cmake "$build" >/dev/null
cmake --build "$build" --target media_bench kav_kestrum kav_vendorfilters >/dev/null
q="-hide_banner -loglevel fatal -y"
# A DVD-like MPEG-2 program stream (8 Mbit/s, 2 minutes) and a VCD-like MPEG-1 system stream.
[ -f "$work/dvd.mpg" ] || ffmpeg $q -f lavfi -i testsrc2=size=720x576:rate=25:duration=120 \
  -f lavfi -i sine=frequency=440:sample_rate=48000:duration=120 \
  -target pal-dvd -b:v 8000k -maxrate 9000k -c:a mp2 -b:a 224k "$work/dvd.mpg" </dev/null
[ -f "$work/vcd.mpg" ] || ffmpeg $q -f lavfi -i testsrc2=size=352x288:rate=25:duration=120 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=120 -target pal-vcd "$work/vcd.mpg" </dev/null
segments="10 40 55 85 100 115"

ffmpeg_join() {  # file format
  local f=$work/$1 fmt=$2 list=$work/concat.txt
  : >"$list"
  set -- $segments
  local k=0
  while [ $# -ge 2 ]; do
    ffmpeg $q -ss "$1" -to "$2" -i "$f" -c copy -f "$fmt" "$work/seg$k.mpg" </dev/null
    echo "file 'seg$k.mpg'" >>"$list"
    k=$((k + 1)); shift 2
  done
  ffmpeg $q -f concat -safe 0 -i "$list" -c copy -f "$fmt" "$work/ffmpeg_join.mpg" </dev/null
}

eval "$("$top/cmake/wine-prefix.sh" up)"
. "$top/cmake/wine-env.sh"
export WINEPATH=$(winepath -w "$build/bin")

for pair in "dvd.mpg:vob" "vcd.mpg:mpeg"; do
  name=${pair%%:*} fmt=${pair##*:}
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/$name")
  size=$(stat -c %s "$work/$name")
  best=999
  for i in 1 2 3; do
    t0=$(date +%s.%N)
    ffmpeg_join "$name" "$fmt"
    t1=$(date +%s.%N)
    best=$(python3 -c "print(min($best, $t1 - $t0))")
  done
  python3 -c "
covered = sum(b - a for a, b in zip(*[iter(map(float, '$segments'.split()))] * 2))
mb = $size * covered / $duration / 1e6
print('%s: ffmpeg -ss/-to -c copy and concat: %.1f MB/s (%.2f s for %.1f MB of source)' % ('$name', mb / $best, $best, mb))"
  echo "$name: ffmpeg's join lasts $(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/ffmpeg_join.mpg") s"
  printf '%s: ' "$name"
  kav_wine "$build/bin/media_bench.exe" cut "$(winepath -w "$work/$name")" "$duration" $segments
  echo "$name: Kestrum's join lasts $(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/$name.kestrum.mpg") s"
done

# Thumbnails: a folder of the two streams and two more kinds of file.
thumbs=$work/thumbs
mkdir -p "$thumbs"
cp "$work/dvd.mpg" "$thumbs/dvd.mpg"
cp "$work/vcd.mpg" "$thumbs/vcd.mpg"
[ -f "$thumbs/raw.avi" ] || ffmpeg $q -f lavfi -i testsrc2=size=320x240:rate=25:duration=5 -c:v rawvideo -pix_fmt bgr24 "$thumbs/raw.avi" </dev/null
[ -f "$thumbs/short.mpg" ] || ffmpeg $q -f lavfi -i testsrc2=size=352x288:rate=25:duration=5 -c:v mpeg1video -f mpeg "$thumbs/short.mpg" </dev/null
w() { winepath -w "$1"; }
kav_wine "$build/bin/media_bench.exe" thumbs "$(w "$thumbs")" "$(w "$thumbs/dvd.mpg")" "$(w "$thumbs/vcd.mpg")" \
  "$(w "$thumbs/raw.avi")" "$(w "$thumbs/short.mpg")"
# The same files grabbed again and again, as the video list does each time
# it shows its folder: the working set and the handles every ten rounds.
kav_wine "$build/bin/media_bench.exe" grabs "$(w "$thumbs")" "${KAV_BENCH_GRAB_ROUNDS:-60}" "$(w "$thumbs/dvd.mpg")" \
  "$(w "$thumbs/vcd.mpg")" "$(w "$thumbs/raw.avi")" "$(w "$thumbs/short.mpg")"
