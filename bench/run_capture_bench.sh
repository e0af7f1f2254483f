#!/usr/bin/env bash
# Live capture figures on the simulated Selmora card: time from Run to the
# first frame in the window, CPU load of preview and recording.
#   bench/run_capture_bench.sh [rounds] [seconds]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake --build "$build" --target capture_bench >/dev/null
eval "$("$top/cmake/wine-prefix.sh" up)"
. "$top/cmake/wine-env.sh"
wine "$build/bin/capture_bench.exe" "${1:-5}" "${2:-5}"
