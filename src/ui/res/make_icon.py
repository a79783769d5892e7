#!/usr/bin/env python3
"""Writes orvane.ico: the program's icon at 16, 32 and 48 pixels.

The picture is a blue registry cube with a red slash over one of its
drawers, drawn point by point; run once, the .ico is committed.
"""
import struct
import sys


def pixel(x, y, n):
    """Colour (r, g, b, a) at pixel (x, y) of an n x n picture."""
    u, v = (x + 0.5) / n, (y + 0.5) / n
    # Rounded square background: light blue tile with a dark edge.
    margin = 0.06
    if not (margin <= u <= 1 - margin and margin <= v <= 1 - margin):
        return (0, 0, 0, 0)
    edge = 0.06 + 1.5 / n
    if u < edge or u > 1 - edge or v < edge or v > 1 - edge:
        return (20, 60, 120, 255)
    # Four drawers in a 2 x 2 grid.
    cell_u, cell_v = (u - edge) / (1 - 2 * edge), (v - edge) / (1 - 2 * edge)
    gap = 0.08
    cu, cv = cell_u % 0.5, cell_v % 0.5
    colour = (225, 235, 250, 255)
    if gap / 2 < cu < 0.5 - gap / 2 and gap / 2 < cv < 0.5 - gap / 2:
        colour = (60, 130, 210, 255)
        if cell_u >= 0.5 and cell_v >= 0.5:
            colour = (250, 250, 250, 255)  # the empty drawer
    # A red slash from the lower right drawer's corner to corner.
    if cell_u >= 0.5 and cell_v >= 0.5:
        du, dv = cell_u - 0.5, cell_v - 0.5
        if abs(du - dv) < max(0.07, 1.6 / n):
            colour = (210, 30, 30, 255)
    return colour


def dib(n):
    """One icon image: BITMAPINFOHEADER, bottom-up BGRA rows, AND mask."""
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = bytearray()
    for y in range(n - 1, -1, -1):
        for x in range(n):
            r, g, b, a = pixel(x, y, n)
            rows += bytes((b, g, r, a))
    mask_row = ((n + 31) // 32) * 4
    mask = bytearray()
    for y in range(n - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(n):
            if pixel(x, y, n)[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(rows) + bytes(mask)


def main(path):
    sizes = (16, 32, 48)
    images = [dib(n) for n in sizes]
    out = bytearray(struct.pack('<HHH', 0, 1, len(sizes)))
    offset = 6 + 16 * len(sizes)
    for n, image in zip(sizes, images):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'orvane.ico')
