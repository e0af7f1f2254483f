#!/usr/bin/env bash
# Makes MPEG-1 system streams and MPEG-2 program streams with ffmpeg, and for
# each one the elementary streams that ffmpeg itself extracts (-c copy) from the
# first video stream (id 0xE0) and the first MPEG audio stream (id 0xC0), plus
# the stream facts ffprobe reports. manifest.txt lines:
#   name video.es audio.es width height fps_num/den sample_rate channels audio_bit_rate
set -euo pipefail
edit=$(cd "$(dirname "$0")" && pwd)/ps_edit.py
out=$1
mkdir -p "$out"
# Made once per version of this script and of the stream editor.
stamp=$(cat "$0" "$edit" | md5sum)
[ "$(cat "$out/done" 2>/dev/null)" = "$stamp" ] && exit 0
cd "$out"
q="-hide_banner -loglevel fatal -y"
vsrc() { echo "-f lavfi -i testsrc=size=$1:rate=$2:duration=$3"; }
asrc() { echo "-f lavfi -i sine=frequency=$1:sample_rate=$2:duration=$3"; }

# VCD (MPEG-1 system, padding packets), PAL and NTSC.
ffmpeg $q $(vsrc 352x288 25 3) $(asrc 440 44100 3) -target pal-vcd vcd_pal.mpg </dev/null
ffmpeg $q $(vsrc 352x240 30000/1001 3) $(asrc 440 44100 3) -target ntsc-vcd vcd_ntsc.mpg </dev/null
# SVCD (MPEG-2 program stream), stereo sound as on the discs.
ffmpeg $q $(vsrc 480x576 25 3) $(asrc 523 44100 3) -target pal-svcd -ac 2 svcd_pal.mpg </dev/null
# The same from a mono source: one channel at the SVCD's 224 kbit/s, a rate
# that layer II does not allow for a single channel.
ffmpeg $q $(vsrc 480x576 25 3) $(asrc 523 44100 3) -target pal-svcd -ac 1 svcd_mono224.mpg </dev/null
ffmpeg $q -i svcd_mono224.mpg -map 0:i:0x1e0 -c copy -f mpeg2video svcd_mono224.m2v </dev/null
a=$(ffprobe -v error -select_streams i:0x1c0 -show_entries stream=channels,bit_rate -of csv=p=0 svcd_mono224.mpg)
[ "$a" = "1,224000" ] || { echo "svcd_mono224.mpg: sound is $a, not one channel at 224 kbit/s" >&2; exit 1; }
# DVD with MPEG audio at 48 kHz.
ffmpeg $q $(vsrc 720x576 25 3) $(asrc 440 48000 3) -target pal-dvd -c:a mp2 -b:a 192k dvd_mp2.mpg </dev/null
# DVD with two MPEG audio streams and an AC3 stream, SCR above 2^31.
ffmpeg $q $(vsrc 720x480 30000/1001 3) $(asrc 440 48000 3) $(asrc 660 48000 3) $(asrc 880 48000 3) \
  -map 0:v -map 1:a -map 2:a -map 3:a -target ntsc-dvd \
  -c:a:0 mp2 -b:a:0 192k -c:a:1 mp2 -b:a:1 128k -c:a:2 ac3 -b:a:2 192k \
  -output_ts_offset 30000 dvd_multi.mpg </dev/null
# Small packs: MPEG-1 system at 32 kHz, MPEG-2 program stream with MPEG-2 audio at 24 kHz.
ffmpeg $q $(vsrc 352x288 25 3) $(asrc 440 32000 3) -c:v mpeg1video -b:v 1000k -c:a mp2 -b:a 64k \
  -packetsize 300 -f mpeg small_m1.mpg </dev/null
ffmpeg $q $(vsrc 352x288 25 3) $(asrc 440 24000 3) -c:v mpeg2video -b:v 1500k -c:a mp2 -b:a 64k \
  -packetsize 400 -f vob small_m2.mpg </dev/null
# Streams cut at odd byte positions: the end, and the start.
head -c 123457 dvd_mp2.mpg >cut_end.mpg
tail -c +70001 svcd_pal.mpg >cut_tail.tmp
head -c 200003 cut_tail.tmp >cut_both.mpg
rm -f cut_tail.tmp
# The video layer differs from the pack layer: MPEG-1 video in an MPEG-2
# program stream, MPEG-2 video in an MPEG-1 system stream.
ffmpeg $q $(vsrc 352x288 25 3) $(asrc 440 48000 3) -c:v mpeg1video -b:v 1500k -c:a mp2 -b:a 128k \
  -f vob m1_in_ps.mpg </dev/null
ffmpeg $q $(vsrc 352x288 25 3) $(asrc 440 44100 3) -c:v mpeg2video -b:v 1500k -c:a mp2 -b:a 128k \
  -f mpeg m2_in_m1.mpg </dev/null
# Small edits of ffmpeg's output: garbage between two PES packets inside one
# pack; a recording cut so that its first sequence header runs over two video
# packets (long headers with their own quantiser matrices, a GOP every 4
# frames); time stamps that wrap at 2^33 1.5 s after the first audio frame.
python3 "$edit" garbage small_m1.mpg garbage_pack.mpg
matrix=$(python3 -c "print(','.join(str(8 + i % 50) for i in range(64)))")
ffmpeg $q $(vsrc 352x288 25 20) $(asrc 440 44100 20) -target pal-vcd -g 4 -intra_matrix $matrix \
  -inter_matrix $matrix split_src.tmp.mpg </dev/null
python3 "$edit" cut-split-header split_src.tmp.mpg split_cut.tmp.mpg
head -c 400000 split_cut.tmp.mpg >cut_split.mpg
rm -f split_src.tmp.mpg split_cut.tmp.mpg
python3 "$edit" wrap-time dvd_mp2.mpg wrap.mpg 1.5

: >manifest.txt.new
for f in vcd_pal vcd_ntsc svcd_pal dvd_mp2 dvd_multi small_m1 small_m2 cut_end cut_both m1_in_ps m2_in_m1 \
  garbage_pack cut_split wrap; do
  codec=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 $f.mpg)
  if [ "$codec" = mpeg1video ]; then vfmt=mpeg1video; ves=$f.m1v; else vfmt=mpeg2video; ves=$f.m2v; fi
  ffmpeg $q -i $f.mpg -map 0:i:0x1e0 -c copy -f $vfmt $ves </dev/null
  ffmpeg $q -i $f.mpg -map 0:i:0x1c0 -c copy -f mp2 $f.mp2 </dev/null
  key() { sed -n "s/^$1=//p" <<<"$2" | head -1; }
  v=$(ffprobe -v error -select_streams i:0x1e0 -show_entries stream=width,height,r_frame_rate -of default=nw=1 $f.mpg)
  a=$(ffprobe -v error -select_streams i:0x1c0 -show_entries stream=sample_rate,channels,bit_rate -of default=nw=1 $f.mpg)
  w=$(key width "$v"); h=$(key height "$v"); r=$(key r_frame_rate "$v")
  sr=$(key sample_rate "$a"); ch=$(key channels "$a"); br=$(key bit_rate "$a")
  echo "$f.mpg $ves $f.mp2 $w $h $r $sr $ch $br" >>manifest.txt.new
done
# Garbage and empty inputs.
head -c 300000 /dev/urandom >garbage.bin
: >empty.bin
mv manifest.txt.new manifest.txt
echo "$stamp" >done
