#!/usr/bin/env bash
# Builds the program and starts it under Wine (on Xvfb when there is no display).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
export BUILD_DIR=${BUILD_DIR:-$top/build}

"$top/cmake/install-deps.sh"
cmake -S "$top" -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

exe=$BUILD_DIR/bin/Kavelio.exe
if [ ! -f "$exe" ]; then
  echo "run.sh: the main program Kavelio.exe is not built yet; nothing to run." >&2
  exit 1
fi
session=$("$top/cmake/wine-prefix.sh" up)
eval "$session"
trap '"$top/cmake/wine-prefix.sh" down' EXIT
# The outside libraries' stand-ins (scheduling, burner, authoring, MPEG-4
# settings) on Wine's search path, as in the tests.
export WINEPATH="Z:$(printf '%s' "$BUILD_DIR/standins/libs" | tr / '\\')${WINEPATH:+;$WINEPATH}"
echo "run.sh: starting Kavelio on display $DISPLAY"
"$top/cmake/wine-run.sh" "$exe" "$@"
