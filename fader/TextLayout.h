// Where a line of the text fader goes: the DrawTextA format flags from the
// control's alignment, word wrap and reading order, and the vertical
// centring of the laid-out text. Plain arithmetic, no Windows.
#pragma once
#include "platform/Types.h"

namespace fader {

// The DrawTextA format flags used here, by value.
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

// Rows top to bottom - 1 of a control; none when bottom <= top.
struct RowSpan {
  int top = 0;
  int bottom = 0;
  bool Empty() const { return bottom <= top; }
  int Height() const { return Empty() ? 0 : bottom - top; }
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The smallest span that holds both; an empty span adds nothing.
RowSpan Cover(RowSpan a, RowSpan b);

// Rows kept above and below a text's layout rectangle for glyphs that
// reach out of it (accents, italic overhang): a quarter of the line
// height, at least one.
constexpr int InkMargin(int lineHeight) { return lineHeight / 4 + 1; }

// The rows a text laid out from row `top` to `bottom` may ink in a control
// `height` rows high: its layout rows and `margin` more on either side, cut
// at the control's edges. A text laid out in no rows inks none.
RowSpan InkRows(int top, int bottom, int margin, int height);

// Top of a text block `textHeight` high centred in `height`: the division
// truncates toward zero, so a text taller than the control starts above it.
constexpr int CentredTop(int height, int textHeight) { return (height - textHeight) / 2; }

}  // namespace fader
