#!/usr/bin/env bash
# Reads what the end-to-end checks wrote: recordings with ffprobe (AVI files
# with a duration, MPEG program streams accepted with a video stream),
# snapshots and screenshots with ImageMagick (format and size). Given the
# clip the simulated encoder sends, the recordings named "*_clip_*" must hold
# whole copies of it, byte for byte, from its start. Recordings named
# "*_m1v_*" or "*_m2v_*" must hold MPEG-1 or MPEG-2 video.
#   check_e2e_outputs.sh <outputs folder> [clip]
set -uo pipefail
dir=$1
clip=${2:-}
fail=0
shopt -s nullglob
probe() { ffprobe -v error -show_entries "$2" -of default=nw=1:nk=1 "$1" 2>/dev/null; }
for f in "$dir"/*.avi; do
  fmt=$(probe "$f" format=format_name)
  dur=$(probe "$f" format=duration)
  vids=$(ffprobe -v error -select_streams v -show_entries stream=codec_type -of csv=p=0 "$f" 2>/dev/null | wc -l)
  if [ "$fmt" != avi ] || [ "$vids" -lt 1 ] || ! python3 -c "import sys; sys.exit(0 if float('$dur') >= 1.0 else 1)" 2>/dev/null; then
    echo "$(basename "$f"): format '$fmt', duration '$dur', $vids video streams"; fail=1
  fi
done
for f in "$dir"/*.mpg; do
  fmt=$(probe "$f" format=format_name)
  vids=$(ffprobe -v error -select_streams v -show_entries stream=codec_name -of csv=p=0 "$f" 2>/dev/null | head -1)
  want=
  vids=${vids%%,*}
  case $(basename "$f") in *_m1v_*) want=mpeg1video ;; *_m2v_*) want=mpeg2video ;; esac
  if [ "$fmt" != mpeg ] || [ -z "$vids" ] || { [ -n "$want" ] && [ "$vids" != "$want" ]; }; then
    echo "$(basename "$f"): format '$fmt', video '$vids'${want:+, want $want}"; fail=1
  fi
done
if [ -n "$clip" ]; then
  for f in "$dir"/*_clip_*; do
    python3 - "$f" "$clip" <<'PY' || fail=1
import sys
data, clip = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
copies = len(data) // len(clip)
if not clip or copies < 1 or data != (clip * (copies + 1))[:len(data)]:
    sys.exit('%s: %d bytes, not whole copies of the %d-byte clip' % (sys.argv[1], len(data), len(clip)))
PY
  done
fi
for f in "$dir"/*.bmp "$dir"/*.jpg; do
  name=$(basename "$f")
  geom=$(identify -format '%m %w %h' "$f" 2>/dev/null)
  case $name in
    *_wrong_*) echo "$name: left by a failed check"; fail=1 ;;
    snap_*.bmp) [[ $geom =~ ^BMP3?\ 640\ 480$ ]] || { echo "$name: $geom"; fail=1; } ;;
    snap_*.jpg) [ "$geom" = "JPEG 640 480" ] || { echo "$name: $geom"; fail=1; } ;;
    cxsnap_*) [[ $geom =~ ^(BMP3?|JPEG)\ 640\ 576$ ]] || { echo "$name: $geom"; fail=1; } ;;
    dvsnap_*) [[ $geom =~ ^(BMP3?|JPEG)\ [0-9]+\ [0-9]+$ ]] || { echo "$name: $geom"; fail=1; } ;;
    *) [[ $geom =~ ^BMP3?\ 640\ 480$ ]] || { echo "$name: $geom"; fail=1; } ;;
  esac
done
[ $fail = 0 ] && echo "end-to-end outputs ok: $(ls "$dir" | wc -l) files"
exit $fail
