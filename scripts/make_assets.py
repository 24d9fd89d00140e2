#!/usr/bin/env python3
"""Generates the game's level pictures (assets/levels/*.png) and sounds (assets/sounds/*.wav).

The output is committed; run this again only after changing a picture or a sound here.
Small pictures are drawn as character grids (one character per pixel, '.' transparent);
the larger ones are painted from simple shapes. Standard library only.
"""
import math
import os
import struct
import sys
import wave
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = os.path.join(ROOT, "assets", "levels")
SOUNDS = os.path.join(ROOT, "assets", "sounds")


def hexcolor(h):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), 255)


def write_png(path, rows):
    """rows: list of rows (top first) of (r, g, b, a) tuples."""
    height = len(rows)
    width = len(rows[0])
    raw = bytearray()
    for row in rows:
        assert len(row) == width, path
        raw.append(0)
        for px in row:
            raw.extend(px)
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


CLEAR = (0, 0, 0, 0)


def from_grid(grid, palette):
    lines = [l for l in grid.strip("\n").split("\n")]
    width = max(len(l) for l in lines)
    rows = []
    for l in lines:
        l = l.ljust(width, ".")
        rows.append([CLEAR if c == "." else hexcolor(palette[c]) for c in l])
    return rows


class Canvas:
    """A picture painted from shapes; (x, y) with y counted downward from the top."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        px = CLEAR if fill is None else hexcolor(fill)
        self.px = [[px for _ in range(w)] for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = hexcolor(c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def tri(self, pts, c):
        (ax, ay), (bx, by), (qx, qy) = pts
        def side(px, py, x0, y0, x1, y1):
            return (px - x1) * (y0 - y1) - (x0 - x1) * (py - y1)
        for y in range(self.h):
            for x in range(self.w):
                px, py = x + 0.5, y + 0.5
                d1 = side(px, py, ax, ay, bx, by)
                d2 = side(px, py, bx, by, qx, qy)
                d3 = side(px, py, qx, qy, ax, ay)
                neg = d1 < 0 or d2 < 0 or d3 < 0
                pos = d1 > 0 or d2 > 0 or d3 > 0
                if not (neg and pos):
                    self.set(x, y, c)

    def rows(self):
        return self.px


# --- character-grid levels -------------------------------------------------------------------

HEART = ("""
.RR..RR.
RPRRRRRR
RPRRRRRR
RRRRRRRR
.RRRRRR.
..RRRR..
...RR...
........
""", {"R": "#e63946", "P": "#ffb3c1"})

MUSHROOM = ("""
...RRRR...
..RRWWRR..
.RWWRRRRR.
RRRRRRWWRR
RWWRRRWWRR
RRRRRRRRRR
...KSSK...
...SSSS...
...SSSS...
....SS....
""", {"R": "#d62828", "W": "#ffffff", "S": "#f1e3c8", "K": "#6b4f3a"})

CHERRY = ("""
........GG..
......GGG...
.....G.B....
....B...B...
...B.....B..
..B......B..
.RRR....RRR.
RRWRR..RRWRR
RRRRR..RRRRR
RRRRD..RRRRD
.RRD....RRD.
............
""", {"R": "#c1121f", "D": "#780000", "W": "#ffccd5", "G": "#2d6a4f", "B": "#6f4518"})

FISH = ("""
......OOOO....
....OOOOOOO..T
..OOWOOYOOOOTT
.OOKWOOYOOOTTT
OOOOOOOYOOOTTT
.OOOOOOYOOOOTT
..OOOOOYOOO..T
....OOOOOO....
......OO......
..............
""", {"O": "#f77f00", "Y": "#fcbf49", "W": "#ffffff", "K": "#1d1d1d", "T": "#d62828"})

CAT = ("""
.K..........K...
.KK........KK...
.KGK......KGK...
.KGGKKKKKKGGK...
.KKKKKKKKKKKK...
KKKKKKKKKKKKKK..
KKWWKKKKKKWWKK..
KKWGKKKKKKWGKK..
KKKKKKPPKKKKKK..
KKKKKKKKKKKKKK.K
.KKKKWWWWKKKK..K
..KKKKKKKKKK...K
..KKKKKKKKKKK.KK
..KKWWKKKWWKKKK.
..KKWWKKKWWKKK..
................
""", {"K": "#3d405b", "G": "#f4a261", "W": "#f8f9fa", "P": "#e5989b"})

APPLE = ("""
........B.......
.......BL.......
.......BLL......
....RRRBRRRR....
..RRRRRRRRRRRR..
.RRWRRRRRRRRRRR.
.RWWRRRRRRRRRRR.
RRWRRRRRRRRRRRRR
RRRRRRRRRRRRRRRR
RRRRRRRRRRRRRRRR
RRRRRRRRRRRRRRRD
.RRRRRRRRRRRRRD.
.RRRRRRRRRRRRDD.
..RRRRRRRRRRDD..
...RRRRDRRRDD...
....RRR..RRR....
""", {"R": "#e63946", "D": "#9d0208", "W": "#ffd6d6", "B": "#5e3b1e", "L": "#52b788"})

DUCK = ("""
...................
.......YYYYY.......
......YYYYYYY......
......YYYKYYYOO....
......YYYYYYYOOO...
.......YYYYYY......
........YYYY.......
...Y...YYYYYY......
...YY.YYYYYYYY.....
...YYYYYYYYYYYY....
...YYYYYWWYYYYYY...
....YYYYWWWYYYYY...
....YYYYYWWWYYYY...
.....YYYYYYYYYY....
......YYYYYYYY.....
BBBBBBBBBBBBBBBBBBB
BbBBBBbBBBBBBbBBBBb
BBBBBBBBBBbBBBBBBBB
bBBBbBBBBBBBBBbBBBB
""", {"Y": "#ffd166", "W": "#ffe8a3", "K": "#222222", "O": "#f3722c", "B": "#48cae4", "b": "#90e0ef"})

HOUSE = ("""
..............CC....
..............CC....
.......RRRRRR.CC....
......RRRRRRRRCC....
.....RRRRRRRRRRR....
....RRRRRRRRRRRRR...
...RRRRRRRRRRRRRRR..
..RRRRRRRRRRRRRRRRR.
...WWWWWWWWWWWWWWW..
...WBBWWWWWWWWBBWW..
...WBBWWWDDWWWBBWW..
...WWWWWWDDWWWWWWW..
...WWWWWWDDWWWWWWW..
...WWWWWWDYWWWWWWW..
GGGGGGGGGGGGGGGGGGGG
GgGGGGgGGGGGgGGGGgGG
""", {"R": "#bc4749", "C": "#6c584c", "W": "#f2e8cf", "B": "#8ecae6", "D": "#7f5539",
      "Y": "#ffb703", "G": "#6a994e", "g": "#a7c957"})


def flower_21():
    c = Canvas(21, 21)
    c.rect(10, 11, 11, 21, "#40916c")
    c.tri([(10, 16), (4, 13), (6, 17)], "#52b788")
    c.tri([(11, 18), (17, 15), (15, 19)], "#52b788")
    for i in range(6):
        ang = i * math.pi / 3
        c.disc(10.5 + 4.2 * math.cos(ang), 8 + 4.2 * math.sin(ang), 2.8, "#ff85a1")
    c.disc(10.5, 8, 2.6, "#ffd60a")
    c.disc(10.0, 7.5, 1.0, "#ffee99")
    return c.rows()


def rocket_24():
    c = Canvas(24, 24)
    c.tri([(12, 1), (7.5, 8), (16.5, 8)], "#e63946")
    c.rect(8, 8, 16, 18, "#e9ecef")
    c.rect(14, 8, 16, 18, "#adb5bd")
    c.disc(12, 11.5, 2.2, "#457b9d")
    c.disc(11.5, 11, 1.0, "#a8dadc")
    c.tri([(8, 13), (4, 19), (8, 18)], "#e63946")
    c.tri([(16, 13), (20, 19), (16, 18)], "#e63946")
    c.rect(10, 18, 14, 19, "#495057")
    c.tri([(9.5, 19), (14.5, 19), (12, 24)], "#f77f00")
    c.tri([(10.8, 19), (13.2, 19), (12, 22.5)], "#ffd166")
    for (x, y) in [(2, 3), (20, 2), (4, 9), (21, 10), (1, 15), (19, 22), (3, 21)]:
        c.set(x, y, "#ffe66d")
    return c.rows()


def rainbow_28():
    # thirteen colours: the bands, the sky and the clouds
    w, h = 28, 20
    c = Canvas(w, h, "#caf0f8")
    bands = ["#9b2226", "#e63946", "#f3722c", "#f8961e", "#f9c74f", "#90be6d", "#43aa8b",
             "#277da1", "#4361ee", "#7209b7"]
    cx, cy = 14, 18
    for y in range(h):
        for x in range(w):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            k = int(13.5 - d)
            if 0 <= k < len(bands) and d <= 13.5 and y + 0.5 <= cy:
                c.set(x, y, bands[k])
    for (x, y, r) in [(4, 17, 3), (8, 18, 2.6), (24, 17, 3), (20, 18, 2.6), (14, 19, 2.2)]:
        c.disc(x, y, r, "#ffffff")
    c.disc(4, 16, 1.3, "#e9ecef")
    c.disc(24, 16, 1.3, "#e9ecef")
    return c.rows()


def tree_32():
    c = Canvas(32, 32, "#e0fbfc")
    c.rect(0, 27, 32, 32, "#6a994e")
    c.rect(0, 30, 32, 32, "#386641")
    c.rect(14, 16, 18, 28, "#7f5539")
    c.rect(16, 16, 18, 28, "#582f0e")
    for (x, y, r) in [(16, 10, 8), (9, 13, 5.5), (23, 13, 5.5), (12, 6, 5), (20, 6, 5)]:
        c.disc(x, y, r, "#2d6a4f")
    for (x, y, r) in [(14, 8, 3), (20, 11, 2.5), (10, 12, 2)]:
        c.disc(x, y, r, "#40916c")
    for (x, y) in [(11, 9), (19, 7), (22, 14), (14, 14), (8, 15), (17, 3)]:
        c.disc(x + 0.5, y + 0.5, 1.1, "#e63946")
    c.disc(27, 4, 2.6, "#ffd166")
    return c.rows()


def sailboat_40():
    c = Canvas(40, 30, "#bde0fe")
    c.disc(33, 6, 3.5, "#ffd166")
    c.rect(0, 22, 40, 30, "#1d3557")
    for y in range(22, 30):
        for x in range(40):
            if (x + 2 * y) % 7 == 0:
                c.set(x, y, "#457b9d")
    c.rect(19, 3, 20, 20, "#6c584c")
    c.tri([(19, 3), (19, 19), (8, 19)], "#ffffff")
    c.tri([(20, 5), (20, 19), (29, 19)], "#f1faee")
    c.rect(20, 3, 24, 5, "#e63946")
    c.tri([(8, 20), (32, 20), (28, 24)], "#bc6c25")
    c.tri([(8, 20), (28, 24), (12, 24)], "#bc6c25")
    c.rect(10, 20, 31, 21, "#dda15e")
    for (x, y) in [(5, 5), (7, 4), (9, 5), (25, 8), (27, 7)]:
        c.set(x, y, "#495057")
    return c.rows()


def mandala_41():
    c = Canvas(41, 41)
    cols = ["#264653", "#2a9d8f", "#e9c46a", "#f4a261", "#e76f51", "#f1faee"]
    for y in range(41):
        for x in range(41):
            dx, dy = x - 20, y - 20
            d = math.hypot(dx, dy)
            if d > 20.3:
                continue
            a = math.atan2(dy, dx)
            petal = math.cos(8 * a)
            k = int((d + 2.5 * petal) / 4.2)
            c.set(x, y, cols[min(max(k, 0), len(cols) - 1)])
    c.disc(20.5, 20.5, 2.5, "#e63946")
    return c.rows()


def castle_48():
    c = Canvas(48, 40, "#cdb4db")
    c.rect(0, 0, 48, 14, "#a2d2ff")
    c.rect(0, 34, 48, 40, "#588157")
    c.rect(8, 16, 40, 34, "#adb5bd")
    for x in range(8, 40, 4):
        c.rect(x, 14, x + 2, 16, "#adb5bd")
    for tx in (4, 38):
        c.rect(tx, 10, tx + 6, 34, "#8d99ae")
        c.tri([(tx - 1, 10), (tx + 7, 10), (tx + 3, 2)], "#6d597a")
    c.rect(20, 8, 28, 34, "#8d99ae")
    c.tri([(19, 8), (29, 8), (24, 0)], "#6d597a")
    c.rect(23, 1, 24, 3, "#e63946")
    c.rect(21, 24, 27, 34, "#6c584c")
    c.disc(24, 24.5, 3, "#6c584c")
    for (x, y) in [(12, 20), (33, 20), (6, 16), (40, 16), (23, 12)]:
        c.rect(x, y, x + 2, y + 3, "#ffd166")
    c.rect(0, 37, 48, 40, "#3a5a40")
    return c.rows()


def landscape_64():
    c = Canvas(64, 64, "#ffedd8")
    for y in range(0, 30):
        for x in range(64):
            if y < 10:
                c.set(x, y, "#f3d5b5")
            elif y < 20:
                c.set(x, y, "#e7bc91")
    c.disc(44, 22, 9, "#f4845f")
    c.disc(44, 22, 6, "#f7b267")
    c.tri([(-4, 44), (20, 18), (40, 44)], "#6d6875")
    c.tri([(12, 24), (20, 18), (26, 26)], "#ffffff")
    c.tri([(26, 44), (46, 24), (70, 44)], "#8e7dbe")
    c.tri([(40, 30), (46, 24), (52, 31)], "#f1faee")
    c.rect(0, 40, 64, 64, "#90a955")
    c.rect(0, 48, 64, 64, "#4f772d")
    c.rect(0, 56, 64, 64, "#31572c")
    for y in range(44, 64):
        for x in range(28, 36):
            off = int(4 * math.sin(y / 4.0))
            if 28 + off <= x + off // 2 < 36 + off:
                c.set(x + off, y, "#48cae4")
    for tx in (6, 14, 52, 58):
        c.tri([(tx - 3, 50), (tx + 3, 50), (tx, 40)], "#132a13")
        c.rect(tx, 50, tx + 1, 53, "#582f0e")
    for (x, y) in [(10, 8), (22, 5), (30, 9), (56, 6)]:
        c.rect(x, y, x + 3, y + 1, "#6c757d")
    return c.rows()


PENGUIN = ("""
....KKKK....
...KKKKKK...
..KKWKKWKK..
..KKKKKKKK..
..KKKOOKKK..
.KKWWWWWWKK.
.KWWWWWWWWK.
KKWWWWWWWWKK
KKWWWWWWWWKK
.KWWWWWWWWK.
.KKWWWWWWKK.
..KKKKKKKK..
..OOO..OOO..
............
""", {"K": "#22223b", "W": "#f8f9fa", "O": "#fb8500"})

LEVELS_TABLE = [
    ("01_heart", lambda: from_grid(*HEART)),
    ("02_mushroom", lambda: from_grid(*MUSHROOM)),
    ("03_cherry", lambda: from_grid(*CHERRY)),
    ("04_fish", lambda: from_grid(*FISH)),
    ("05_penguin", lambda: from_grid(*PENGUIN)),
    ("06_cat", lambda: from_grid(*CAT)),
    ("07_apple", lambda: from_grid(*APPLE)),
    ("08_duck", lambda: from_grid(*DUCK)),
    ("09_house", lambda: from_grid(*HOUSE)),
    ("10_flower", flower_21),
    ("11_rocket", rocket_24),
    ("12_rainbow", rainbow_28),
    ("13_tree", tree_32),
    ("14_sailboat", sailboat_40),
    ("15_mandala", mandala_41),
    ("16_castle", castle_48),
    ("17_valley", landscape_64),
]


# --- sounds ------------------------------------------------------------------------------------

RATE = 22050


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 30000)) for s in samples))


def tap():
    n = int(RATE * 0.07)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 60)
        f = 1400 - 5000 * t
        out.append(0.6 * env * math.sin(2 * math.pi * f * t))
    return out


def win():
    notes = [523.25, 659.25, 783.99, 1046.5]
    out = []
    step = 0.14
    total = step * len(notes) + 0.6
    for i in range(int(RATE * total)):
        t = i / RATE
        s = 0.0
        for k, f in enumerate(notes):
            t0 = k * step
            if t >= t0:
                dt = t - t0
                env = math.exp(-dt * (3 if k == len(notes) - 1 else 7))
                s += 0.28 * env * (math.sin(2 * math.pi * f * dt) + 0.3 * math.sin(4 * math.pi * f * dt))
        out.append(s)
    return out


def main():
    os.makedirs(LEVELS, exist_ok=True)
    os.makedirs(SOUNDS, exist_ok=True)
    for name, make in LEVELS_TABLE:
        rows = make()
        write_png(os.path.join(LEVELS, name + ".png"), rows)
        colours = {p for row in rows for p in row if p[3] != 0}
        print(f"{name}: {len(rows[0])}x{len(rows)}, {len(colours)} colours")
    write_wav(os.path.join(SOUNDS, "tap.wav"), tap())
    write_wav(os.path.join(SOUNDS, "win.wav"), win())
    return 0


if __name__ == "__main__":
    sys.exit(main())
