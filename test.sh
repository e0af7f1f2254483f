#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs all tests under Wine.
#   ./test.sh [ctest arguments...]
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
export BUILD_DIR=${BUILD_DIR:-$top/build}
build_type=${BUILD_TYPE:-Release}
# The machine's compiler cache serves a clone in any folder.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}

"$top/cmake/install-deps.sh"
cmake -S "$top" -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

session=$("$top/cmake/wine-prefix.sh" up)
eval "$session"
trap '"$top/cmake/wine-prefix.sh" down' EXIT
cd "$BUILD_DIR"
# The live-video tests ask for two processors. On a machine of two, one more
# slot lets a light test run beside such a test (they use about half of the
# two, waiting on real time), while two of them still never meet.
slots=$(nproc)
if [ "$slots" -eq 2 ]; then slots=3; fi
ctest --output-on-failure -j"$slots" "$@"
