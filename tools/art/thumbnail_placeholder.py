#!/usr/bin/env python3
"""Draws resources/bbs_thumbnail_placeholder.png and its night form.

The picture a list row shows in a thumbnail's place until the thumbnail
arrives: a quiet panel with the outline of a photograph in the middle. Drawn
at 4x and averaged down, so the edges are smooth; no outside tools.

    tools/art/thumbnail_placeholder.py [resources folder]
"""
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT, SCALE = 80, 60, 4

THEMES = {
    "bbs_thumbnail_placeholder.png": {"panel": (0xEC, 0xEC, 0xEC), "ink": (0xC0, 0xC0, 0xC0)},
    "bbs_thumbnail_placeholder_nt.png": {"panel": (0x28, 0x28, 0x28), "ink": (0x4A, 0x4A, 0x4A)},
}


def coverage(x, y):
    """How much ink covers the sample point (x, y), in 1x units: 0 or 1."""
    # The photograph: a rounded frame 30 x 22 around the centre, 2 wide.
    left, top, right, bottom, radius, line = 25, 19, 55, 41, 3, 2
    def inside_rounded(x0, y0, x1, y1, r):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    frame = inside_rounded(left, top, right, bottom, radius) and not inside_rounded(
        left + line, top + line, right - line, bottom - line, radius - line)
    # Inside it: a hill rising to the right and a small sun on the left.
    hill = left + line <= x <= right - line and y <= bottom - line and y >= bottom - line - (x - left - 4) * 0.45 \
        and y >= bottom - 13
    sun = (x - 33) ** 2 + (y - 26.5) ** 2 <= 2.6 ** 2
    return 1.0 if frame or hill or sun else 0.0


def render(panel, ink):
    rows = []
    for py in range(HEIGHT):
        row = bytearray([0])  # filter: none
        for px in range(WIDTH):
            total = 0.0
            for sy in range(SCALE):
                for sx in range(SCALE):
                    total += coverage(px + (sx + 0.5) / SCALE, py + (sy + 0.5) / SCALE)
            a = total / (SCALE * SCALE)
            row += bytes(round(p + (i - p) * a) for p, i in zip(panel, ink))
        rows.append(bytes(row))
    return b"".join(rows)


def png(width, height, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "resources"
    for name, theme in THEMES.items():
        (folder / name).write_bytes(png(WIDTH, HEIGHT, render(theme["panel"], theme["ink"])))


if __name__ == "__main__":
    main()
