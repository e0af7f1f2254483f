#!/usr/bin/env bash
# The real program on the simulated Selmora card: time from its start to the
# first live frame and to its maximised main window, and its CPU load while
# it shows the live preview and does nothing else; with a channel count, the
# same with a channel file of that many lines, and the time its exit takes;
# with an item count, a store of that many timed recordings, and the time the
# schedule page takes to show them all; with a size in megabytes, a settings
# file of that size.
#   bench/run_app_bench.sh [rounds] [seconds] [channels] [items] [settings MB]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake --build "$build" --target app_bench >/dev/null
eval "$("$top/cmake/wine-prefix.sh" up)"
. "$top/cmake/wine-env.sh"
KAV_APP_BIN=$(winepath -w "$build/bin")
export KAV_APP_BIN
kav_wine "$build/bin/app_bench.exe" "${1:-3}" "${2:-10}" "${3:-0}" "${4:-0}" "${5:-0}"
