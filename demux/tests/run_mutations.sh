#!/usr/bin/env bash
# The mutation check of the demultiplexer filter, run by hand for any number
# of rounds (demux_mutation_tests; ctest runs 200). Each round's output must
# stay within what went in and hold what ffmpeg extracted from the stream's
# undamaged prefix:
#   demux/tests/run_mutations.sh [rounds] [first round] [processes]
# Rounds are shared out between the processes (each one with its watchdog);
# their logs and the streams of failed rounds go to build/mutations.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$top/build}
rounds=${1:-100000} first=${2:-0} procs=${3:-1}
cmake --build "$build" --target demux_mutation_tests Sorvadex >/dev/null
fixtures=$build/demux/tests/streams
[ -f "$fixtures/manifest.txt" ] || "$top/demux/tests/make_ps_fixtures.sh" "$fixtures"
out=$build/mutations
mkdir -p "$out"
BUILD_DIR=$build "$top/cmake/wine-prefix.sh" up >/dev/null
dump="Z:${out//\//\\}"
per=$(( (rounds + procs - 1) / procs ))
pids=()
# Each process in a Wine session of its own (its own prefix copy and
# wineserver), as ctest runs it.
for ((j = 0; j < procs; j++)); do
  start=$((first + j * per)); n=$(( rounds - j * per < per ? rounds - j * per : per ))
  [ "$n" -gt 0 ] || break
  BUILD_DIR=$build KAV_TEST_NAME=mutation_$start KAV_FIXTURES=$fixtures KAV_MUTATION_ROUNDS=$n \
    KAV_MUTATION_FIRST=$start KAV_MUTATION_DUMP=$dump KAV_TEST_WATCHDOG_S=120 \
    "$top/cmake/wine-session.sh" "$top/cmake/wine-run.sh" "$build/bin/demux_mutation_tests.exe" >"$out/run_$start.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
grep -h "^mutation rounds\|Failure\|WATCHDOG\|crashes" "$out"/run_*.log || true
[ $status -eq 0 ] && echo "all $rounds rounds from $first passed" || echo "some rounds failed: see $out"
exit $status
