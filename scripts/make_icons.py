#!/usr/bin/env python3
"""Draws the web app's icons: a gold police badge on the page's dark blue, as PNGs written with
zlib alone. The maskable one keeps the badge inside the middle 80 %, which a phone's mask never
cuts. usage: scripts/make_icons.py OUT_DIR"""
import math
import struct
import sys
import zlib
from pathlib import Path

BACK = (0x1B, 0x24, 0x30)
GOLD = (0xF6, 0xC4, 0x45)
DARK_GOLD = (0xB8, 0x86, 0x1B)
ROAD = (0x8F, 0xCD, 0xF5)


def star_radius(angle, points=5, inner=0.5):
    """The outline of a star: 1 at a point, inner between two, straight edges between."""
    sector = 2 * math.pi / points
    a = (angle % sector) / sector  # 0 at a point, 0.5 between
    a = min(a, 1 - a) * 2  # 0 at a point, 1 between
    # Straight edges: the radius along a line from a point (1) to the notch (inner).
    tip = (1.0, 0.0)
    half = sector / 2
    notch = (inner * math.cos(half), inner * math.sin(half))
    t = a * half
    dx, dy = notch[0] - tip[0], notch[1] - tip[1]
    # Where the ray at angle t meets the edge from tip to notch.
    c, s = math.cos(t), math.sin(t)
    denom = c * dy - s * dx
    return (tip[0] * dy - tip[1] * dx) / denom if denom else 1.0


def pixel(x, y, size, badge):
    """The colour at the centre of pixel (x, y); badge is the star's radius, of the size."""
    cx = cy = size / 2
    dx, dy = (x + 0.5 - cx) / (size * badge), (cy - y - 0.5) / (size * badge)
    r = math.hypot(dx, dy)
    angle = math.atan2(dy, dx) - math.pi / 2  # a point straight up
    edge = star_radius(angle)
    if r <= edge * 0.80:
        # The badge's face: a ring of blue sky round a gold middle.
        if r < 0.30:
            return GOLD
        if r < 0.38:
            return ROAD
        return GOLD
    if r <= edge:
        return DARK_GOLD
    return BACK


def png(size, badge):
    rows = bytearray()
    for y in range(size):
        rows.append(0)  # no filter
        for x in range(size):
            rows.extend(pixel(x, y, size, badge))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, size, badge in [("icon-192.png", 192, 0.46), ("icon-512.png", 512, 0.46),
                              ("icon-maskable-512.png", 512, 0.36)]:
        (out / name).write_bytes(png(size, badge))


if __name__ == "__main__":
    main()
