#!/usr/bin/env python3
"""Writes the whole-program benchmark's picture: 128 x 128 opaque pixels in 40 colours.

usage: make_bench_picture.py OUT.png
"""
import colorsys
import sys

from make_assets import write_png

SIDE, COLOURS = 128, 40


def colour(k):
    r, g, b = colorsys.hsv_to_rgb((k * 0.618034) % 1.0, 0.45 + 0.5 * (k % 3) / 2, 0.55 + 0.4 * (k % 4) / 3)
    return (int(r * 255), int(g * 255), int(b * 255), 255)


def main():
    palette = [colour(k) for k in range(COLOURS)]
    rows = [[palette[(x // 8 + (y // 8) * 7 + (x * y) % 3) % COLOURS] for x in range(SIDE)] for y in range(SIDE)]
    write_png(sys.argv[1], rows)


if __name__ == "__main__":
    main()
