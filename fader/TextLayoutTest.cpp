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

TEST(RowSpanTest, CoverHoldsBothAndIgnoresEmptySpans) {
  EXPECT_EQ(Cover({10, 20}, {15, 30}), (RowSpan{10, 30}));
  EXPECT_EQ(Cover({40, 50}, {10, 20}), (RowSpan{10, 50})) << "the rows between are covered too";
  EXPECT_EQ(Cover({}, {5, 8}), (RowSpan{5, 8}));
  EXPECT_EQ(Cover({5, 8}, {30, 30}), (RowSpan{5, 8})) << "an empty span anywhere adds nothing";
  EXPECT_TRUE(Cover({}, {7, 3}).Empty());
  EXPECT_EQ((RowSpan{7, 3}).Height(), 0);
}

TEST(RowSpanTest, InkRowsWidenTheLayoutAndStayInTheControl) {
  EXPECT_EQ(InkRows(49, 86, 10, 135), (RowSpan{39, 96}));
  EXPECT_EQ(InkRows(-10, 27, 3, 16), (RowSpan{0, 16})) << "a text taller than the control";
  EXPECT_EQ(InkRows(2, 14, 5, 16), (RowSpan{0, 16}));
  EXPECT_TRUE(InkRows(8, 8, 5, 16).Empty()) << "a text laid out in no rows inks none";
  EXPECT_TRUE(InkRows(-40, -20, 5, 16).Empty()) << "wholly above the control";
  EXPECT_TRUE(InkRows(30, 50, 5, 16).Empty()) << "wholly below the control";
  EXPECT_EQ(InkMargin(37), 10);
  EXPECT_EQ(InkMargin(0), 1);
}

}  // namespace
}  // namespace fader
