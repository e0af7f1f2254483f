#!/usr/bin/env python3
"""Draws the program's skin bitmaps (24-bit BMP) into a folder.

  skingen.py OUT_DIR [--list]

Every bitmap is one row of SKIN below: resource id, file name, recipe. The
recipes draw with a small anti-aliased rasteriser (shapes are sampled 4x4 per
pixel); texts baked into bitmaps are drawn by ImageMagick with WenQuanYi.
`--list` prints "id name" lines (the resource script's table is made from it).
"""
import math, multiprocessing, os, struct, subprocess, sys

# ---------------------------------------------------------------- palette
BG      = (0x15, 0x18, 0x1e)   # window background
PANEL   = (0x20, 0x25, 0x2e)   # raised panel
PANEL_L = (0x2c, 0x33, 0x3f)   # panel highlight
EDGE    = (0x0b, 0x0d, 0x11)   # dark outline
ACCENT  = (0x2e, 0xa8, 0xff)   # cyan-blue accent
ACCENT_D= (0x14, 0x5f, 0x9e)
GLOW    = (0x7c, 0xd0, 0xff)
TEXT    = (0xe6, 0xec, 0xf2)
DIM     = (0x5a, 0x62, 0x6e)
RED     = (0xe5, 0x3b, 0x3b)
MAGENTA = (0xff, 0x00, 0xff)

def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))

# ---------------------------------------------------------------- canvas
class Canvas:
    def __init__(self, w, h, colour=BG):
        self.w, self.h = w, h
        self.px = [[tuple(colour) for _ in range(w)] for _ in range(h)]

    def put(self, x, y, c, a=1.0):
        if 0 <= x < self.w and 0 <= y < self.h and a > 0:
            self.px[y][x] = mix(self.px[y][x], c, min(a, 1.0))

    def vgrad(self, top, bottom, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = mix(top, bottom, t)
            for x in range(x0, x1):
                self.px[y][x] = c

    def hgrad(self, left, right, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for x in range(x0, x1):
            c = mix(left, right, (x - x0) / max(1, x1 - x0 - 1))
            for y in range(y0, y1):
                self.px[y][x] = c

    def shape(self, inside, colour, box=None, alpha=1.0, shader=None):
        """Fills where inside(x, y) holds (4x4 samples per pixel)."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                n = 0
                for sy in range(4):
                    for sx in range(4):
                        if inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4):
                            n += 1
                if n:
                    c = shader(x, y) if shader else colour
                    self.put(x, y, c, alpha * n / 16)

    def rrect(self, x0, y0, x1, y1, r, colour, alpha=1.0, shader=None):
        def inside(px, py):
            cx = min(max(px, x0 + r), x1 - r)
            cy = min(max(py, y0 + r), y1 - r)
            return x0 <= px <= x1 and y0 <= py <= y1 and (px - cx) ** 2 + (py - cy) ** 2 <= r * r
        self.shape(inside, colour, (x0, y0, x1, y1), alpha, shader)

    def circle(self, cx, cy, r, colour, alpha=1.0, shader=None):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour,
                   (cx - r, cy - r, cx + r + 1, cy + r + 1), alpha, shader)

    def ring(self, cx, cy, r, width, colour, alpha=1.0):
        self.shape(lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour,
                   (cx - r, cy - r, cx + r + 1, cy + r + 1), alpha)

    def poly(self, pts, colour, alpha=1.0):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]; xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        xs = [p[0] for p in pts]; ys = [p[1] for p in pts]
        self.shape(inside, colour, (min(xs), min(ys), max(xs) + 1, max(ys) + 1), alpha)

    def line(self, x0, y0, x1, y1, width, colour, alpha=1.0):
        dx, dy = x1 - x0, y1 - y0
        ln2 = dx * dx + dy * dy or 1
        def inside(x, y):
            t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / ln2))
            return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= (width / 2) ** 2
        self.shape(inside, colour, (min(x0, x1) - width, min(y0, y1) - width,
                                    max(x0, x1) + width + 1, max(y0, y1) + width + 1), alpha)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y][x] = tuple(colour)

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0 + 1, colour); self.rect(x0, y1 - 1, x1, y1, colour)
        self.rect(x0, y0, x0 + 1, y1, colour); self.rect(x1 - 1, y0, x1, y1, colour)

    def save(self, path):
        row = (self.w * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            line = bytearray()
            for x in range(self.w):
                r, g, b = (max(0, min(255, int(round(v)))) for v in self.px[y][x])
                line += bytes((b, g, r))
            line += b"\0" * (row - len(line))
            data += line
        head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(path, "wb") as f:
            f.write(head + info + data)

def bake_text(path, texts):
    """Draws texts onto a saved BMP with ImageMagick (keeps it 24-bit). Each
    text is (text, size, colour[, gravity[, (x, y) offset]])."""
    font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
    cmd = ["convert", path, "-font", font]
    for t in texts:
        text, size, colour = t[:3]
        gravity = t[3] if len(t) > 3 else "center"
        offset = t[4] if len(t) > 4 else (0, 0)
        fill = "#%02x%02x%02x" % tuple(int(v) for v in colour)
        cmd += ["-pointsize", str(size), "-fill", fill, "-gravity", gravity,
                "-annotate", "%+d%+d" % offset, text]
    subprocess.run(cmd + ["-type", "TrueColor", "BMP3:" + path], check=True)

# ---------------------------------------------------------------- states
# The four states of every button: 0 hover, 1 normal, 2 pressed/checked, 3 disabled.
def face_colours(state):
    return {0: (mix(PANEL_L, GLOW, 0.25), PANEL, GLOW),
            1: (PANEL_L, mix(PANEL, BG, 0.5), ACCENT),
            2: (mix(ACCENT_D, BG, 0.3), mix(ACCENT_D, PANEL_L, 0.2), (0xff, 0xff, 0xff)),
            3: (mix(PANEL, BG, 0.4), BG, DIM)}[state]

def round_button(size, state, glyph, back=BG):
    c = Canvas(size, size, back)
    top, bottom, ink = face_colours(state)
    r = size / 2 - 1
    m = size / 2
    c.circle(m, m, r, EDGE)
    c.circle(m, m + (0.6 if state == 2 else 0), r - 1.2, top,
             shader=lambda x, y: mix(top, bottom, y / size))
    if state in (0, 2):
        c.ring(m, m, r - 1, 1.6, GLOW if state == 0 else ACCENT, 0.9)
    else:
        c.ring(m, m, r - 1, 1.0, mix(PANEL_L, TEXT, 0.15), 0.6)
    glyph(c, m, m + (0.6 if state == 2 else 0), size, ink, state)
    return c

def g_play(c, cx, cy, s, ink, st):
    k = s * 0.22
    c.poly([(cx - k * 0.7, cy - k), (cx - k * 0.7, cy + k), (cx + k * 1.1, cy)], ink)

def g_pause(c, cx, cy, s, ink, st):
    k = s * 0.2
    c.rrect(cx - k, cy - k, cx - k * 0.3, cy + k, 1, ink)
    c.rrect(cx + k * 0.3, cy - k, cx + k, cy + k, 1, ink)

def g_stop(c, cx, cy, s, ink, st):
    k = s * 0.17
    c.rrect(cx - k, cy - k, cx + k, cy + k, 2, ink)

def g_record(c, cx, cy, s, ink, st):
    col = {0: (0xff, 0x6a, 0x6a), 1: RED, 2: (0xff, 0x30, 0x30), 3: DIM}[st]
    c.circle(cx, cy, s * 0.2, col)
    if st == 2:
        c.ring(cx, cy, s * 0.3, 1.5, (0xff, 0x90, 0x90), 0.9)

def g_snap(c, cx, cy, s, ink, st):
    k = s * 0.22
    c.rrect(cx - k, cy - k * 0.6, cx + k, cy + k * 0.75, 2, ink)
    c.rrect(cx - k * 0.45, cy - k * 0.95, cx + k * 0.2, cy - k * 0.4, 1, ink)
    c.circle(cx, cy + k * 0.08, k * 0.42, face_colours(st)[1])
    c.circle(cx, cy + k * 0.08, k * 0.25, ink)

def g_close(c, cx, cy, s, ink, st):
    k = s * 0.2
    c.line(cx - k, cy - k, cx + k, cy + k, 1.8, ink)
    c.line(cx - k, cy + k, cx + k, cy - k, 1.8, ink)

def rect_button(w, h, state, text=None, radius=4, back=BG):
    c = Canvas(w, h, back)
    top, bottom, ink = face_colours(state)
    c.rrect(0, 0, w, h, radius, EDGE)
    c.rrect(1, 1, w - 1, h - 1, radius - 1, top, shader=lambda x, y: mix(top, bottom, y / h))
    if state in (0, 2):
        c.rrect(1, h - 3, w - 1, h - 1, 1, GLOW if state == 0 else ACCENT, 0.8)
    return c, ink

def arrow(w, h, up, state=1):
    c = Canvas(w, h, PANEL)
    top, bottom, ink = face_colours(state)
    c.vgrad(top, bottom)
    c.frame(0, 0, w, h, EDGE)
    cx, k = w / 2, min(w, h) * 0.25
    cy = h / 2
    if up:
        c.poly([(cx - k, cy + k * 0.5), (cx + k, cy + k * 0.5), (cx, cy - k * 0.6)], ink)
    else:
        c.poly([(cx - k, cy - k * 0.5), (cx + k, cy - k * 0.5), (cx, cy + k * 0.6)], ink)
    return c

# ---------------------------------------------------------------- recipes
def r_button(glyph, size):
    return lambda state: (lambda: round_button(size, state, glyph))

def r_text_button(w, h, text, state):
    def make():
        c, ink = rect_button(w, h, state)
        return c, (text, 12, ink)
    return make

def r_caption_button(state, mark=None):
    # a pale face under the caption the button draws (in the system's text
    # colour, black); an accent bar at the left marks the page button, a
    # second, coloured one the bar's command buttons
    def make():
        c = Canvas(120, 32, BG)
        top, bottom = {0: ((0xe8, 0xf6, 0xff), (0xb4, 0xdc, 0xf6)), 1: ((0xd8, 0xdc, 0xe2), (0xa8, 0xae, 0xb8)),
                       2: ((0x9c, 0xd4, 0xff), (0x5c, 0xb4, 0xf0)), 3: ((0x6a, 0x6e, 0x74), (0x52, 0x56, 0x5c))}[state]
        c.rrect(0, 0, 120, 32, 5, EDGE)
        c.rrect(1, 1, 119, 31, 4, top, shader=lambda x, y: mix(top, bottom, y / 32))
        c.rrect(6, 9, 9, 23, 1, ACCENT_D if state != 3 else DIM)
        if mark is not None:
            c.rrect(11, 9, 14, 23, 1, mix(mark, DIM, 0.6) if state == 3 else mark)
        return c
    return make

def r_message_box():
    c = Canvas(260, 130, BG)
    c.vgrad(mix(PANEL, BG, 0.3), BG)
    c.vgrad(mix(ACCENT_D, PANEL, 0.55), PANEL, (0, 0, 260, 24))
    c.rect(0, 24, 260, 25, ACCENT)
    c.frame(0, 0, 260, 130, EDGE)
    c.frame(1, 1, 259, 129, PANEL_L)
    # the message sits on a light card so the dialog's plain text reads well
    c.rrect(4, 30, 256, 94, 4, EDGE)
    c.rrect(5, 31, 255, 93, 3, (0xd8, 0xde, 0xe6),
            shader=lambda x, y: mix((0xe4, 0xe9, 0xef), (0xc9, 0xd1, 0xdb), (y - 31) / 62))
    c.rect(8, 97, 252, 98, PANEL_L)
    return c

def r_tile_bg():
    c = Canvas(32, 32, BG)
    for y in range(32):
        for x in range(32):
            # a fine diagonal weave; it repeats every 32 pixels in both directions
            v = 0.5 + 0.5 * math.sin((x + y) * math.pi / 8) * math.sin((x - y) * math.pi / 16)
            c.px[y][x] = mix(BG, PANEL, 0.25 + 0.35 * v)
    return c

def r_label_bg(w, h):
    c = Canvas(w, h, EDGE)
    c.vgrad((0x0e, 0x11, 0x16), (0x19, 0x1d, 0x25), (1, 1, w - 1, h - 1))
    c.rect(1, h - 2, w - 1, h - 1, PANEL_L)
    return c

def r_slider_track():
    c = Canvas(64, 10, BG)
    c.rrect(0, 2, 64, 8, 0.1, EDGE)
    c.rect(0, 3, 64, 7, (0x0e, 0x11, 0x16))
    c.rect(0, 7, 64, 8, PANEL_L)
    return c

def r_slider_fill():
    c = Canvas(64, 10, BG)
    c.rect(0, 2, 64, 8, EDGE)
    c.vgrad(GLOW, ACCENT_D, (0, 3, 64, 7))
    return c

def r_slider_thumb(w, h, back=BG):
    c = Canvas(w, h, back)
    c.rrect(0, 0, w, h, min(w, h) / 2 - 0.5, EDGE)
    c.rrect(1, 1, w - 1, h - 1, min(w, h) / 2 - 1.5, TEXT,
            shader=lambda x, y: mix((0xff, 0xff, 0xff), (0x9a, 0xa8, 0xb8), y / h))
    c.rect(w // 2 - 1, 3, w // 2 + 1, h - 3, ACCENT_D)
    return c

def r_transparent_thumb():
    c = Canvas(14, 14, MAGENTA)
    c.circle(7, 7, 6.5, EDGE)
    c.circle(7, 7, 5.5, TEXT, shader=lambda x, y: mix((0xff, 0xff, 0xff), ACCENT, y / 14))
    # the key colour must stay exact: anti-aliased edge pixels are blended
    # against the dark outline, never against magenta
    for y in range(14):
        for x in range(14):
            if (x + 0.5 - 7) ** 2 + (y + 0.5 - 7) ** 2 > 6.5 ** 2:
                c.px[y][x] = MAGENTA
    return c

def r_mark():
    c = Canvas(1024, 4, ACCENT_D)
    c.rect(0, 0, 1024, 1, GLOW)
    return c

def r_scroll_track():
    c = Canvas(16, 32, BG)
    c.rect(0, 0, 16, 32, (0x0e, 0x11, 0x16))
    c.rect(7, 0, 9, 32, PANEL)
    c.rect(0, 0, 1, 32, EDGE); c.rect(15, 0, 16, 32, EDGE)
    return c

def r_scroll_thumb():
    c = Canvas(16, 30, (0x0e, 0x11, 0x16))
    c.rrect(1, 0, 15, 30, 4, EDGE)
    c.rrect(2, 1, 14, 29, 3, PANEL_L, shader=lambda x, y: mix(mix(PANEL_L, ACCENT, 0.5), ACCENT_D, x / 16))
    for y in (11, 14, 17):
        c.rect(5, y, 11, y + 1, GLOW)
    return c

def r_meter_bg(w, h):
    c = Canvas(w, h, EDGE)
    c.vgrad((0x0c, 0x0e, 0x12), (0x18, 0x1c, 0x24), (1, 1, w - 1, h - 1))
    for x in range(4, w - 1, 4):
        c.rect(x, 1, x + 1, h - 1, (0x1f, 0x24, 0x2d))
    return c

def r_meter_fill(w, h, a, b):
    c = Canvas(w, h, EDGE)
    c.vgrad(a, b, (1, 1, w - 1, h - 1))
    for x in range(4, w - 1, 4):
        c.rect(x, 1, x + 1, h - 1, mix(b, EDGE, 0.5))
    return c

def r_strip_bg():
    c = Canvas(90, 125, BG)
    c.vgrad((0x12, 0x15, 0x1a), (0x1b, 0x1f, 0x27))
    # film perforations along both edges
    for x in range(6, 90, 15):
        c.rrect(x, 2, x + 8, 7, 1.5, (0x2a, 0x30, 0x3a))
        c.rrect(x, 118, x + 8, 123, 1.5, (0x2a, 0x30, 0x3a))
    return c

def r_placeholder():
    c = Canvas(80, 80, (0x24, 0x29, 0x33))
    c.vgrad((0x2a, 0x30, 0x3b), (0x1a, 0x1e, 0x26))
    c.rrect(17, 23, 63, 57, 4, DIM)
    c.rrect(20, 26, 60, 54, 3, (0x1a, 0x1e, 0x26))
    c.poly([(35, 33), (35, 47), (47, 40)], ACCENT)
    return c

def r_browser_placeholder():
    c = Canvas(90, 90, (0x24, 0x29, 0x33))
    c.vgrad((0x2a, 0x30, 0x3b), (0x1a, 0x1e, 0x26))
    c.rrect(19, 26, 71, 64, 4, DIM)
    c.rrect(22, 29, 68, 61, 3, (0x1a, 0x1e, 0x26))
    c.poly([(39, 37), (39, 53), (53, 45)], ACCENT)
    return c

def r_browser_tile():
    c = Canvas(32, 32, (104, 104, 110))
    c.rect(0, 31, 32, 32, (96, 96, 102))
    return c

def r_timeline_handle():
    # A downward pointer on the ruler's key colour (252, 252, 252).
    c = Canvas(11, 8, (252, 252, 252))
    c.poly([(0, 0), (11, 0), (11, 3), (5.5, 8), (0, 3)], (0xf0, 0x02, 0x02))
    c.poly([(2, 1), (9, 1), (9, 3), (5.5, 6), (2, 3)], (0xff, 0x6a, 0x5a))
    return c

def write_cursor(path):
    """A 32x32 monochrome cursor: a horizontal double arrow, hot spot in the middle."""
    size = 32
    ink = set()
    for x in range(6, 26):
        for y in (15, 16):
            ink.add((x, y))
    for i in range(6):
        for y in range(15 - i, 17 + i):
            ink.add((i + 1, y))
            ink.add((size - 2 - i, y))
    outline = set()
    for (x, y) in ink:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (x + dx, y + dy) not in ink:
                    outline.add((x + dx, y + dy))
    def rows(bit):
        data = b""
        for y in range(size - 1, -1, -1):  # bottom-up
            row = 0
            for x in range(size):
                if bit(x, y):
                    row |= 1 << (31 - x)
            data += struct.pack(">I", row)
        return data
    xor = rows(lambda x, y: (x, y) in outline)  # white outline, black arrow
    and_ = rows(lambda x, y: (x, y) not in ink and (x, y) not in outline)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(and_), 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + palette + xor + and_
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 2, 1))
        f.write(struct.pack("<BBBBHHII", size, size, 0, 0, 16, 16, len(image), 22))
        f.write(image)

def r_dial_bg():
    c = Canvas(90, 90, BG)
    for y in range(90):
        for x in range(90):
            d = math.hypot(x + 0.5 - 45, y + 0.5 - 45) / 45
            c.px[y][x] = mix((0x26, 0x2c, 0x37), (0x0e, 0x11, 0x16), min(1, d))
    return c

def r_settings_bg():
    c = Canvas(64, 64, BG)
    c.vgrad(mix(PANEL, BG, 0.4), BG)
    return c

def r_frame_edge(w, h):
    c = Canvas(w, h, EDGE)
    if w < h:
        c.rect(1, 0, w - 1, h, mix(PANEL_L, ACCENT_D, 0.3))
    else:
        c.rect(0, 1, w, h - 1, mix(PANEL_L, ACCENT_D, 0.3))
    return c

def r_favourite_images():
    # image 0 a star on the list's key colour, image 1 empty
    key = (75, 114, 140)
    c = Canvas(64, 25, key)
    cx, cy, ro, ri = 16, 12.5, 10, 4.2
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.poly(pts, (0xff, 0xd2, 0x3c))
    return c

def r_icon():
    c = round_button(32, 1, g_play)
    return c

def r_tb_background():
    # the video-standard trackbar is vertical: three stops from AUTO down to NTSC
    c = Canvas(18, 46, BG)
    c.rect(7, 3, 11, 43, EDGE)
    c.rect(8, 4, 10, 42, (0x0e, 0x11, 0x16))
    return c

def r_tb_thumb():
    c = Canvas(18, 10, BG)
    c.poly([(1, 1), (12, 1), (17, 5), (12, 9), (1, 9)], TEXT)
    c.rect(4, 3, 10, 7, ACCENT_D)
    return c

# ---------------------------------------------------------------- dialog bars
# Horizontal bars: start, tiled middle and end share one vertical gradient;
# the start and end pieces close the bar with a rim. Vertical bars likewise
# across their width, with a header and a footer piece.
BAR_TOP = mix(PANEL_L, PANEL, 0.35)
BAR_BOTTOM = mix(BG, EDGE, 0.35)

def r_hbar(w, h, part):
    c = Canvas(w, h, BG)
    c.vgrad(BAR_TOP, BAR_BOTTOM)
    c.rect(0, 0, w, 1, mix(ACCENT, PANEL, 0.45))
    c.rect(0, 1, w, 2, EDGE)
    c.rect(0, h - 1, w, h, EDGE)
    if part == "start":
        c.rect(0, 0, 1, h, EDGE)
        c.rect(1, 2, 2, h - 1, PANEL_L)
    elif part == "end":
        c.rect(w - 1, 0, w, h, EDGE)
        c.rect(w - 2, 2, w - 1, h - 1, mix(PANEL_L, BG, 0.5))
    return c

def r_vbar(w, h, part):
    c = Canvas(w, h, BG)
    c.hgrad(mix(BAR_BOTTOM, BAR_TOP, 0.3), BAR_TOP, (0, 0, w // 2, h))
    c.hgrad(BAR_TOP, mix(BAR_BOTTOM, BAR_TOP, 0.3), (w // 2, 0, w, h))
    c.rect(0, 0, 1, h, EDGE)
    c.rect(w - 1, 0, w, h, EDGE)
    if part == "start":
        c.vgrad(mix(ACCENT_D, PANEL, 0.6), BAR_TOP, (1, 0, w - 1, h - 3))
        c.rect(0, h - 3, w, h - 2, ACCENT)
        c.rect(0, h - 2, w, h - 1, EDGE)
    elif part == "end":
        c.rect(0, 1, w, 2, EDGE)
        c.rect(0, h - 1, w, h, EDGE)
    return c

def r_bar_panel(w, h, labels=None):
    """A recessed panel behind a group of controls; labels are
    (text, x, y) baked in small letters."""
    c = Canvas(w, h, BAR_TOP)
    c.rrect(0, 0, w, h, 5, EDGE)
    c.rrect(1, 1, w - 1, h - 1, 4, (0x10, 0x13, 0x18),
            shader=lambda x, y: mix((0x0f, 0x12, 0x17), (0x1a, 0x1f, 0x27), y / h))
    c.rect(5, h - 2, w - 5, h - 1, PANEL_L)
    if labels:
        return c, [(t, 10, mix(TEXT, DIM, 0.3), "northwest", (x, y)) for t, x, y in labels]
    return c

def r_stretch_panel(w, h):
    """Stretched over a whole area (CBitmapStatic): no corners to distort."""
    c = Canvas(w, h, EDGE)
    c.vgrad((0x0d, 0x10, 0x15), (0x17, 0x1b, 0x22), (1, 1, w - 1, h - 1))
    c.rect(1, h - 2, w - 1, h - 1, PANEL_L)
    return c

def r_logo():
    c = Canvas(64, 52, BAR_TOP)
    c.vgrad(mix(BAR_TOP, BAR_BOTTOM, 0.1), mix(BAR_TOP, BAR_BOTTOM, 0.35))
    c.circle(32, 17, 15, EDGE)
    c.circle(32, 17, 13.5, ACCENT, shader=lambda x, y: mix(GLOW, ACCENT_D, y / 32))
    c.ring(32, 17, 15, 1.2, GLOW, 0.7)
    c.poly([(27, 10), (27, 24), (39, 17)], (0xff, 0xff, 0xff))
    return c, ("Kavelio", 11, TEXT, "south", (0, 1))

def r_text_state(w, h, text, size=10, radius=3):
    """Four-state text button (hover, normal, pressed or checked, disabled)."""
    def maker(state):
        def make():
            c, ink = rect_button(w, h, state, radius=radius, back=BAR_TOP)
            return c, (text, size, ink)
        return make
    return maker

def r_round_state(size, glyph, back=BAR_TOP):
    return lambda state: (lambda: round_button(size, state, glyph, back))

def r_arrow_state(w, h, up):
    return lambda state: (lambda: arrow(w, h, up, state))

def g_triangle(c, cx, cy, k, ink, left):
    d = -1 if left else 1
    c.poly([(cx - d * k * 0.6, cy - k), (cx - d * k * 0.6, cy + k), (cx + d * k * 0.9, cy)], ink)

def glyph_seek(kind, left):
    """Transport glyphs of the small buttons: slow (one triangle and a bar
    behind it), fast (two triangles), frame (a bar before the triangle)."""
    def g(c, cx, cy, s, ink, st):
        k = s * 0.17
        d = -1 if left else 1
        if kind == "fast":
            g_triangle(c, cx - d * k * 0.7, cy, k, ink, left)
            g_triangle(c, cx + d * k * 0.7, cy, k, ink, left)
        elif kind == "frame":
            g_triangle(c, cx - d * k * 0.35, cy, k, ink, left)
            x = cx + d * k * 0.85
            c.rect(int(round(x - 1)), int(cy - k), int(round(x + 1)), int(cy + k + 1), ink)
        else:
            g_triangle(c, cx + d * k * 0.3, cy, k * 0.8, ink, left)
            x = cx - d * k * 0.9
            c.rect(int(round(x - 0.5)), int(cy - k * 0.8), int(round(x + 0.5)), int(cy + k * 0.8 + 1), ink)
    return g

def g_speaker(c, cx, cy, s, ink, st):
    k = s * 0.16
    c.rect(int(cx - k * 1.6), int(cy - k * 0.6), int(cx - k * 0.6), int(cy + k * 0.6 + 1), ink)
    c.poly([(cx - k * 0.7, cy - k * 0.6), (cx + k * 0.5, cy - k * 1.5),
            (cx + k * 0.5, cy + k * 1.5), (cx - k * 0.7, cy + k * 0.6)], ink)
    c.line(cx + k * 1.1, cy - k * 0.7, cx + k * 1.6, cy - k * 1.2, 1.2, ink)
    c.line(cx + k * 1.1, cy + k * 0.7, cx + k * 1.6, cy + k * 1.2, 1.2, ink)

def g_eject(c, cx, cy, s, ink, st):
    k = s * 0.2
    c.poly([(cx - k, cy + k * 0.1), (cx + k, cy + k * 0.1), (cx, cy - k)], ink)
    c.rect(int(cx - k), int(cy + k * 0.45), int(cx + k + 1), int(cy + k * 0.85), ink)

def r_vtrack(w, h, top, bottom):
    """Vertical slider track: a groove whose lit strip runs from `bottom`
    (low values) to `top` (high values)."""
    c = Canvas(w, h, BAR_TOP)
    c.vgrad(mix(BAR_TOP, BAR_BOTTOM, 0.2), mix(BAR_TOP, BAR_BOTTOM, 0.5))
    m = w // 2
    c.rect(m - 3, 2, m + 3, h - 2, EDGE)
    c.vgrad(top, bottom, (m - 2, 3, m + 2, h - 3))
    return c

def r_htrack(w, h):
    c = Canvas(w, h, BAR_TOP)
    m = h // 2
    c.rect(2, m - 3, w - 2, m + 3, EDGE)
    c.hgrad(ACCENT_D, GLOW, (3, m - 2, w - 3, m + 2))
    return c

def r_hue_track(w, h):
    c = r_vtrack(w, h, (0, 0, 0), (0, 0, 0))
    m = w // 2
    for y in range(3, h - 3):
        t = (y - 3) / (h - 7)
        r = 0.5 + 0.5 * math.cos(2 * math.pi * t)
        g = 0.5 + 0.5 * math.cos(2 * math.pi * (t - 1 / 3))
        b = 0.5 + 0.5 * math.cos(2 * math.pi * (t - 2 / 3))
        for x in range(m - 2, m + 2):
            c.px[y][x] = (r * 230, g * 230, b * 230)
    return c

def r_small_thumb(w, h):
    return r_slider_thumb(w, h, BAR_TOP)

def r_caption(w, h, text):
    c = Canvas(w, h, BAR_TOP)
    c.vgrad(mix(BAR_TOP, BAR_BOTTOM, 0.15), mix(BAR_TOP, BAR_BOTTOM, 0.35))
    return c, (text, 9, mix(TEXT, DIM, 0.2))

def r_title_label(w, h):
    c = Canvas(w, h, EDGE)
    c.vgrad(mix(ACCENT_D, BG, 0.3), mix(ACCENT_D, BG, 0.7), (1, 1, w - 1, h - 1))
    return c

def r_close_state(state):
    return lambda: round_button(20, state, g_close, EDGE)

# One row per bitmap: id, name, recipe. Four-state sets are listed as the
# controls load them: hover, normal, pressed, disabled.
SKIN = []
def add(id_, name, make):
    SKIN.append((id_, name, make))

def add_states(ids, name, maker):
    for state, id_ in enumerate(ids):
        add(id_, "%s_%s" % (name, ("hover", "normal", "pressed", "disabled")[state]), maker(state))

add(185, "label_disk", lambda: r_label_bg(150, 22))
add(306, "label_volume", lambda: r_label_bg(40, 20))
add_states((191, 192, 190, 193), "caption_advance", r_caption_button)
# the disk status bar's page and command buttons (captions drawn by the buttons)
add_states((197, 198, 196, 199), "caption_format", r_caption_button)
add_states((204, 205, 203, 206), "caption_schedule", r_caption_button)
add_states((501, 502, 500, 499), "caption_storage", r_caption_button)
add_states((208, 209, 207, 210), "caption_channels", r_caption_button)
_EDIT_MARK, _DISC_MARK = (0x6c, 0xe0, 0x8c), (0xff, 0xb0, 0x4c)
for _ids, _name, _mark in (((561, 560, 562, 563), "caption_create_file", _EDIT_MARK),
                           ((565, 564, 566, 556), "caption_burn_to_disc", _EDIT_MARK),
                           ((569, 575, 570, 571), "caption_redo", _EDIT_MARK),
                           ((573, 572, 574, 568), "caption_undo", _EDIT_MARK),
                           ((545, 555, 546, 547), "caption_burn_settings", _DISC_MARK),
                           ((549, 548, 550, 551), "caption_erase", _DISC_MARK),
                           ((557, 567, 558, 559), "caption_burn", _DISC_MARK)):
    add_states(_ids, _name, lambda state, m=_mark: r_caption_button(state, m))
add(194, "dial_frame", lambda: r_label_bg(100, 100))
add(195, "dial_face", r_dial_bg)
add(236, "scroll_track", r_scroll_track)
add(237, "scroll_thumb", r_scroll_thumb)
add(238, "scroll_up", lambda: arrow(16, 16, True))
add(239, "scroll_down", lambda: arrow(16, 16, False))
add(243, "dialog_tile", r_tile_bg)
# the settings dialog: background, its frame's edges, close box; the channel
# page's favourite mark
add(142, "settings_background", r_settings_bg)
add(244, "frame_edge_v", lambda: r_frame_edge(4, 16))
add(245, "frame_edge_h", lambda: r_frame_edge(16, 4))
add(495, "channel_favourite", r_favourite_images)
add(498, "settings_close_box", lambda: round_button(21, 1, g_close, BG))
add(350, "standard_track", r_tb_background)
add(351, "standard_thumb", r_tb_thumb)
add_states((419, 420, 418, 421), "play", r_button(g_play, 44))
add_states((415, 416, 414, 417), "pause", r_button(g_pause, 44))
add_states((423, 394, 422, 395), "record", r_button(g_record, 46))
add_states((392, 393, 391, 380), "stop", r_button(g_stop, 44))
add_states((405, 381, 404, 382), "snapshot", r_button(g_snap, 44))
add(424, "meter_cpu_bg", lambda: r_meter_bg(60, 14))
add(430, "meter_cpu_fill", lambda: r_meter_fill(60, 14, GLOW, ACCENT_D))
add(517, "timeshift_mark", r_mark)
add(576, "strip_tile", r_strip_bg)
add(595, "slider_thumb", lambda: r_slider_thumb(20, 10))
add(596, "slider_track", r_slider_track)
add(597, "slider_fill", r_slider_fill)
add(598, "slider_keyed_thumb", r_transparent_thumb)
add(620, "msgbox_background", r_message_box)
add_states((622, 623, 621, 624), "msgbox_close", lambda s: (lambda: round_button(18, s, g_close, PANEL)))
add_states((626, 627, 625, 628), "msgbox_ok", lambda s: r_text_button(50, 22, "确定", s))
add_states((630, 631, 629, 632), "msgbox_cancel", lambda s: r_text_button(50, 22, "取消", s))
add(667, "progress_bg", lambda: r_meter_bg(16, 14))
add(668, "progress_fill", lambda: r_meter_fill(16, 14, (0x6c, 0xe0, 0x8c), (0x1e, 0x8a, 0x46)))
add(672, "thumb_placeholder", r_placeholder)
add(480, "browser_placeholder", r_browser_placeholder)
add(481, "browser_tile", r_browser_tile)
add(669, "timeline_handle", r_timeline_handle)

# Cursors: resource id and file name.
CURSORS = [(539, "timeline_cursor")]

# Dialog bars. The sizes drive the bars' layout: the capture bar's middle
# piece gives the height of the three bottom bars, the playback bar's its
# own height, the side bars' middle pieces their widths.
BOTTOM_BAR_H = 172
SIDE_BAR_W = 214
PLAYBACK_BAR_H = 64

# capture control bar (dialog 105)
add(295, "capture_bar_start", lambda: r_hbar(346, BOTTOM_BAR_H, "start"))
add(294, "capture_bar_middle", lambda: r_hbar(8, BOTTOM_BAR_H, "middle"))
add(296, "capture_bar_end", lambda: r_hbar(340, BOTTOM_BAR_H, "end"))
add(334, "capture_logo", r_logo)
add(356, "format_panel", lambda: r_bar_panel(190, 36))
add_states((452, 453, 451, 454), "format_dvd", r_text_state(27, 14, "DVD", 9))
add_states((468, 469, 467, 462), "format_vcd", r_text_state(27, 14, "VCD", 9))
add_states((460, 461, 459, 450), "format_svcd", r_text_state(31, 14, "SVCD", 9))
add_states((456, 457, 455, 458), "format_mpeg4", r_text_state(44, 14, "MPEG4", 9))
add_states((464, 465, 463, 466), "format_custom", r_text_state(42, 14, "自定义", 9))
add(332, "format_track", lambda: r_htrack(180, 14))
add(354, "format_thumb", lambda: r_small_thumb(10, 14))
add_states((291, 292, 290, 293), "standard_auto", r_text_state(40, 12, "AUTO", 8))
add_states((324, 325, 323, 314), "standard_pal", r_text_state(40, 14, "PAL", 9))
add_states((320, 321, 319, 322), "standard_ntsc", r_text_state(40, 14, "NTSC", 9))
add_states((337, 338, 336, 339), "source_svideo", r_text_state(46, 20, "S-Video", 9))
add_states((346, 347, 345, 335), "source_video", r_text_state(40, 20, "Video", 9))
add_states((303, 304, 302, 305), "source_dv", r_text_state(28, 20, "DV", 9))
add_states((342, 343, 341, 344), "source_tv", r_text_state(40, 20, "TV", 9))
add(355, "colour_panel", lambda: r_bar_panel(170, 140, [("亮", 5, 3), ("对", 27, 3), ("色", 50, 3),
                                                        ("饱", 73, 3), ("锐", 96, 3)]))
add(327, "brightness_track", lambda: r_vtrack(18, 110, (0xff, 0xff, 0xff), (0x20, 0x20, 0x20)))
add(328, "contrast_track", lambda: r_vtrack(18, 110, (0xf0, 0xf0, 0xf0), (0x60, 0x60, 0x60)))
add(329, "hue_track", lambda: r_hue_track(18, 110))
add(330, "saturation_track", lambda: r_vtrack(18, 110, (0xff, 0x40, 0x40), (0x80, 0x80, 0x80)))
add(331, "sharpness_track", lambda: r_vtrack(18, 110, GLOW, ACCENT_D))
add(352, "colour_thumb", lambda: r_small_thumb(18, 10))
add_states((298, 299, 297, 300), "colour_default", r_text_state(36, 18, "默认", 10))
add(326, "volume_panel", lambda: r_bar_panel(90, 125))
add(333, "volume_track", lambda: r_vtrack(18, 90, GLOW, ACCENT_D))
add(353, "volume_thumb", lambda: r_small_thumb(18, 10))
add_states((316, 317, 315, 318), "mute", r_round_state(28, g_speaker))
add(608, "status_panel", lambda: r_stretch_panel(600, 115))
add(613, "tuning_panel", lambda: r_stretch_panel(580, 39))
add(609, "frequency_label", lambda: r_label_bg(62, 20))
add(610, "khz_label", lambda: r_label_bg(28, 20))
add(611, "fine_tune_track", lambda: r_htrack(80, 10))
add(612, "fine_tune_thumb", lambda: r_small_thumb(10, 10))
add_states((601, 602, 600, 603), "store_tuning", r_text_state(36, 18, "存储", 10))
add_states((605, 606, 604, 607), "favourites", r_text_state(36, 18, "喜爱", 10))

# playback bar (dialog 106)
add(425, "playback_bar_start", lambda: r_hbar(24, PLAYBACK_BAR_H, "start"))
add(426, "playback_bar_middle", lambda: r_hbar(8, PLAYBACK_BAR_H, "middle"))
add(427, "playback_bar_end", lambda: r_hbar(24, PLAYBACK_BAR_H, "end"))
add_states((397, 398, 396, 399), "slow_back", r_round_state(30, glyph_seek("slow", True)))
add_states((384, 385, 383, 386), "fast_back", r_round_state(30, glyph_seek("fast", True)))
add_states((407, 408, 406, 409), "frame_back", r_round_state(30, glyph_seek("frame", True)))
add_states((411, 412, 410, 413), "frame_forward", r_round_state(30, glyph_seek("frame", False)))
add_states((388, 389, 387, 390), "fast_forward", r_round_state(30, glyph_seek("fast", False)))
add_states((401, 402, 400, 403), "slow_forward", r_round_state(30, glyph_seek("slow", False)))
add_states((432, 433, 431, 434), "channel_up", r_arrow_state(30, 18, True))
add_states((436, 437, 435, 438), "channel_down", r_arrow_state(30, 18, False))
add_states((440, 441, 439, 442), "channel_search", r_text_state(60, 18, "搜台", 10))
add(428, "cpu_caption", lambda: r_caption(22, 14, "CPU"))
add(429, "memory_caption", lambda: r_caption(22, 14, "内存"))

# edit bar (dialog 499) and disc bar (dialog 498)
add(577, "edit_bar_start", lambda: r_hbar(130, BOTTOM_BAR_H, "start"))
add(579, "edit_bar_middle", lambda: r_hbar(8, BOTTOM_BAR_H, "middle"))
add(578, "edit_bar_end", lambda: r_hbar(16, BOTTOM_BAR_H, "end"))
add_states((588, 589, 587, 590), "strip_left", r_text_state(18, 18, "◀", 8))
add_states((584, 585, 583, 586), "strip_right", r_text_state(18, 18, "▶", 8))
add_states((650, 651, 649, 652), "edit_cut", r_text_state(38, 56, "剪切", 11))
add_states((654, 645, 653, 656), "edit_join", r_text_state(38, 56, "合并", 11))
add_states((646, 647, 655, 648), "edit_split", r_text_state(44, 56, "分割", 11))
add_states((532, 533, 538, 534), "zoom_in", r_text_state(16, 16, "+", 11))
add_states((536, 537, 535, 531), "zoom_out", r_text_state(16, 16, "-", 11))
add(581, "disc_bar_start", lambda: r_hbar(130, BOTTOM_BAR_H, "start"))
add(580, "disc_bar_middle", lambda: r_hbar(8, BOTTOM_BAR_H, "middle"))
add(582, "disc_bar_end", lambda: r_hbar(16, BOTTOM_BAR_H, "end"))
add_states((592, 593, 591, 594), "eject", r_round_state(44, g_eject))

# disk status bar (dialog 103, left) and media browser bar (dialog 104, right)
add(202, "disk_bar_start", lambda: r_vbar(SIDE_BAR_W, 24, "start"))
add(200, "disk_bar_middle", lambda: r_vbar(SIDE_BAR_W, 8, "middle"))
add(201, "disk_bar_end", lambda: r_vbar(SIDE_BAR_W, 24, "end"))
add(234, "media_bar_start", lambda: r_vbar(SIDE_BAR_W, 20, "start"))
add(224, "media_bar_middle", lambda: r_vbar(SIDE_BAR_W, 8, "middle"))
add(233, "media_bar_end", lambda: r_vbar(SIDE_BAR_W, 30, "end"))
add(235, "media_title", lambda: r_title_label(70, 20))
add_states((230, 231, 229, 232), "media_up", r_arrow_state(16, 10, True))
add_states((226, 227, 225, 228), "media_down", r_arrow_state(16, 10, False))
add_states((221, 222, 220, 223), "media_folder", r_text_state(50, 20, "目录", 10))

# the video window's floating close button (dialog 491)
add_states((483, 484, 482, 485), "floating_close", r_close_state)

OUT = None

def render(index):
    """Draws row `index` of SKIN into OUT (run in a worker process)."""
    _, name, make = SKIN[index]
    made = make()
    texts = None
    if isinstance(made, tuple):
        made, texts = made
        if isinstance(texts[0], str):
            texts = [texts]
    path = os.path.join(OUT, "%s.bmp" % name)
    made.save(path)
    if texts:
        bake_text(path, texts)

# ---------------------------------------------------------------- main window
CAPTION_H = 34   # caption height: the logo's height

def r_caption_band(w, mark=False):
    c = Canvas(w, CAPTION_H, BG)
    c.vgrad(mix(PANEL_L, ACCENT_D, 0.2), mix(PANEL, BG, 0.5))
    c.rect(0, 0, w, 1, mix(PANEL_L, GLOW, 0.3))
    c.rect(0, CAPTION_H - 2, w, CAPTION_H - 1, mix(ACCENT_D, PANEL, 0.4))
    c.rect(0, CAPTION_H - 1, w, CAPTION_H, EDGE)
    if mark:   # the program's round play mark at the left end
        c.circle(20, 17, 11, EDGE)
        c.circle(20, 17, 10, ACCENT_D, shader=lambda x, y: mix(GLOW, ACCENT_D, (y - 7) / 20))
        g_play(c, 20, 17, 30, TEXT, 1)
    return c

def r_caption_logo():
    return r_caption_band(300), ("Orvanta Kavelio", 15, TEXT)

def r_border(w, h, vertical):
    c = Canvas(w, h, PANEL)
    if vertical:
        for x in range(w):
            c.rect(x, 0, x + 1, h, mix(EDGE, PANEL_L, x / max(1, w - 1)))
    else:
        for y in range(h):
            c.rect(0, y, w, y + 1, mix(PANEL_L, EDGE, y / max(1, h - 1)))
    return c

def g_minimise(c, cx, cy, s, ink, st):
    c.rrect(cx - s * 0.25, cy + s * 0.1, cx + s * 0.25, cy + s * 0.22, 0.5, ink)

def g_help(c, cx, cy, s, ink, st):
    c.ring(cx, cy - s * 0.1, s * 0.2, 1.6, ink)
    c.rect(int(cx - s * 0.2), int(cy - s * 0.1), int(cx), int(cy + s * 0.1), mix(PANEL, BG, 0.5) if st == 1 else face_colours(st)[1])
    c.rrect(cx - 1, cy + s * 0.06, cx + 1, cy + s * 0.2, 0.5, ink)
    c.circle(cx, cy + s * 0.33, 1.1, ink)

def r_frame_button(glyph, state):
    # normal, hover, pressed: the kit's states 1, 0, 2
    def make():
        c, ink = rect_button(24, 20, {0: 1, 1: 0, 2: 2}[state], radius=4)
        if glyph is g_close and state in (1, 2):
            c.rrect(1, 1, 23, 19, 3, mix(RED, BG, 0.25 if state == 1 else 0.45))
        if glyph is None:
            return c, ("?", 13, ink)
        glyph(c, 12, 10, 20, ink, 1)
        return c
    return make

def r_mode_button(text, state):
    # normal, hover, active; magenta outside the rounded face is transparent
    def make():
        c, ink = rect_button(107, 30, {0: 1, 1: 0, 2: 2}[state], radius=7, back=MAGENTA)
        for y in range(30):
            for x in range(107):
                if c.px[y][x] != MAGENTA and sum(abs(c.px[y][x][i] - MAGENTA[i]) for i in range(3)) < 400:
                    c.px[y][x] = mix(c.px[y][x], EDGE, 0.6)
        return c, (text, 13, ink)
    return make

def r_view_track():
    c = Canvas(64, 19, BG)
    c.rect(0, 7, 64, 12, EDGE)
    c.rect(0, 8, 64, 11, (0x0e, 0x11, 0x16))
    return c

def r_timeshift_channel():
    c = Canvas(64, 19, BG)
    c.rect(0, 6, 64, 13, EDGE)
    c.vgrad(mix(ACCENT_D, BG, 0.5), mix(ACCENT_D, BG, 0.8), (0, 7, 64, 12))
    return c

def r_splash():
    c = Canvas(480, 270, BG)
    c.vgrad(mix(ACCENT_D, BG, 0.55), BG)
    c.frame(0, 0, 480, 270, EDGE)
    c.frame(1, 1, 479, 269, ACCENT_D)
    c.circle(240, 105, 44, EDGE)
    c.circle(240, 105, 42, ACCENT_D, shader=lambda x, y: mix(GLOW, ACCENT_D, (y - 63) / 84))
    g_play(c, 240, 105, 120, TEXT, 1)
    return c

add(167, "caption_left", lambda: r_caption_band(200, mark=True))
add(168, "caption_right", lambda: r_caption_band(160))
add(165, "caption_logo", r_caption_logo)
add(166, "caption_middle", lambda: r_caption_band(8))
add(179, "border_left", lambda: r_border(4, 16, True))
add(177, "border_right", lambda: r_border(4, 16, True))
add(178, "border_bottom", lambda: r_border(16, 4, False))
for ids, name, glyph in (((175, 174, 173), "caption_min", g_minimise), ((171, 170, 169), "caption_close", g_close),
                         ((182, 181, 180), "caption_help", None)):
    for state, id_ in enumerate(ids):
        add(id_, "%s_%s" % (name, ("normal", "hover", "pressed")[state]), r_frame_button(glyph, state))
for ids, name, text in (((521, 520, 519), "mode_capture", "采集"), ((525, 524, 523), "mode_edit", "编辑"),
                        ((529, 528, 527), "mode_disc", "刻录")):
    for state, id_ in enumerate(ids):
        add(id_, "%s_%s" % (name, ("normal", "hover", "active")[state]), r_mode_button(text, state))
add(364, "view_border_left", lambda: r_border(3, 16, True))
add(366, "view_border_top", lambda: r_border(16, 3, False))
add(365, "view_border_right", lambda: r_border(3, 16, True))
add(363, "view_border_bottom", lambda: r_border(16, 3, False))
add(360, "play_track", r_view_track)
add(361, "play_thumb", r_transparent_thumb)
add(362, "time_text", lambda: r_label_bg(87, 19))
add(516, "timeshift_channel", r_timeshift_channel)
add(633, "search_progress_bg", lambda: r_meter_bg(16, 25))
add(615, "search_progress_fill", lambda: r_meter_fill(16, 25, GLOW, ACCENT_D))
add(443, "channel_label", lambda: r_label_bg(60, 22))

def main():
    if "--list" in sys.argv:
        for id_, name, _ in SKIN:
            print(id_, name)
        return 0
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    ids = [id_ for id_, _, _ in SKIN]
    assert len(ids) == len(set(ids)), "an id is listed twice"
    global OUT
    OUT = out
    with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
        pool.map(render, range(len(SKIN)))
    with open(os.path.join(out, "skin_bitmaps.rc"), "w") as f:
        f.write("// Made by skingen.py: the skin bitmaps by resource id.\n")
        for id_, name, _ in SKIN:
            f.write('%d BITMAP "%s.bmp"\n' % (id_, name))
        for id_, name in CURSORS:
            write_cursor(os.path.join(out, "%s.cur" % name))
            f.write('%d CURSOR "%s.cur"\n' % (id_, name))
    # The start-up picture is a file beside the program, not a resource.
    splash = os.path.join(out, "Splash.bmp")
    r_splash().save(splash)
    bake_text(splash, [("Orvanta Kavelio", 30, TEXT, "south", (0, 52))])
    icon = os.path.join(out, "program.bmp")
    r_icon().save(icon)
    subprocess.run(["convert", icon, "-define", "icon:auto-resize=32,16",
                    os.path.join(out, "program.ico")], check=True)
    return 0

if __name__ == "__main__":
    sys.exit(main())
