#!/usr/bin/env bash
# How long ./run.sh takes on a built tree before the user sees the program:
# from the command to the Kavelio.exe process (run.sh's own overhead), to
# its start-up picture (the first window of the program mapped on the X
# display) and to its main window; each round closes the program as its
# close button does and waits for run.sh to end. The load average is
# printed with every round. Run by hand; it judges nothing.
#   bench/run_sh_bench.sh [rounds]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$top/build}
rounds=${1:-3}
. "$top/cmake/wine-env.sh"

now_ms() { date +%s%3N; }
# The display run.sh uses: the caller's, or the Xvfb it starts (its number
# is kept in the build tree).
display_of_run() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then echo "$DISPLAY"; return; fi
  local f=$KAV_BUILD/wine/xvfb.display
  [ -f "$f" ] && echo ":$(cat "$f")"
}
# Mapped top-level X windows of Kavelio.exe: "<id> <width>x<height> <title>".
program_windows() {
  local d=$1 id
  DISPLAY=$d xwininfo -root -tree 2>/dev/null | grep -i '("kavelio.exe"' | while read -r id rest; do
    if DISPLAY=$d xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id $(echo "$rest" | grep -o '[0-9]*x[0-9]*+' | head -1 | tr -d +) $(echo "$rest" | cut -d'"' -f2)"
    fi
  done
}
program_pid() { pgrep -f "$KAV_BUILD/bin/Kavelio.exe" | head -1 || true; }

for r in $(seq 1 "$rounds"); do
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  t0=$(now_ms)
  setsid "$top/run.sh" >"$KAV_BUILD/run_sh_bench.log" 2>&1 &
  run=$!
  t_proc=-1 t_splash=-1 t_main=-1 d=""
  while [ $(( $(now_ms) - t0 )) -lt 120000 ] && kill -0 "$run" 2>/dev/null; do
    t=$(( $(now_ms) - t0 ))
    [ "$t_proc" -lt 0 ] && [ -n "$(program_pid)" ] && t_proc=$t
    [ -z "$d" ] && d=$(display_of_run || true)
    if [ -n "$d" ] && [ "$t_proc" -ge 0 ]; then
      wins=$(program_windows "$d" || true)
      [ "$t_splash" -lt 0 ] && [ -n "$wins" ] && t_splash=$t
      if echo "$wins" | grep -q ' Orvanta Kavelio$'; then t_main=$t; break; fi
    fi
    sleep 0.05
  done
  printf 'round %d (load %s): Kavelio.exe started after %d ms, start-up picture after %d ms, main window after %d ms\n' \
    "$r" "$load" "$t_proc" "$t_splash" "$t_main"
  # Closed as by its close button (WM_CLOSE to its windows); run.sh ends then.
  LC_ALL=zh_CN.UTF-8 DISPLAY=$d wine taskkill /im Kavelio.exe >/dev/null 2>&1 || true
  for _ in $(seq 1 600); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$run" 2>/dev/null; then echo "run.sh did not end; stopping it"; kill -- -"$run" 2>/dev/null || true; fi
  wait "$run" 2>/dev/null || true
done
