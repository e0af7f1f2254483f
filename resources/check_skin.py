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

def check_bars(size):
    """The dialog bars are laid out from these sizes (panels/)."""
    w = lambda i: size[i][0]
    h = lambda i: size[i][1]
    # the three bottom bars share the capture bar's height; pieces match
    bottom = h(294)
    for start, middle, end in [(295, 294, 296), (577, 579, 578), (581, 580, 582)]:
        assert h(start) == h(middle) == h(end) == bottom, (start, middle, end)
    for start, middle, end in [(202, 200, 201), (234, 224, 233)]:
        assert w(start) == w(middle) == w(end), (start, middle, end)
    assert h(425) == h(426) == h(427)
    # capture bar: the colour group at W - 340 and the volume group at
    # W - 340 + 175 lie on the end piece; the status panel at 348 beside the start
    assert w(296) >= 175 + w(326) and w(355) <= 175 and w(295) <= 348
    assert 9 + h(355) <= bottom and 8 + h(326) <= bottom and 10 + 115 <= bottom
    assert 8 + 99 + h(306) <= 8 + h(326), "volume number leaves its panel"
    assert 18 + h(327) <= h(355) and 6 + h(333) <= 99 + 8, "colour or volume slider leaves its panel"
    assert 151 + w(356) < 348 and 157 + 137 + w(464) <= 151 + w(356), "format group"
    # edit and disc bars: the strip, its ruler and scroll slider fit the height
    strip = h(576)
    assert 30 + strip + h(596) <= bottom and 15 + strip + h(596) <= bottom
    assert 75 + w(587) <= 95 and 95 + w(583) <= w(577), "strip buttons lie on the start piece"
    # playback bar: the transport row fits its height
    assert 12 + h(394) <= h(426) and 19 + h(396) <= h(426)
    assert 32 + h(431) <= h(426) and 12 + h(424) <= 32
    # side bars: navigation buttons, dial, labels and lists fit the width
    assert 47 + w(190) <= w(200) and 52 + w(185) <= w(200) and 52 + w(194) <= w(200)
    assert 174 + w(236) <= w(224) and 30 + 110 <= 174

def main():
    skin = sys.argv[1]
    rows = re.findall(r'^(\d+) BITMAP "([^"]+)"', open(os.path.join(skin, "skin_bitmaps.rc")).read(), re.M)
    assert rows, "no bitmaps listed"
    size = {}
    for id_, name in rows:
        w, h, bpp, comp = bmp_info(os.path.join(skin, name))
        assert bpp == 24 and comp == 0, (name, bpp, comp)
        size[int(id_)] = (w, h)
    # button sets share one size: hover, normal, pressed and disabled, or the
    # three of the caption and mode buttons (normal, hover, pressed or active)
    names = dict((int(i), n[:-4]) for i, n in rows)
    sets = {}
    for id_, name in names.items():
        for state in ("_hover", "_normal", "_pressed", "_disabled", "_active"):
            if name.endswith(state):
                sets.setdefault(name[:-len(state)], []).append(id_)
    for base, ids in sets.items():
        assert len(ids) == 4 or (len(ids) == 3 and base.startswith(("caption_", "mode_"))), (base, ids)
        assert len({size[i] for i in ids}) == 1, (base, ids)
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
    check_bars(size)
    print("skin ok: %d bitmaps" % len(rows))
    return 0

if __name__ == "__main__":
    sys.exit(main())
