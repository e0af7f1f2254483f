#!/bin/sh
# Runs a command with a read-only drive Q: in the session's Wine prefix, its
# folder "rec" already there: a tmpfs mounted read-only where the machine
# allows a mount, else a folder made immutable (chattr +i), which stops
# writes by root too. KAV_READ_ONLY_DISK tells the check which (none: the
# machine allows neither). Afterwards the mount goes or the folder is made
# writable again.
#   with_read_only_disk.sh COMMAND ARGS...
set -u
base=${WINEPREFIX:?}/read_only_disk
mkdir -p "$base"
KAV_READ_ONLY_DISK=none
if mount -t tmpfs -o size=64m kav_read_only "$base" 2>/dev/null; then
  mkdir -p "$base/rec"
  if mount -o remount,ro "$base" 2>/dev/null; then KAV_READ_ONLY_DISK=tmpfs; else umount -l "$base"; fi
fi
if [ "$KAV_READ_ONLY_DISK" = none ]; then
  mkdir -p "$base/rec"
  chattr +i "$base/rec" 2>/dev/null && ! touch "$base/rec/.probe" 2>/dev/null && KAV_READ_ONLY_DISK=chattr
fi
export KAV_READ_ONLY_DISK
release() {
  case $KAV_READ_ONLY_DISK in
    tmpfs) umount -l "$base" ;;
    chattr) chattr -i "$base/rec" ;;
  esac
}
trap 'release; exit 143' TERM INT
ln -sfn "$base" "$WINEPREFIX/dosdevices/q:"
"$@"
rc=$?
release
exit $rc
