#!/usr/bin/env python3
"""Wraps a 256 x 256 RGBA PNG as an icon file holding that one image as an uncompressed 32-bit
bitmap, which every Windows, and Wine, scales down cleanly to the sizes that it shows."""
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
RGBA = 6
SIZE = 256


def chunks(png):
    at = 8
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        yield kind, png[at + 8:at + 8 + length]
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def unfilter(raw, width, height, bpp=4):
    """The PNG's rows of RGBA bytes, its five row filters undone."""
    stride = width * bpp
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, row = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up = previous[i]
            up_left = previous[i - bpp] if i >= bpp else 0
            row[i] = (row[i] + (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]) & 0xFF
        rows.append(row)
        previous = row
    return rows


def read_rgba(png_path):
    with open(png_path, "rb") as f:
        png = f.read()
    if png[:8] != PNG_SIGNATURE or png[12:16] != b"IHDR":
        sys.exit(f"{png_path}: not a PNG file")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", png[16:29])
    if (width, height, depth, colour, interlace) != (SIZE, SIZE, 8, RGBA, 0):
        sys.exit(f"{png_path}: {width} x {height}, depth {depth}, colour type {colour}, "
                 f"interlace {interlace}; the icon needs 256 x 256 RGBA, 8 bits a channel, "
                 "not interlaced")
    data = b"".join(body for kind, body in chunks(png) if kind == b"IDAT")
    return unfilter(zlib.decompress(data), width, height)


def icon_image(rows):
    """BITMAPINFOHEADER, the BGRA rows bottom up, then the 1-bit mask (set where transparent)."""
    colour = b"".join(bytes(row[i + j] for i in range(0, len(row), 4) for j in (2, 1, 0, 3))
                      for row in reversed(rows))
    mask = bytearray()
    for row in reversed(rows):
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (row[4 * x + 3] == 0)
        mask += bits.to_bytes(SIZE // 8, "big")  # 256 bits: already a multiple of 32
    # Height counts the colour and the mask; 1 plane, 32 bits, no compression.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    return header + colour + bytes(mask)


def main(png_path, ico_path):
    image = icon_image(read_rgba(png_path))
    header = struct.pack("<HHH", 0, 1, 1)  # reserved, type icon, one image
    # Width and height 0 stand for 256; 1 plane, 32 bits a pixel; the image follows the entry.
    entry = struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(image), 6 + 16)
    with open(ico_path, "wb") as f:
        f.write(header + entry + image)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: png-to-ico.py IMAGE.png ICON.ico")
    main(sys.argv[1], sys.argv[2])
