"""Draws the preview's three pictures: the first word, the second word and
their half-way blend, each 152 x 112 pixels in 16 colours on black.

The letters come from a small pixel font of our own, scaled up by whole
pixels so the words stay crisp when the preview is drawn without smoothing.

Usage: make_pictures.py OUTPUT_DIR
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import bitmaps  # noqa: E402

WIDTH, HEIGHT = 152, 112
FIRST_WORD, SECOND_WORD = "Glimmer", "Line"
SCALE = 4

# The standard 16-colour palette: teal is aqua at half intensity, which is
# what a half-way blend of aqua over black gives.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, TEAL, AQUA = 0, 6, 14

# Seven rows per glyph, lower case sitting on the same base line as capitals;
# "#" inks a pixel. Only the letters of the two words are needed.
FONT = {
    "G": [".###.",
          "#...#",
          "#....",
          "#.###",
          "#...#",
          "#...#",
          ".###."],
    "L": ["#....",
          "#....",
          "#....",
          "#....",
          "#....",
          "#....",
          "#####"],
    "e": [".....",
          ".....",
          ".###.",
          "#...#",
          "#####",
          "#....",
          ".###."],
    "i": [".#.",
          "...",
          "##.",
          ".#.",
          ".#.",
          ".#.",
          "###"],
    "l": ["##.",
          ".#.",
          ".#.",
          ".#.",
          ".#.",
          ".#.",
          "###"],
    "m": [".....",
          ".....",
          "##.#.",
          "#.#.#",
          "#.#.#",
          "#.#.#",
          "#.#.#"],
    "n": [".....",
          ".....",
          "#.##.",
          "##..#",
          "#...#",
          "#...#",
          "#...#"],
    "r": ["....",
          "....",
          "#.##",
          "##..",
          "#...",
          "#...",
          "#..."],
}
GLYPH_ROWS = 7
LETTER_GAP = 1


def word_mask(word):
    """The set of (x, y) pixels the word inks, centred in the picture."""
    columns = []
    for n, letter in enumerate(word):
        glyph = FONT[letter]
        if n:
            columns += [[False] * GLYPH_ROWS] * LETTER_GAP
        for x in range(len(glyph[0])):
            columns.append([glyph[y][x] == "#" for y in range(GLYPH_ROWS)])
    width, height = len(columns) * SCALE, GLYPH_ROWS * SCALE
    if width > WIDTH or height > HEIGHT:
        raise SystemExit(f"make_pictures: {word!r} does not fit in {WIDTH} x {HEIGHT}")
    left, top = (WIDTH - width) // 2, (HEIGHT - height) // 2
    return {
        (left + x, top + y)
        for x in range(width)
        for y in range(height)
        if columns[x // SCALE][y // SCALE]
    }


def picture(colour_of):
    return [[colour_of((x, y)) for x in range(WIDTH)] for y in range(HEIGHT)]


def main():
    out = sys.argv[1]
    first, second = word_mask(FIRST_WORD), word_mask(SECOND_WORD)

    def blend(p):
        return AQUA if (p in first) + (p in second) == 2 else TEAL if p in first or p in second else BLACK

    pictures = {
        "preview_first_word.bmp": picture(lambda p: AQUA if p in first else BLACK),
        "preview_blend.bmp": picture(blend),
        "preview_second_word.bmp": picture(lambda p: AQUA if p in second else BLACK),
    }
    os.makedirs(out, exist_ok=True)
    for name, pixels in pictures.items():
        bitmaps.write_bmp4(os.path.join(out, name), WIDTH, HEIGHT, PALETTE, pixels)


if __name__ == "__main__":
    main()
