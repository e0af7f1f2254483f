# Sourced by the scripts that run our Windows programs: the Wine environment of
# the build tree (its own prefix and HOME), Chinese ANSI code page, no debug noise.
_kav_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export KAV_BUILD=${KAV_BUILD:-${BUILD_DIR:-$_kav_top/build}}
# The installed Wine with its X11 driver rebuilt, when install-deps.sh made
# one (cmake/wine-runtime.sh says why): its `wine` comes first.
if [ -x "$KAV_BUILD/deps/wine-runtime/bin/wine" ]; then
  case ":$PATH:" in *":$KAV_BUILD/deps/wine-runtime/bin:"*) ;; *) export PATH=$KAV_BUILD/deps/wine-runtime/bin:$PATH ;; esac
fi
# A session of its own (cmake/wine-session.sh) has its own copy of the prefix.
export WINEPREFIX=${KAV_SESSION_PREFIX:-$KAV_BUILD/wine/prefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or Gecko installers, and no desktop menu entries: each session's
# start ran winemenubuilder for about a second of nothing the tests use.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
# Mesa's software rasteriser draws in the thread that asks for it: its
# helper threads cost a fifth more processor time for the same pictures
# (measured on a live check), and a test machine has no processor to spare.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# Two malloc arenas for the Unix side of Wine (GStreamer's threads, Mesa,
# X11). glibc gives threads up to eight arenas a processor, and each keeps
# the memory it ever held: every graph the player or a thumbnail grab makes
# starts new GStreamer threads, which spread over ever more arenas, and the
# working set rose by several MB a recording for hours (the media list grabs
# every video again after each recording; bench/README.md has the figures).
# Windows code allocates from Wine's own heaps and is not touched.
export MALLOC_ARENA_MAX=${MALLOC_ARENA_MAX:-2}
export HOME=$KAV_BUILD/wine/home
# The library stand-ins (scheduling, burner, authoring, MPEG-4 settings, MPEG
# editing) lie beside the programs in bin/, where the programs load them from;
# the search path names that folder too.
_kav_libs=$KAV_BUILD/bin
export WINEPATH=${WINEPATH:-Z:${_kav_libs//\//\\}}
export LANG=zh_CN.UTF-8
# Wine takes its ANSI code page (936) from LC_ALL only; it is set on the wine
# command itself (kav_wine), since the shell here has no such Linux locale.
kav_wine() { LC_ALL=zh_CN.UTF-8 wine "$@"; }
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$KAV_BUILD/wine/run}
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR" 2>/dev/null || true
