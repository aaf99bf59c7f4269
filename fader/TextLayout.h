// Where a line of a text area goes: the DrawTextW format flags from the
// control's alignment, word wrap and reading order, the side a laid-out text
// keeps to, the vertical centring, and the part of the area its glyphs may
// ink. Plain arithmetic, no Windows.
#pragma once
#include "fader/Box.h"
#include "platform/Types.h"

namespace fader {

// The DrawTextW format flags used here, by value.
inline constexpr unsigned kDtLeft = 0x0;
inline constexpr unsigned kDtCenter = 0x1;
inline constexpr unsigned kDtRight = 0x2;
inline constexpr unsigned kDtWordBreak = 0x10;
inline constexpr unsigned kDtExpandTabs = 0x40;
inline constexpr unsigned kDtCalcRect = 0x400;
inline constexpr unsigned kDtNoPrefix = 0x800;
inline constexpr unsigned kDtRtlReading = 0x20000;

// Alignment, word break, tabs expanded, ampersands drawn as themselves; on a
// right-to-left system a right-to-left control mirrors left and right
// alignment (a centred line stays centred) and reads right to left.
unsigned LineTextFlags(TAlignment alignment, bool wordWrap, TBiDiMode biDiMode, bool systemRightToLeft);

// Where a laid-out text sits across its area: at the left or right edge,
// or centred.
enum class Across { left, centre, right };

// The side the DrawTextW `flags` keep a text to.
Across AcrossOf(unsigned flags);

// How far glyphs may reach beyond the size a text is laid out in: accents
// above and below, a quarter of the line height; italic overhangs to the
// sides, a whole one.
struct InkMargins {
  int rows = 0;
  int columns = 0;
};
constexpr InkMargins MarginsFor(int lineHeight) { return {lineHeight / 4 + 1, lineHeight + 1}; }

// The part of an area `width` x `height` that a text may ink: laid out
// from row `top` to `bottom`, `textWidth` wide and placed `across` the
// area (a centred text's left edge truncated toward zero), widened by the
// margins, within the area. Each line of a text lies within its widest. A
// text laid out in no rows or no columns inks nothing.
Box InkBox(Across across, int textWidth, int top, int bottom, InkMargins margins, int width, int height);

// Top of a text block `textHeight` high centred in `height`: the division
// truncates toward zero, so a text taller than the control starts above it.
constexpr int CentredTop(int height, int textHeight) { return (height - textHeight) / 2; }

}  // namespace fader
