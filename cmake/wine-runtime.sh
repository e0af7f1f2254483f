#!/usr/bin/env bash
# Lays the Wine runtime the tests run under: Debian's installed Wine with its
# X11 driver (winex11.so) rebuilt from Debian's own source with one of
# Debian's changes taken back out.
#
# Why: Debian's patch warnings/uninitialized-variables.patch rewrote the
# search for the X drawable of a window DC (X11DRV_GetDC). For a child
# window whose ancestors below the top-level have no X window of their own
# (every child window), the DC now gets drawable 0 instead of the
# top-level's X window. GDI painting goes through the top-level's window
# surface and does not notice, but OpenGL in a child window does: winex11
# renders it into an offscreen X window and copies that into the DC's
# drawable after each swap, so the copy goes nowhere. Direct3D (wined3d) is
# drawn that way, and so is the VMR-7 whose window is a child of the
# program's video window: its frames never reach the screen.
#
# The same rebuild carries our own mends of the driver (cmake/wine-patches):
# winex11-client-window-gone.patch: the X window of a child window that
# Direct3D draws into (the VMR-7's) can be destroyed by the renderer's thread
# while the window's own thread still moves it away; the BadWindow that
# follows is fatal in Wine 8 and ended a test process now and then.
# winex11-gl-window-gone.patch: the same for the X window of an OpenGL
# child's drawable, which goes with its parent's X window when the window is
# destroyed before the drawable's last release: the GLXBadWindow of the
# drawable's destruction ended a process that closed a video window. The
# driver's error handler ignores it, whichever thread reads it (expecting it
# around a sync held the display's lock on Direct3D's thread, and a window's
# thread that read the error meanwhile waited for that lock in the handler:
# a video window given a new owner hung now and then).
# winex11-unmanaged-stacking.patch: no window manager stacks the windows
# (the prefix makes every window unmanaged), and Wine kept the X stack in
# the Windows z-order only for a window that came to the very top. A window
# that took the keyboard focus (the main frame after a click on it or on one
# of its buttons) was raised over the windows Windows keeps above it, and a
# window shown or moved below the top stayed where X had it: the video
# window, the on-screen clock, the settings dialog and message boxes ended
# under the frame. A window is now raised on focus only when it is the top
# visible window of the Windows z-order, and otherwise goes right below the
# visible window above it.
# winex11-backing-store.patch: OpenGL and Direct3D output of a child window
# (the VMR-7's frames) is copied into the top-level's X window after each
# swap and lies in no window surface Wine could paint again: a dialog closed
# over a paused video left its image there. Top-level X windows ask the X
# server to keep what is covered (backing store when mapped).
#
# Beside the driver it rebuilds the DirectShow DLLs that leaked in long
# sessions (PE DLLs, cross-built with MinGW as Debian builds them):
# devenum-registry-keys.patch: the system device enumerator opened a
# registry key for every moniker it handed out and one for every class
# enumerator and never closed them (thousands of keys an hour in a program
# that builds graphs). quartz-teardown.patch: the DirectSound renderer never
# released the system clock it aggregates, so the clock's advise thread
# lived on after the renderer (a thread per graph that had a sound renderer
# and a video renderer); the VMR's default presenter kept the Direct3D device
# and surfaces of each initialisation when its renderer was connected again
# or tried with another format, and its TerminateDevice released nothing (a
# Direct3D device, with the OpenGL window Wine keeps for it under its
# offscreen parent, left per renderer connection); the graph's intelligent
# connect leaked the filter enumerator of every connection that succeeded;
# every filter graph left its completion event open (a handle per graph:
# preview, recording, player and each thumbnail grab); a source filter whose
# file could not be loaded was never released, with its reader thread.
#
# And the Unix half of Wine's GStreamer splitter (winegstreamer.so, against
# the installed GStreamer): winegstreamer-stream-buffer.patch. A stream
# freed while it still held a decoded buffer that the splitter's streaming
# thread had not taken (every graph stopped before the end of its file: a
# thumbnail grab, a player closed while it plays) never gave the buffer
# back, and with it the decoder's buffer pool: about 0.75 MB a graph on a
# DVD recording, where the video list grabs a thumbnail of every video each
# time it shows the record folder.
#
# And Direct3D (wined3d.dll, a PE DLL too; the video renderers draw through
# it): wined3d-cs-spin.patch. Its command-stream thread looked for work ten
# million turns after every command before it slept on its event, and a
# thread waiting for that thread's work (a surface map, each frame) spun for
# as long as the work lasted: a processor's worth of spinning per video
# window. The command-stream thread now sleeps after ten thousand turns, and
# a waiting thread after a thousand pauses sleeps until the thread has
# emptied a queue. With that, the thread stays on (the default), and a
# device's OpenGL contexts live and die on it: without it wined3d drew on
# the streaming threads, and a device released from another thread only
# marked their contexts destroyed for a thread detach that never came
# (in engine_longrun_tests about 13 MB a recording and 70 MB a file open;
# in bench/run_longrun_bench.sh also an X window at Wine's offscreen parent
# per device).
#
#   wine-runtime.sh DEPS_DIR    build into DEPS_DIR/wine-runtime (idempotent)
#
# The runtime is a loader and ntdll.so of its own (Wine finds its DLLs next
# to ntdll.so) with everything else linked to the installed Wine, and
# bin/wine, which cmake/wine-env.sh puts first on PATH. When the installed
# Wine no longer carries that change, nothing is built and the installed
# Wine is used as it is.
set -euo pipefail

deps=$1
runtime=$deps/wine-runtime
patches=$(cd "$(dirname "$0")" && pwd)/wine-patches
wine_version=$(dpkg-query -W -f='${Version}' wine64)
# The runtime is rebuilt when Wine or one of our patches changes.
version="$wine_version $(cat "$patches"/*.patch | md5sum | cut -c1-12)"
[ "$(cat "$runtime/.version" 2>/dev/null)" = "$version" ] && exit 0

patch_name=warnings/uninitialized-variables.patch
src_parent=$deps/src
build=$deps/wine-build
libdir=/usr/lib/x86_64-linux-gnu/wine
loader=/usr/lib/wine/wine64

# The DirectShow DLLs rebuilt with our mends, PE DLLs of Wine's build tree.
pe_dlls="devenum quartz wined3d"

# The Unix modules rebuilt with our mends, with their packages' compile flags.
gst_packages="gstreamer-1.0 gstreamer-video-1.0 gstreamer-audio-1.0"

echo "wine-runtime: rebuilding winex11.so, winegstreamer.so, devenum.dll, quartz.dll and wined3d.dll of wine $wine_version"
mkdir -p "$src_parent"
src=$src_parent/wine-$wine_version
if [ ! -d "$src" ]; then
  rm -rf "$src_parent"/wine-tmp && mkdir "$src_parent"/wine-tmp
  (cd "$src_parent"/wine-tmp && apt-get source -qq --download-only "wine=$wine_version" >apt.log 2>&1 \
     && dpkg-source -x --no-check "$(ls wine_*.dsc | head -1)" tree >/dev/null) \
    || { cat "$src_parent"/wine-tmp/apt.log >&2; echo "wine-runtime: no source of wine $wine_version" >&2; exit 1; }
  mv "$src_parent"/wine-tmp/tree "$src"
  rm -rf "$src_parent"/wine-tmp
fi

# Debian's own hunk for winex11.drv/window.c, taken back out.
hunk=$deps/wine-getdc.patch
awk '/^--- a\//{p = ($2 == "a/dlls/winex11.drv/window.c")} p' "$src/debian/patches/$patch_name" >"$hunk" 2>/dev/null || true
if [ ! -s "$hunk" ] || ! grep -q X11DRV_GetDC "$hunk"; then
  echo "wine-runtime: wine $wine_version does not carry the change; the installed Wine is used"
  rm -rf "$runtime"
  exit 0
fi
if [ ! -f "$src/.kav-getdc" ]; then
  (cd "$src" && patch -R -s -p1 <"$hunk")
  touch "$src/.kav-getdc"
fi
# Our own mends (cmake/wine-patches), each applied once; its mark keeps the
# text applied, so that a mend changed since is taken back and applied anew.
for p in "$patches"/*.patch; do
  mark=$src/.kav-$(basename "$p" .patch)
  if [ -f "$mark" ]; then
    cmp -s "$mark" "$p" && continue
    if [ -s "$mark" ]; then
      (cd "$src" && patch -R -s -p1 <"$mark")
    elif (cd "$src" && patch -R --dry-run -s -p1 <"$p" >/dev/null 2>&1); then
      # An empty mark (kept no text yet) of this very mend.
      cp "$p" "$mark"
      continue
    fi
  fi
  (cd "$src" && patch -s -p1 <"$p")
  cp "$p" "$mark"
done

# Generated sources, as Debian's build makes them (debian/rules), then
# Wine's configure with the X11 features of Debian's build and its MinGW
# cross compiler for the PE DLLs. A build tree configured otherwise (before
# the PE DLLs were rebuilt) is configured anew.
configure_options="--enable-win64 --with-mingw \
  --without-alsa --without-capi --without-cups --without-dbus --without-gphoto --without-gssapi \
  --without-gstreamer --without-krb5 --without-netapi --without-opencl --without-pcap --without-pulse \
  --without-sane --without-sdl --without-udev --without-usb --without-v4l2 --without-unwind --without-oss \
  --without-inotify --without-gnutls --without-osmesa --without-fontconfig --without-freetype"
if [ "$(cat "$build/.configured" 2>/dev/null)" != "$configure_options" ]; then
  (
    cd "$src"
    ./debian/scripts/generate server/trace.generated make_requests
    ./debian/scripts/generate server/request.generated make_requests
    ./tools/make_requests >/dev/null
    (cd dlls/opengl32 && ./make_opengl >/dev/null)
    (cd dlls/winevulkan && ./make_vulkan -x /usr/share/vulkan/registry/vk.xml >/dev/null)
    ln -sf /usr/share/autoconf/build-aux/config.sub tools/config.sub
    ln -sf /usr/share/autoconf/build-aux/config.guess tools/config.guess
    # Wine's makefile generator reads every source the makefiles list and the
    # icons the resources name: the icon links as Debian makes them, and the
    # sources Debian generates at build time that the driver does not need
    # (Unicode tables) left empty.
    sed -n 's/^\tln -sf \(.*\.svg\) \(.*\.svg\)$/\1 \2/p' debian/rules | while read -r target link; do
      ln -sf "$target" "$link"
    done
    python3 - <<'PY'
import glob, os, re
for mk in glob.glob("**/Makefile.in", recursive=True):
    text = open(mk).read().replace("\\\n", " ")
    folder = os.path.dirname(mk)
    parent = re.search(r"^PARENTSRC\s*=\s*(\S+)", text, re.M)
    for m in re.finditer(r"^(?:\w*_SRCS|SOURCES)\s*=(.*)$", text, re.M):
        for name in m.group(1).split():
            path = os.path.join(folder, name)
            if os.path.lexists(path) or (parent and os.path.lexists(os.path.join(folder, parent.group(1), name))):
                continue
            open(path, "w").close()
PY
    autoreconf -f >/dev/null 2>&1
  )
  rm -rf "$build" && mkdir -p "$build"
  # shellcheck disable=SC2086
  (cd "$build" && "$src/configure" $configure_options >"$build/configure.log" 2>&1) \
    || { echo "wine-runtime: configure failed (see $build/configure.log)" >&2; exit 1; }
  echo "$configure_options" >"$build/.configured"
fi

# Only the X11 driver's Unix objects, linked against the installed ntdll.so
# and win32u.so.
objects=$(sed -n 's|^dlls/winex11.drv/winex11.so: ||p' "$build/Makefile" | tr ' ' '\n' | grep '\.o$' || true)
[ -n "$objects" ] || { echo "wine-runtime: no winex11.so rule in $build/Makefile" >&2; exit 1; }
# The tools' grammars first, one at a time: Wine's makefile runs bison again
# for each .tab.c after its .tab.h, rewriting the header while a parallel
# job may be compiling the lexer that includes it. Made anew each time, so
# that a header cut short by an earlier run is not taken for up to date.
grammars=$(grep -oE '^tools/[^ :]*\.tab\.c:' "$build/Makefile" | tr -d ':' || true)
for g in $grammars; do rm -f "$build/$g" "$build/${g%.c}.h"; done
[ -z "$grammars" ] || (cd "$build" && make -s -j1 $grammars >/dev/null)
pe_targets=$(for d in $pe_dlls; do echo "dlls/$d/x86_64-windows/$d.dll"; done)
# shellcheck disable=SC2086
(cd "$build" && make -s -j4 $objects $pe_targets >/dev/null)
# GStreamer's flags go to winegstreamer's Unix objects only (the build tree
# is configured without it, which leaves their rules in place).
gst_objects=$(sed -n 's|^dlls/winegstreamer/winegstreamer.so: ||p' "$build/Makefile" | tr ' ' '\n' | grep '\.o$' || true)
[ -n "$gst_objects" ] || { echo "wine-runtime: no winegstreamer.so rule in $build/Makefile" >&2; exit 1; }
# shellcheck disable=SC2086
(cd "$build" && make -s -j4 $gst_objects CFLAGS="-g -O2 $(pkg-config --cflags $gst_packages)" >/dev/null)
new=$deps/wine-runtime.new
rm -rf "$new" && mkdir -p "$new/bin" "$new/lib/wine" "$new/lib/x86_64-linux-gnu/wine/x86_64-unix" "$new/share"
(cd "$build" && gcc -o "$new/lib/x86_64-linux-gnu/wine/x86_64-unix/winex11.so" -shared -Wl,-Bsymbolic \
   -Wl,-soname,winex11.so -Wl,-z,defs $objects "$libdir/x86_64-unix/ntdll.so" "$libdir/x86_64-unix/win32u.so" \
   -lXext -lX11 -lm)
# shellcheck disable=SC2086
(cd "$build" && gcc -o "$new/lib/x86_64-linux-gnu/wine/x86_64-unix/winegstreamer.so" -shared -Wl,-Bsymbolic \
   -Wl,-soname,winegstreamer.so -Wl,-z,defs $gst_objects "$libdir/x86_64-unix/ntdll.so" \
   $(pkg-config --libs $gst_packages) -lpthread)

# The loader finds ntdll.so next to its own real path, and Wine its DLLs next
# to ntdll.so's real path: those two are copies, the rest links.
cp "$loader" "$new/lib/wine/wine64"
for f in /usr/lib/wine/*; do [ -e "$new/lib/wine/${f##*/}" ] || ln -s "$f" "$new/lib/wine/"; done
mkdir -p "$new/lib/x86_64-linux-gnu/wine/x86_64-windows"
for d in $pe_dlls; do cp "$build/dlls/$d/x86_64-windows/$d.dll" "$new/lib/x86_64-linux-gnu/wine/x86_64-windows/"; done
for d in "$libdir"/*; do
  case ${d##*/} in
    x86_64-unix|x86_64-windows)
      for f in "$d"/*; do
        [ -e "$new/lib/x86_64-linux-gnu/wine/${d##*/}/${f##*/}" ] || ln -s "$f" "$new/lib/x86_64-linux-gnu/wine/${d##*/}/"
      done ;;
    *) ln -s "$d" "$new/lib/x86_64-linux-gnu/wine/" ;;
  esac
done
rm "$new/lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so"
cp "$libdir/x86_64-unix/ntdll.so" "$new/lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so"
ln -s /usr/share/wine "$new/share/wine"
# `wine` (and Debian's `wine-stable`, which its program wrappers such as
# wineboot and winepath call) start the runtime's loader.
printf '#!/bin/sh\nexport WINELOADER="%s"\nexec "%s" "$@"\n' "$runtime/lib/wine/wine64" "$runtime/lib/wine/wine64" >"$new/bin/wine"
chmod +x "$new/bin/wine"
ln -s wine "$new/bin/wine-stable"
echo "$version" >"$new/.version"
rm -rf "$runtime"
mv "$new" "$runtime"
echo "wine-runtime: ready ($runtime)"
