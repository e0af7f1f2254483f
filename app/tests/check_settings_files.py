#!/usr/bin/env python3
"""Reads the settings files the damaged-settings checks left (ZolMaster.ini
after a clean exit, code page 936) with configparser.

numbers_<column>.ini against numbers_<column>.written (every numeric key at
one number): the program writes back only what it took, never a wrapped
number: its exit's colour values (the sliders' positions), the volume and the
audio ports, each inside its range; every other key as it was written.
junk_random.*: the random bytes kept aside as they were (.bad) and a default
file written; junk_cut.* and junk_valid.*: every whole line kept (the cut
file's last byte is kept too, no character of code page 936).
saved_volume_<n>.ini: a start that could not show the saved volume n on its
slider left VolumnData=n.

  check_settings_files.py OUTPUT_DIR"""
import configparser, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_settings  # noqa: E402  (the default table)

# The Selmora card's colour sliders: the range of each [Video] value and its
# default; the program reads a value past COLOUR_LIMIT (the cards' mappings
# move a value by up to 20128 within 32 bits) as the default, and the exit
# writes what the slider holds.
COLOUR_LIMIT = 2**31 - 1 - 20128
COLOURS = {"brightness": (0, 255, 114), "contrast": (0, 127, 62), "hue": (-128, 127, 0),
           "saturation": (0, 127, 66), "sharpness": (0, 15, 8)}
# Keys the program writes back itself, with the numbers it may write.
WRITTEN_BACK = {("streamprop", "volumndata"): (0, 100), ("streamprop", "audiorecdport"): (-1, 1000),
                ("streamprop", "audioctrlport"): (0, 1000)}
# Numbers that 2^31 and 10^11 wrap to in 32 bits.
WRAPPED = {"-2147483648", "1215752192"}
# Keys the exit writes in every file (the cut and valid files' own values of
# them are not kept).
EXIT_KEYS = {("streamprop", "volumndata"), ("streamprop", "audiorecdport"), ("streamprop", "audioctrlport")} | \
    {("video", k) for k in COLOURS}


def read(path, errors="strict"):
    parser = configparser.RawConfigParser(strict=False, interpolation=None)
    with open(path, encoding="gbk", errors=errors) as f:
        parser.read_file(f)
    return parser


def check_numbers(out, column):
    problems = []
    parser = read(os.path.join(out, f"numbers_{column}.ini"))
    with open(os.path.join(out, f"numbers_{column}.written"), encoding="gbk") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    for section, key, value in rows:
        got = parser.get(section, key, fallback=None)
        s, k = section.lower(), key.lower()
        if got is None:
            problems.append(f"[{section}] {key} gone")
        elif got in WRAPPED and got != value:
            problems.append(f"[{section}] {key}={got}: a wrapped number")
        elif s == "video" and k in COLOURS:
            low, high, default = COLOURS[k]
            n = int(value)
            taken = n if -COLOUR_LIMIT <= n <= COLOUR_LIMIT else default
            want = str(min(max(taken, low), high))
            if got != want:
                problems.append(f"[{section}] {key}={got}, expected {want} (written {value})")
        elif (s, k) in WRITTEN_BACK:
            low, high = WRITTEN_BACK[(s, k)]
            if got != value and not (got.lstrip("-").isdigit() and low <= int(got) <= high):
                problems.append(f"[{section}] {key}={got} outside {low}..{high} (written {value})")
        elif got != value:
            problems.append(f"[{section}] {key}={got}, written {value}: the program changed it")
    return problems


def whole_lines(text):
    """(section, key, value) of the whole key lines of a file's text."""
    rows, section = [], None
    lines = text.split("\r\n")
    for line in lines[:-1]:  # the last piece has no line end: cut, or empty
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
        elif "=" in line and section is not None:
            key, value = line.split("=", 1)
            rows.append((section, key.strip(), value.strip()))
    return rows


def check_junk(out):
    problems = []
    with open(os.path.join(out, "junk_random.orig"), "rb") as f:
        junk = f.read()
    bad = os.path.join(out, "junk_random.bad")
    if not os.path.exists(bad):
        problems.append("random: nothing kept aside")
    else:
        with open(bad, "rb") as f:
            if f.read() != junk:
                problems.append("random: the file kept aside is not the file the user had")
    try:
        problems += [f"random: {p}" for p in check_settings.check(os.path.join(out, "junk_random.ini"), True, ["0", "-1"])]
    except (OSError, configparser.Error, UnicodeDecodeError) as e:
        problems.append(f"random: the settings file left is no default file: {e}")
    for name in ("cut", "valid"):
        if os.path.exists(os.path.join(out, f"junk_{name}.bad")):
            problems.append(f"{name}: kept aside")
        with open(os.path.join(out, f"junk_{name}.orig"), "rb") as f:
            original = f.read().decode("gbk", errors="replace")
        # The cut file's last byte, a character's first, stays as the user
        # had it: the same replacement character in both readings.
        parser = read(os.path.join(out, f"junk_{name}.ini"), errors="replace")
        rows = whole_lines(original)
        if not rows:
            problems.append(f"{name}: no whole line in the file written")
        for section, key, value in rows:
            if (section.lower(), key.lower()) in EXIT_KEYS:
                continue
            got = parser.get(section, key, fallback=None)
            if got != value:
                problems.append(f"{name}: [{section}] {key}={got!r}, the file had {value!r}")
    return problems


def check_saved_volumes(out):
    problems = []
    for volume in ("37", "100"):
        name = f"saved_volume_{volume}.ini"
        try:
            got = read(os.path.join(out, name)).get("StreamProp", "VolumnData", fallback=None)
        except (OSError, configparser.Error, UnicodeDecodeError) as e:
            problems.append(f"{name}: cannot read: {e}")
            continue
        if got != volume:
            problems.append(f"{name}: VolumnData={got!r}, the user had saved {volume}")
    return problems


def main():
    out = sys.argv[1]
    failures = 0
    problems = check_saved_volumes(out)
    for p in problems:
        print(f"saved volume: {p}")
    print(f"saved volume: {'ok' if not problems else 'WRONG'}")
    failures += bool(problems)
    for column in ("minus1", "zero", "low", "high", "two31", "ten11"):
        try:
            problems = check_numbers(out, column)
        except (OSError, configparser.Error, UnicodeDecodeError) as e:
            problems = [f"cannot read: {e}"]
        for p in problems:
            print(f"numbers_{column}: {p}")
        print(f"numbers_{column}: {'ok' if not problems else 'WRONG'}")
        failures += bool(problems)
    try:
        problems = check_junk(out)
    except (OSError, configparser.Error, UnicodeDecodeError) as e:
        problems = [f"cannot read: {e}"]
    for p in problems:
        print(f"junk: {p}")
    print(f"junk: {'ok' if not problems else 'WRONG'}")
    failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
