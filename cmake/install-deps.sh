#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the project,
# and cross-builds the Windows libraries (libjpeg, GoogleTest, FFmpeg) into the build
# tree. Idempotent: a second run only checks and returns.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
deps=$build/deps
prefix=$deps/mingw
toolchain=$top/cmake/mingw-w64-x86_64.cmake

packages=(
  wine wine64 mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
  cmake ninja-build make xvfb xauth x11-apps x11-utils
  fonts-wqy-microhei fonts-dejavu-core
  ffmpeg imagemagick python3 googletest dpkg-dev ca-certificates locales nasm
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  # to rebuild Wine's X11 driver and its DirectShow DLLs (cmake/wine-runtime.sh; the DLLs with the MinGW compiler above)
  gcc make patch pkg-config flex bison autoconf perl libxml-libxml-perl khronos-api unicode-data libvulkan-dev
  libgl-dev libx11-dev libxext-dev libxrender-dev libxcomposite-dev libxfixes-dev libxi-dev libxrandr-dev
  libxinerama-dev libxcursor-dev libxxf86vm-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
)

sudo_=""; [ "$(id -u)" = 0 ] || sudo_=sudo

# Debian's source packages (libjpeg-turbo, wine) come through apt's deb-src.
ensure_deb_src() {
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      | $sudo_ tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    [ "${1:-}" = no-update ] || $sudo_ apt-get update -qq
  fi
}

# One query for all of them (a query each took seconds).
declare -A installed=()
while read -r p; do installed[$p]=1; done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/ install ok installed$/ {print $1}' || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
did=0
[ ${#missing[@]} -eq 0 ] || did=1
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  ensure_deb_src no-update  # one update for both
  $sudo_ apt-get update -qq
  $sudo_ apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine maps Chinese file names to UTF-8 Unix names only under a real
# zh_CN.UTF-8 locale.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  did=1
  echo "install-deps: generating the zh_CN.UTF-8 locale"
  $sudo_ localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

mkdir -p "$deps/src" "$prefix"

# The Wine the tests run under: the installed one with its X11 driver and two DirectShow DLLs
# rebuilt (cmake/wine-runtime.sh says why). It builds beside the libraries
# below: much of either is one process at a time (configure scripts,
# downloads), so together they keep two processors busy.
ensure_deb_src
wine_log=$(mktemp)
"$top/cmake/wine-runtime.sh" "$deps" >"$wine_log" 2>&1 &
wine_pid=$!

# GoogleTest, cross-built from Debian's source tree.
if [ ! -f "$prefix/lib/libgtest.a" ]; then
  did=1
  echo "install-deps: building GoogleTest for MinGW"
  rm -rf "$deps/gtest-build"
  cmake -S /usr/src/googletest -B "$deps/gtest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -Dgtest_force_shared_crt=ON >/dev/null
  cmake --build "$deps/gtest-build" >/dev/null
  cmake --install "$deps/gtest-build" >/dev/null
fi

# libjpeg (the IJG API) from Debian's libjpeg-turbo source package.
if [ ! -f "$prefix/lib/libjpeg.a" ]; then
  did=1
  echo "install-deps: building libjpeg for MinGW"
  if ! ls -d "$deps/src"/libjpeg-turbo-*/ >/dev/null 2>&1; then
    ensure_deb_src
    (cd "$deps/src" && apt-get source -qq --download-only libjpeg-turbo >/dev/null \
       && dpkg-source -x --no-check "$(ls libjpeg-turbo_*.dsc | head -1)" >/dev/null)
  fi
  src=$(ls -d "$deps/src"/libjpeg-turbo-*/ | head -1)
  rm -rf "$deps/jpeg-build"
  cmake -S "$src" -B "$deps/jpeg-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF >/dev/null
  cmake --build "$deps/jpeg-build" >/dev/null
  cmake --install "$deps/jpeg-build" >/dev/null
fi
# FFmpeg's MPEG encoders, decoders and program-stream muxers for the
# stand-ins (and libswresample: the MPEG encoder gives each disc format its
# sample rate), from Debian's ffmpeg source package: static, only what they use,
# with the x86 assembly (nasm; it makes the encoders two to four times
# cheaper). Built in a scratch folder; only the install touches the prefix.
# The stamp names the configuration installed; another one builds again.
ffmpeg_config=(--enable-cross-compile --target-os=mingw32 --arch=x86_64 --cross-prefix=x86_64-w64-mingw32-
  --enable-static --disable-shared --disable-debug
  --disable-everything --disable-programs --disable-doc --disable-network --disable-autodetect
  --disable-avdevice --disable-avfilter --disable-postproc
  --enable-encoder=mpeg1video,mpeg2video,mpeg4,mp2 --enable-decoder=mpeg1video,mpeg2video
  --enable-parser=mpegvideo --enable-muxer=mpeg1system,mpeg1vcd,mpeg2vob,mpeg2svcd,mpeg2dvd)
ffmpeg_stamp=$prefix/lib/kav-ffmpeg.stamp
if [ "$(cat "$ffmpeg_stamp" 2>/dev/null)" != "${ffmpeg_config[*]}" ]; then
  did=1
  echo "install-deps: building FFmpeg's codecs for MinGW"
  ensure_deb_src
  scratch=$(mktemp -d)
  (cd "$scratch" && apt-get source -qq --download-only ffmpeg >/dev/null 2>&1 \
     && dpkg-source -x --no-check "$(ls ffmpeg_*.dsc | head -1)" src >/dev/null)
  mkdir -p "$scratch/build"
  (cd "$scratch/build" && "$scratch/src/configure" --prefix="$prefix" "${ffmpeg_config[@]}" >../build.log 2>&1 \
   && make -j"$(nproc)" >>../build.log 2>&1 && make install >>../build.log 2>&1) \
    || { tail -20 "$scratch/build.log" >&2; exit 1; }
  echo "${ffmpeg_config[*]}" > "$ffmpeg_stamp"
  rm -rf "$scratch"
fi

wine_status=0
wait "$wine_pid" || wine_status=$?
cat "$wine_log"
rm -f "$wine_log"
[ "$wine_status" = 0 ] || exit "$wine_status"

[ "$did" = 0 ] || echo "install-deps: ready ($prefix)"
