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

RowSpan Cover(RowSpan a, RowSpan b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.top, b.top), std::max(a.bottom, b.bottom)};
}

RowSpan InkRows(int top, int bottom, int margin, int height) {
  if (bottom <= top) return {};
  const RowSpan rows{std::max(top - margin, 0), std::min(bottom + margin, height)};
  return rows.Empty() ? RowSpan{} : rows;
}

}  // namespace fader
