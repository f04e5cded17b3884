#!/usr/bin/env python3
"""Wraps a 256 x 256, 32-bit PNG as an icon file holding that one image, PNG-compressed."""
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
RGBA = 6


def main(png_path, ico_path):
    with open(png_path, "rb") as f:
        png = f.read()
    if png[:8] != PNG_SIGNATURE or png[12:16] != b"IHDR":
        sys.exit(f"{png_path}: not a PNG file")
    width, height, depth, colour = struct.unpack(">IIBB", png[16:26])
    if (width, height, depth, colour) != (256, 256, 8, RGBA):
        sys.exit(f"{png_path}: {width} x {height}, depth {depth}, colour type {colour}; "
                 "the icon needs 256 x 256 RGBA with 8 bits a channel")
    header = struct.pack("<HHH", 0, 1, 1)  # reserved, type icon, one image
    # Width and height 0 stand for 256; 1 plane, 32 bits a pixel; the image follows the entry.
    entry = struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(png), 6 + 16)
    with open(ico_path, "wb") as f:
        f.write(header + entry + png)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: png-to-ico.py IMAGE.png ICON.ico")
    main(sys.argv[1], sys.argv[2])
