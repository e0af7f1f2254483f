#!/usr/bin/env bash
# Reads what the end-to-end checks wrote. Every recording is a row of the
# table below: ffprobe must find its container, the codec and picture size
# of its first video stream and its sound stream (mp2, pcm_s16le, "any"
# codec, or "-" for none; ":<rate>" after the codec asks that sample rate,
# as the disc formats' standards do: VCD and SVCD 44.1 kHz, DVD 48 kHz;
# PCM must be 48 kHz stereo, and "+tone" asks that
# the sound carries the simulated card's 1 kHz test tone, by ffmpeg's sound
# statistics); some hardware encoders' recordings also the sample rate their
# encoder was set to; recordings made through the program's window also their
# duration and the length its player showed (recorded.txt); recordings that
# went on in a second file while they ran add up (split.txt, check_split.py).
# AVI files and the "+tone" MPEG rows must last at least a second; MPEG
# recordings of the live picture ("bars" rows: the simulated encoders encode
# the card's picture) must show the test card's colour bars in their first
# picture. A recording
# without a row, or a row whose file is missing, fails. A recording stopped
# before its first data (the simulated source held back) leaves no file:
# its row says "none", and a file of that name fails. Snapshots and
# screenshots are read with ImageMagick (format and size).
#   check_e2e_outputs.sh <outputs folder>
set -uo pipefail
dir=$1
fail=0
shopt -s nullglob

# One table over every card's recordings; a folder holds one card's (the
# file names' prefixes differ), and a row whose file is not in this folder
# belongs to another folder. Columns: file, container, video codec,
# width x height, sound, bars (whether the first picture shows the bars).
# The simulated encoders follow their settings: MPEG-1 video for the stream
# types of MPEG-1 and VCD, MPEG-2 otherwise, at the size set on the capture
# pin (the boxes: the size of their encoder record), with the card's 1 kHz
# tone as MP2, at the sample rate they are set to, where the encoder takes
# the sound.
# The MPEG-4 recordings hold what the XviD stand-in compresses: MPEG-4 Part 2
# at the capture pin's size. AVI and MPEG-4 recordings carry the
# card's own sound as PCM (Wine has no audio compressor) where the card has a
# sound pin (Selmora, CX23418; the DV splitter's sound is silence); the
# CX23416 and the PlenarBox take their sound from the audio input device,
# which has no pins in Wine, and record the picture alone.
read -r -d '' table <<'EOF'
# --- the Selmora card: its software encoder stand-in encodes the pictures
# it receives at the preset's size, MPEG-1 for MPEG-1 and VCD, with the
# card's sound as MP2 (the second table's MPEG-1, MPEG-2, SVCD, DVD and HiDVD write
# nothing)
card_t1_avi.avi            avi   rawvideo    640x480  pcm_s16le+tone  no
card_t1_mpeg1.mpg          mpeg  mpeg1video  352x288  mp2+tone  bars
card_t1_mpeg2.mpg          mpeg  mpeg2video  720x576  mp2+tone  bars
card_t1_mpeg4.avi          avi   mpeg4       352x288  pcm_s16le+tone  no
card_t1_vcd.mpg            mpeg  mpeg1video  352x288  mp2:44100+tone  bars
card_t1_svcd.mpg           mpeg  mpeg2video  480x576  mp2:44100+tone  bars
card_t1_dvd.mpg            mpeg  mpeg2video  720x576  mp2:48000+tone  bars
card_t1_hidvd.mpg          mpeg  mpeg2video  720x576  mp2+tone  bars
card_t2_avi.avi            avi   rawvideo    352x288  pcm_s16le+tone  no
card_t2_mpeg4.avi          avi   mpeg4       352x288  pcm_s16le+tone  no
card_t2_vcd.mpg            mpeg  mpeg1video  352x288  mp2:44100+tone  bars
# stopped before the card sent anything: nothing left, whatever the format
card_nodata_dvd.mpg        none
card_nodata_avi.avi        none
card_nodata_mpeg4.avi      none
# two recordings as DVD under record paths of 414 characters that differ
# only past their first 259, the second going on in a third (long_path/,
# their run of n's left out here)
card_long_1.mpg            mpeg  mpeg2video  720x576  mp2:48000+tone  bars
card_long_2.mpg            mpeg  mpeg2video  720x576  mp2:48000+tone  bars
card_long_3.mpg            mpeg  mpeg2video  720x576  mp2:48000+tone  bars
card_split_avi_1.avi       avi   rawvideo    640x480  pcm_s16le+tone  no
card_split_avi_2.avi       avi   rawvideo    640x480  pcm_s16le+tone  no
card_split_mpeg1_1.mpg     mpeg  mpeg1video  352x288  mp2+tone  bars
card_split_mpeg1_2.mpg     mpeg  mpeg1video  352x288  mp2+tone  bars
card_split_mpeg2_1.mpg     mpeg  mpeg2video  720x576  mp2+tone  bars
card_split_mpeg2_2.mpg     mpeg  mpeg2video  720x576  mp2+tone  bars
card_split_mpeg4_1.avi     avi   mpeg4       352x288  pcm_s16le+tone  no
card_split_mpeg4_2.avi     avi   mpeg4       352x288  pcm_s16le+tone  no
card_split_vcd_1.mpg       mpeg  mpeg1video  352x288  mp2+tone  bars
card_split_vcd_2.mpg       mpeg  mpeg1video  352x288  mp2+tone  bars
card_split_svcd_1.mpg      mpeg  mpeg2video  480x576  mp2+tone  bars
card_split_svcd_2.mpg      mpeg  mpeg2video  480x576  mp2+tone  bars
card_split_dvd_1.mpg       mpeg  mpeg2video  720x576  mp2+tone  bars
card_split_dvd_2.mpg       mpeg  mpeg2video  720x576  mp2+tone  bars
card_split_hidvd_1.mpg     mpeg  mpeg2video  720x576  mp2+tone  bars
card_split_hidvd_2.mpg     mpeg  mpeg2video  720x576  mp2+tone  bars
# --- the DV camcorder (its clip through the MPEG encoder; AVI with the
# splitter's silent sound)
dv_avi.avi                 avi   rawvideo    360x288  pcm_s16le  no
dv_mpeg4.avi               avi   mpeg4       360x288  pcm_s16le  no
dv_dvd.mpg                 mpeg  mpeg2video  720x480  mp2:48000  no
dv_nodata_avi.avi          none
dv_nodata_dvd.mpg          none
dv_split_avi_1.avi         avi   rawvideo    360x288  pcm_s16le  no
dv_split_avi_2.avi         avi   rawvideo    360x288  pcm_s16le  no
# --- the CX23416 card (BlackBird): the card's tone through the encoder's
# "I2S" port
cx_m1v_mpeg1.mpg           mpeg  mpeg1video  352x288  mp2+tone  bars
cx_longname_mpeg1.mpg      mpeg  mpeg1video  352x288  mp2+tone  bars
cx_m2v_mpeg2.mpg           mpeg  mpeg2video  720x576  mp2+tone  bars
cx_paused_mpeg2.mpg        mpeg  mpeg2video  720x576  mp2+tone  bars
cx_split_mpeg2_1.mpg       mpeg  mpeg2video  720x576  mp2+tone  bars
cx_split_mpeg2_2.mpg       mpeg  mpeg2video  720x576  mp2+tone  bars
cx_m1v_vcd.mpg             mpeg  mpeg1video  352x288  mp2+tone  bars
cx_m2v_dvd.mpg             mpeg  mpeg2video  720x576  mp2+tone  bars
cx_over_timeshift_dvd.mpg  mpeg  mpeg2video  720x576  mp2+tone  bars
cx_mpeg4.avi               avi   mpeg4       352x288  -    no
cx_nodata_dvd.mpg          none
# --- the CX23418 card (Raptor): the card's tone routed to the encoder's
# inputs; MPEG-1 and MPEG-2 with their profiles whatever DVD parameters the
# card holds
cx18_m1v_mpeg1.mpg         mpeg  mpeg1video  352x288  mp2+tone  bars
cx18_m1v_dvds_mpeg1.mpg    mpeg  mpeg1video  352x288  mp2+tone  bars
cx18_m2v_dvds_dvd.mpg      mpeg  mpeg2video  720x576  mp2+tone  bars
cx18_m2v_mpeg2.mpg         mpeg  mpeg2video  720x576  mp2+tone  bars
cx18_m2v_dvdm_mpeg2.mpg    mpeg  mpeg2video  720x576  mp2+tone  bars
cx18_paused_mpeg2.mpg      mpeg  mpeg2video  720x576  mp2+tone  bars
cx18_split_dvd_1.mpg       mpeg  mpeg2video  720x576  mp2+tone  bars
cx18_split_dvd_2.mpg       mpeg  mpeg2video  720x576  mp2+tone  bars
cx18_m1v_vcd.mpg           mpeg  mpeg1video  352x288  mp2+tone  bars
cx18_m2v_dvd.mpg           mpeg  mpeg2video  720x576  mp2+tone  bars
cx18_over_timeshift_dvd.mpg mpeg mpeg2video  720x576  mp2+tone  bars
cx18_mpeg4.avi             avi   mpeg4       720x576  pcm_s16le+tone  no
cx18_nodata_dvd.mpg        none
# --- the PlenarBox and the Halmor box: their own tone in every stream
box_m1v_mpeg1.mpg          mpeg  mpeg1video  352x288  mp2+tone  bars
box_m2v_mpeg2.mpg          mpeg  mpeg2video  720x576  mp2+tone  bars
box_m1v_vcd.mpg            mpeg  mpeg1video  352x288  mp2+tone  bars
box_m2v_svcd.mpg           mpeg  mpeg2video  480x576  mp2+tone  bars
box_m2v_dvd.mpg            mpeg  mpeg2video  720x576  mp2+tone  bars
box_mpeg4.avi              avi   mpeg4       352x288  -    no
box_nodata_dvd.mpg         none
box_split_mpeg1_1.mpg      mpeg  mpeg1video  352x288  mp2+tone  bars
box_split_mpeg1_2.mpg      mpeg  mpeg1video  352x288  mp2+tone  bars
box_split_mpeg2_1.mpg      mpeg  mpeg2video  720x576  mp2+tone  bars
box_split_mpeg2_2.mpg      mpeg  mpeg2video  720x576  mp2+tone  bars
box_split_vcd_1.mpg        mpeg  mpeg1video  352x288  mp2+tone  bars
box_split_vcd_2.mpg        mpeg  mpeg1video  352x288  mp2+tone  bars
box_split_svcd_1.mpg       mpeg  mpeg2video  480x576  mp2+tone  bars
box_split_svcd_2.mpg       mpeg  mpeg2video  480x576  mp2+tone  bars
box_split_dvd_1.mpg        mpeg  mpeg2video  720x576  mp2+tone  bars
box_split_dvd_2.mpg        mpeg  mpeg2video  720x576  mp2+tone  bars
# (MPEG-4 after DVD: the capture pin's size the DVD record left)
box_split_mpeg4_1.avi      avi   mpeg4       720x576  -    no
box_split_mpeg4_2.avi      avi   mpeg4       720x576  -    no
halmor_m1v_mpeg1.mpg       mpeg  mpeg1video  352x288  mp2+tone  bars
halmor_m1v_sorvadex.mpg    mpeg  mpeg1video  352x288  mp2+tone  bars
halmor_m2v_mpeg2.mpg       mpeg  mpeg2video  720x576  mp2+tone  bars
halmor_m2v_after.mpg       mpeg  mpeg2video  720x576  mp2+tone  bars
halmor_m1v_vcd.mpg         mpeg  mpeg1video  352x288  mp2+tone  bars
halmor_m2v_svcd.mpg        mpeg  mpeg2video  480x576  mp2+tone  bars
halmor_m2v_dvd.mpg         mpeg  mpeg2video  720x576  mp2+tone  bars
halmor_nodata_dvd.mpg      none
halmor_split_mpeg1_1.mpg   mpeg  mpeg1video  352x288  mp2+tone  bars
halmor_split_mpeg1_2.mpg   mpeg  mpeg1video  352x288  mp2+tone  bars
halmor_split_mpeg2_1.mpg   mpeg  mpeg2video  720x576  mp2+tone  bars
halmor_split_mpeg2_2.mpg   mpeg  mpeg2video  720x576  mp2+tone  bars
halmor_split_vcd_1.mpg     mpeg  mpeg1video  352x288  mp2+tone  bars
halmor_split_vcd_2.mpg     mpeg  mpeg1video  352x288  mp2+tone  bars
halmor_split_svcd_1.mpg    mpeg  mpeg2video  480x576  mp2+tone  bars
halmor_split_svcd_2.mpg    mpeg  mpeg2video  480x576  mp2+tone  bars
halmor_split_dvd_1.mpg     mpeg  mpeg2video  720x576  mp2+tone  bars
halmor_split_dvd_2.mpg     mpeg  mpeg2video  720x576  mp2+tone  bars
# --- recorded through the program's window with its record button
# (app/tests/e2e/KavelioRecordTableTest.cpp), three seconds each. The
# default card: its MPEG formats carry the card's 1 kHz tone as MP2, AVI
# its PCM sound, MPEG-4 MPEG-4 video with sound ("any": a sound stream of
# any codec)
appsel_dvd.mpg             mpeg  mpeg2video  720x576  mp2:48000+tone  bars
appsel_vcd.mpg             mpeg  mpeg1video  352x288  mp2:44100+tone  bars
appsel_svcd.mpg            mpeg  mpeg2video  480x576  mp2:44100+tone  bars
appsel_mpeg1.mpg           mpeg  mpeg1video  352x288  mp2+tone  bars
appsel_mpeg2.mpg           mpeg  mpeg2video  720x576  mp2+tone  bars
appsel_hidvd.mpg           mpeg  mpeg2video  720x576  mp2+tone  bars
appsel_avi.avi             avi   rawvideo    640x480  pcm_s16le+tone  no
appsel_mpeg4.avi           avi   mpeg4       352x288  any  no
# --- the encoder cards through the program's window: the card's tone as
# MP2 in every MPEG format. The program records MPEG-1 and MPEG-2 on the
# CX23418 card as DVD with its [DVDS] or [DVDM] record, whose stream type the
# full-size input's (10) replaces: MPEG-2 video
appcx16_dvd.mpg            mpeg  mpeg2video  720x576  mp2+tone  bars
appcx16_vcd.mpg            mpeg  mpeg1video  352x288  mp2+tone  bars
appcx16_mpeg1.mpg          mpeg  mpeg1video  352x288  mp2+tone  bars
appcx16_mpeg2.mpg          mpeg  mpeg2video  720x576  mp2+tone  bars
appcx16_mpeg4.avi          avi   mpeg4       352x288  -    no
appcx18_dvd.mpg            mpeg  mpeg2video  720x576  mp2+tone  bars
appcx18_vcd.mpg            mpeg  mpeg1video  352x288  mp2+tone  bars
appcx18_mpeg1.mpg          mpeg  mpeg2video  720x576  mp2+tone  bars
appcx18_mpeg2.mpg          mpeg  mpeg2video  720x576  mp2+tone  bars
appcx18_mpeg4.avi          avi   mpeg4       352x288  pcm_s16le+tone  no
appbox_dvd.mpg             mpeg  mpeg2video  720x576  mp2+tone  bars
appbox_vcd.mpg             mpeg  mpeg1video  352x288  mp2+tone  bars
appbox_svcd.mpg            mpeg  mpeg2video  480x576  mp2+tone  bars
appbox_mpeg1.mpg           mpeg  mpeg1video  352x288  mp2+tone  bars
appbox_mpeg2.mpg           mpeg  mpeg2video  720x576  mp2+tone  bars
apphalmor_dvd.mpg          mpeg  mpeg2video  720x576  mp2+tone  bars
apphalmor_vcd.mpg          mpeg  mpeg1video  352x288  mp2+tone  bars
apphalmor_svcd.mpg         mpeg  mpeg2video  480x576  mp2+tone  bars
apphalmor_mpeg1.mpg        mpeg  mpeg1video  352x288  mp2+tone  bars
apphalmor_mpeg2.mpg        mpeg  mpeg2video  720x576  mp2+tone  bars
EOF

# The sample rate of the sound the simulated hardware encoders were set to,
# for some recordings of each (file, rate in Hz, what set it).
read -r -d '' rates <<'EOF'
cx_m1v_mpeg1.mpg      44100  the profile's AudioRate 0 (property 7)
cx_m2v_dvd.mpg        48000  the DVD preset's 1 (property 7)
cx18_m1v_vcd.mpg      44100  the VCD sequence's property 8 = 0
cx18_m2v_dvd.mpg      44100  the DVD record's nAudioSMBit 1 (property 8 = 0)
cx18_m2v_mpeg2.mpg    48000  the profile's property 8 (its frame-size index 3)
box_m1v_mpeg1.mpg     44100  the MPEG-1 record's AudioRate 0
box_m2v_dvd.mpg       48000  the 720-wide capture-size record's AudioRate 1, sent after the DVD record
EOF

read_recording=$(dirname "$0")/read_recording.py
declare -A rows durations fps sample_rates
while read -r name container video size sound bars; do
  [[ -z $name || $name == \#* ]] && continue
  rows[$name]="$container $video $size $sound $bars"
done <<<"$table"

# Every recording of this folder (and of its folders of long record paths,
# long_path/*/, whose names' run of n's the rows leave out) has its row and
# matches it. Each file is read once (read_recording.py: one ffprobe, and one
# ffmpeg for the first picture and the sound's statistics when the row asks
# for them).
declare -A seen found
for f in "$dir"/*.mpg "$dir"/*.avi "$dir"/long_path/*/*.mpg; do
  name=$(basename "$f")
  [[ $f == "$dir"/long_path/* ]] && name=$(sed 's/_nn*_/_/' <<<"$name")
  seen[$name]=1
  [ -s "$f" ] && found[$name]=1
  if [ -z "${rows[$name]+x}" ]; then echo "$name: a recording the table does not know"; fail=1; continue; fi
  read -r container video size sound bars <<<"${rows[$name]}"
  if [ "$container" = none ]; then echo "$name: left by a recording stopped before its first data"; fail=1; continue; fi
  tone=no
  [ "$sound" != "${sound%+tone}" ] && tone=yes
  want_rate=
  if [[ $sound == *:* ]]; then
    want_rate=${sound#*:}; want_rate=${want_rate%+tone}
    sound=${sound%%:*}$([ $tone = yes ] && echo +tone)
  fi
  asks=()
  [ "$bars" = bars ] && asks+=(--bars)
  [ $tone = yes ] && asks+=(--tone)
  eval "$(python3 "$read_recording" "$f" "${asks[@]}")"
  durations[$name]=$r_duration
  fps[$name]=$r_fps
  sample_rates[$name]=$r_rate
  got_size=$r_size
  [ -z "$r_video" ] && got_size=x
  got="$r_format ${r_video} $got_size ${r_sound:--}"
  [ "${sound%+tone}" = any ] && [ -n "$r_sound" ] && sound=$r_sound${sound#any}
  if [ "$got" != "$container $video $size ${sound%+tone}" ]; then
    echo "$name: $got, want $container $video $size ${sound%+tone}"; fail=1; continue
  fi
  if [ -n "$want_rate" ]; then
    [ "$r_rate" = "$want_rate" ] || { echo "$name: sound at ${r_rate:-no} Hz, want $want_rate Hz"; fail=1; }
  fi
  if [ "${sound%+tone}" = pcm_s16le ]; then
    [ "$r_rate $r_channels" = "48000 2" ] || { echo "$name: sound $r_rate Hz, $r_channels channels"; fail=1; }
  fi
  if [ "$container" = avi ] || { [ $tone = yes ] && [ "$container" = mpeg ]; }; then
    python3 -c "import sys; sys.exit(0 if float('$r_duration') >= 1.0 else 1)" 2>/dev/null || { echo "$name: duration '$r_duration'"; fail=1; }
  fi
  if [ $tone = yes ]; then
    # The tone: its level well above silence, the first channel's zero
    # crossings those of 1 kHz.
    echo "  sound $r_level dB, $r_pitch Hz"
    awk -v l="$r_level" -v p="${r_pitch:-0}" 'BEGIN { exit !(l != "" && l != "-inf" && l > -40 && p > 950 && p < 1050) }' ||
      { echo "$name: no 1 kHz tone in its sound"; fail=1; }
  fi
  if [ "$bars" = bars ] && [ -n "$r_bars" ]; then
    echo "$f: $r_bars"; fail=1
  fi
done
while read -r name rate _; do
  [ -f "$dir/$name" ] || continue
  got=${sample_rates[$name]:-}
  [ "$got" = "$rate" ] || { echo "$name: sound at $got Hz, want $rate"; fail=1; }
done <<<"$rates"
# Recordings made through the program's window have a line in recorded.txt:
# file, seconds recorded (from the recording shown running, or from the
# file's first data, to the stop press), the length in whole seconds the
# program's player showed, the seconds the start and the stop took. The duration is within a GOP (15
# pictures, as the program's encoder settings give) of the time the
# recording surely ran and of that with the start and the stop, and the
# player's length within a second and a half of it.
if [ -f "$dir/recorded.txt" ]; then
  while read -r name recorded shown started stopped _; do
    [ -f "$dir/$name" ] || continue
    msg=$(python3 "$(dirname "$0")/check_recorded_time.py" "${durations[$name]:-}" "$recorded" "$shown" \
      "${fps[$name]:-}" "$started" "$stopped")
    [ -n "$msg" ] && { echo "$name: $msg"; fail=1; }
  done <"$dir/recorded.txt"
fi
# Recordings that went on in a second file while they ran (split.txt): the
# files of an MPEG recording last together the time recorded.
if [ -f "$dir/split.txt" ]; then
  python3 "$(dirname "$0")/check_split.py" "$dir" || fail=1
fi
# Every row of this folder's card has its recording: a folder holds the
# rows of the prefixes found in it.
prefixes=$(for name in "${!seen[@]}"; do echo "${name%%_*}"; done | sort -u)
for name in "${!rows[@]}"; do
  for p in $prefixes; do
    [ "${rows[$name]%% *}" = none ] && continue
    if [ "${name%%_*}" = "$p" ] && [ -z "${found[$name]+x}" ]; then echo "$name: missing"; fail=1; fi
  done
done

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
