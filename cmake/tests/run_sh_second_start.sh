#!/usr/bin/env bash
# ./run.sh started a second time while the first one's program runs, as a
# user does from a second shell, on the built tree (BUILD_DIR) in a Wine
# session of its own (run by cmake/wine-session.sh: a copy of the prefix and
# an Xvfb display of its own). The second start ends as the program's
# single-instance rule says (silently, without a window of its own), the
# first program runs on with its window and Wine, and it then closes
# cleanly (exit code 0) when its window is closed. A line the program prints
# reaches run.sh's output while it runs. A screenshot of the
# display while both were started is kept in build/artifacts.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
export BUILD_DIR=${BUILD_DIR:?}
. "$top/cmake/wine-env.sh"
out=$KAV_BUILD/run_sh_second_start
rm -rf "$out" && mkdir -p "$out"
fail=0
say() { echo "FAIL: $*"; fail=1; }
# Mapped main windows of the program ("Orvanta Kavelio", the full screen).
main_windows() {
  xwininfo -root -tree 2>/dev/null | grep '"Orvanta Kavelio": ("kavelio.exe"' | awk '{print $1}' | while read -r id; do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
}
program_pids() { "$top/cmake/wine-prefix.sh" programs | awk '$2 == "Kavelio.exe" {print $1}'; }
# Waits (at most $1 seconds) until the command succeeds.
wait_until() {
  local limit=$1; shift
  for _ in $(seq 1 $((limit * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
has_main_window() { [ -n "$(main_windows)" ]; }
first_ended() { ! kill -0 "$first" 2>/dev/null; }
cleanup() {
  kill -0 "$first" 2>/dev/null && kill -- -"$first" 2>/dev/null
  [ -n "${watch:-}" ] && kill "$watch" 2>/dev/null
}
trap cleanup EXIT

# The first start, up to its main window.
setsid "$top/run.sh" >"$out/first.log" 2>&1 </dev/null &
first=$!
wait_until 300 has_main_window || { cat "$out/first.log"; say "the first start shows no main window"; exit 1; }
pid=$(program_pids)
[ "$(echo "$pid" | wc -w)" = 1 ] || say "not one program running: '$pid'"
echo "first program: pid $pid, window $(main_windows)"

# What the program prints reaches the terminal as it comes, not when it
# ends: a line on the program's standard error shows in run.sh's output
# while the program runs; a GStreamer assertion and the blank line before
# it are kept off.
wpid=$(ps -s "$first" -o pid=,args= | awk '/Kavelio\.exe/ && !/run\.sh|wine-run/ {print $1; exit}')
marker="run_sh_line_$$"
if [ -n "$wpid" ] && printf '\n(wine:%s): GStreamer-CRITICAL **: a check\n%s\n' "$wpid" "$marker" >"/proc/$wpid/fd/2"; then
  line_shown() { grep -q "$marker" "$out/first.log"; }
  wait_until 30 line_shown || say "a line of the program reached run.sh's output only when the program ended"
  grep -q 'GStreamer-CRITICAL' "$out/first.log" && say "a GStreamer line reached run.sh's output"
else
  say "no standard error of the program to write to (pid '$wpid')"
fi

# The second start, watched: the most main windows seen at once.
( most=0; while :; do n=$(main_windows | wc -l); [ "$n" -gt "$most" ] && { most=$n; echo "$most" >"$out/most_windows"; }; sleep 0.1; done ) &
watch=$!
"$top/run.sh" >"$out/second.log" 2>&1 </dev/null
rc2=$?
kill "$watch" 2>/dev/null; watch=
cat "$out/second.log"
echo "second start ended with exit code $rc2"
[ "$(cat "$out/most_windows" 2>/dev/null || echo 0)" -le 1 ] || say "a second main window showed"
grep -q 'already running in this prefix' "$out/second.log" || say "the second run.sh does not say that the program runs already"
grep -q 'Kavelio ended' "$out/second.log" || say "the second start did not end its program"
# The first one runs on: its run.sh, its program, its window, Wine.
kill -0 "$first" 2>/dev/null || say "the first run.sh ended"
[ "$(program_pids)" = "$pid" ] || say "the first program is gone (programs now: '$(program_pids)')"
has_main_window || say "the first program's window is gone"
wineserver -k0 >/dev/null 2>&1 || say "Wine was stopped"
mkdir -p "$KAV_BUILD/artifacts"
xwd -root 2>/dev/null | convert xwd:- "$KAV_BUILD/artifacts/run_sh_second_start.png" 2>/dev/null || true

# Closed as its close button does: it ends cleanly, and so does run.sh.
kav_wine taskkill /im Kavelio.exe >/dev/null 2>&1 </dev/null
wait_until 120 first_ended || say "the first program does not end when closed"
wait "$first"
rc1=$?
tail -3 "$out/first.log"
[ "$rc1" = 0 ] || say "the first run.sh ended with $rc1"
grep -q 'Kavelio ended (exit code 0)' "$out/first.log" || say "the first program did not end cleanly"
[ $fail = 0 ] && echo "a second run.sh left the first program running"
exit $fail
