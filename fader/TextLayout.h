// Where a line of a text area goes: how its text is set (the side it keeps
// to, wrapping, reading direction) from the control's alignment, word wrap
// and reading order, the vertical centring, and the part of the area its
// glyphs may ink. Plain arithmetic; each front-end maps the setting to its
// own text calls.
#pragma once
#include "fader/Box.h"
#include "values/Types.h"

namespace fader {

// The side of its area a laid-out text keeps to: the left or right edge, or
// the middle. Always the side as it shows, whatever the reading direction.
enum class Across { left, centre, right };

// The direction a text reads in: left to right, right to left, or as its
// own first strong character says (each paragraph for itself).
enum class Direction { leftToRight, rightToLeft, fromText };

// How a text is set in its area. Tabs are expanded and ampersands drawn as
// themselves, always.
struct TextSetting {
  Across across = Across::centre;
  bool wrap = true;  // between words; a word wider than the area stays whole
  Direction direction = Direction::leftToRight;
  friend bool operator==(const TextSetting&, const TextSetting&) = default;
};

// A control's setting: on a right-to-left system a right-to-left control
// mirrors left and right alignment (a centred line stays centred) and reads
// right to left; the other right-to-left modes only read right to left.
// Elsewhere the alignment is as given and the text reads left to right.
TextSetting LineTextSetting(TAlignment alignment, bool wordWrap, TBiDiMode biDiMode, bool systemRightToLeft);

// How far glyphs may reach beyond the size a text is laid out in: accents
// above and below, a quarter of the line height; italic overhangs to the
// sides, a whole one.
struct InkMargins {
  int rows = 0;
  int columns = 0;
};
constexpr InkMargins MarginsFor(int lineHeight) { return {lineHeight / 4 + 1, lineHeight + 1}; }

// The left edge of a text `textWidth` wide placed `across` an area `width`
// wide: a centred text's truncated toward zero.
int TextLeft(Across across, int textWidth, int width);

// The part of an area `width` x `height` that a text may ink: laid out
// from row `top` to `bottom`, `textWidth` wide from column `left`, widened
// by the margins, within the area. Each line of a text lies within its
// widest. A text laid out in no rows or no columns inks nothing.
Box InkBoxAt(int left, int textWidth, int top, int bottom, InkMargins margins, int width, int height);
// The same for a text placed `across` the area.
inline Box InkBox(Across across, int textWidth, int top, int bottom, InkMargins margins, int width, int height) {
  return InkBoxAt(TextLeft(across, textWidth, width), textWidth, top, bottom, margins, width, height);
}

// Top of a text block `textHeight` high centred in `height`: the division
// truncates toward zero, so a text taller than the control starts above it.
constexpr int CentredTop(int height, int textHeight) { return (height - textHeight) / 2; }

}  // namespace fader
