#!/usr/bin/env bash
# After the live tests: no Wine session of theirs is left in the build tree.
# A session's folder (wine-session.sh) goes when its test ends, with the
# session's wineserver and X display; one left behind is a test killed
# before its cleanup, whose processes may still hold a processor.
#   check_sessions_left.sh SESSIONS_DIR TEST_NAME...
dir=$1; shift
left=0
for name in "$@"; do
  for s in "$dir/$name".*; do
    [ -e "$s" ] || continue
    echo "left behind: $s" >&2
    left=1
  done
done
[ "$left" = 0 ] && echo "no session of the $# live tests is left"
exit "$left"
