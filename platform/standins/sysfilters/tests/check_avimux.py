#!/usr/bin/env python3
"""Reads the AVI files sysfilters_tests wrote through the AVI Mux stand-in:
ffprobe's streams, frame counts and durations, the sound decoded by ffmpeg
(samples and level of the 1 kHz tone), and the RIFF structure itself (sizes
that add up to the file, 'idx1' entries and key frames, 'indx' super
indexes, OpenDML 'AVIX' parts).
    check_avimux.py <folder of the files>"""
import json, os, struct, subprocess, sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../testing/python"))
from recorded_media import sound  # noqa: E402

folder = sys.argv[1]
failures = []


def fail(name, text):
    failures.append(f"{name}: {text}")


def ffprobe(path, *args):
    out = subprocess.run(["ffprobe", "-v", "error", "-of", "json", *args, path], capture_output=True, text=True)
    return json.loads(out.stdout or "{}"), out.stderr.strip()


def decoded_errors(path):
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"], capture_output=True, text=True)
    return out.stderr.strip()


def riff(path):
    """Top-level parts, and per part its 'idx1' entries and 'indx' entry counts."""
    data = open(path, "rb").read()
    parts, pos = [], 0
    while pos + 12 <= len(data):
        tag, size, form = struct.unpack_from("<4sI4s", data, pos)
        if tag != b"RIFF":
            return None, f"no RIFF at {pos}"
        parts.append((form, pos, size))
        pos += 8 + size + (size & 1)
    if pos != len(data):
        return None, f"RIFF sizes end at {pos}, file {len(data)}"
    info = {"parts": [p[0] for p in parts], "idx1": [], "supers": {}, "sizes": [p[2] for p in parts]}

    def walk(start, end):
        p = start
        while p + 8 <= end:
            tag, size = struct.unpack_from("<4sI", data, p)
            if tag == b"LIST":
                walk(p + 12, p + 8 + size)
            elif tag == b"idx1":
                info["idx1"] = [struct.unpack_from("<4sIII", data, p + 8 + 16 * i) for i in range(size // 16)]
            elif tag == b"indx":
                n, cid = struct.unpack_from("<I4s", data, p + 12)
                info["supers"][cid] = n
            p += 8 + size + (size & 1)

    for form, start, size in parts:
        walk(start + 12, start + 8 + size)
    return info, None


# file: video codec, size, frames, frame rate, key frames in idx1 (video);
# sound: codec, rate, channels, samples, chunks (None: no sound); minimum AVIX parts
cases = {
    "avimux_rgb_pcm.avi": (("rawvideo", 160, 120, 50, "25/1", 50), ("pcm_s16le", 48000, 2, 96000, 50), 0),
    "avimux_xvid_pcm.avi": (("mpeg4", 352, 288, 60, "10000000/333667", 5), ("pcm_s16le", 44100, 2, 88200, 20), 0),
    # (the DV pictures are the fixture's real frames)
    "avimux_dvsd.avi": (("dvvideo", 720, 576, 25, "25/1", 25), None, 0),
    "avimux_odml.avi": (("rawvideo", 320, 240, 100, "25/1", None), ("pcm_s16le", 48000, 2, 192000, 100), 10),
}

for name, (video, audio, min_avix) in cases.items():
    codec, w, h, frames, rate, keys = video
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        fail(name, "missing")
        continue
    # Pictures of made-up bytes (MPEG-4) do not decode: packets are counted.
    real = codec != "mpeg4"
    info, err = ffprobe(path, "-count_packets", "-show_streams", "-show_format")
    if err and real:
        fail(name, f"ffprobe: {err}")
    streams = info.get("streams", [])
    v = [s for s in streams if s.get("codec_type") == "video"]
    a = [s for s in streams if s.get("codec_type") == "audio"]
    got = (v[0].get("codec_name"), v[0].get("width"), v[0].get("height"), int(v[0].get("nb_read_packets", -1)),
           v[0].get("r_frame_rate")) if v else None
    if got != (codec, w, h, frames, rate):
        fail(name, f"video {got}, want {(codec, w, h, frames, rate)}")
    num, den = (int(x) for x in rate.split("/"))
    want_s = frames * den / num
    dur = float(v[0].get("duration", 0)) if v else 0
    if abs(dur - want_s) > den / num:
        fail(name, f"video lasts {dur} s, want {want_s} within a frame")
    if audio:
        acodec, arate, ach, asamples, achunks = audio
        got_a = (a[0].get("codec_name"), int(a[0].get("sample_rate", 0)), a[0].get("channels")) if a else None
        if got_a != (acodec, arate, ach):
            fail(name, f"sound {got_a}, want {(acodec, arate, ach)}")
        n, level = (sound(path) or (0, 0, 0, 0, -999.0))[3:]
        if n != asamples:
            fail(name, f"{n} sound samples, want {asamples} ({asamples / arate} s)")
        if level < -30:
            fail(name, f"sound at {level:.1f} dB: no tone")
    elif a:
        fail(name, "a sound stream nobody recorded")
    errs = decoded_errors(path) if real else ""
    if errs:
        fail(name, f"decoding: {errs[:200]}")
    r, err = riff(path)
    if err:
        fail(name, err)
        continue
    if r["parts"][0] != b"AVI ":
        fail(name, f"parts {r['parts']}")
    avix = r["parts"].count(b"AVIX")
    if avix < min_avix or (min_avix == 0 and avix):
        fail(name, f"{avix} AVIX parts")
    if any(size > (1 << 20) + 65536 for size in r["sizes"]) and min_avix:
        fail(name, f"a part passes the limit: {r['sizes']}")
    vid = [e for e in r["idx1"] if e[0][2:] in (b"db", b"dc")]
    if min_avix == 0:
        if len(vid) != frames:
            fail(name, f"idx1 lists {len(vid)} pictures, want {frames}")
        key = sum(1 for e in vid if e[1] & 0x10)
        if key != keys:
            fail(name, f"idx1 has {key} key frames, want {keys}")
        if audio and len(r["idx1"]) - len(vid) != audio[4]:
            fail(name, f"idx1 lists {len(r['idx1']) - len(vid)} sound chunks, want {audio[4]}")
    # Each stream's super index lists its part of every RIFF it has chunks
    # in: no more parts than the file has, and every part indexed by some
    # stream (a part may hold one stream's chunks alone when the sources'
    # threads deliver unevenly).
    if len(r["supers"]) != (2 if audio else 1) or min(r["supers"].values()) < 1 or \
            max(r["supers"].values()) > avix + 1 or sum(r["supers"].values()) < avix + 1 or \
            (min_avix and max(r["supers"].values()) < avix):
        fail(name, f"super indexes {r['supers']}, {avix + 1} parts")

# Five frames dropped by the source: empty chunks keep their places, so the
# picture lasts as long as its times said (25 frames, 1 s).
name = "avimux_gap.avi"
path = os.path.join(folder, name)
r, err = riff(path) if os.path.exists(path) else (None, "missing")
if err:
    fail(name, err)
else:
    sizes = [e[3] for e in r["idx1"]]
    info, perr = ffprobe(path, "-show_streams")
    dur = float(info.get("streams", [{}])[0].get("duration", 0))
    if len(sizes) != 25 or sizes.count(0) != 5 or sizes[10:15] != [0] * 5 or abs(dur - 1.0) > 0.04 or perr:
        fail(name, f"idx1 sizes {sizes}, duration {dur} {perr}")
    errs = decoded_errors(path)
    if errs:
        fail(name, f"decoding: {errs[:200]}")

# The sound as master: 40 pictures timed to its 2 s.
name = "avimux_master.avi"
info, perr = ffprobe(os.path.join(folder, name), "-count_packets", "-show_streams")
streams = info.get("streams", [])
got = [(st.get("codec_name"), st.get("r_frame_rate"), st.get("nb_read_packets")) for st in streams]
if [g[:2] for g in got] != [("pcm_s16le", "0/0"), ("rawvideo", "20/1")] or got[1][2] != "40" or perr:
    fail(name, f"streams {got} {perr}")
elif (sound(os.path.join(folder, name)) or (0,) * 5)[3] != 96000 or abs(float(streams[1].get("duration")) - 2.0) > 0.05:
    fail(name, f"sound {sound(os.path.join(folder, name))}, picture lasts {streams[1].get('duration')} s")

# Stopped files: round 0 before any sample, the others while samples came.
for i in range(4):
    name = f"avimux_stop{i}.avi"
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        fail(name, "missing")
        continue
    r, err = riff(path)
    if err:
        fail(name, err)
        continue
    info, perr = ffprobe(path, "-count_packets", "-show_streams")
    streams = info.get("streams", [])
    if len(streams) != 2 or perr:
        fail(name, f"streams {[s.get('codec_name') for s in streams]} {perr}")
        continue
    frames = int(streams[0].get("nb_read_packets", 0))
    vid = [e for e in r["idx1"] if e[0][2:] == b"db"]
    if frames != len(vid) or (i > 0 and frames < 20 * i):
        fail(name, f"{frames} pictures read, idx1 lists {len(vid)}")
    errs = decoded_errors(path)
    if errs:
        fail(name, f"decoding: {errs[:200]}")
    print(f"{name}: {frames} pictures")

# The DV camera's stream: one interleaved DV stream that ffmpeg splits into
# picture and sound.
name = "avimux_dv_type1.avi"
info, err = ffprobe(os.path.join(folder, name), "-show_streams")
codecs = [s.get("codec_name") for s in info.get("streams", [])]
if codecs[:2] != ["dvvideo", "pcm_s16le"] or err:
    fail(name, f"streams {codecs} {err}")

for f in failures:
    print("FAIL", f)
print("AVI Mux files ok" if not failures else f"{len(failures)} problems")
sys.exit(1 if failures else 0)
