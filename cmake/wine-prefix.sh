#!/usr/bin/env bash
# Prepares the Wine session of a build tree: X display (Xvfb when none), the
# prefix with fonts, sound and registry fixtures, a persistent wineserver, and
# the stand-in and product COM servers registered. Prints the shell lines that
# export DISPLAY, for `eval`.
#   wine-prefix.sh up      prepare everything (idempotent; a COM server is
#                          registered again only when its file changed;
#                          KAV_WINE_WARM=1 leaves Wine running for a program
#                          started next instead of waiting for it to rest)
#   wine-prefix.sh down    stop the wineserver and our Xvfb
#   wine-prefix.sh card [FAMILY]   the simulated capture card of the prefix
#                          (none given: the stand-in's default)
# Tests do not run in this prefix itself but each in a copy of it
# (cmake/wine-session.sh); run.sh runs the program here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
state=$KAV_BUILD/wine
mkdir -p "$state"

start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return; fi
  local n=97
  if [ -f "$state/xvfb.display" ]; then
    n=$(cat "$state/xvfb.display")
    if DISPLAY=:$n xdpyinfo >/dev/null 2>&1; then export DISPLAY=:$n; return; fi
  fi
  while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n+1)); done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/xvfb.pid"
  echo $n >"$state/xvfb.display"
  export DISPLAY=:$n
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && return; sleep 0.1; done
  echo "wine-prefix: Xvfb did not start" >&2; exit 1
}

reg_import() {  # $1: text of a .reg file (UTF-8); Wine reads UTF-16 with BOM
  local f=$state/import.reg
  { printf '\xff\xfe'; printf 'Windows Registry Editor Version 5.00\r\n\r\n%s\r\n' "$1" | iconv -f UTF-8 -t UTF-16LE; } >"$f"
  kav_wine regedit /S "$(winepath -w "$f")" >/dev/null 2>&1
}

# Bump when the registry fixtures below change: existing prefixes take them anew.
prefix_version=7

make_prefix() {
  if [ ! -f "$state/prefix.ready" ]; then
    echo "wine-prefix: creating $WINEPREFIX" >&2
    rm -rf "$WINEPREFIX"
    printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
    LC_ALL=zh_CN.UTF-8 wineboot -i >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1
  fi
  [ "$(cat "$state/prefix.ready" 2>/dev/null)" = "$prefix_version" ] && return
  # A crash must end the program with a failing exit code (Wine's automatic
  # debugger would end it with 0 and hide the crash from ctest). Latin faces
  # link to the Chinese font for the characters they lack, as Windows links
  # them to its own (skinned labels draw Chinese texts in Arial). The
  # telephony country list names the countries of the channel search, as a
  # Chinese Windows has it (Wine installs none). There is no window manager
  # to draw frames: Wine draws the non-client areas itself (the captions of
  # dialogs, a frame's own skinned caption and borders), and windows are
  # not left for one to manage (Wine would wait two seconds for it at every
  # hide and show; maximised means the whole screen, as on Windows).
  reg_import '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"黑体"="WenQuanYi Micro Hei"
"宋体"="WenQuanYi Micro Hei"
"新宋体"="WenQuanYi Micro Hei"
"Arial"="DejaVu Sans"
"MS Sans Serif"="WenQuanYi Micro Hei"
"MS Shell Dlg"="WenQuanYi Micro Hei"
"Tahoma"="WenQuanYi Micro Hei"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]
"Arial"=hex(7):77,00,71,00,79,00,2d,00,6d,00,69,00,63,00,72,00,6f,00,68,00,65,00,69,00,2e,00,74,00,74,00,63,00,2c,00,57,00,65,00,6e,00,51,00,75,00,61,00,6e,00,59,00,69,00,20,00,4d,00,69,00,63,00,72,00,6f,00,20,00,48,00,65,00,69,00,00,00,00,00
"DejaVu Sans"=hex(7):77,00,71,00,79,00,2d,00,6d,00,69,00,63,00,72,00,6f,00,68,00,65,00,69,00,2e,00,74,00,74,00,63,00,2c,00,57,00,65,00,6e,00,51,00,75,00,61,00,6e,00,59,00,69,00,20,00,4d,00,69,00,63,00,72,00,6f,00,20,00,48,00,65,00,69,00,00,00,00,00

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"="alsa"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"=""
"Auto"="1"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Telephony\Country List\86]
"Name"="中国"
"CountryCode"=dword:00000056

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Telephony\Country List\1]
"Name"="美国"
"CountryCode"=dword:00000001

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Telephony\Country List\44]
"Name"="英国"
"CountryCode"=dword:0000002c

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Telephony\Country List\81]
"Name"="日本"
"CountryCode"=dword:00000051

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Telephony\Country List\82]
"Name"="韩国"
"CountryCode"=dword:00000052

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Telephony\Country List\852]
"Name"="中国香港特别行政区"
"CountryCode"=dword:00000354

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Telephony\Country List\886]
"Name"="中国台湾"
"CountryCode"=dword:00000376

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Telephony\Country List\49]
"Name"="德国"
"CountryCode"=dword:00000031

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Telephony\Country List\33]
"Name"="法国"
"CountryCode"=dword:00000021

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Telephony\Country List\7]
"Name"="俄罗斯"
"CountryCode"=dword:00000007

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Telephony\Country List\61]
"Name"="澳大利亚"
"CountryCode"=dword:0000003d'
  echo "$prefix_version" >"$state/prefix.ready"
}

# --- Registered COM servers and a warm start (run.sh) ---------------------
# A Windows path of a Unix file on Wine's Z: drive, without starting Wine.
win_path() { printf 'Z:%s' "$1" | tr / '\\'; }

register_servers() {  # $1: 1 to register the simulated card's stand-in anew
  # COM servers the build lists (stand-ins, filter library). A server is
  # registered again only when its file changed since it was registered in
  # this prefix (each registration starts Wine once).
  local list=$KAV_BUILD/wine-register.txt stamps=$WINEPREFIX/.kav-registered
  [ -f "$list" ] || return 0
  local now=$state/registered.new
  : >"$now"
  while IFS= read -r dll; do
    [ -n "$dll" ] || continue
    local stamp
    stamp="$dll $(stat -c '%s %Y' "$dll" 2>/dev/null)"
    echo "$stamp" >>"$now"
    if grep -qxF "$stamp" "$stamps" 2>/dev/null && ! { [ "${1:-0}" = 1 ] && [ "${dll##*/}" = kav_simcapture.ax ]; }; then
      continue
    fi
    # Once more after Wine settled: the first start after Wine itself
    # changed updates the prefix in the background.
    kav_wine regsvr32 /s "$(win_path "$dll")" >/dev/null 2>&1 \
      || { wineserver -w; kav_wine regsvr32 /s "$(win_path "$dll")" >/dev/null 2>&1; } \
      || { echo "wine-prefix: regsvr32 failed for $dll" >&2; rm -f "$now"; exit 1; }
  done <"$list"
  mv "$now" "$stamps"
}

case "${1:-up}" in
  up)
    start_display
    make_prefix
    # Start Wine's own background processes (services, desktop) now, detached
    # from any output pipe, so no caller waits on them.
    kav_wine cmd /c exit >/dev/null 2>&1 </dev/null || true
    # The stand-ins start from their defaults (simulated card family, chosen
    # failures): a program run by hand may have left its own choice here.
    # A choice left (the key was there) takes the card's stand-in registered
    # anew with its default.
    fresh_card=0
    kav_wine reg delete 'HKLM\Software\KavStandins\Capture' /f >/dev/null 2>&1 </dev/null && fresh_card=1
    register_servers "$fresh_card"
    # Leave the prefix at rest and written out: tests run in copies of it
    # (cmake/wine-session.sh). KAV_WINE_WARM=1 (run.sh) leaves Wine running
    # for the program that starts next instead.
    [ "${KAV_WINE_WARM:-0}" = 1 ] || wineserver -w >/dev/null 2>&1 </dev/null || true
    echo "export DISPLAY=$DISPLAY"
    ;;
  card)
    # The simulated capture card: a prefix setting read when the stand-in's
    # module registers its filters.
    key='HKLM\Software\KavStandins\Capture'
    if [ -n "${2:-}" ]; then
      kav_wine reg add "$key" /v Family /t REG_SZ /d "$2" /f >/dev/null 2>&1
    else
      kav_wine reg delete "$key" /v Family /f >/dev/null 2>&1 || true
    fi
    kav_wine regsvr32 /s "$(win_path "$KAV_BUILD/bin/kav_simcapture.ax")"
    ;;
  down)
    wineserver -k 2>/dev/null || true
    if [ -f "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; rm -f "$state/xvfb.pid" "$state/xvfb.display"; fi
    ;;
esac
