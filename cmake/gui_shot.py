#!/usr/bin/env python3
"""Runs a GUI program under Wine, takes screenshots of the X display when the
program asks for them, and checks pixels of them.

  gui_shot.py --png OUT.png [--expect X,Y,RRGGBB[,TOL]]... -- PROGRAM ARGS...
  gui_shot.py --artifacts DIR -- PROGRAM ARGS...

The program is told a marker folder in KAV_SHOT_DIR (platform/testing):
- it writes `ready` when drawn and waits for `done`: the screen goes to
  OUT.png and the --expect pixels are checked (ReadyForScreenshot);
- it writes `shot-NAME` whenever it wants the screen as the user sees it and
  waits for `done-NAME`: the screen goes to DIR/NAME.png and, for the
  program's own checks, to NAME.bmp in the marker folder (TakeScreenshot)."""
import argparse, os, subprocess, sys, tempfile, time

def grab(png):
    """The screen into png; False when the X server gave no picture. A grab
    on a busy machine fails now and then: it is tried again."""
    os.makedirs(os.path.dirname(os.path.abspath(png)), exist_ok=True)
    for attempt in range(5):
        r = subprocess.run(["xwd", "-root", "-silent"], capture_output=True)
        if r.returncode == 0 and r.stdout:
            return subprocess.run(["convert", "xwd:-", png], input=r.stdout).returncode == 0
        time.sleep(0.2 * (attempt + 1))
    print(f"gui_shot: no screenshot for {png}: {r.stderr.decode(errors='replace').strip()}", file=sys.stderr)
    return False

def serve_named_shots(markers, artifacts):
    # A request is taken away before it is served: the program may ask for
    # the same name again (a look repeated until the screen shows something).
    for entry in sorted(os.listdir(markers)):
        if not entry.startswith("shot-"):
            continue
        os.remove(os.path.join(markers, entry))
        name = entry[len("shot-"):]
        png = os.path.join(artifacts or markers, name + ".png")
        # Without a picture the program is still answered: its look finds no
        # picture and its own check says so.
        if grab(png):
            subprocess.run(["convert", png, "-type", "TrueColor", "BMP3:" + os.path.join(markers, name + ".bmp")],
                           check=True)
            print(f"gui_shot: {png}")
        open(os.path.join(markers, "done-" + name), "w").close()

def check_pixels(png, expects):
    failures = 0
    for e in expects:
        parts = e.split(",")
        x, y, want = int(parts[0]), int(parts[1]), parts[2].upper()
        tol = int(parts[3]) if len(parts) > 3 else 8
        got = subprocess.run(["convert", png, "-format", "%%[hex:p{%d,%d}]" % (x, y), "info:"],
                             check=True, capture_output=True, text=True).stdout.strip().upper()[:6]
        diff = max(abs(int(got[i:i+2], 16) - int(want[i:i+2], 16)) for i in (0, 2, 4))
        ok = diff <= tol
        print(f"gui_shot: pixel ({x},{y}) = {got}, expected {want}: {'ok' if ok else 'WRONG'}")
        failures += not ok
    return failures

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--png")
    ap.add_argument("--artifacts")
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
    failures = 0
    deadline = time.time() + a.timeout
    if a.png:
        # One screenshot once the program is drawn.
        while not os.path.exists(ready):
            if proc.poll() is not None:
                print(f"gui_shot: program ended ({proc.returncode}) before drawing", file=sys.stderr)
                return 1
            if time.time() > deadline:
                proc.kill()
                print("gui_shot: program did not get ready in time", file=sys.stderr)
                return 1
            serve_named_shots(markers, a.artifacts)
            time.sleep(0.1)
        if grab(a.png):
            failures = check_pixels(a.png, a.expect)
        else:
            failures = 1
        open(os.path.join(markers, "done"), "w").close()
    # Named shots until the program ends (its own timeout bounds it).
    while proc.poll() is None:
        serve_named_shots(markers, a.artifacts)
        time.sleep(0.1)
    code = proc.returncode
    if code != 0:
        print(f"gui_shot: program exit code {code}", file=sys.stderr)
    return 1 if failures or code != 0 else 0

if __name__ == "__main__":
    sys.exit(main())
