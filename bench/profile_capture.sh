#!/usr/bin/env bash
# Where the live preview's CPU goes: runs the capture benchmark's preview
# phase under perf and prints the shares of one core by thread, by module and
# by function, our own code (engine, program, DirectShow base classes) apart
# from the stand-ins and from Wine, Mesa and the kernel.
#   bench/profile_capture.sh [seconds]
# Wine's server is started by the profiled run, so its share is counted too.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake --build "$build" --target capture_bench kav_simcapture kav_sysfilters kav_vendorfilters kav_graphext >/dev/null
eval "$("$top/cmake/wine-prefix.sh" up)"
. "$top/cmake/wine-env.sh"
out=$build/bench/profile
mkdir -p "$out"
WINEDEBUG=+module perf record -q -k monotonic_raw -F 499 -o "$out/perf.data" -- \
  wine "$build/bin/capture_bench.exe" 1 "${1:-8}" preview >"$out/bench.txt" 2>"$out/wine.log"
cat "$out/bench.txt"
python3 "$top/bench/profile_capture_report.py" "$out/perf.data" "$out/wine.log" "$out/bench.txt" "$build"
