#!/usr/bin/env bash
# Makes MPEG audio layer II files with ffmpeg and writes their stream facts, as
# ffprobe reports them, to manifest.txt: file sample_rate bit_rate channels.
set -euo pipefail
out=$1
mkdir -p "$out"
: >"$out/manifest.txt.new"
while read -r name rate bitrate channels; do
  ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=$rate:duration=2" \
    -ac "$channels" -c:a mp2 -b:a "$bitrate" -f mp2 "$out/$name" </dev/null
  facts=$(ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,bit_rate,channels \
    -of default=noprint_wrappers=1:nokey=0 "$out/$name" | sort | tr '\n' ' ')
  sr=$(sed -E 's/.*sample_rate=([0-9]+).*/\1/' <<<"$facts")
  br=$(sed -E 's/.*bit_rate=([0-9]+).*/\1/' <<<"$facts")
  ch=$(sed -E 's/.*channels=([0-9]+).*/\1/' <<<"$facts")
  echo "$name $sr $br $ch" >>"$out/manifest.txt.new"
done <<'LIST'
m1_44k_192k_st.mp2 44100 192k 2
m1_44k_64k_mono.mp2 44100 64k 1
m1_48k_384k_st.mp2 48000 384k 2
m1_48k_96k_st.mp2 48000 96k 2
m1_32k_128k_st.mp2 32000 128k 2
m1_32k_48k_mono.mp2 32000 48k 1
m2_24k_160k_st.mp2 24000 160k 2
m2_22k_64k_mono.mp2 22050 64k 1
m2_16k_32k_st.mp2 16000 32k 2
LIST
mv "$out/manifest.txt.new" "$out/manifest.txt"
