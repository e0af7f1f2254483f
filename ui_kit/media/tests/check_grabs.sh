#!/usr/bin/env bash
# The frames the grabber wrote, read by ImageMagick: BMP files of the source's
# size whose quarters hold the test picture's colours.
#   check_grabs.sh DIR
set -u
dir=$1
fail=0
check() {  # file width height
  local name=$1 w=$2 h=$3
  local f=$dir/$name
  local info
  info=$(identify -format '%m %w %h' "$f" 2>&1) || { echo "$name: $info"; fail=1; return; }
  # BMP3: ImageMagick's name for a BMP with the 40-byte information header.
  [ "$info" = "BMP3 $w $h" ] || { echo "$name: '$info', expected 'BMP3 $w $h'"; fail=1; return; }
  local x1=$((w / 4)) x3=$((3 * w / 4)) y1=$((h / 4)) y3=$((3 * h / 4))
  for probe in "$x1,$y1,255,0,0" "$x3,$y1,0,255,0" "$x1,$y3,0,0,255" "$x3,$y3,255,255,255"; do
    IFS=, read -r x y r g b <<<"$probe"
    got=$(convert "$f" -format "%[fx:int(255*p{$x,$y}.r)],%[fx:int(255*p{$x,$y}.g)],%[fx:int(255*p{$x,$y}.b)]" info:)
    IFS=, read -r gr gg gb <<<"$got"
    for pair in "$r:$gr" "$g:$gg" "$b:$gb"; do
      want=${pair%%:*} have=${pair##*:}
      d=$(( want > have ? want - have : have - want ))
      [ $d -le 40 ] || { echo "$name at $x,$y: $got, expected $r,$g,$b"; fail=1; break; }
    done
  done
  echo "$name: BMP $w x $h, quarters as drawn"
}
check quad_avi.bmp 320 240
check quad_mpg.bmp 352 288
check quad2_mpg.bmp 720 576
exit $fail
