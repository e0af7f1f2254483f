#!/usr/bin/env bash
# Checks the SAA713x preview's snapshots with ImageMagick: each is a picture
# of the format its name says, of the capture size its name says, showing the
# colour bars of a tuned carrier (grey bar on the left, blue bar on the right).
set -euo pipefail
dir=$1
fail=0
for f in saa713x_640.bmp saa713x_640.jpg saa713x_352.bmp saa713x_352.jpg; do
  p=$dir/$f
  [ -f "$p" ] || { echo "missing $p"; fail=1; continue; }
  case $f in
    *_640.*) w=640 h=480 ;;
    *_352.*) w=352 h=288 ;;
  esac
  case $f in
    *.bmp) fmt=BMP3 ;;
    *.jpg) fmt=JPEG ;;
  esac
  geom=$(identify -format '%m %w %h' "$p")
  [ "$geom" = "$fmt $w $h" ] || { echo "$f: $geom, want $fmt $w $h"; fail=1; continue; }
  # Bars in the top rows: grey (192,192,192) first, blue (0,0,192) last.
  for spec in "$((w / 14)) grey 192 192 192" "$((w - w / 14)) blue 0 0 192"; do
    set -- $spec
    px=$(convert "$p" -format "%[fx:int(255*p{$1,8}.r)] %[fx:int(255*p{$1,8}.g)] %[fx:int(255*p{$1,8}.b)]" info:)
    read -r r g b <<<"$px"
    for pair in "$r $3" "$g $4" "$b $5"; do
      set -- $spec
      read -r got want <<<"$pair"
      d=$((got - want)); d=${d#-}
      [ $d -le 12 ] || { echo "$f: $2 bar at x=$1 is ($r,$g,$b)"; fail=1; break; }
    done
  done
done
[ $fail = 0 ] && echo "SAA713x snapshots ok"
exit $fail
