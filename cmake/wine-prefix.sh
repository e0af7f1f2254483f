#!/usr/bin/env bash
# Prepares the Wine session of a build tree: X display (Xvfb when none), the
# prefix with fonts, sound and registry fixtures, the wineserver, and the
# stand-in and product COM servers registered. Prints the shell lines that
# export DISPLAY, for `eval`.
#   wine-prefix.sh up      prepare everything (idempotent; a COM server is
#                          registered again only when its file changed);
#                          the card KAV_WINE_CARD names (default: the
#                          stand-in's).
#                          KAV_WINE_WARM=1 (run.sh) keeps Wine warm: its
#                          server stays KAV_WINE_WARM_S seconds (default
#                          600) after the last program of the prefix ends,
#                          and an Xvfb started here goes when it goes;
#                          otherwise the prefix is left at rest and written
#                          out for the tests' copies.
#   wine-prefix.sh down    stop the wineserver and our Xvfb, unless a
#                          program of the prefix still runs
#   wine-prefix.sh card [FAMILY]   the simulated capture card of the prefix
#                          (none given: the stand-in's default); the
#                          stand-in's other settings go back to their
#                          defaults
#   wine-prefix.sh programs   the Windows programs of the prefix that run
#                          now (pid and name a line), Wine's own services
#                          and the tray program aside
#   wine-prefix.sh rest    nothing of the prefix runs: end the tray
#                          program the program left
# Nothing here stops or changes what a running program of the prefix uses:
# `up` and `down` leave the card's settings, the server and the display
# alone while one runs.
# Tests do not run in this prefix itself but each in a copy of it
# (cmake/wine-session.sh, which sets KAV_SESSION_PREFIX; the scripts then
# work on that copy); run.sh runs the program here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
if [ -n "${KAV_SESSION_PREFIX:-}" ]; then state=$KAV_SESSION_PREFIX/.kav-state; else state=$KAV_BUILD/wine; fi
mkdir -p "$state"

# The Windows programs running in this prefix ("pid name" a line), without
# Wine's own background services and the tray program Nimbret (the program
# starts it when it ends and ends it when it starts; it uses nothing else
# of the prefix): every process whose environment names the prefix and
# whose name is a Windows program's.
prefix_programs() {
  local f pid name
  grep -l -s -z -x -F "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null | while read -r f; do
    pid=${f#/proc/}; pid=${pid%/environ}
    name=$(cat "/proc/$pid/comm" 2>/dev/null) || continue
    case ${name,,} in
      services.exe|winedevice.exe|plugplay.exe|explorer.exe|svchost.exe|rpcss.exe|nimbret.exe) ;;
      *.exe) echo "$pid $name" ;;
    esac
  done
  return 0  # processes come and go while they are read
}
server_running() { wineserver -k0 >/dev/null 2>&1; }
# After `wineserver -k`: until the server is gone.
wait_server_end() { wineserver -w >/dev/null 2>&1 </dev/null || true; }
# Until no wineboot.exe of the prefix runs (it updates the prefix in the
# background on the first start after Wine itself changed), two minutes
# at most.
wait_for_wineboot() {
  for _ in $(seq 1 1200); do prefix_programs | grep -qi ' wineboot.exe$' || return 0; sleep 0.1; done
}

# Whether $DISPLAY answers within the given tenths of a second.
display_answers_within() {
  for _ in $(seq 1 "$1"); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return; fi
  # A session's display (cmake/wine-session.sh) is the one its checks look
  # at: on a busy machine it can miss one answer, and a display of our own
  # would put the program where no check sees it.
  if [ -n "${KAV_SESSION_PREFIX:-}" ] && [ -n "${DISPLAY:-}" ]; then
    display_answers_within 200 && return
    echo "wine-prefix: the session's display $DISPLAY does not answer" >&2; exit 1
  fi
  local n=97
  if [ -f "$state/xvfb.display" ]; then
    n=$(cat "$state/xvfb.display")
    if DISPLAY=:$n xdpyinfo >/dev/null 2>&1; then export DISPLAY=:$n; return; fi
  fi
  while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n+1)); done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >"$state/xvfb.log" 2>&1 </dev/null &
  echo $! >"$state/xvfb.pid"
  echo $n >"$state/xvfb.display"
  export DISPLAY=:$n
  started_display=1
  display_answers_within 100 && return
  echo "wine-prefix: Xvfb did not start" >&2; exit 1
}

reg_import() {  # $1: text of a .reg file (UTF-8); Wine reads UTF-16 with BOM
  local f=$state/import.reg
  { printf '\xff\xfe'; printf 'Windows Registry Editor Version 5.00\r\n\r\n%s\r\n' "$1" | iconv -f UTF-8 -t UTF-16LE; } >"$f"
  kav_wine regedit /S "$(win_path "$f")" >/dev/null 2>&1 </dev/null
}

# Bump when the registry fixtures below change: existing prefixes take them anew.
prefix_version=9

make_prefix() {
  # A copy of a ready prefix (a test session) is ready.
  [ -z "${KAV_SESSION_PREFIX:-}" ] || return 0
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
  # hide and show; maximised means the whole screen, as on Windows). Drive
  # Z:, Wine's view of the whole Linux file system, is a network drive, as
  # a share of the host is on Windows: not a fixed disk of the simulated PC
  # (the program's disk list would take the host's root for a record disk,
  # and Wine tries to read the label of its block device, which it may not:
  # "Read access denied for device Z:" at every start). No X input method:
  # Xlib's input-method code, which Wine opens and closes with the display of
  # every thread that has windows, corrupted the Unix heap now and then when
  # threads made and ended windows at once (a crash in malloc; in 3 to 4
  # runs in a hundred of a test whose four threads make windows, none in 200
  # without it). Nothing here types through an input method.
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

[HKEY_LOCAL_MACHINE\Software\Wine\Drives]
"z:"="network"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"
"UseXIM"="N"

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
  # Wine's mount manager reads the drive settings when it starts.
  if server_running && [ -z "$(prefix_programs)" ]; then wineserver -k >/dev/null 2>&1 || true; wait_server_end; fi
}

# --- Registered COM servers and a warm start (run.sh) ---------------------
# A Windows path of a Unix file on Wine's Z: drive, without starting Wine.
win_path() { printf 'Z:%s' "$1" | tr / '\\'; }

register_servers() {
  # COM servers the build lists (stand-ins, filter library). A server is
  # registered again only when its file changed since it was registered in
  # this prefix (each registration starts Wine once).
  local list=$KAV_BUILD/wine-register.txt stamps=$WINEPREFIX/.kav-registered
  [ -f "$list" ] || return 0
  local now=$state/registered.new
  # Size and time of every file at once; nothing to do when none changed.
  local -a dlls=()
  mapfile -t dlls < <(grep -v '^$' "$list")
  [ ${#dlls[@]} -gt 0 ] || return 0
  stat -c '%n %s %Y' "${dlls[@]}" >"$now" 2>/dev/null || true
  if cmp -s "$now" "$stamps"; then rm -f "$now"; return 0; fi
  local -A known=()
  local line
  while IFS= read -r line; do known[$line]=1; done < <(cat "$stamps" 2>/dev/null || true)
  while IFS= read -r stamp; do
    [ -n "${known[$stamp]:-}" ] && continue
    local dll=${stamp% * *}
    # Once more after Wine settled: the first start after Wine itself
    # changed updates the prefix in the background.
    kav_wine regsvr32 /s "$(win_path "$dll")" >/dev/null 2>&1 </dev/null \
      || { wait_for_wineboot; kav_wine regsvr32 /s "$(win_path "$dll")" >/dev/null 2>&1 </dev/null; } \
      || { echo "wine-prefix: regsvr32 failed for $dll" >&2; rm -f "$now"; exit 1; }
    registered=1
  done <"$now"
  mv "$now" "$stamps"
}

# The simulated capture card of the prefix (empty: the stand-in's default
# family), with the stand-in's other settings (failures, log, carriers) at
# their defaults: one registry import, and the card's filters registered
# anew only when the family registered last was another one.
set_card() {
  local family=$1 stamp=$WINEPREFIX/.kav-card dll=$KAV_BUILD/bin/kav_simcapture.ax
  # The key as the prefix's registry file holds it (written out by the
  # server within 30 s of a change): rewritten only when it holds other
  # values than the family.
  local held want_held=
  held=$(awk '/^\[Software\\\\KavStandins\\\\Capture\]/ {f = 1; next} /^\[/ {f = 0} f && /^"/' "$WINEPREFIX/system.reg" 2>/dev/null || true)
  [ -n "$family" ] && want_held="\"Family\"=\"$family\""
  if [ "$held" != "$want_held" ]; then
    local text='[-HKEY_LOCAL_MACHINE\Software\KavStandins\Capture]'
    [ -n "$family" ] && text="$text
[HKEY_LOCAL_MACHINE\Software\KavStandins\Capture]
\"Family\"=\"$family\""
    reg_import "$text"
  fi
  local want
  want="$family|$(stat -c '%s %Y' "$dll" 2>/dev/null)"
  [ "$(cat "$stamp" 2>/dev/null)" = "$want" ] && return 0
  kav_wine regsvr32 /s "$(win_path "$dll")" >/dev/null 2>&1 </dev/null
  echo "$want" >"$stamp"
}

# The prefix at rest and written out for the tests' copies
# (cmake/wine-session.sh): Wine stopped when nothing of the prefix runs;
# otherwise, after a registration, its registry written out (the server
# saves it every 30 seconds).
settle() {
  server_running || return 0
  if [ -z "$(prefix_programs)" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wait_server_end
  elif [ "${registered:-0}" = 1 ]; then
    local before
    before=$(stat -c %Y "$WINEPREFIX/system.reg" 2>/dev/null || echo 0)
    for _ in $(seq 1 450); do
      [ "$(stat -c %Y "$WINEPREFIX/system.reg" 2>/dev/null || echo 0)" != "$before" ] && return 0
      sleep 0.1
    done
  fi
}

# When this Xvfb was started for a warm Wine: it goes once that Wine has
# gone (the server ends itself after its persistence), unless a new server
# of the prefix came up meanwhile.
watch_display() {
  local pid
  pid=$(cat "$state/xvfb.pid")
  setsid bash -c '
    while wineserver -k0 >/dev/null 2>&1; do wineserver -w >/dev/null 2>&1; sleep 1; done
    if [ "$(cat "$1/xvfb.pid" 2>/dev/null)" = "$2" ]; then kill "$2" 2>/dev/null; rm -f "$1/xvfb.pid" "$1/xvfb.display"; fi
  ' kav-display-watch "$state" "$pid" >/dev/null 2>&1 </dev/null &
}

case "${1:-up}" in
  up)
    started_display=0
    start_display
    make_prefix
    warm=${KAV_WINE_WARM:-0}
    # A warm Wine: a server that stays after the last program ends.
    if [ "$warm" = 1 ] && ! server_running; then
      wineserver -p"${KAV_WINE_WARM_S:-600}" >/dev/null 2>&1 </dev/null || true
    fi
    [ "$warm" = 1 ] && [ "$started_display" = 1 ] && watch_display
    running=$(prefix_programs | awk '{print $2}' | sort -u | paste -sd' ')
    registered=0
    if [ -z "$running" ]; then
      # The stand-ins start from their defaults (chosen failures, log) with
      # the card KAV_WINE_CARD names (the stand-in's default family when
      # empty): a program run by hand may have left its own choice here.
      set_card "${KAV_WINE_CARD:-}"
    elif [ "$warm" != 1 ]; then
      echo "wine-prefix: $running of the prefix running: the stand-ins' settings are left as they are" >&2
    fi
    register_servers
    [ "$warm" = 1 ] || settle
    echo "export DISPLAY=$DISPLAY"
    # What run.sh needs to know: whether the card was set, and what runs.
    echo "kav_card_set=$([ -z "$running" ] && echo 1 || echo 0)"
    echo "kav_running='$running'"
    ;;
  card)
    set_card "${2:-}"
    ;;
  programs)
    prefix_programs
    ;;
  rest)
    # Nothing of the prefix runs: the tray program the program started as
    # it ended is ended too (as a user's session ends; it may not have made
    # its window yet), so that Wine rests when its warm time is over.
    # (Asked of Wine by its image name: a tray program just started is
    # Wine's process before its Unix process bears its name.)
    [ -z "$(prefix_programs)" ] || exit 0
    server_running || exit 0
    kav_wine taskkill /f /im Nimbret.exe >/dev/null 2>&1 </dev/null || true
    ;;
  down)
    # Only what nothing of the prefix uses any more.
    if [ -n "$(prefix_programs)" ]; then
      echo "wine-prefix: programs of the prefix still run: Wine and the display stay" >&2
      exit 0
    fi
    if server_running; then wineserver -k >/dev/null 2>&1 || true; wait_server_end; fi
    if [ -f "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; rm -f "$state/xvfb.pid" "$state/xvfb.display"; fi
    ;;
esac
