#!/usr/bin/env python3
"""Draws the module's two bitmaps: module/res/toolbar.bmp and module/res/logo.bmp.

toolbar.bmp: 16 x 16, 24 bits per pixel, uncompressed: a small audio player
(a dark rounded panel with a cyan play button and a progress bar).
logo.bmp: 32 x 32, 256-colour palette: a framed landscape (two hills and a sun)
in dark grey on light grey RGB(192, 192, 192), the mask colour of the logo list.
Run it from the repository root; it needs only the standard library.
"""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def bmp_header(width, height, bits, palette_size, image_size):
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, image_size, 2835, 2835,
                       palette_size, palette_size)
    offset = 14 + 40 + palette_size * 4
    file_header = struct.pack('<2sIHHI', b'BM', offset + image_size, 0, 0, offset)
    return file_header + info


def write_24(path, pixels):
    h = len(pixels)
    w = len(pixels[0])
    stride = (w * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):  # bottom-up rows
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
        line += b'\0' * (stride - len(line))
        body += line
    with open(path, 'wb') as f:
        f.write(bmp_header(w, h, 24, 0, len(body)) + bytes(body))


def write_8(path, indexes, palette):
    h = len(indexes)
    w = len(indexes[0])
    stride = (w + 3) & ~3
    pal = bytearray()
    for i in range(256):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        pal += bytes((b, g, r, 0))
    body = bytearray()
    for row in reversed(indexes):
        line = bytearray(row)
        line += b'\0' * (stride - len(line))
        body += line
    with open(path, 'wb') as f:
        f.write(bmp_header(w, h, 8, 256, len(body)) + bytes(pal) + bytes(body))


def toolbar():
    bg = (192, 192, 192)
    panel = (40, 40, 52)
    rim = (110, 110, 130)
    cyan = (0, 240, 255)
    pink = (189, 0, 255)
    px = [[bg] * 16 for _ in range(16)]
    for y in range(1, 15):
        for x in range(1, 15):
            corner = (x in (1, 14)) and (y in (1, 14))
            if not corner:
                px[y][x] = rim if x in (1, 14) or y in (1, 14) else panel
    # play triangle
    for y in range(4, 11):
        half = min(y - 4, 10 - y)
        for x in range(6, 7 + half + 1):
            px[y][x] = cyan
    # progress bar
    for x in range(3, 13):
        px[12][x] = pink if x < 8 else rim
    return px


def logo():
    palette = [(192, 192, 192), (64, 64, 64), (128, 128, 128), (96, 96, 96)]
    grey, dark, mid, shade = 0, 1, 2, 3
    ix = [[grey] * 32 for _ in range(32)]
    # frame
    for i in range(2, 30):
        for t in (2, 3, 28, 29):
            ix[t][i] = dark
            ix[i][t] = dark
    # sun
    for y in range(6, 13):
        for x in range(18, 26):
            if (x - 21.5) ** 2 + (y - 9) ** 2 <= 9.5:
                ix[y][x] = dark
    # two hills
    for x in range(4, 28):
        h1 = 26 - max(0, 9 - abs(x - 11) * 0.9)
        h2 = 26 - max(0, 7 - abs(x - 21) * 0.8)
        for y in range(4, 28):
            if y >= h1:
                ix[y][x] = dark
            elif y >= h2:
                ix[y][x] = shade
    return ix, palette


def main():
    out = os.path.join(ROOT, 'module', 'res')
    os.makedirs(out, exist_ok=True)
    write_24(os.path.join(out, 'toolbar.bmp'), toolbar())
    indexes, palette = logo()
    write_8(os.path.join(out, 'logo.bmp'), indexes, palette)
    return 0


if __name__ == '__main__':
    sys.exit(main())
