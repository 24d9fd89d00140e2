#!/usr/bin/env python3
"""Generates the self-ad artwork in assets/streaming/: the button backgrounds the game's self-ad
cards load by name, and for each of our made-up games (Sky Garden, Tile Tide, Paper Boats) a main
picture, an icon and a logo in selfad/. The desktop host advertises them.

The output is committed; run this again only after changing a picture here. Pictures are drawn
as pixel art and scaled up with hard edges, so they stay crisp under the renderer's smoothing.
Standard library only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_assets import CLEAR, Canvas, hexcolor, write_png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STREAMING = os.path.join(ROOT, "assets", "streaming")
SELFAD = os.path.join(STREAMING, "selfad")


def scaled(rows, k):
    """Each pixel as a k x k block."""
    out = []
    for row in rows:
        wide = [px for px in row for _ in range(k)]
        out.extend(list(wide) for _ in range(k))
    return out


def mix(a, b, t):
    a, b = hexcolor(a), hexcolor(b)
    return "#%02x%02x%02x" % tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def bands(c, y0, y1, top, bottom, step=3):
    """A vertical gradient in bands `step` rows high, for a pixel-art sky or sea."""
    for y in range(y0, y1):
        t = ((y - y0) // step * step) / max(1, y1 - y0 - 1)
        c.rect(0, y, c.w, y + 1, mix(top, bottom, min(1.0, t)))


def rounded_mask(c, radius):
    """Clears the pixels outside a rounded square (app-icon shape)."""
    for y in range(c.h):
        for x in range(c.w):
            dx = max(radius - x - 0.5, x + 0.5 - (c.w - radius), 0)
            dy = max(radius - y - 0.5, y + 0.5 - (c.h - radius), 0)
            if dx * dx + dy * dy > radius * radius:
                c.px[y][x] = CLEAR


# --- a 5 x 7 pixel font for the logos -------------------------------------------------------

FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".####", "#....", "#....", "#.###", "#...#", "#...#", ".####"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    " ": ["...", "...", "...", "...", "...", "...", "..."],
}


def wordmark(text, ink, shadow, mark=None):
    """The name in the pixel font with a drop shadow, after an optional 7 x 7 mark."""
    glyphs = [FONT[ch] for ch in text]
    mark_w = 9 if mark else 0
    w = mark_w + sum(len(g[0]) + 1 for g in glyphs) + 1
    c = Canvas(w, 9)
    if mark:
        mark(c)
    for dx, dy, colour in ((1, 1, shadow), (0, 0, ink)):
        x = mark_w + 1
        for g in glyphs:
            for gy, line in enumerate(g):
                for gx, ch in enumerate(line):
                    if ch == "#":
                        c.set(x + gx + dx, 1 + gy + dy, colour)
            x += len(g[0]) + 1
    return c


# --- Sky Garden: grow a floating island -----------------------------------------------------

def island(c, cx, top, half, depth, tree=True):
    c.rect(cx - half, top, cx + half, top + 3, "#6a994e")
    c.rect(cx - half, top, cx + half, top + 1, "#a7c957")
    c.tri([(cx - half, top + 3), (cx + half, top + 3), (cx, top + 3 + depth)], "#8d5524")
    for i in range(0, depth, 3):
        y = top + 4 + i
        span = int(half * (1 - i / depth)) - 2
        if span > 1:
            c.rect(cx - span, y, cx + span, y + 1, "#6f4518")
    for fx, colour in ((-half + 3, "#f28482"), (-half + 7, "#ffd166"), (half - 4, "#f28482")):
        c.set(cx + fx, top, colour)
    if tree:
        c.rect(cx - 1, top - 8, cx + 1, top, "#6f4518")
        c.disc(cx, top - 10, 5, "#386641")
        c.disc(cx - 4, top - 7, 3.5, "#386641")
        c.disc(cx + 4, top - 7, 3.5, "#386641")
        c.disc(cx - 1, top - 12, 2, "#6a994e")


def cloud(c, x, y):
    for dx, r in ((0, 2.5), (3, 3.2), (6, 2.5)):
        c.disc(x + dx, y, r, "#ffffff")
    c.rect(x - 2, y, x + 9, y + 2, "#ffffff")


def sky_garden_main():
    c = Canvas(80, 45)
    bands(c, 0, 45, "#7ec4e4", "#d7f1fb")
    c.disc(67, 9, 5, "#ffd166")
    cloud(c, 8, 9)
    cloud(c, 50, 19)
    island(c, 36, 25, 17, 15)
    island(c, 66, 34, 7, 7, tree=False)
    c.rect(64, 31, 65, 34, "#6f4518")
    c.disc(64.5, 30, 2, "#386641")
    for x, y in ((20, 6), (24, 4), (28, 7)):
        c.set(x, y, "#33415c")
        c.set(x + 1, y - 1, "#33415c")
        c.set(x - 1, y - 1, "#33415c")
    return c


def sky_garden_icon():
    c = Canvas(32, 32)
    bands(c, 0, 32, "#7ec4e4", "#d7f1fb")
    c.disc(25, 7, 3, "#ffd166")
    island(c, 16, 18, 10, 10)
    rounded_mask(c, 7)
    return c


def sky_garden_logo():
    def mark(c):
        c.disc(4, 3.5, 3, "#386641")
        c.rect(1, 5, 8, 6, "#6a994e")
        c.tri([(1, 6), (8, 6), (4.5, 9)], "#8d5524")
    return wordmark("SKY GARDEN", "#3a7d44", "#b7dd8a", mark)


# --- Tile Tide: a calm matching puzzle ------------------------------------------------------

TILES = ["#e76f51", "#e9c46a", "#2a9d8f", "#457b9d", "#9d4edd"]


def tile(c, x, y, size, colour):
    c.rect(x, y, x + size, y + size, colour)
    c.rect(x + 1, y + 1, x + size - 1, y + 2, mix(colour, "#ffffff", 0.45))
    c.rect(x, y + size - 1, x + size, y + size, mix(colour, "#000000", 0.25))


def wave(c, y, colour, crest):
    for x in range(c.w):
        h = 1 if (x // 4) % 4 in (0, 1) else 0
        h += 1 if (x // 4) % 4 == 1 else 0
        c.rect(x, y - h, x + 1, c.h, colour)
        c.set(x, y - h, crest)


def tile_tide_main():
    c = Canvas(80, 45)
    bands(c, 0, 45, "#e3f4f8", "#bfe6ef")
    order = [0, 1, 2, 3, 4, 1, 3, 2, 0, 4, 2, 4, 1, 0, 3, 3, 0, 2]
    for i, k in enumerate(order):
        col, row = i % 6, i // 6
        tile(c, 6 + col * 12, 4 + row * 10 + (1 if col % 2 else 0), 9, TILES[k])
    wave(c, 38, "#48cae4", "#caf0f8")
    return c


def tile_tide_icon():
    c = Canvas(32, 32, "#2f6f96")
    for (x, y), k in zip(((6, 5), (17, 5), (6, 15), (17, 15)), (0, 1, 2, 4)):
        tile(c, x, y, 9, TILES[k])
    wave(c, 27, "#48cae4", "#caf0f8")
    rounded_mask(c, 7)
    return c


def tile_tide_logo():
    def mark(c):
        tile(c, 0, 1, 4, TILES[0])
        tile(c, 4, 1, 4, TILES[1])
        tile(c, 0, 5, 4, TILES[2])
        tile(c, 4, 5, 4, TILES[3])
    return wordmark("TILE TIDE", "#1d6fa3", "#9fdcec", mark)


# --- Paper Boats: fold and race -------------------------------------------------------------

def boat(c, x, y, size):
    """A folded paper boat whose hull's top edge is at y."""
    c.tri([(x + size * 0.2, y), (x + size * 0.55, y - size * 0.75), (x + size * 0.55, y)], "#ffffff")
    c.tri([(x + size * 0.55, y - size * 0.75), (x + size * 0.55, y), (x + size * 0.85, y)], "#dfe7ef")
    c.tri([(x, y), (x + size, y), (x + size * 0.8, y + size * 0.3)], "#ffffff")
    c.tri([(x, y), (x + size * 0.2, y + size * 0.3), (x + size * 0.8, y + size * 0.3)], "#dfe7ef")
    c.rect(int(x + size * 0.15), int(y + size * 0.3), int(x + size * 0.85), int(y + size * 0.3) + 1, "#1b4965")


def paper_boats_main():
    c = Canvas(80, 45)
    bands(c, 0, 18, "#fbd1a2", "#fde8cf")
    c.disc(58, 18, 8, "#f4a261")
    bands(c, 18, 45, "#5fa8d3", "#1b4965")
    for x, y in ((6, 24), (30, 22), (52, 27), (14, 38), (62, 40), (40, 35)):
        c.rect(x, y, x + 5, y + 1, "#bde0fe")
    boat(c, 12, 30, 16)
    boat(c, 44, 34, 11)
    boat(c, 66, 24, 7)
    return c


def paper_boats_icon():
    c = Canvas(32, 32)
    bands(c, 0, 16, "#fbd1a2", "#fde8cf")
    c.disc(22, 16, 6, "#f4a261")
    bands(c, 16, 32, "#5fa8d3", "#1b4965")
    boat(c, 6, 20, 20)
    rounded_mask(c, 7)
    return c


def paper_boats_logo():
    def mark(c):
        c.disc(4.5, 5, 3.5, "#f4a261")
        c.rect(0, 5, 8, 9, "#5fa8d3")
        c.rect(1, 6, 4, 7, "#bde0fe")
    return wordmark("PAPER BOATS", "#e76f51", "#fcd5b5", mark)


# --- button backgrounds ---------------------------------------------------------------------

def button(top, bottom, edge, w=440, h=100, radius=26, rim=5):
    """A rounded button face with a lighter top and a darker lower rim, edges smoothed."""
    top, bottom, edge = hexcolor(top), hexcolor(bottom), hexcolor(edge)
    rows = []
    n = 4  # subsamples per side for the rounded edge
    for y in range(h):
        row = []
        for x in range(w):
            inside = 0
            for sy in range(n):
                for sx in range(n):
                    px, py = x + (sx + 0.5) / n, y + (sy + 0.5) / n
                    dx = max(radius - px, px - (w - radius), 0)
                    dy = max(radius - py, py - (h - radius), 0)
                    inside += dx * dx + dy * dy <= radius * radius
            if inside == 0:
                row.append(CLEAR)
                continue
            t = y / (h - rim)
            c = edge if y >= h - rim else tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            row.append((c[0], c[1], c[2], round(255 * inside / (n * n))))
        rows.append(row)
    return rows


PICTURES = [
    ("selfad/sky_garden_main", sky_garden_main, 4),
    ("selfad/sky_garden_icon", sky_garden_icon, 4),
    ("selfad/sky_garden_logo", sky_garden_logo, 4),
    ("selfad/tile_tide_main", tile_tide_main, 4),
    ("selfad/tile_tide_icon", tile_tide_icon, 4),
    ("selfad/tile_tide_logo", tile_tide_logo, 4),
    ("selfad/paper_boats_main", paper_boats_main, 4),
    ("selfad/paper_boats_icon", paper_boats_icon, 4),
    ("selfad/paper_boats_logo", paper_boats_logo, 4),
]


def main():
    os.makedirs(SELFAD, exist_ok=True)
    for name, make, k in PICTURES:
        rows = scaled(make().rows(), k)
        write_png(os.path.join(STREAMING, name + ".png"), rows)
        print(f"{name}: {len(rows[0])}x{len(rows)}")
    for name, colours in (("selfad_button_teal", ("#36b5a4", "#25927f", "#1c6f62")),
                          ("selfad_button_coral", ("#f0937b", "#e06b50", "#b9523b"))):
        rows = button(*colours)
        write_png(os.path.join(STREAMING, name + ".png"), rows)
        print(f"{name}: {len(rows[0])}x{len(rows)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
