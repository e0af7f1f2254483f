#!/usr/bin/env bash
# Runs a kit test program under the build tree's Wine session with the
# Chinese code page in force. Wine here takes its ANSI code page (936) only
# from LC_ALL; the shared environment script leaves LC_ALL empty, which gives
# code page 1252 and turns the string table's texts into '?'.
top=$(cd "$(dirname "$(readlink -f "$0")")/../.." && pwd)
. "$top/cmake/wine-env.sh"
export LC_ALL=zh_CN.UTF-8
exec wine "$@"
