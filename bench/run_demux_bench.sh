#!/usr/bin/env bash
# Throughput of the demultiplexer (its core alone and the filter in Wine's
# graph) beside ffmpeg's own split of the same streams, measured in the same
# run. Run after a build:  bench/run_demux_bench.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
work=$build/bench
mkdir -p "$work"
cmake "$build" >/dev/null
cmake --build "$build" --target demux_bench >/dev/null
q="-hide_banner -loglevel fatal -y"
# An MPEG-2 program stream (DVD, 8 Mbit/s video, 120 s) and an MPEG-1 system stream (VCD, 300 s).
[ -f "$work/big_dvd.mpg" ] || ffmpeg $q -f lavfi -i testsrc2=size=720x576:rate=25:duration=120 \
  -f lavfi -i sine=frequency=440:sample_rate=48000:duration=120 \
  -target pal-dvd -b:v 8000k -maxrate 9000k -c:a mp2 -b:a 192k "$work/big_dvd.mpg" </dev/null
[ -f "$work/big_vcd.mpg" ] || ffmpeg $q -f lavfi -i testsrc2=size=352x288:rate=25:duration=300 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=300 -target pal-vcd "$work/big_vcd.mpg" </dev/null
# Repeated into long streams (about 3.1 GB each, time stamps running on), so
# that the start of a run (ffmpeg's start-up, the demultiplexer's first 50 ms)
# is about 1 % of ffmpeg's in-process time: 30 x 120 s of DVD, 60 x 300 s of
# VCD. Made once; kept only when ffprobe reads them whole and continuous.
long_stream() {   # <short stream> <copies> <format> <long stream>
  [ -f "$work/$4" ] && return
  ffmpeg $q -stream_loop $(($2 - 1)) -i "$work/$1" -c copy -f "$3" "$work/$4.part" </dev/null
  python3 "$top/bench/check_long_stream.py" "$work/$4.part" "$work/$1" "$2"
  mv "$work/$4.part" "$work/$4"
}
long_stream big_dvd.mpg 30 dvd long_dvd.mpg
long_stream big_vcd.mpg 60 vcd long_vcd.mpg

# ffmpeg measured two ways on the long streams. In process (-benchmark: the
# time of its own demuxing and muxing loop, without start-up), best of five:
# the figure the demultiplexer is compared with, as that is timed from Run to
# end of stream. As a whole process (/usr/bin/time, start-up included), best
# of three, with its processor time (user + system) beside it; the two by turns.
declare -A ff ffwhole ffcpu
echo "$(nproc) processors; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for f in long_dvd.mpg long_vcd.mpg; do
  cat "$work/$f" >/dev/null
  inproc= whole=
  for i in 1 2 3 4 5; do   # by turns, so that both see the same load
    inproc+=$(ffmpeg -hide_banner -benchmark -i "$work/$f" -c copy -f null - </dev/null 2>&1 | sed -n 's/^bench: utime=\([0-9.]*\)s stime=\([0-9.]*\)s rtime=\([0-9.]*\)s.*/\3 \1 \2/p')$'\n'
    [ $i -gt 3 ] || whole+=$({ /usr/bin/time -f "%e %U %S" ffmpeg $q -i "$work/$f" -c copy -f null - </dev/null; } 2>&1 | tail -1)$'\n'
  done
  read -r ff[$f] ffwhole[$f] ffcpu[$f] line < <(python3 -c '
import os, sys
rows = lambda text: [list(map(float, l.split())) for l in text.splitlines() if l.strip()]
inproc, whole = min(r[0] for r in rows(sys.argv[2])), rows(sys.argv[3])
cpu = min(r[1] + r[2] for r in whole)
inproc, whole = [inproc], [min(r[0] for r in whole)]
mb = os.path.getsize(sys.argv[1]) / 1e6
print("%.1f %.1f %.1f %.1f MB/s in process (%.3f s, best of 5); %.1f MB/s as a whole process (%.2f s, best of 3); %.1f MB per CPU second (%.2f s)"
      % (mb / inproc[0], mb / whole[0], mb / cpu, mb / inproc[0], inproc[0], mb / whole[0], whole[0], mb / cpu, cpu))' \
    "$work/$f" "$inproc" "$whole")
  echo "ffmpeg -c copy -f null on $f ($(($(stat -c %s "$work/$f") / 1000000)) MB): $line"
done

eval "$("$top/cmake/wine-prefix.sh" up)"
. "$top/cmake/wine-env.sh"
# The benchmark reads its threads' context switches under /proc/<its pid>:
# wine runs the program in the process it was started as.
dvd=$(winepath -w "$work/long_dvd.mpg"); vcd=$(winepath -w "$work/long_vcd.mpg")
bash -c 'export KAV_UNIX_PID=$$; exec wine "$@"' - "$build/bin/demux_bench.exe" "$dvd" "$vcd" \
  "${ff[long_dvd.mpg]}" "${ff[long_vcd.mpg]}" "${ffcpu[long_dvd.mpg]}" "${ffcpu[long_vcd.mpg]}" \
  "${ffwhole[long_dvd.mpg]}" "${ffwhole[long_vcd.mpg]}"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
