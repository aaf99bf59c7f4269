/*
 * Turns a control's alignment, wrap and reading order into a TextSetting, places a text across its
 * area, and bounds the part its glyphs may ink, clipped to the area.
 */
#include "fader/TextLayout.h"

#include <algorithm>

namespace fader {

TextSetting LineTextSetting(TAlignment alignment, bool wordWrap, TBiDiMode biDiMode, bool systemRightToLeft) {
  TextSetting setting{Across::centre, wordWrap, Direction::leftToRight};
  switch (alignment) {
    case TAlignment::taLeftJustify: setting.across = Across::left; break;
    case TAlignment::taRightJustify: setting.across = Across::right; break;
    case TAlignment::taCenter: setting.across = Across::centre; break;
  }
  // On a left-to-right system the reading order is ignored, so the direction stays left to right.
  if (!systemRightToLeft) return setting;
  if (biDiMode == TBiDiMode::bdRightToLeft) {
    if (setting.across == Across::left)
      setting.across = Across::right;
    else if (setting.across == Across::right)
      setting.across = Across::left;
  }
  if (biDiMode != TBiDiMode::bdLeftToRight) setting.direction = Direction::rightToLeft;
  return setting;
}

int TextLeft(Across across, int textWidth, int width) {
  if (across == Across::right) return width - textWidth;
  // Truncates toward zero: an area 1200 wide and a text 301 wide give 899 / 2 = 449, and a text
  // wider than the area gets a negative left.
  if (across == Across::centre) return (width - textWidth) / 2;
  return 0;
}

Box InkBoxAt(int left, int textWidth, int top, int bottom, InkMargins margins, int width, int height) {
  if (textWidth <= 0 || bottom <= top) return {};
  const Box box{{std::max(left - margins.columns, 0), std::min(left + textWidth + margins.columns, width)},
                {std::max(top - margins.rows, 0), std::min(bottom + margins.rows, height)}};
  // When clamping leaves nothing, as for a text wholly below the area, the empty Box replaces the
  // clamped one.
  return box.Empty() ? Box{} : box;
}

}  // namespace fader
