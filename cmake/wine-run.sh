#!/usr/bin/env bash
# Runs one Windows program under the build tree's Wine prefix; used as the
# cross-compiling emulator of ctest. Exit code is the program's.
. "$(dirname "$0")/wine-env.sh"
LC_ALL=zh_CN.UTF-8 exec wine "$@"
