#!/usr/bin/env bash
# The mutation check of the demultiplexer filter, run by hand for any number
# of rounds (demux_mutation_tests; ctest runs 200):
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
eval "$(BUILD_DIR=$build "$top/cmake/wine-prefix.sh" up)"
. "$top/cmake/wine-env.sh"
per=$(( (rounds + procs - 1) / procs ))
pids=()
for ((j = 0; j < procs; j++)); do
  start=$((first + j * per)); n=$(( rounds - j * per < per ? rounds - j * per : per ))
  [ "$n" -gt 0 ] || break
  KAV_FIXTURES=$fixtures KAV_MUTATION_ROUNDS=$n KAV_MUTATION_FIRST=$start KAV_MUTATION_DUMP=$(winepath -w "$out") \
    KAV_TEST_WATCHDOG_S=120 kav_wine "$build/bin/demux_mutation_tests.exe" >"$out/run_$start.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
grep -h "^mutation rounds\|Failure\|WATCHDOG\|crashes" "$out"/run_*.log || true
[ $status -eq 0 ] && echo "all $rounds rounds from $first passed" || echo "some rounds failed: see $out"
exit $status
