"""Draws the module's icon: a line of light glimmering across a dark tile."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import bitmaps  # noqa: E402


def tile(size):
    pixels = []
    radius = size * 0.2
    for y in range(size):
        row = []
        for x in range(size):
            cx, cy = x + 0.5, y + 0.5
            # Rounded square: distance outside the inner rectangle.
            dx = max(radius - cx, 0, cx - (size - radius))
            dy = max(radius - cy, 0, cy - (size - radius))
            edge = radius - math.hypot(dx, dy)
            alpha = max(0.0, min(1.0, edge + 0.5))
            # Background: deep blue, a little lighter at the top.
            shade = 1 - cy / size
            r, g, b = 12 + 18 * shade, 20 + 26 * shade, 48 + 40 * shade
            # The glimmering line: bright in the middle, fading to both ends.
            u = (cx - size / 2) / (size * 0.42)
            v = (cy - size / 2) / max(size * 0.035, 0.6)
            along = max(0.0, 1 - u * u)
            glow = along * math.exp(-v * v / 2)
            halo = along * math.exp(-(v / 5) ** 2 / 2) * 0.35
            light = min(1.0, glow + halo)
            r = r + (255 - r) * light * 0.75
            g = g + (255 - g) * light
            b = b + (255 - b) * light
            row.append((int(r), int(g), int(b), int(alpha * 255)))
        pixels.append(row)
    return pixels


def main():
    out = sys.argv[1]
    bitmaps.write_ico(out, [(s, tile(s)) for s in (48, 32, 16)])


if __name__ == "__main__":
    main()
