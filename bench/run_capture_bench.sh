#!/usr/bin/env bash
# Live capture figures on the simulated Selmora card: time from Run to the
# first frame in the window, CPU load of preview and recording.
#   bench/run_capture_bench.sh [rounds] [seconds]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake --build "$build" --target capture_bench >/dev/null
# The MPEG encoder stand-in loops this clip into MPEG recordings.
"$top/platform/standins/vendorfilters/tests/make_clip.sh" "$build/bench/clip.mpg"
eval "$("$top/cmake/wine-prefix.sh" up)"
. "$top/cmake/wine-env.sh"
KAV_VENDOR_CLIP=$(winepath -w "$build/bench/clip.mpg")
export KAV_VENDOR_CLIP
wine "$build/bin/capture_bench.exe" "${1:-5}" "${2:-5}"
