#include "platform/Scaling.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(MulDivRoundedTest, RoundsHalvesAwayFromZeroAndGivesMinusOneWhenItCannot) {
  struct Case {
    int value, numerator, denominator, result;
  };
  const Case cases[] = {
      {75, 144, 96, 113},     {-11, 144, 96, -17},  {11, 144, 96, 17},     {13, 120, 96, 16},
      {5, 1, 2, 3},           {-5, 1, 2, -3},       {5, -1, 2, -3},        {5, 1, -2, -3},
      {-5, 1, -2, 3},         {7, 1, 3, 2},         {8, 1, 3, 3},          {0, 5, -3, 0},
      {INT_MAX, 2, 2, INT_MAX}, {INT_MAX, 3, 2, -1}, {INT_MIN, 1, 1, -1},  {1, 1, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDivRounded(c.value, c.numerator, c.denominator), c.result)
        << c.value << " x " << c.numerator << " / " << c.denominator;
}

// The four usual resolutions: 100, 125, 150 and 200 percent.
TEST(ScalingTest, DesignLengthsAndPointSizesAtTheUsualResolutions) {
  struct Case {
    int pixelsPerInch;
    int margin17, margin50, button75, font11, points24, points28;
  };
  const Case cases[] = {
      {96, 17, 50, 75, -11, -32, -37},
      {120, 21, 63, 94, -14, -40, -47},
      {144, 26, 75, 113, -17, -48, -56},
      {192, 34, 100, 150, -22, -64, -75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelsPerInch);
    EXPECT_EQ(ScaleToPixelsPerInch(17, c.pixelsPerInch), c.margin17);
    EXPECT_EQ(ScaleToPixelsPerInch(50, c.pixelsPerInch), c.margin50);
    EXPECT_EQ(ScaleToPixelsPerInch(75, c.pixelsPerInch), c.button75);
    EXPECT_EQ(ScaleToPixelsPerInch(-11, c.pixelsPerInch), c.font11) << "a font height scales away from zero";
    EXPECT_EQ(FontHeightForPoints(24, c.pixelsPerInch), c.points24);
    EXPECT_EQ(FontHeightForPoints(28, c.pixelsPerInch), c.points28);
  }
}

}  // namespace
