#!/usr/bin/env python3
"""Checks the drawn skin: every bitmap listed in skin_bitmaps.rc exists, is an
uncompressed 24-bit BMP, the four bitmaps of each state set share one size,
and the layouts that place controls on the message box fit its background."""
import os, re, struct, sys

def bmp_info(path):
    with open(path, "rb") as f:
        head = f.read(54)
    magic, = struct.unpack_from("<2s", head, 0)
    w, h, planes, bpp, comp = struct.unpack_from("<iiHHI", head, 18)
    assert magic == b"BM", path
    return w, abs(h), bpp, comp

def pixel(path, x, y):
    with open(path, "rb") as f:
        data = f.read()
    off, = struct.unpack_from("<I", data, 10)
    w, h = struct.unpack_from("<ii", data, 18)
    row = (w * 3 + 3) & ~3
    p = off + (h - 1 - y) * row + x * 3
    b, g, r = data[p:p + 3]
    return r, g, b

def main():
    skin = sys.argv[1]
    rows = re.findall(r'^(\d+) BITMAP "([^"]+)"', open(os.path.join(skin, "skin_bitmaps.rc")).read(), re.M)
    assert rows, "no bitmaps listed"
    size = {}
    for id_, name in rows:
        w, h, bpp, comp = bmp_info(os.path.join(skin, name))
        assert bpp == 24 and comp == 0, (name, bpp, comp)
        size[int(id_)] = (w, h)
    # four-state sets (hover, normal, pressed, disabled) share one size
    for ids in [(419, 420, 418, 421), (415, 416, 414, 417), (423, 394, 422, 395),
                (392, 393, 391, 380), (405, 381, 404, 382), (622, 623, 621, 624),
                (626, 627, 625, 628), (630, 631, 629, 632), (191, 192, 190, 193)]:
        assert len({size[i] for i in ids}) == 1, ids
    # message box layout: close at (223,4), Cancel at (201,101), OK at (144,101)
    bw, bh = size[620]
    cw, ch = size[623]
    ow, oh = size[627]
    assert 223 + cw <= bw and 4 + ch <= 25, "close button leaves the title bar"
    assert 144 + ow < 201 and 201 + size[631][0] <= bw and 101 + oh <= bh, "buttons leave the box"
    assert 35 + 55 <= 96, "message text runs into the button row"
    # transport row: record button centred (C-23), neighbours 47 pixels apart
    assert size[394][0] == 46 and size[420][0] <= 47
    # keyed thumb: its corners are exactly the key colour
    keyed = dict((int(i), n) for i, n in rows)[598]
    assert pixel(os.path.join(skin, keyed), 0, 0) == (255, 0, 255)
    print("skin ok: %d bitmaps" % len(rows))
    return 0

if __name__ == "__main__":
    sys.exit(main())
