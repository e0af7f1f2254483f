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

# Session folders of earlier runs that were killed (their wine-session.sh
# is gone): live_sessions_check looks for those of this run.
for s in "$BUILD_DIR"/wine/sessions/*.*; do
  if [ -d "$s" ] && ! kill -0 "${s##*.}" 2>/dev/null; then rm -rf "$s"; fi
done
session=$("$top/cmake/wine-prefix.sh" up)
eval "$session"
trap '"$top/cmake/wine-prefix.sh" down' EXIT
cd "$BUILD_DIR"
# A check waits on real time for much of its run (pictures at their rate,
# program starts, recordings) and verdicts do not depend on the machine's
# load: two tests a processor keep the processors busy. Live-video tests
# (kav_live_video_test, cmake/Project.cmake) take a slot of the "live"
# resource each: three for two processors. With the preview step below one
# uses about half a processor, and the run was waiting on the
# live tests' real time with a quarter of two processors idle.
# KAV_TEST_JOBS and KAV_LIVE_SLOTS set others.
# The live preview of a simulated card draws every frame through Wine's
# Direct3D on Mesa's software rasteriser, the largest part of a live check's
# processor time: in the tests the card's preview gets one frame in eight
# (the deinterlace stand-in; recordings keep every frame). Eight against
# four: 95 against 112 processor-seconds for app_frame_e2e_tests.
export KAV_PREVIEW_FRAME_STEP=${KAV_PREVIEW_FRAME_STEP:-8}
slots=${KAV_TEST_JOBS:-$(( $(nproc) * 2 ))}
live=${KAV_LIVE_SLOTS:-$(( ($(nproc) * 3 + 1) / 2 ))}; [ "$live" -ge 1 ] || live=1
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"live": ['
  for i in $(seq 1 "$live"); do printf '%s{"id": "%d", "slots": 1}' "$([ "$i" -gt 1 ] && echo ', ')" "$i"; done
  printf ']}]}\n'
} > "$BUILD_DIR/ctest-resources.json"
# ctest starts the longest tests first when it knows their times: a build
# tree that has none yet gets those of a measured run (cmake/test-durations.txt;
# ctest keeps its own from then on).
costs=$BUILD_DIR/Testing/Temporary/CTestCostData.txt
if [ ! -f "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  cp "$top/cmake/test-durations.txt" "$costs"
fi
status=0
ctest --output-on-failure -j"$slots" --resource-spec-file "$BUILD_DIR/ctest-resources.json" "$@" || status=$?
# A red run ends with why each test failed (the outputs above are long).
if [ "$status" != 0 ]; then
  python3 "$top/cmake/failure-summary.py" "$BUILD_DIR/Testing/Temporary/LastTest.log"
fi
exit "$status"
