#include "fader/TextLayout.h"

#include <gtest/gtest.h>

namespace fader {
namespace {

constexpr unsigned kAlways = kDtNoPrefix | kDtExpandTabs;

struct FlagCase {
  TAlignment alignment;
  bool wordWrap;
  TBiDiMode biDi;
  bool systemRightToLeft;
  unsigned flags;
};

class LineTextFlagsTest : public testing::TestWithParam<FlagCase> {};

TEST_P(LineTextFlagsTest, FollowAlignmentWrapAndReadingOrder) {
  const FlagCase& c = GetParam();
  EXPECT_EQ(LineTextFlags(c.alignment, c.wordWrap, c.biDi, c.systemRightToLeft), c.flags);
}

using A = TAlignment;
using B = TBiDiMode;

INSTANTIATE_TEST_SUITE_P(
    Cases, LineTextFlagsTest,
    testing::Values(
        FlagCase{A::taCenter, true, B::bdLeftToRight, false, kAlways | kDtCenter | kDtWordBreak},
        FlagCase{A::taLeftJustify, false, B::bdLeftToRight, false, kAlways | kDtLeft},
        FlagCase{A::taRightJustify, false, B::bdLeftToRight, false, kAlways | kDtRight},
        // Reading order changes nothing on a left-to-right system.
        FlagCase{A::taLeftJustify, true, B::bdRightToLeft, false, kAlways | kDtWordBreak},
        FlagCase{A::taRightJustify, false, B::bdRightToLeftReadingOnly, false, kAlways | kDtRight},
        // Right-to-left system: left and right swap, centre stays.
        FlagCase{A::taLeftJustify, false, B::bdRightToLeft, true, kAlways | kDtRight | kDtRtlReading},
        FlagCase{A::taRightJustify, false, B::bdRightToLeft, true, kAlways | kDtLeft | kDtRtlReading},
        FlagCase{A::taCenter, true, B::bdRightToLeft, true, kAlways | kDtCenter | kDtWordBreak | kDtRtlReading},
        // The other right-to-left modes only add the reading order.
        FlagCase{A::taLeftJustify, false, B::bdRightToLeftNoAlign, true, kAlways | kDtRtlReading},
        FlagCase{A::taRightJustify, false, B::bdRightToLeftReadingOnly, true, kAlways | kDtRight | kDtRtlReading},
        FlagCase{A::taRightJustify, false, B::bdLeftToRight, true, kAlways | kDtRight}));

TEST(CentredTopTest, TruncatesTowardZero) {
  EXPECT_EQ(CentredTop(135, 37), 49);
  EXPECT_EQ(CentredTop(16, 37), -10);
  EXPECT_EQ(CentredTop(16, 19), -1);
  EXPECT_EQ(CentredTop(16, 16), 0);
  EXPECT_EQ(CentredTop(17, 0), 8);
}

}  // namespace
}  // namespace fader
