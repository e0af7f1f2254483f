#!/usr/bin/env bash
# Builds the program and starts it under Wine (on Xvfb when there is no display)
# on a simulated capture card: KAV_CARD names the card's capture filter
# (default "Orvanta Selmora Capture", a TV card); the prefix gets its default
# card back when the program ends.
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
# the test programs are built by ./test.sh.
cmake --build "$BUILD_DIR" -j"$(nproc)" --target program

exe=$BUILD_DIR/bin/Kavelio.exe
# Wine stays up for the program (no wait for the prefix to come to rest).
session=$(KAV_WINE_WARM=1 "$top/cmake/wine-prefix.sh" up)
eval "$session"
trap '"$top/cmake/wine-prefix.sh" card; "$top/cmake/wine-prefix.sh" down' EXIT
"$top/cmake/wine-prefix.sh" card "$card"
# The outside libraries' stand-ins (scheduling, burner, authoring, MPEG-4
# settings, MPEG editing) lie beside the program in bin/, where it loads them.
echo "run.sh: starting Kavelio on display $DISPLAY with the simulated card \"$card\""
"$top/cmake/wine-run.sh" "$exe" "$@"
