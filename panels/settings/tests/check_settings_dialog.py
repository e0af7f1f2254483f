#!/usr/bin/env python3
"""Reads the settings file the settings dialog's end-to-end run left (code
page 936) with configparser: the values the pages applied are there."""
import configparser, os, sys



def read(name):
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.optionxform = str
    with open(os.path.join(sys.argv[1], name), encoding="gbk") as f:
        ini.read_file(f)
    return ini


def check(ini, want):
    bad = 0
    for (section, key), value in want.items():
        got = ini.get(section, key, fallback=None)
        ok = got == value
        bad += not ok
        print(f"[{section}] {key} = {got!r}, expected {value!r}: {'ok' if ok else 'WRONG'}")
    return bad


ini = read("settings_dialog.ini")
bad = check(ini, {
    ("Snap", "SnapType"): "0",
    ("StreamProp", "bNoise"): "1",
    ("StreamProp", "Noise"): "6",
    ("StreamProp", "AVStreamSize"): "1",
    ("Disk", "MaxLength"): "90",
    ("Disk", "ReservedSpace"): "700",
    ("Disk", "NoSpaceStop"): "1",
    # The prefix's one fixed drive, C: (Wine's Z: is a network drive).
    ("Disk", "ValidDisk"): "0",
    ("MPEG4", "VARMODE"): "2",
    # The encoder page's default button last: the bit-rate mode's default.
    ("MPEG4", "VARBIT"): "1100",
    ("Record", "Mpeg4Size"): "1",
    ("TVSet", "Source"): "1",
    ("TVSet", "bFavor"): "0",
})
# The CX23418 card's DVD parameters of MPEG-2: a list left without a
# selection kept the stored value.
bad += check(read("settings_dvd.ini"), {
    ("DVDM", "nVideoBit"): "3",
    ("DVDM", "nAudioBit"): "4",
    ("DVDM", "bVideoCBR"): "0",
    ("Record", "RecordFormat"): "mpeg2",
})
if not ini.has_option("3DC", "3DComb"):
    print("[3DC] 3DComb missing: WRONG")
    bad += 1
folder = ini.get("ShowPic", "VideoDirectory", fallback="")
print(f"[ShowPic] VideoDirectory = {folder!r}")
sys.exit(1 if bad else 0)
