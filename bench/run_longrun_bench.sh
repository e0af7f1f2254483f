#!/usr/bin/env bash
# Hours of use of the real program on the simulated Selmora card (TV source,
# DVD format): record start/stop cycles with a channel key every two seconds
# of live picture between them, time-shift start/stops, files opened from the
# media browser; after each cycle the program's RSS, Windows handles (the
# system handle table), threads, top-level windows and device enumerations,
# then the growth per hour (bench/LongRunBench.cpp). At the start and after
# each phase, the X windows Wine keeps under its offscreen parent (where the
# OpenGL windows of the video renderers' Direct3D devices live) and how many
# of them are mapped. Run by hand; it judges nothing.
#   bench/run_longrun_bench.sh [records] [record_s] [live_s] [timeshifts] [timeshift_s] [opens] [play_s]
# The issue's half hour: 40 20 10 1 600 20 3 (40 recordings of 20 s each
# 30 s, ten minutes of time shift, then 20 file opens).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake --build "$build" --target longrun_bench Kavelio >/dev/null
eval "$("$top/cmake/wine-prefix.sh" up)"
. "$top/cmake/wine-env.sh"
out=$build/bench/longrun
media=$out/media
mkdir -p "$out"
[ -f "$media/clip.avi" ] || { "$top/app/tests/make_play_media.sh" "$media" && rm -f "$media/broken.mpg"; }
trace=$out/devenum.trace
rm -f "$trace"
KAV_APP_BIN=$(winepath -w "$build/bin")
export KAV_APP_BIN

# X windows at Wine's offscreen parent (-1,-1) larger than a pixel: all, mapped.
offscreen_windows() {
  local ids mapped=0 all=0 id
  ids=$(xwininfo -root -tree 2>/dev/null | awk '$NF == "+-1+-1" && $0 !~ / 1x1\+/ { print $1 }')
  for id in $ids; do
    all=$((all + 1))
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && mapped=$((mapped + 1))
  done
  echo "$all at Wine's offscreen parent, $mapped mapped"
}

echo "load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
set +e
kav_wine "$build/bin/longrun_bench.exe" "${1:-6}" "${2:-20}" "${3:-10}" "${4:-2}" "${5:-30}" "${6:-6}" "${7:-3}" \
  "$(winepath -w "$trace")" "$(winepath -w "$media")" 2>"$trace" |
  while IFS= read -r line; do
    case $line in
      "@x "*) echo "X windows ${line#@x }: $(offscreen_windows)" ;;
      *) echo "$line" ;;
    esac
  done
rc=${PIPESTATUS[0]}
set -e
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$rc"
