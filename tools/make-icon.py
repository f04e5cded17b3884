#!/usr/bin/env python3
"""Draws the program's icon, a 256 x 256 RGBA PNG: a blue tile holding a list of lines, and
the smaller sizes that desktops show.

Usage: tools/make-icon.py [folder]   (default: app/res)
Writes <folder>/Quenlarch.png at 256 px, and <folder>/icons/NxN.png at each smaller size.
Shapes are signed distance fields, so every edge is anti-aliased without supersampling. From
32 px up, the sizes come from ImageMagick's Lanczos filter, which weights colours by their
alpha. Below that a scaled picture blurs, so 16, 22, 24 and 32 px are drawn on their own pixel
grid: every edge but the tile's corners falls between two pixels, and 16 px lists three rows, not
four.
"""
import math
import pathlib
import struct
import subprocess
import sys
import zlib

SIZE = 256
SCALED_SIZES = (48, 64, 128)


def rounded_rect(x, y, left, top, right, bottom, radius):
    """Signed distance from (x, y) to a rectangle with rounded corners (negative inside)."""
    cx, cy = (left + right) / 2, (top + bottom) / 2
    qx = abs(x - cx) - ((right - left) / 2 - radius)
    qy = abs(y - cy) - ((bottom - top) / 2 - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def circle(x, y, cx, cy, radius):
    return math.hypot(x - cx, y - cy) - radius


def coverage(distance):
    return min(max(0.5 - distance, 0.0), 1.0)


def over(dst, rgb, alpha):
    """Paints colour rgb with the given alpha over the straight-alpha pixel dst."""
    r, g, b, a = dst
    out_a = alpha + a * (1 - alpha)
    if out_a == 0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda s, d: (s * alpha + d * a * (1 - alpha)) / out_a
    return (mix(rgb[0], r), mix(rgb[1], g), mix(rgb[2], b), out_a)


def lerp(c0, c1, t):
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


TILE = (16, 12, 240, 236, 48)  # left, top, right, bottom, corner radius
TOP_BLUE, BOTTOM_BLUE = (0.27, 0.56, 0.86), (0.11, 0.33, 0.62)
WHITE, AMBER = (1.0, 1.0, 1.0), (0.98, 0.74, 0.25)
# One row per name: bullet centre y and the bar's right end. The first row stands out.
ROWS = [(78, 186), (114, 164), (150, 196), (186, 146)]
BULLET_X, BULLET_R, BAR_LEFT, BAR_HALF = 70, 10, 96, 9


def pixel(x, y):
    px = (0.0, 0.0, 0.0, 0.0)
    left, top, right, bottom, radius = TILE
    # A soft shadow below the tile.
    shadow = rounded_rect(x, y - 6, left + 2, top + 2, right - 2, bottom + 2, radius)
    px = over(px, (0.0, 0.0, 0.0), 0.35 * min(max(1 - (shadow + 2) / 10, 0.0), 1.0))
    tile = coverage(rounded_rect(x, y, left, top, right, bottom, radius))
    px = over(px, lerp(TOP_BLUE, BOTTOM_BLUE, (y - top) / (bottom - top)), tile)
    # A faint light rim along the tile's edge.
    rim = rounded_rect(x, y, left, top, right, bottom, radius)
    px = over(px, WHITE, 0.18 * tile * coverage(abs(rim + 2.5) - 1.5))
    for index, (cy, bar_right) in enumerate(ROWS):
        colour = AMBER if index == 0 else WHITE
        px = over(px, colour, coverage(circle(x, y, BULLET_X, cy, BULLET_R)))
        bar = rounded_rect(x, y, BAR_LEFT, cy - BAR_HALF, bar_right, cy + BAR_HALF, BAR_HALF)
        px = over(px, colour, 0.95 * coverage(bar))
    return px


# The small sizes, in pixel edges: the tile (left, top, right, bottom, corner radius), the
# rows' height (the bullets are as wide), the left edges of the bullets and of the bars, and each
# row's top edge and bar's right edge. The rows keep the big picture's rhythm: the first stands
# out, the last is the shortest.
SMALL = {
    16: ((1, 1, 15, 15, 3), 2, 3, 6, [(4, 13), (7, 11), (10, 12)]),
    22: ((1, 1, 21, 21, 4), 2, 4, 7, [(4, 16), (8, 14), (12, 18), (16, 12)]),
    24: ((1, 1, 23, 23, 5), 2, 5, 8, [(5, 17), (9, 15), (13, 19), (17, 14)]),
    32: ((1, 1, 31, 31, 6), 3, 6, 11, [(7, 23), (12, 21), (17, 25), (22, 18)]),
}


def small_pixel(x, y, layout):
    (left, top, right, bottom, radius), height, bullet, bar, rows = layout
    # A one-pixel shadow under the tile, then the tile with a darker outline that keeps it apart
    # from a light panel.
    px = over((0.0, 0.0, 0.0, 0.0), (0.0, 0.0, 0.0),
              0.3 * coverage(rounded_rect(x, y - 1, left, top, right, bottom, radius)))
    edge = rounded_rect(x, y, left, top, right, bottom, radius)
    px = over(px, lerp(TOP_BLUE, BOTTOM_BLUE, (y - top) / (bottom - top)), coverage(edge))
    px = over(px, (0.05, 0.2, 0.42), 0.6 * coverage(edge) * coverage(-edge - 1))
    for index, (row_top, bar_right) in enumerate(rows):
        colour = AMBER if index == 0 else WHITE
        for shape_left, shape_right in ((bullet, bullet + height), (bar, bar_right)):
            shape = rounded_rect(x, y, shape_left, row_top, shape_right, row_top + height, 0)
            px = over(px, colour, coverage(shape))
    return px


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def draw(output, size, paint):
    """Writes the size x size picture whose pixel at (x, y) is paint(centre x, centre y)."""
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            r, g, b, a = paint(x + 0.5, y + 0.5)
            row += bytes(round(c * 255) for c in (r, g, b, a))
        rows.append(bytes(row))
    output.write_bytes(png(size, size, rows))


def scale_down(source, size, output):
    """Always 8-bit RGBA, without the time stamps that would change the file at every run."""
    subprocess.run(["convert", str(source), "-filter", "Lanczos", "-resize", f"{size}x{size}",
                    "-strip", "-define", "png:exclude-chunks=date,time", f"PNG32:{output}"],
                   check=True)


def main():
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "app/res")
    picture = folder / "Quenlarch.png"
    draw(picture, SIZE, pixel)
    (folder / "icons").mkdir(exist_ok=True)
    for size in SCALED_SIZES:
        scale_down(picture, size, folder / "icons" / f"{size}x{size}.png")
    for size, layout in SMALL.items():
        draw(folder / "icons" / f"{size}x{size}.png", size, lambda x, y: small_pixel(x, y, layout))


if __name__ == "__main__":
    main()
