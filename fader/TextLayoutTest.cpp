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

struct InkCase {
  const char* name;
  Across across;
  int textWidth, top, bottom;
  Box ink;
};

TEST(AcrossTest, TheSideTheFlagsKeepTheTextTo) {
  EXPECT_EQ(AcrossOf(kDtCenter | kDtWordBreak), Across::centre);
  EXPECT_EQ(AcrossOf(kDtLeft | kDtRtlReading), Across::left);
  EXPECT_EQ(AcrossOf(kDtRight | kDtRtlReading), Across::right);
}

TEST(InkBoxTest, TheTextsPlaceWidenedByTheMarginsWithinTheControl) {
  constexpr InkMargins m{10, 38};
  for (const InkCase& c : std::vector<InkCase>{
           {"centred", Across::centre, 300, 49, 86, {{412, 788}, {39, 96}}},
           {"centred, odd difference", Across::centre, 301, 49, 86, {{411, 788}, {39, 96}}},
           {"left", Across::left, 300, 49, 86, {{0, 338}, {39, 96}}},
           {"right", Across::right, 300, 49, 86, {{862, 1200}, {39, 96}}},
           {"wider than the control", Across::centre, 1500, 49, 86, {{0, 1200}, {39, 96}}},
           {"taller than the control", Across::centre, 300, -10, 160, {{412, 788}, {0, 135}}},
           {"no rows", Across::centre, 300, 60, 60, {}},
           {"no width", Across::centre, 0, 49, 86, {}},
           {"wholly below the control", Across::left, 300, 150, 190, {}},
       })
    EXPECT_EQ(InkBox(c.across, c.textWidth, c.top, c.bottom, m, 1200, 135), c.ink) << c.name;
  EXPECT_EQ(MarginsFor(37).rows, 10);
  EXPECT_EQ(MarginsFor(37).columns, 38);
  EXPECT_EQ(MarginsFor(0).rows, 1);
}

}  // namespace
}  // namespace fader
