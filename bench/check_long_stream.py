#!/usr/bin/env python3
"""Checks a stream made by repeating a short one (run_demux_bench.sh):
ffprobe reads every packet of every copy, and the decoding time stamps of
each elementary stream step by less than half a second throughout.
  check_long_stream.py <long stream> <short stream> <copies>"""
import subprocess
import sys


def probe(path):
    """Packets per stream, largest step between time stamps, last time stamp."""
    out = subprocess.run(['ffprobe', '-v', 'error', '-show_entries', 'packet=stream_index,dts_time',
                          '-of', 'csv=p=0', path], capture_output=True, text=True).stdout
    count, step, last = {}, {}, {}
    for line in out.splitlines():
        s, _, t = line.partition(',')
        count[s] = count.get(s, 0) + 1
        if t in ('', 'N/A'):
            continue
        t = float(t)
        if s in last:
            step[s] = max(step.get(s, 0.0), abs(t - last[s]))
        last[s] = t
    return count, step, last


long_stream, short_stream, copies = sys.argv[1], sys.argv[2], int(sys.argv[3])
short_count = probe(short_stream)[0]
count, step, last = probe(long_stream)
ok = bool(short_count) and all(count.get(s, 0) == copies * c for s, c in short_count.items()) \
    and all(v < 0.5 for v in step.values())
print('%s: packets per stream %s (%d x %s), last time stamps %s s, largest step %s s: %s'
      % (long_stream, count, copies, short_count, {s: round(t) for s, t in last.items()},
         {s: round(v, 3) for s, v in step.items()}, 'whole and continuous' if ok else 'NOT whole'))
sys.exit(0 if ok else 1)
