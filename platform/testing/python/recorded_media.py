"""Reading back recorded files for the Linux-side checks: ffprobe's values,
the MPEG program-stream test the recordings share, and the walk over the
manifests ("manifest.txt", one recorded file a line) the end-to-end checks
leave, and a file's sound (`recorded_media.py sound FILE` for shell checks).
A check script puts this folder on its path:

    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "<up>/platform/testing/python"))"""
import os, subprocess, sys


def probe(path, *args):
    """ffprobe's values for the arguments (e.g. "-show_entries", "stream=codec_name"),
    every comma-separated value of every line, in order."""
    out = subprocess.run(["ffprobe", "-v", "error", *args, "-of", "csv=p=0", path], capture_output=True, text=True)
    return [v.strip() for line in out.stdout.splitlines() for v in line.split(",") if v.strip()]


def recorded_path(folder, rel):
    """The file a manifest names (relative, Windows separators) and the problem
    when it is missing or empty, else None."""
    path = os.path.join(folder, rel.replace("\\", "/"))
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        return path, f"{rel}: missing or empty"
    return path, None


def program_stream(path):
    """Format names and codec names of a file, and the problem when it is not an
    MPEG program stream with MPEG-2 video, else None."""
    fmt = probe(path, "-show_entries", "format=format_name")
    codecs = probe(path, "-show_entries", "stream=codec_name")
    if not fmt or "mpeg" not in fmt[0]:
        return fmt, codecs, f"not a program stream ({fmt})"
    if "mpeg2video" not in codecs:
        return fmt, codecs, f"no MPEG-2 video ({codecs})"
    return fmt, codecs, None


def check_manifests(folder, check, noun):
    """Runs check(folder of the manifest, line) on every line of every manifest
    under the folder (a problem text or None), prints the count and the
    problems and ends the script: 1 when a line failed or none was found."""
    failures, count = [], 0
    for root, _, files in os.walk(folder):
        if "manifest.txt" not in files:
            continue
        with open(os.path.join(root, "manifest.txt")) as f:
            for line in f:
                if not line.strip():
                    continue
                count += 1
                err = check(root, line)
                if err:
                    failures.append(err)
    print(f"{count} {noun} checked")
    for e in failures:
        print("FAIL", e)
    sys.exit(1 if failures or count == 0 else 0)


def sound(path):
    """The first sound stream: (codec, sample rate, channels, samples, RMS level in dB
    of full scale), decoded by ffmpeg as 16-bit; None when the file has no sound."""
    import math, struct
    info = probe(path, "-select_streams", "a:0", "-show_entries", "stream=codec_name,sample_rate,channels")
    if len(info) < 3:
        return None
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:a:0", "-f", "s16le", "-ac", info[2], "-"],
                         capture_output=True)
    n = len(out.stdout) // 2
    total = sum(v * v for v in struct.unpack(f"<{n}h", out.stdout[:2 * n])) if n else 0
    rms = math.sqrt(total / n) / 32768 if n else 0
    level = 20 * math.log10(rms) if rms > 0 else -999.0
    return info[0], int(info[1]), int(info[2]), n // max(1, int(info[2])), level


if __name__ == "__main__" and len(sys.argv) == 3 and sys.argv[1] == "sound":
    # recorded_media.py sound FILE: "codec rate channels samples level" or "-"
    s = sound(sys.argv[2])
    print("-" if s is None else f"{s[0]} {s[1]} {s[2]} {s[3]} {s[4]:.1f}")
