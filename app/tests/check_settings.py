#!/usr/bin/env python3
"""Reads the settings files the end-to-end checks left (ZolMaster.ini as the
program wrote them, code page 936) with configparser and compares them with
the default content for a TV card without hardware encoder.

  check_settings.py OUTPUT_DIR"""
import configparser, os, sys

DVD = [("bvideocbr", "1"), ("bac3", "0"), ("bnavpack", "0"), ("baudiocrc", "1"), ("naudiomode", "0"),
       ("naudiobit", "1"), ("naudiosmbit", "0"), ("nvideobit", "5"), ("fmuxdata", "0.00"), ("fpeakdata", "9.8")]

def mpeg(rate):
    return [("custom", "FALSE"), ("audiocrc", "on"), ("audioput", "3D"), ("audiorate", "44"),
            ("audiodatarate", "1"), ("videoencode", "TRUE"), ("videovbr", "7"), ("gopsize", "15"),
            ("closegop", "FALSE"), ("videorate", rate), ("videoresolution", "0")]

# Section, then its keys and values in file order; None: a folder checked apart.
DEFAULTS = [
    ("CardType", [("kind", "0")]),
    ("Record", [("recordformat", "dvd"), ("customformat", "0"), ("recordpath", ""), ("record folder", "video"),
                ("recordrecmode", "0"), ("recordtype", "0"), ("recordquality", "0"), ("mpeg4size", "2"),
                ("ntimeshiftlengthsel", "0"), ("bresevertimeshift", "0")]),
    ("Snap", [("filepath", None), ("quality", "85"), ("snaptype", "bmp")]),
    ("Disk", [("reservedspace", "600"), ("maxlength", "120"), ("nospacestop", "0"), ("maxstop", "0"),
              ("nodiskspace", "0"), ("ndisk", "0"), ("strfolder", "video"), ("validdisk", "")]),
    ("Video SizeWH", [("bsizewh", "1")]),
    ("ShowPic", [("showpic", "1"), ("picdirectory", None), ("videodirectory", None), ("showpictype", "1")]),
    ("Count", [("count", "1")]),
    ("Format 0", [("formatname", "Name0"), ("bcheckonce", "1"), ("nday", "0"), ("nformat", "6"),
                  ("date", "2005-6-14"), ("nsource", "2"), ("time", "12:46:18"), ("length", "3600"),
                  ("bshutdown", "0"), ("file", None)]),
    ("StreamProp", [("avstreamsize", "2"), ("dvstreamsize", "1"), ("bdvrecdshow", "0"), ("bshowquality", "1"),
                    ("bhalfframe", "0"), ("boverlay", "1"), ("noise", "8"), ("bnoise", "0"),
                    ("volumndata", "50"), ("audiorecddev", "0"), ("audiorecdport", "-1"), ("audioctrldev", "0"),
                    ("audioctrlport", "0")]),
    ("Video", [("brightness", "114"), ("contrast", "62"), ("hue", "0"), ("saturation", "66"),
               ("sharpness", "8")]),
    ("TVSet", [("country", "66"), ("city", "0"), ("mode", "2"), ("channel", "-1"), ("bfavor", "0"),
               ("breservename", "0"), ("source", "0"), ("nadjust", "500")]),
    ("MPEGONE", mpeg("3")),
    ("MPEGTWO", mpeg("6")),
    ("Mode", [("avtype", "NTSC"), ("svtype", "NTSC")]),
    ("MPEG4", [("varmode", "1"), ("varbit", "7")]),
    ("DVD", DVD), ("DVDS", DVD), ("DVDM", DVD), ("DVDV", DVD),
    ("3DC", [("3dcomb", "0")]),
    ("VideoSet", [("inputsource", "3")]),
]

def check(path, volume_written, record_ports):
    """Problems found in one file; volume_written: the exit wrote its own VolumnData;
    record_ports: the AudioRecdPort values the file may hold."""
    problems = []
    parser = configparser.RawConfigParser()
    with open(path, encoding="gbk") as f:
        parser.read_file(f)
    if parser.sections() != [s for s, _ in DEFAULTS]:
        problems.append(f"sections {parser.sections()}")
    for section, keys in DEFAULTS:
        if not parser.has_section(section):
            continue
        got = list(parser.items(section))
        if [k for k, _ in got] != [k for k, _ in keys]:
            problems.append(f"[{section}] keys {[k for k, _ in got]}")
            continue
        for (key, want), (_, value) in zip(keys, got):
            if want is None or (volume_written and key == "volumndata"):
                continue
            if key == "audiorecdport":
                if value not in record_ports:
                    problems.append(f"[{section}] {key}={value!r}, expected one of {record_ports}")
                continue
            if value != want:
                problems.append(f"[{section}] {key}={value!r}, expected {want!r}")
    pictures = parser.get("Snap", "filepath", fallback="")
    video = parser.get("Format 0", "file", fallback="")
    if not pictures or parser.get("ShowPic", "picdirectory", fallback=None) != pictures:
        problems.append(f"picture folder {pictures!r}")
    if video != pictures[:1] + ":\\Video" or parser.get("ShowPic", "videodirectory", fallback=None) != video:
        problems.append(f"video folder {video!r}")
    return problems

def main():
    out = sys.argv[1]
    failures = 0
    # first_start.ini: made by the first start, taken after the first layout,
    # which chose the record port: Wine's recording mixer has no "Line In",
    # so its first line (0). card_change.ini: rewritten after a start with
    # another card, taken as the main window shows (before or after that
    # choice).
    for name, record_ports in (("first_start.ini", ["0"]), ("card_change.ini", ["-1", "0"])):
        path = os.path.join(out, name)
        if not os.path.exists(path):
            print(f"{name}: missing")
            failures += 1
            continue
        problems = check(path, False, record_ports)
        for p in problems:
            print(f"{name}: {p}")
        print(f"{name}: {'ok' if not problems else 'WRONG'}")
        failures += bool(problems)
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())
