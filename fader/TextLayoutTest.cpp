#include "fader/TextLayout.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(InkBoxTest, CoverHoldsBothAndIgnoresEmptyBoxes) {
  EXPECT_EQ(Cover({{100, 200}, {10, 20}}, {{150, 300}, {15, 30}}), (Box{{100, 300}, {10, 30}}));
  EXPECT_EQ(Cover({{0, 5}, {40, 50}}, {{20, 30}, {10, 20}}), (Box{{0, 30}, {10, 50}})) << "what lies between too";
  EXPECT_EQ(Cover({}, {{1, 2}, {5, 8}}), (Box{{1, 2}, {5, 8}}));
  EXPECT_EQ(Cover({{1, 2}, {5, 8}}, {{3, 9}, {30, 30}}), (Box{{1, 2}, {5, 8}})) << "an empty box anywhere adds nothing";
  EXPECT_TRUE(Cover({}, {{7, 3}, {1, 2}}).Empty());
  EXPECT_EQ((Span{7, 3}).Length(), 0);
}

struct InkCase {
  const char* name;
  unsigned flags;
  int textWidth, top, bottom;
  Box ink;
};

TEST(InkBoxTest, TheTextsPlaceWidenedByTheMarginsWithinTheControl) {
  constexpr InkMargins m{10, 38};
  for (const InkCase& c : std::vector<InkCase>{
           {"centred", kDtCenter | kDtWordBreak, 300, 49, 86, {{412, 788}, {39, 96}}},
           {"centred, odd difference", kDtCenter, 301, 49, 86, {{411, 788}, {39, 96}}},
           {"left", kDtLeft, 300, 49, 86, {{0, 338}, {39, 96}}},
           {"right", kDtRight | kDtRtlReading, 300, 49, 86, {{862, 1200}, {39, 96}}},
           {"wider than the control", kDtCenter, 1500, 49, 86, {{0, 1200}, {39, 96}}},
           {"taller than the control", kDtCenter, 300, -10, 160, {{412, 788}, {0, 135}}},
           {"no rows", kDtCenter, 300, 60, 60, {}},
           {"no width", kDtCenter, 0, 49, 86, {}},
           {"wholly below the control", kDtLeft, 300, 150, 190, {}},
       })
    EXPECT_EQ(InkBox(c.flags, c.textWidth, c.top, c.bottom, m, 1200, 135), c.ink) << c.name;
  EXPECT_EQ(MarginsFor(37).rows, 10);
  EXPECT_EQ(MarginsFor(37).columns, 38);
  EXPECT_EQ(MarginsFor(0).rows, 1);
}

}  // namespace
}  // namespace fader
