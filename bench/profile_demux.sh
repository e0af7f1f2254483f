#!/usr/bin/env bash
# Where the demultiplexer benchmark's processor time goes: runs one part of
# demux_bench.exe under perf and prints the shares of all samples by function
# (our modules and Wine's PE modules by their symbols, the rest as perf
# names it) and by thread.
#   bench/profile_demux.sh [core|graph|tiny] [rounds]
# Run bench/run_demux_bench.sh once first: it makes the two streams.
# Samples cover the whole run (reading the streams and building the graphs
# too); more rounds make the measured part the larger share.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
work=$build/bench
cmake --build "$build" --target demux_bench Sorvadex >/dev/null
eval "$("$top/cmake/wine-prefix.sh" up)"
. "$top/cmake/wine-env.sh"
out=$work/profile
mkdir -p "$out"
dvd=$(winepath -w "$work/long_dvd.mpg"); vcd=$(winepath -w "$work/long_vcd.mpg")
# Wine maps our modules into anonymous memory: WINEDEBUG=+module logs where.
WINEDEBUG=+module KAV_BENCH_ONLY=${1:-graph} KAV_BENCH_ROUNDS=${2:-10} \
  perf record -q -F 2999 -o "$out/demux.data" -- wine "$build/bin/demux_bench.exe" "$dvd" "$vcd" \
  >"$out/demux.txt" 2>"$out/demux.log"
cat "$out/demux.txt"
perf script -i "$out/demux.data" -F comm,tid,ip,sym,dso 2>/dev/null >"$out/demux.samples"
python3 - "$out/demux.samples" "$out/demux.log" "$build/bin" <<'PY'
import bisect, collections, re, subprocess, sys
samples, log, bindir = sys.argv[1:4]
ranges = {}
for m in re.finditer(r'mapping PE file L"[^"]*\\\\([^"\\]+)" at 0x([0-9a-f]+)-0x([0-9a-f]+)',
                     open(log, errors='replace').read()):
    ranges[m.group(1)] = (int(m.group(2), 16), int(m.group(3), 16))
mods = []
for name in ('demux_bench.exe', 'Sorvadex.ax'):
    if name not in ranges:
        continue
    path = bindir + '/' + name
    syms = []
    for line in subprocess.run(['x86_64-w64-mingw32-nm', '-C', '--defined-only', path],
                               capture_output=True, text=True).stdout.splitlines():
        f = line.split(' ', 2)
        if len(f) == 3 and f[1] in 'tT':
            syms.append((int(f[0], 16), f[2]))
    syms.sort()
    head = subprocess.run(['x86_64-w64-mingw32-objdump', '-p', path], capture_output=True, text=True).stdout
    base = int(head.split('ImageBase')[1].split()[0], 16)
    mods.append((name, ranges[name], syms, [a for a, _ in syms], base))
# Wine's own PE modules (ntdll.dll's critical sections and waits): perf names
# no function there; they sit at their preferred base, so their symbols place
# the samples directly.
wine_pe = {}
def wine_symbol(path, ip):
    if path not in wine_pe:
        wine_pe[path] = None
        head = subprocess.run(['x86_64-w64-mingw32-objdump', '-p', path], capture_output=True, text=True).stdout
        if 'ImageBase' in head and 'SizeOfImage' in head:
            base = int(head.split('ImageBase')[1].split()[0], 16)
            size = int(head.split('SizeOfImage')[1].split()[0], 16)
            syms = sorted((int(f[0], 16), f[2]) for f in (l.split(' ', 2) for l in subprocess.run(
                ['x86_64-w64-mingw32-nm', '--defined-only', path], capture_output=True, text=True).stdout.splitlines())
                if len(f) == 3 and f[1] in 'tT')
            wine_pe[path] = (base, base + size, syms, [a for a, _ in syms])
    m = wine_pe[path]
    if not m or ip is None or not m[0] <= ip < m[1]:
        return None
    i = bisect.bisect_right(m[3], ip) - 1
    return m[2][i][1][:60] if i >= 0 else None
where, threads, total = collections.Counter(), collections.Counter(), 0
for line in open(samples):
    f = line.split()
    if len(f) < 3:
        continue
    total += 1
    ip = next((int(x, 16) for x in f[2:] if re.fullmatch(r'[0-9a-f]+', x)), None)
    key = None
    for name, (lo, hi), syms, addrs, base in mods:
        if ip is not None and lo <= ip < hi:
            i = bisect.bisect_right(addrs, ip - lo + base) - 1
            key = name + ': ' + (syms[i][1][:90] if i >= 0 else '?')
    if key is None:
        dso = f[-1].strip('()')
        name = wine_symbol(dso, ip) if dso.endswith('.dll') and f[-2] == '[unknown]' else None
        key = dso.split('/')[-1] + ': ' + (name or (f[-2][:60] if len(f) >= 5 else '?'))
    where[key] += 1
    threads[f[0] + ' ' + f[1]] += 1
print('%d samples' % total)
for k, v in where.most_common(30):
    print('%5.1f%%  %s' % (100.0 * v / total, k))
print('by thread:')
for k, v in threads.most_common(8):
    print('%5.1f%%  %s' % (100.0 * v / total, k))
PY
