#!/usr/bin/env python3
"""Runs a GUI program under Wine, takes a screenshot of the X display once the
program says its window is drawn, and checks pixels of it.

  gui_shot.py --png OUT.png [--expect X,Y,RRGGBB[,TOL]]... -- PROGRAM ARGS...

The program is told the marker folder in KAV_SHOT_DIR: it writes `ready` there
when drawn and waits for `done` (platform/testing ReadyForScreenshot)."""
import argparse, os, subprocess, sys, tempfile, time

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--png", required=True)
    ap.add_argument("--expect", action="append", default=[])
    ap.add_argument("--timeout", type=float, default=90)
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.cmd[1:] if a.cmd and a.cmd[0] == "--" else a.cmd
    here = os.path.dirname(os.path.abspath(__file__))
    markers = tempfile.mkdtemp(prefix="kavshot")
    env = dict(os.environ, KAV_SHOT_DIR=markers)
    proc = subprocess.Popen([os.path.join(here, "wine-run.sh")] + cmd, env=env)
    ready = os.path.join(markers, "ready")
    deadline = time.time() + a.timeout
    while not os.path.exists(ready):
        if proc.poll() is not None:
            print(f"gui_shot: program ended ({proc.returncode}) before drawing", file=sys.stderr)
            return 1
        if time.time() > deadline:
            proc.kill()
            print("gui_shot: program did not get ready in time", file=sys.stderr)
            return 1
        time.sleep(0.1)
    os.makedirs(os.path.dirname(os.path.abspath(a.png)), exist_ok=True)
    xwd = subprocess.run(["xwd", "-root", "-silent"], check=True, capture_output=True).stdout
    subprocess.run(["convert", "xwd:-", a.png], input=xwd, check=True)
    open(os.path.join(markers, "done"), "w").close()
    failures = 0
    for e in a.expect:
        parts = e.split(",")
        x, y, want = int(parts[0]), int(parts[1]), parts[2].upper()
        tol = int(parts[3]) if len(parts) > 3 else 8
        got = subprocess.run(["convert", a.png, "-format", "%%[hex:p{%d,%d}]" % (x, y), "info:"],
                             check=True, capture_output=True, text=True).stdout.strip().upper()[:6]
        diff = max(abs(int(got[i:i+2], 16) - int(want[i:i+2], 16)) for i in (0, 2, 4))
        ok = diff <= tol
        print(f"gui_shot: pixel ({x},{y}) = {got}, expected {want}: {'ok' if ok else 'WRONG'}")
        failures += not ok
    try:
        code = proc.wait(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        code = 1
    if code != 0:
        print(f"gui_shot: program exit code {code}", file=sys.stderr)
    return 1 if failures or code != 0 else 0

if __name__ == "__main__":
    sys.exit(main())
