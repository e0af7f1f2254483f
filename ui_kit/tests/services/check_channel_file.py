#!/usr/bin/env python3
"""Reads the channel file the services test wrote, as another INI tool
would (code page 936), and checks its one section and values."""
import configparser, sys

want = ["49750,中央一台,3", "57750,湖南卫视,1", "65750,Sport, Live,2", "77250,,0"]
ini = configparser.RawConfigParser()
with open(sys.argv[1], encoding="gbk") as f:
    ini.read_file(f)
assert ini.sections() == ["Channel"], ini.sections()
got = [ini.get("Channel", str(i)) for i in range(len(ini.options("Channel")))]
assert got == want, got
raw = open(sys.argv[1], "rb").read()
assert raw.count(b"\r\n") == len(want) + 1, raw
print("channel file ok:", len(got), "channels")
