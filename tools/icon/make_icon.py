#!/usr/bin/env python3
"""Draws the program icon (a hovering kestrel on a rust-coloured rounded square) and writes
app/resources/kestrune.ico with 16, 32 and 48 pixel images.

Standard library only, so the icon can be remade anywhere:  python3 tools/icon/make_icon.py
Each size is drawn from the same outlines with 8 x 8 samples per pixel, which keeps the small
sizes crisp instead of shrinking the large one.
"""
import os
import struct
import sys

SIZES = (16, 32, 48)
SAMPLES = 8

# Outlines in a unit square, y pointing down. The right half of a kestrel hovering with raised, spread wings, seen from below; mirrored.
_RIGHT = [
    (0.535, 0.360), (0.620, 0.320), (0.740, 0.235), (0.860, 0.255), (0.975, 0.360),
    (0.860, 0.390), (0.750, 0.410), (0.640, 0.500), (0.575, 0.560), (0.600, 0.690),
    (0.650, 0.775), (0.500, 0.800),
]
BIRD = _RIGHT + [(1.0 - x, y) for x, y in reversed(_RIGHT[:-1])]
HEAD = (0.500, 0.335, 0.065)  # centre x, centre y, radius
TOP = (0xD8, 0x6A, 0x32)      # background gradient, top to bottom
BOTTOM = (0x9A, 0x36, 0x14)
BIRD_RGB = (0xFF, 0xF6, 0xE8)


def in_polygon(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def rounded_square_distance(x, y, margin, radius):
    """How far inside the rounded square (x, y) lies; negative outside."""
    lo, hi = margin + radius, 1.0 - margin - radius
    cx = min(max(x, lo), hi)
    cy = min(max(y, lo), hi)
    if cx == x or cy == y:  # along a straight side
        return min(x - margin, 1.0 - margin - x, y - margin, 1.0 - margin - y)
    return radius - ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5


def sample(x, y, size):
    """The colour at one sample point, or None outside the square."""
    margin = 0.0 if size <= 16 else 0.5 / size
    inside = rounded_square_distance(x, y, margin, 0.21)
    if inside < 0:
        return None
    hx, hy, hr = HEAD
    if in_polygon(x, y, BIRD) or (x - hx) ** 2 + (y - hy) ** 2 <= hr * hr:
        return BIRD_RGB
    return tuple(round(a + (b - a) * y) for a, b in zip(TOP, BOTTOM))


def render(size):
    """Rows of (r, g, b, a) from the top; colours average the covered samples (straight alpha)."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = sample((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size, size)
                    if c:
                        r, g, b, hits = r + c[0], g + c[1], b + c[2], hits + 1
            if hits:
                row.append((round(r / hits), round(g / hits), round(b / hits), round(255 * hits / n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def dib(size, rows):
    """A 32-bit icon image: BITMAPINFOHEADER, bottom-up BGRA pixels, then the AND mask."""
    mask_stride = ((size + 31) // 32) * 4
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def ico(images):
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out)


def main():
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, 'app', 'resources', 'kestrune.ico')
    with open(target, 'wb') as f:
        f.write(ico([(s, dib(s, render(s))) for s in SIZES]))
    print(target)


if __name__ == '__main__':
    main()
