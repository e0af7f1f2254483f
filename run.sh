#!/usr/bin/env bash
# Builds the program and starts it under Wine (on Xvfb when there is no display)
# on a simulated capture card: KAV_CARD names the card's capture filter
# (default "Orvanta Selmora Capture", a TV card), which stays the prefix's
# card until cmake/wine-prefix.sh up (./test.sh) puts the default back.
# A start while a program of the prefix runs (a second ./run.sh) changes
# nothing the running one uses: the program's own single-instance rule
# decides what the new start does. Wine stays warm for the next start: its
# server ends by itself some minutes after the last program
# (cmake/wine-prefix.sh), and run.sh never stops it.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
export BUILD_DIR=${BUILD_DIR:-$top/build}
card=${KAV_CARD:-Orvanta Selmora Capture}

"$top/cmake/install-deps.sh"
# A configured tree reconfigures itself when the build files change.
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ -n "${BUILD_TYPE:-}" ]; then
  cmake -S "$top" -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" >/dev/null
fi
# Only the program and what it runs with (stand-ins, filters, libraries):
# the test programs are built by ./test.sh. Nothing is built when nothing
# changed.
cmake --build "$BUILD_DIR" -j"$(nproc)" --target program 2>&1 |
  { grep --line-buffered -v -e '^ninja: no work to do\.$' -e 'Re-checking globbed directories' || true; }

exe=$BUILD_DIR/bin/Kavelio.exe
# Wine warm, the card set, unless a program of the prefix runs already.
session=$(KAV_WINE_WARM=1 KAV_WINE_CARD="$card" "$top/cmake/wine-prefix.sh" up)
eval "$session"
if [ "$kav_card_set" = 1 ]; then
  echo "run.sh: starting Kavelio on display $DISPLAY with the simulated card \"$card\""
  # The tray program the program left closed, unless another program of
  # the prefix runs by then (the card stays for the next start;
  # cmake/wine-prefix.sh up, as ./test.sh runs it, puts the default back).
  trap '"$top/cmake/wine-prefix.sh" rest' EXIT
else
  echo "run.sh: $kav_running already running in this prefix (display $DISPLAY): its card stays as it is, and the program decides what this start does"
fi
# The outside libraries' stand-ins (scheduling, burner, authoring, MPEG-4
# settings, MPEG editing) lie beside the program in bin/, where it loads them.
# Wine's GStreamer module trips GLib's assertions in its own clean-up and
# seek paths (a parser torn down before its pipeline was made, a seek past
# the end when a file's sound outlasts its pictures): 40 to 120 lines of
# "GStreamer-CRITICAL" a session that say nothing about the program. They
# are kept off the terminal; everything else the program and Wine print
# passes as it comes.
# The filter reads line by line (Debian's awk, mawk, would read the pipe in
# blocks and hold every line back until the program ends): blank lines are
# held until a line that is kept, and dropped before a GStreamer line.
keep_lines() {
  local line blank=0
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      '') blank=$((blank + 1)) ;;
      *GStreamer-CRITICAL*) blank=0 ;;
      *) while [ "$blank" -gt 0 ]; do echo; blank=$((blank - 1)); done
         printf '%s\n' "$line" ;;
    esac
  done
}
set +e
"$top/cmake/wine-run.sh" "$exe" "$@" 2> >(keep_lines >&2)
rc=$?
set -e
echo "run.sh: Kavelio ended (exit code $rc)"
exit $rc
