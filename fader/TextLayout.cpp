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

Box Cover(const Box& a, const Box& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {{std::min(a.columns.first, b.columns.first), std::max(a.columns.end, b.columns.end)},
          {std::min(a.rows.first, b.rows.first), std::max(a.rows.end, b.rows.end)}};
}

Box InkBox(unsigned flags, int textWidth, int top, int bottom, InkMargins margins, int width, int height) {
  if (textWidth <= 0 || bottom <= top) return {};
  int left = 0;
  if (flags & kDtRight)
    left = width - textWidth;
  else if (flags & kDtCenter)
    left = (width - textWidth) / 2;
  const Box box{{std::max(left - margins.columns, 0), std::min(left + textWidth + margins.columns, width)},
                {std::max(top - margins.rows, 0), std::min(bottom + margins.rows, height)}};
  return box.Empty() ? Box{} : box;
}

}  // namespace fader
