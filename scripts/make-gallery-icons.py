#!/usr/bin/env python3
"""Writes the Gallery scene's item icons, small RGBA PNGs, to Resources/Gallery/Icons/.

Run it again after changing a shape or colour here, and commit the PNGs it writes. It needs only Python's
standard library; the output is the same on every run.
"""

import math
import struct
import zlib
from pathlib import Path

SIZE = 48
OUT = Path(__file__).resolve().parent.parent / "Resources" / "Gallery" / "Icons"


def png(pixels):
    """PNG bytes of SIZE x SIZE RGBA pixels (a list of rows of (r, g, b, a))."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# Each shape says whether the point (x, y), both in -1..1 with y up, is inside it.
def circle(x, y):
    return x * x + y * y <= 0.8


def diamond(x, y):
    return abs(x) + abs(y) <= 0.9


def square(x, y):
    return max(abs(x), abs(y)) <= 0.75


def ring(x, y):
    return 0.35 <= x * x + y * y <= 0.8


def heart(x, y):
    y = y * 1.2 + 0.15
    return (x * x + y * y - 0.6) ** 3 - x * x * y ** 3 <= 0


def star(x, y):
    angle = math.atan2(y, x) + math.pi / 2
    radius = math.hypot(x, y)
    # Five points: the edge moves between an outer and an inner radius.
    edge = 0.45 + 0.45 * abs(math.cos(2.5 * angle)) ** 2
    return radius <= edge


def bolt(x, y):
    return abs(x + 0.5 * y) <= 0.22 and abs(y) <= 0.9


def cross(x, y):
    return (abs(x) <= 0.25 or abs(y) <= 0.25) and max(abs(x), abs(y)) <= 0.85


ICONS = {
    "Gem": (diamond, (64, 200, 255)),
    "Coin": (circle, (250, 200, 40)),
    "Heart": (heart, (230, 50, 70)),
    "Star": (star, (255, 230, 60)),
    "Chest": (square, (150, 95, 40)),
    "Ring": (ring, (180, 120, 255)),
    "Bolt": (bolt, (255, 150, 30)),
    "Clover": (cross, (60, 190, 90)),
}


def draw(inside, colour):
    rows = []
    for j in range(SIZE):
        row = []
        for i in range(SIZE):
            # Pixel centres, y up.
            x = (i + 0.5) / SIZE * 2 - 1
            y = 1 - (j + 0.5) / SIZE * 2
            row.append(colour + (255,) if inside(x, y) else (0, 0, 0, 0))
        rows.append(row)
    return rows


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, (shape, colour) in ICONS.items():
        (OUT / f"{name}.png").write_bytes(png(draw(shape, colour)))
        print(f"wrote {OUT / name}.png")


if __name__ == "__main__":
    main()
