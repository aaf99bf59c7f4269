#include "saver/SaverGeometry.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

TEST(LayOutTest, OneMonitorGetsTheTextFortyOnePixelsInside) {
  const TRect screen = Bounds(0, 0, 1024, 768);
  const SaverLayout layout = LayOut(screen, screen);
  EXPECT_EQ(layout.window, screen);
  EXPECT_EQ(layout.control, Bounds(41, 41, 942, 686));
}

TEST(LayOutTest, TextStaysOnTheFirstMonitorWhenAnotherLiesLeftOfIt) {
  // Monitor 0 at (0, 0), a 1280 x 1024 monitor to its left.
  const TRect desktop = Bounds(-1280, 0, 2304, 1024);
  const SaverLayout layout = LayOut(desktop, Bounds(0, 0, 1024, 768));
  EXPECT_EQ(layout.window, desktop);
  EXPECT_EQ(layout.control, Bounds(1321, 41, 942, 686)) << "at (41, 41) on the desktop";
}

TEST(LayOutTest, FirstMonitorBelowAndRightOfTheDesktopOrigin) {
  const SaverLayout layout = LayOut(Bounds(-800, -600, 2624, 1368), Bounds(0, 0, 1824, 768));
  EXPECT_EQ(layout.control, Bounds(841, 641, 1742, 686));
}

TEST(MovedTooFarTest, MoreThanFivePixelsAlongEitherAxis) {
  const TPoint start{100, 100};
  EXPECT_FALSE(MovedTooFar(start, start));
  EXPECT_FALSE(MovedTooFar(start, {105, 105}));
  EXPECT_FALSE(MovedTooFar(start, {95, 95}));
  EXPECT_TRUE(MovedTooFar(start, {106, 100}));
  EXPECT_TRUE(MovedTooFar(start, {100, 94}));
  EXPECT_TRUE(MovedTooFar({INT32_MIN, 0}, {INT32_MAX, 0}));
}

}  // namespace
}  // namespace saver
