/*
 * Checks the geometry rules against fixed monitor lists. PrimaryMonitor finds the monitor at the
 * origin wherever it is listed, and TextArea puts its area in window coordinates with a 41-pixel
 * margin. FontHeightForPoints follows the primary's resolution, and MovedTooFar ends the saver
 * only beyond five pixels.
 */
#include "saver/SaverGeometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Scaling.h"
#include "saver/TextAreas.h"

namespace saver {
namespace {

TEST(PrimaryMonitorTest, TheTextGoesOnTheMonitorAtTheOriginWhereverTheSystemListsIt) {
  const TMonitor primary{0, 0, 1024, 768};
  struct Case {
    const char* name;
    std::vector<TMonitor> monitors;
    TRect desktop;
    TRect control;
  };
  // Window coordinates start at the desktop's top-left corner: with the desktop at (-1280, -256)
  // the primary's corner lies at (1280, 256), plus the margin gives (1321, 297), and 1024 by 768
  // less 82 leaves 942 by 686.
  const Case cases[] = {
      {"one monitor", {primary}, Bounds(0, 0, 1024, 768), Bounds(41, 41, 942, 686)},
      {"listed second, the other right of it",
       {{1024, 0, 1280, 1024}, primary},
       Bounds(0, 0, 2304, 1024),
       Bounds(41, 41, 942, 686)},
      {"listed second, the other left of and above it",
       {{-1280, -256, 1280, 1024}, primary},
       Bounds(-1280, -256, 2304, 1024),
       Bounds(1321, 297, 942, 686)},
      {"listed third", {{-800, 0, 800, 600}, {1024, 0, 800, 600}, primary}, Bounds(-800, 0, 2624, 768),
       Bounds(841, 41, 942, 686)},
      {"none at the origin: the first",
       {{100, 0, 800, 600}, {900, 0, 1024, 768}},
       Bounds(100, 0, 1824, 768),
       Bounds(41, 41, 718, 518)},
  };
  for (const Case& c : cases) {
    const TMonitor m = PrimaryMonitor(c.monitors);
    EXPECT_EQ(TextArea(c.desktop, m), c.control) << c.name;
  }
}

// Monitors of mixed resolution, in physical pixels: the window covers them
// all, the margin is 41 pixels at any resolution, and 28-point text takes
// the primary monitor's resolution wherever the system lists it.
TEST(PrimaryMonitorTest, TheTextTakesThePrimaryMonitorsResolutionAndItsMarginStaysInPixels) {
  struct Case {
    const char* name;
    std::vector<TMonitor> monitors;
    TRect desktop;
    TRect control;
    int fontHeight;
  };
  // The margin stays 41 physical pixels at every scale (1920 - 82 = 1838), while the height,
  // negative here, grows with the primary's resolution: -37 at 96, -47 at 120, -56 at 144 and -75
  // at 192.
  const Case cases[] = {
      {"one monitor at 100 %", {{0, 0, 1920, 1080, 96}}, Bounds(0, 0, 1920, 1080), Bounds(41, 41, 1838, 998), -37},
      {"one monitor at 125 %", {{0, 0, 1920, 1080, 120}}, Bounds(0, 0, 1920, 1080), Bounds(41, 41, 1838, 998),
       -47},
      {"a laptop at 150 % listed after a primary screen at 100 % left of it",
       {{-2880, 0, 2880, 1800, 144}, {0, 0, 1920, 1080, 96}},
       Bounds(-2880, 0, 4800, 1800),
       Bounds(2921, 41, 1838, 998),
       -37},
      {"a primary laptop at 150 % listed second, a screen at 100 % above and left",
       {{-1920, -1080, 1920, 1080, 96}, {0, 0, 2880, 1800, 144}},
       Bounds(-1920, -1080, 4800, 2880),
       Bounds(1961, 1121, 2798, 1718),
       -56},
      {"a primary at 200 % listed third",
       {{3840, 0, 1920, 1080, 96}, {-1280, 200, 1280, 1024, 120}, {0, 0, 3840, 2160, 192}},
       Bounds(-1280, 0, 7040, 2160),
       Bounds(1321, 41, 3758, 2078),
       -75},
  };
  for (const Case& c : cases) {
    const TMonitor m = PrimaryMonitor(c.monitors);
    EXPECT_EQ(TextArea(c.desktop, m), c.control) << c.name;
    EXPECT_EQ(FontHeightForPoints(28, m.PixelsPerInch), c.fontHeight) << c.name;
  }
}

TEST(MovedTooFarTest, MoreThanFivePixelsAlongEitherAxis) {
  const TPoint start{100, 100};
  EXPECT_FALSE(MovedTooFar(start, start));
  // Exactly 5 pixels away on both axes, above or below, still does not end the saver.
  EXPECT_FALSE(MovedTooFar(start, {105, 105}));
  EXPECT_FALSE(MovedTooFar(start, {95, 95}));
  EXPECT_TRUE(MovedTooFar(start, {106, 100}));
  EXPECT_TRUE(MovedTooFar(start, {100, 94}));
  // The difference here is 4294967295, which no 32-bit int holds; MovedTooFar works it out in 64
  // bits.
  EXPECT_TRUE(MovedTooFar({INT32_MIN, 0}, {INT32_MAX, 0}));
}

}  // namespace
}  // namespace saver
