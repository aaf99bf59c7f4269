/*
 * Checks the setting that alignment, wrap and reading order give on both kinds of system, the
 * truncation of vertical centring, and ink boxes in a 1200 x 135 area for a text 37 rows high
 * whose top is row 49, with the margins MarginsFor(37) gives.
 */
#include "fader/TextLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace fader {
namespace {

// One row of the table: the four inputs to LineTextSetting and the whole setting it must return.
struct SettingCase {
  TAlignment alignment;
  bool wordWrap;
  TBiDiMode biDi;
  bool systemRightToLeft;
  TextSetting setting;
};

class LineTextSettingTest : public testing::TestWithParam<SettingCase> {};

TEST_P(LineTextSettingTest, FollowsAlignmentWrapAndReadingOrder) {
  const SettingCase& c = GetParam();
  EXPECT_EQ(LineTextSetting(c.alignment, c.wordWrap, c.biDi, c.systemRightToLeft), c.setting);
}

using A = TAlignment;
using B = TBiDiMode;
constexpr Direction kLtr = Direction::leftToRight;
constexpr Direction kRtl = Direction::rightToLeft;

INSTANTIATE_TEST_SUITE_P(
    Cases, LineTextSettingTest,
    testing::Values(
        SettingCase{A::taCenter, true, B::bdLeftToRight, false, {Across::centre, true, kLtr}},
        SettingCase{A::taLeftJustify, false, B::bdLeftToRight, false, {Across::left, false, kLtr}},
        SettingCase{A::taRightJustify, false, B::bdLeftToRight, false, {Across::right, false, kLtr}},
        // Reading order changes nothing on a left-to-right system.
        SettingCase{A::taLeftJustify, true, B::bdRightToLeft, false, {Across::left, true, kLtr}},
        SettingCase{A::taRightJustify, false, B::bdRightToLeftReadingOnly, false, {Across::right, false, kLtr}},
        // Right-to-left system: left and right swap, centre stays.
        SettingCase{A::taLeftJustify, false, B::bdRightToLeft, true, {Across::right, false, kRtl}},
        SettingCase{A::taRightJustify, false, B::bdRightToLeft, true, {Across::left, false, kRtl}},
        SettingCase{A::taCenter, true, B::bdRightToLeft, true, {Across::centre, true, kRtl}},
        // The other right-to-left modes only add the reading order.
        SettingCase{A::taLeftJustify, false, B::bdRightToLeftNoAlign, true, {Across::left, false, kRtl}},
        SettingCase{A::taRightJustify, false, B::bdRightToLeftReadingOnly, true, {Across::right, false, kRtl}},
        SettingCase{A::taRightJustify, false, B::bdLeftToRight, true, {Across::right, false, kLtr}}));

TEST(CentredTopTest, TruncatesTowardZero) {
  // (135 - 37) / 2 = 49 is the top the ink cases use; the next line gives -21 / 2 = -10, not the
  // floor -11.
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

TEST(InkBoxTest, TheTextsPlaceWidenedByTheMarginsWithinTheControl) {
  // The margins of a 37-row line: 37 / 4 + 1 = 10 rows and 37 + 1 = 38 columns, as checked at the
  // end.
  constexpr InkMargins m{10, 38};
  // Centred 300 wide: (1200 - 300) / 2 = 450, widened by 38 gives columns 412 to 788, and rows 49
  // to 86 widened by 10 give 39 to 96; a 1500-wide text starts at -150 and clamps to 0 to 1200.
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
  // A zero line height still gives one row of margin, from the + 1.
  EXPECT_EQ(MarginsFor(0).rows, 1);
}

}  // namespace
}  // namespace fader
