#!/usr/bin/env python3
"""CPU share of the live preview by thread and by module, from a perf record
of capture_bench.exe (bench/profile_capture.sh runs it).

  profile_capture_report.py PERF_DATA WINE_LOG BENCH_OUT BUILD_DIR

Only samples inside the bench's measured stretch count (it prints its bounds
on the performance counter, which is the host's raw monotonic clock; perf
records with -k monotonic_raw). Shares are in percent of one core.

Wine maps our MinGW modules into anonymous memory, so perf cannot name them:
their samples are placed by the load ranges Wine logs (WINEDEBUG=+module) and
by the source file addr2line gives for each address, which sorts them into
our own code (the engine and program, our DirectShow base classes) and the
stand-ins (platform/standins). Code without line information (the C++ and
MinGW runtimes linked in) goes with its module.
"""
import bisect
import collections
import os
import re
import subprocess
import sys

perf_data, wine_log, bench_out, build = sys.argv[1:5]

window = None
for line in open(bench_out, encoding="utf-8", errors="replace"):
    m = re.search(r"preview measured from ([\d.]+) to ([\d.]+) s", line)
    if m:
        window = (float(m.group(1)), float(m.group(2)))
if not window:
    sys.exit("the bench printed no measured stretch (was the preview running?)")
seconds = window[1] - window[0]

# Our modules' load ranges: (start, end, unix path).
modules = {}
for line in open(wine_log, encoding="utf-8", errors="replace"):
    m = re.search(r'mapping PE file L"\\\\\?\?\\\\Z:(.*?)" at 0x([0-9a-f]+)-0x([0-9a-f]+)', line)
    if not m:
        continue
    path = m.group(1).replace("\\\\", "/")
    if os.path.isfile(path):
        modules[path] = (int(m.group(2), 16), int(m.group(3), 16))


def image_base(path):
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], capture_output=True, text=True).stdout
    m = re.search(r"ImageBase\s+([0-9a-fA-F]+)", out)
    return int(m.group(1), 16) if m else 0


def module_of(ip):
    for path, (start, end) in modules.items():
        if start <= ip < end:
            return path
    return None


perf = subprocess.run(["perf", "script", "-i", perf_data, "-F", "comm,tid,time,ip,dso"],
                      capture_output=True, text=True, errors="replace").stdout
header = subprocess.run(["perf", "evlist", "-i", perf_data, "-F"], capture_output=True, text=True).stdout
m = re.search(r"sample_freq=(\d+)", header)
freq = int(m.group(1)) if m else 499

samples = []  # (thread, module, ip, our module or None)
for line in perf.splitlines():
    m = re.match(r"\s*(.+?)\s+(\d+)\s+([\d.]+):\s+([0-9a-f]+)\s+\((.*)\)", line)
    if not m:
        continue
    comm, tid, t, ip, dso = m.group(1), m.group(2), float(m.group(3)), int(m.group(4), 16), m.group(5)
    if not window[0] <= t <= window[1]:
        continue
    anonymous = dso.startswith("[JIT]") or dso.startswith("[unknown]") or "perf-" in dso
    ours = module_of(ip) if anonymous else None
    if anonymous and not ours:
        dso = "llvmpipe's compiled shaders" if comm.startswith("llvmpipe") else "anonymous code"
    samples.append(("%s %s" % (comm, tid), ours or os.path.basename(dso), ip, ours))

# Function and source file of each sample in our modules: the module's symbol
# just below the address (our modules keep their symbol tables), and the
# source file of the object in the build tree that defines that symbol.
source_of = {}
objs = []
for d, _, files in os.walk(build):
    if "/deps" in d or "/tests" in d or "CMakeFiles" not in d:
        continue
    objs += [os.path.join(d, f) for f in files if f.endswith(".obj")]
for i in range(0, len(objs), 200):
    out = subprocess.run(["x86_64-w64-mingw32-nm", "--defined-only", "-A"] + objs[i:i + 200],
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        obj, _, rest = line.partition(": ") if ": " in line else line.rpartition(":")
        parts = rest.split()
        if len(parts) != 3 or parts[1] not in "Tt":
            continue
        m = re.match(r"(.*)/CMakeFiles/[^/]+\.dir/(.*)\.obj$", obj)
        if m:
            src = os.path.normpath(os.path.join(m.group(1), m.group(2).replace("__", "..")))
            source_of.setdefault(parts[2], os.path.relpath(src, build))

where = {}
for path in {s[3] for s in samples if s[3]}:
    shift = image_base(path) - modules[path][0]
    syms = []
    for line in subprocess.run(["x86_64-w64-mingw32-nm", "-n", path], capture_output=True, text=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "Tt" and not parts[2].startswith("."):
            syms.append((int(parts[0], 16), parts[2]))
    addrs = [a for a, _ in syms]
    for ip in {s[2] for s in samples if s[3] == path}:
        i = bisect.bisect_right(addrs, ip + shift) - 1
        name = syms[i][1] if i >= 0 else "?"
        where[ip] = (name, source_of.get(name, ""))
names = sorted({f for f, _ in where.values()})
plain = subprocess.run(["x86_64-w64-mingw32-c++filt"], input="\n".join(names), capture_output=True,
                       text=True).stdout.splitlines()
demangled = dict(zip(names, plain))
where = {ip: (demangled.get(f, f), src) for ip, (f, src) in where.items()}

STANDIN_MODULES = ("kav_simcapture.ax", "kav_sysfilters.dll", "kav_vendorfilters.dll", "kav_graphext.dll",
                   "kav_testfilters.dll")


def group_of(sample):
    if not sample[3]:
        return "Wine, Mesa, X libraries and the kernel"
    func, src = where.get(sample[2], ("", ""))
    if src.startswith("platform/standins/"):
        return "stand-ins (platform/standins)"
    if src.startswith("platform/dshow/"):
        return "own: DirectShow base classes (platform/dshow)"
    if src:
        return "own: engine and program code"
    if os.path.basename(sample[3]) in STANDIN_MODULES:
        return "stand-ins (platform/standins)"
    return "own: engine and program code"


def pct(n):
    return 100.0 * n / (freq * seconds)


def table(title, counter, limit=15):
    print(title)
    for key, n in counter.most_common(limit):
        print("  %6.1f %%  %s" % (pct(n), key))
    rest = sum(counter.values()) - sum(n for _, n in counter.most_common(limit))
    if rest:
        print("  %6.1f %%  (the rest)" % pct(rest))


print("preview: %.1f s measured, %d samples at %d Hz, %.1f %% of one core in all (this process, Wine's server "
      "and helper processes)" % (seconds, len(samples), freq, pct(len(samples))))
table("by group:", collections.Counter(group_of(s) for s in samples))
per_thread = collections.defaultdict(collections.Counter)
for s in samples:
    per_thread[s[0]][os.path.basename(s[1])] += 1
table("by thread (command name and thread id; its main modules):",
      collections.Counter({"%s: %s" % (t, ", ".join("%s %.1f" % (mod, pct(n)) for mod, n in c.most_common(3))):
                           sum(c.values()) for t, c in per_thread.items()}))
table("by module:", collections.Counter(os.path.basename(s[1]) for s in samples))
own = collections.Counter()
for s in samples:
    g = group_of(s)
    if not g.startswith("Wine"):
        func, src = where.get(s[2], ("?", ""))
        own["%s  [%s, %s]" % (func[:80], os.path.basename(s[3]), src or "no line information")] += 1
table("by function in our modules (own code and stand-ins):", own, 25)
