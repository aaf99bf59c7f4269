#include "fader/TextLayout.h"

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

}  // namespace fader
