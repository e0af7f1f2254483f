#!/usr/bin/env bash
# Runs a command in a Wine session of its own: a copy of the build tree's
# ready prefix (its own wineserver, registry and C: drive) and its own Xvfb
# display. Test executables that share nothing then run side by side; each
# still sees the stand-ins registered and the settings of the ready prefix.
#   wine-session.sh COMMAND ARGS...
# Inside a session already (KAV_SESSION_PREFIX set), or with KAV_SHARED_SESSION=1
# (the build tree's own prefix and display), the command runs as it is.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"

if [ -n "${KAV_SESSION_PREFIX:-}" ] || [ "${KAV_SHARED_SESSION:-0}" = 1 ]; then
  exec "$@"
fi

master=$KAV_BUILD/wine/prefix
if [ ! -f "$master/system.reg" ]; then
  echo "wine-session: no ready prefix at $master (run cmake/wine-prefix.sh up)" >&2
  exit 1
fi
name=$(basename "${KAV_TEST_NAME:-${1:-session}}")
dir=$KAV_BUILD/wine/sessions/$name.$$
rm -rf "$dir"
mkdir -p "$dir"

# The Windows binaries of the prefix are never written: they are shared as
# hard links. Everything else (registry, settings, documents) is a real copy.
(cd "$master" && find . -type d -print0) | (cd "$dir" && xargs -0 mkdir -p)
binaries='.*\.(dll|exe|drv|sys|ocx|acm|ax|cpl|tlb|nls|ttf|mui|ds|msstyles)$'
(cd "$master" && find . -type f -regextype posix-extended -iregex "$binaries" -print0 \
   | xargs -0 -r cp -l --parents -t "$dir")
(cd "$master" && find . ! -type d -regextype posix-extended ! -iregex "$binaries" -print0 \
   | tar --null -T - -cf -) | (cd "$dir" && tar -xpf -)

cleanup() {
  WINEPREFIX=$dir wineserver -k >/dev/null 2>&1
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Xvfb picks a free display itself and writes its number once it listens.
fifo=$dir/.display
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >"$dir/.xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 display <"$fifo" || { echo "wine-session: Xvfb did not start" >&2; cat "$dir/.xvfb.log" >&2; exit 1; }
export DISPLAY=:$display
export KAV_SESSION_PREFIX=$dir
export WINEPREFIX=$dir

"$@"
exit $?
