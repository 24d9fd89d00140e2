#!/usr/bin/env python3
"""Draws the program's icon: a 3 x 3 grid of painted cubes (the logo's mark) on a paper tile.

Writes packaging/icons/cubepaint.svg and cubepaint-{48,128,256}.png from one description, so
the scalable icon and the pictures agree. The output is committed; run this again only after
changing the design here. Standard library only.
"""
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "packaging", "icons")

# The logo cover's marks (scripts/make_ui_pictures.cpp), row by row.
MARKS = [0xE6384A, 0xF5A361, 0x299E8F, 0x457A9E, 0x730AB8, 0xF5CC4D, 0x4DB366, 0xE67399, 0x334D80]
PAPER, EDGE = 0xF2EDE3, 0xD9D1C2


def rgb(v, k=1.0):
    return tuple(min(255, round(((v >> s) & 255) * k)) for s in (16, 8, 0))


def shapes():
    """Rounded rectangles on a 256 x 256 canvas, back to front: (x, y, w, h, radius, colour)."""
    out = [(8, 8, 240, 240, 48, rgb(EDGE)), (12, 12, 232, 232, 44, rgb(PAPER))]
    cell, x0, y0 = 64, 38, 34
    side = cell * 0.84
    for i, c in enumerate(MARKS):
        x, y = x0 + (i % 3) * cell, y0 + (i // 3) * cell
        out.append((x, y + side * 0.12, side, side * 0.88, side * 0.16, rgb(c, 0.72)))  # the cube's side
        out.append((x, y, side, side * 0.86, side * 0.16, rgb(c)))  # its top
    return out


def inside(px, py, x, y, w, h, r):
    if px < x or py < y or px > x + w or py > y + h:
        return False
    cx = min(max(px, x + r), x + w - r)
    cy = min(max(py, y + r), y + h - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def raster(size, samples=4):
    k = 256 / size
    px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]
    offsets = [(i + 0.5) / samples for i in range(samples)]
    for (x, y, w, h, r, c) in shapes():
        for row in range(max(0, int(y / k) - 1), min(size, int((y + h) / k) + 2)):
            for col in range(max(0, int(x / k) - 1), min(size, int((x + w) / k) + 2)):
                n = sum(inside((col + a) * k, (row + b) * k, x, y, w, h, r) for a in offsets for b in offsets)
                if n == 0:
                    continue
                a = n / (samples * samples)
                d = px[row][col]
                out_a = a + d[3] * (1 - a)
                mix = [(c[i] * a + d[i] * d[3] * (1 - a)) / out_a for i in range(3)]
                px[row][col] = (mix[0], mix[1], mix[2], out_a)
    return [[(round(p[0]), round(p[1]), round(p[2]), round(p[3] * 255)) for p in row] for row in px]


def write_png(path, rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for p in row:
            raw.extend(p)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    h, w = len(rows), len(rows[0])
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_svg(path):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for (x, y, w, h, r, c) in shapes():
        parts.append(f'  <rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{r:g}" '
                     f'fill="#{c[0]:02x}{c[1]:02x}{c[2]:02x}"/>')
    parts.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(parts) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    write_svg(os.path.join(OUT, "cubepaint.svg"))
    for size in (48, 128, 256):
        write_png(os.path.join(OUT, f"cubepaint-{size}.png"), raster(size))


if __name__ == "__main__":
    main()
