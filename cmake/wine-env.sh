# Sourced by the scripts that run our Windows programs: the Wine environment of
# the build tree (its own prefix and HOME), Chinese ANSI code page, no debug noise.
_kav_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export KAV_BUILD=${KAV_BUILD:-${BUILD_DIR:-$_kav_top/build}}
export WINEPREFIX=$KAV_BUILD/wine/prefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export HOME=$KAV_BUILD/wine/home
export LANG=zh_CN.UTF-8
export LC_ALL=
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$KAV_BUILD/wine/run}
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR" 2>/dev/null || true
