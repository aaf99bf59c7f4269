#include "fader/TextLayout.h"

#include <algorithm>

namespace fader {

unsigned LineTextFlags(TAlignment alignment, bool wordWrap, TBiDiMode biDiMode, bool systemRightToLeft) {
  unsigned flags = kDtNoPrefix | kDtExpandTabs;
  switch (alignment) {
    case TAlignment::taLeftJustify: flags |= kDtLeft; break;
    case TAlignment::taRightJustify: flags |= kDtRight; break;
    case TAlignment::taCenter: flags |= kDtCenter; break;
  }
  if (wordWrap) flags |= kDtWordBreak;
  if (!systemRightToLeft) return flags;
  if (biDiMode == TBiDiMode::bdRightToLeft) {
    if (flags & kDtRight)
      flags &= ~kDtRight;
    else if (!(flags & kDtCenter))
      flags |= kDtRight;
  }
  if (biDiMode != TBiDiMode::bdLeftToRight) flags |= kDtRtlReading;
  return flags;
}

Across AcrossOf(unsigned flags) {
  if (flags & kDtRight) return Across::right;
  if (flags & kDtCenter) return Across::centre;
  return Across::left;
}

Box InkBox(Across across, int textWidth, int top, int bottom, InkMargins margins, int width, int height) {
  if (textWidth <= 0 || bottom <= top) return {};
  int left = 0;
  if (across == Across::right)
    left = width - textWidth;
  else if (across == Across::centre)
    left = (width - textWidth) / 2;
  const Box box{{std::max(left - margins.columns, 0), std::min(left + textWidth + margins.columns, width)},
                {std::max(top - margins.rows, 0), std::min(bottom + margins.rows, height)}};
  return box.Empty() ? Box{} : box;
}

}  // namespace fader
