#!/bin/sh
# Runs a command with two small drives in the session's Wine prefix, R: and
# S:, each a file system of its own (tmpfs) of the sizes given, so that the
# program sees their real total and free space fill up. Where the machine
# allows no mount (not root), the drives are plain folders and
# KAV_SMALL_DISKS=none tells the check. Afterwards their files are copied to
# the output folder (for ffprobe) and the file systems go.
#   with_small_disks.sh OUT_DIR R_MB S_MB COMMAND ARGS...
set -u
out=$1 r_mb=$2 s_mb=$3
shift 3
base=${WINEPREFIX:?}/small_disks
mkdir -p "$base/r" "$base/s" "$out"
KAV_SMALL_DISKS=tmpfs
if ! mount -t tmpfs -o size="${r_mb}m" kav_small_r "$base/r" 2>/dev/null; then
  KAV_SMALL_DISKS=none
elif ! mount -t tmpfs -o size="${s_mb}m" kav_small_s "$base/s" 2>/dev/null; then
  umount "$base/r"
  KAV_SMALL_DISKS=none
fi
export KAV_SMALL_DISKS
echo "$KAV_SMALL_DISKS" >"$out/small_disks.txt"
release() {
  for d in r s; do
    rm -rf "${out:?}/$d"
    cp -r "$base/$d" "$out/$d" 2>/dev/null
    [ "$KAV_SMALL_DISKS" = tmpfs ] && umount -l "$base/$d"
  done
}
trap 'release; exit 143' TERM INT
ln -sfn "$base/r" "$WINEPREFIX/dosdevices/r:"
ln -sfn "$base/s" "$WINEPREFIX/dosdevices/s:"
"$@"
rc=$?
release
exit $rc
