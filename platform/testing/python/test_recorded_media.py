#!/usr/bin/env python3
"""The shared reader of recorded files through the two checks that use it,
on files ffmpeg makes here: a program stream with MPEG-2 video and MPEG
audio, an MPEG-1 stream, an AVI and two snapshots pass or fail
check_media.py as their manifest lines say; a 6 s recording with a GOP of
12 frames passes check_recordings.py for a 6 s item and fails for a 20 s
one; a missing file and an empty manifest folder fail both. sound() reads
ffmpeg's sine (an eighth of full scale, spread on two channels: RMS -24 dB)
in a PCM AVI, silence in another, and no sound in a file without one.

  test_recorded_media.py SOURCE_DIR"""
import os, subprocess, sys, tempfile

src = sys.argv[1]
CHECK_MEDIA = os.path.join(src, "app/tests/check_media.py")
CHECK_RECORDINGS = os.path.join(src, "panels/schedule/tests/check_recordings.py")
Q = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]


def make(folder):
    bars = ["-f", "lavfi", "-i", "testsrc=size=352x288:rate=25:duration=6",
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=6"]
    subprocess.run(Q + bars + ["-c:v", "mpeg2video", "-g", "12", "-c:a", "mp2", "-f", "vob",
                               f"{folder}/rec.mpg"], check=True)
    subprocess.run(Q + bars + ["-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg", f"{folder}/vcd.mpg"], check=True)
    subprocess.run(Q + bars[:4] + ["-c:v", "mjpeg", f"{folder}/clip.avi"], check=True)
    for name, volume in (("tone.avi", 1), ("quiet.avi", 0)):
        subprocess.run(Q + bars[:4] + ["-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=6",
                                       "-af", f"volume={volume}", "-ac", "2", "-c:v", "rawvideo", "-pix_fmt", "bgr24", "-c:a",
                                       "pcm_s16le", "-shortest", f"{folder}/{name}"], check=True)
    for name in ("snap.bmp", "snap.jpg"):
        subprocess.run(Q + ["-f", "lavfi", "-i", "testsrc=size=160x120", "-frames:v", "1",
                            f"{folder}/{name}"], check=True)


def run(script, folder, manifest):
    with open(os.path.join(folder, "manifest.txt"), "w") as f:
        f.write(manifest)
    done = subprocess.run([sys.executable, script, folder], capture_output=True, text=True)
    return done.returncode


CASES = [  # script, manifest, exit code wanted
    (CHECK_MEDIA, "rec.mpg mpeg\nclip.avi avi\nsnap.bmp bmp 160x120\nsnap.jpg jpg 160x120\n", 0),
    (CHECK_MEDIA, "vcd.mpg mpeg\n", 1),           # MPEG-1 video
    (CHECK_MEDIA, "vcd.mpg mpeg1\n", 0),          # where MPEG-1 video is wanted
    (CHECK_MEDIA, "rec.mpg mpeg1\n", 1),          # MPEG-2 video
    (CHECK_MEDIA, "snap.jpg jpg 320x240\n", 1),   # another size
    (CHECK_MEDIA, "gone.mpg mpeg\n", 1),          # missing
    (CHECK_MEDIA, "clip.avi mpeg\n", 1),          # not a program stream
    (CHECK_RECORDINGS, "rec.mpg 6 5.5 0.1\n", 0),
    (CHECK_RECORDINGS, "rec.mpg 20 5.5 0.1\n", 1),  # far too short for the item
    (CHECK_RECORDINGS, "vcd.mpg 6 5.5 0.1\n", 1),
    (CHECK_RECORDINGS, "gone.mpg 6 5.5 0.1\n", 1),
]

failures = 0
with tempfile.TemporaryDirectory() as folder:
    make(folder)
    for script, manifest, want in CASES:
        got = run(script, folder, manifest)
        if got != want:
            failures += 1
            print(f"FAIL {os.path.basename(script)} {manifest.strip()!r}: exit {got}, wanted {want}")
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from recorded_media import sound
    tone, quiet = sound(f"{folder}/tone.avi"), sound(f"{folder}/quiet.avi")
    if tone[:4] != ("pcm_s16le", 48000, 2, 288000) or not -25 < tone[4] < -23 or quiet[4] > -90 or \
            sound(f"{folder}/clip.avi") is not None:
        failures += 1
        print(f"FAIL sound: tone {tone}, quiet {quiet}")
    with tempfile.TemporaryDirectory() as empty:
        for script in (CHECK_MEDIA, CHECK_RECORDINGS):
            if subprocess.run([sys.executable, script, empty], capture_output=True).returncode != 1:
                failures += 1
                print(f"FAIL {os.path.basename(script)}: a folder without manifest passes")
print(f"{len(CASES) + 2 - failures} of {len(CASES) + 2} cases as wanted")
sys.exit(1 if failures else 0)
