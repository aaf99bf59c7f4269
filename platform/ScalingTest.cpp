#include "platform/Scaling.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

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

// Shown at each resolution of a route in turn, from the design on.
int AfterRoute(DesignLength& length, int design, const std::vector<int>& route) {
  int shown = design;
  int at = kDesignPixelsPerInch;
  for (int pixelsPerInch : route) {
    shown = length.Rescale(shown, {kDesignPixelsPerInch, at, pixelsPerInch});
    at = pixelsPerInch;
  }
  return shown;
}

// Scaling from what is shown rounds again at every step: a length of 2 at
// 144, 120, 144 became 3, 3, 4, a font of -11 at 192, 144, 192 became -22,
// -17, -23. From the design every route ends where opening there starts.
TEST(DesignLengthTest, AnyRouteThroughResolutionsEndsAtTheLayoutOfTheLast) {
  const std::vector<std::vector<int>> routes = {
      {144, 120, 144}, {192, 144, 192}, {120, 144, 192, 96, 168}, {96}, {288, 120, 240, 120}, {144, 144, 96, 120}};
  for (const auto& route : routes) {
    for (int design : {2, 3, 5, 7, 11, 17, -11, -13, 75, 323, 0}) {
      DesignLength length;
      EXPECT_EQ(AfterRoute(length, design, route), ScaleToPixelsPerInch(design, route.back()))
          << design << " through " << testing::PrintToString(route);
    }
  }
  DesignLength two;
  EXPECT_EQ(AfterRoute(two, 2, {144, 120, 144}), 3);
  DesignLength font;
  EXPECT_EQ(AfterRoute(font, -11, {192, 144, 192}), -22);
}

TEST(DesignLengthTest, AValueSetAtTheResolutionShownIsTheDesignFromThenOn) {
  DesignLength length;
  EXPECT_EQ(length.Rescale(10, {96, 96, 144}), 15);
  // Code moves the control to 30 while it is shown at 144: 20 in the design.
  EXPECT_EQ(length.Rescale(30, {96, 144, 96}), 20);
  EXPECT_EQ(length.Rescale(20, {96, 96, 120}), 25);
  EXPECT_EQ(length.Rescale(25, {96, 120, 144}), 30);
}

}  // namespace
