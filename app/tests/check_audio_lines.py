#!/usr/bin/env python3
"""Reads the settings files the audio-line checks of app_tests left (code
page 936) with configparser: the record and volume ports stored for each
case, the rest of [StreamProp] as the defaults have it.

  check_audio_lines.py DIR"""
import configparser, os, sys

# File, then AudioRecdPort and AudioCtrlPort.
CASES = [
    ("fill_line_in.ini", "1", "0"),
    ("fill_chinese.ini", "1", "0"),
    ("fill_none.ini", "-1", "0"),
    ("select_line_in.ini", "1", "1"),
    ("select_chinese.ini", "1", "1"),
    ("select_none.ini", "0", "0"),
    ("select_stored.ini", "2", "3"),
    ("select_past_end.ini", "0", "0"),
    ("empty_record_list.ini", "-1", "0"),  # no record ports: the default stays
]

def main(folder):
    failures = []
    for name, record, volume in CASES:
        ini = configparser.ConfigParser(interpolation=None)
        path = os.path.join(folder, name)
        if not ini.read(path, encoding="gbk"):
            failures.append(f"{name}: missing")
            continue
        stream = ini["StreamProp"] if ini.has_section("StreamProp") else {}
        got = (stream.get("audiorecdport"), stream.get("audioctrlport"))
        if got != (record, volume):
            failures.append(f"{name}: AudioRecdPort, AudioCtrlPort {got}, expected {(record, volume)}")
        # Written over the defaults, the other keys stay theirs.
        if stream.get("volumndata") != "50":
            failures.append(f"{name}: VolumnData {stream.get('volumndata')}, expected the default 50")
    for f in failures:
        print(f)
    print(f"{len(CASES) - len(failures)} of {len(CASES)} settings files as expected")
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
