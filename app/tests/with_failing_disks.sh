#!/usr/bin/env bash
# Runs a command with record disks that take no data, or that fill, in the
# session's Wine prefix, each with its folder "rec" already there:
#  Q:, read-only: a tmpfs mounted read-only where the machine allows a
#      mount, else a folder made immutable (chattr +i), which stops writes
#      by root too; KAV_READ_ONLY_DISK tells the check which (none: neither);
#  P:, full: a small tmpfs filled up, where files can be made but take no
#      bytes; a network drive to Wine, which the program's disk list (fixed
#      drives) does not hold: a start measures it alone;
#      KAV_FULL_DISK=tmpfs, or none where the machine allows no mount;
#  O:, filling: a 3 MB tmpfs (a network drive too) that a recording fills
#      within its first seconds; KAV_FILLING_DISK=tmpfs, or none;
#  N:, roomy: a 64 MB tmpfs (a network drive too) that a check fills
#      itself while it records; KAV_ROOMY_DISK=tmpfs, or none.
# This machine and CI's (the same one, as root) allow the mounts: the check
# of the start's disk-space question fails without its disks (P:, O:, N:).
# Afterwards the mounts go or the folder is made writable again.
#   with_failing_disks.sh COMMAND ARGS...
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../cmake/wine-env.sh"
ro=${WINEPREFIX:?}/read_only_disk full=$WINEPREFIX/full_disk filling=$WINEPREFIX/filling_disk
roomy=$WINEPREFIX/roomy_disk
mkdir -p "$ro" "$full" "$filling" "$roomy"
KAV_READ_ONLY_DISK=none
if mount -t tmpfs -o size=64m kav_read_only "$ro" 2>/dev/null; then
  mkdir -p "$ro/rec"
  if mount -o remount,ro "$ro" 2>/dev/null; then KAV_READ_ONLY_DISK=tmpfs; else umount -l "$ro"; fi
fi
if [ "$KAV_READ_ONLY_DISK" = none ]; then
  mkdir -p "$ro/rec"
  chattr +i "$ro/rec" 2>/dev/null && ! touch "$ro/rec/.probe" 2>/dev/null && KAV_READ_ONLY_DISK=chattr
fi
KAV_FULL_DISK=none
if mount -t tmpfs -o size=256k kav_full "$full" 2>/dev/null; then
  mkdir -p "$full/rec"
  dd if=/dev/zero of="$full/filler" bs=4k >/dev/null 2>&1
  KAV_FULL_DISK=tmpfs
fi
KAV_FILLING_DISK=none
if mount -t tmpfs -o size=3m kav_filling "$filling" 2>/dev/null; then
  mkdir -p "$filling/rec"
  KAV_FILLING_DISK=tmpfs
fi
KAV_ROOMY_DISK=none
if mount -t tmpfs -o size=64m kav_roomy "$roomy" 2>/dev/null; then
  mkdir -p "$roomy/rec"
  KAV_ROOMY_DISK=tmpfs
fi
export KAV_READ_ONLY_DISK KAV_FULL_DISK KAV_FILLING_DISK KAV_ROOMY_DISK
release() {
  case $KAV_READ_ONLY_DISK in
    tmpfs) umount -l "$ro" ;;
    chattr) chattr -i "$ro/rec" ;;
  esac
  [ "$KAV_FULL_DISK" = tmpfs ] && umount -l "$full"
  [ "$KAV_FILLING_DISK" = tmpfs ] && umount -l "$filling"
  [ "$KAV_ROOMY_DISK" = tmpfs ] && umount -l "$roomy"
}
trap 'release; exit 143' TERM INT
ln -sfn "$ro" "$WINEPREFIX/dosdevices/q:"
ln -sfn "$full" "$WINEPREFIX/dosdevices/p:"
ln -sfn "$filling" "$WINEPREFIX/dosdevices/o:"
ln -sfn "$roomy" "$WINEPREFIX/dosdevices/n:"
# Drive types are read when Wine's mount manager starts: written before the
# session's programs start, and the server ended so that they take effect.
kav_wine reg add 'HKLM\Software\Wine\Drives' /v p: /t REG_SZ /d network /f >/dev/null 2>&1 </dev/null
kav_wine reg add 'HKLM\Software\Wine\Drives' /v o: /t REG_SZ /d network /f >/dev/null 2>&1 </dev/null
kav_wine reg add 'HKLM\Software\Wine\Drives' /v n: /t REG_SZ /d network /f >/dev/null 2>&1 </dev/null
wineserver -k >/dev/null 2>&1
"$@"
rc=$?
release
exit $rc
