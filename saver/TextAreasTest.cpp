/*
 * Checks that both all-monitor modes order monitors by left edge then top, that PrimaryOnly keeps
 * only the monitor at the origin, and that each area sits 41 pixels inside its monitor in window
 * coordinates.
 */
#include "saver/TextAreas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace saver {
namespace {

using settings::MonitorMode;

// Turns monitors into "left,top" strings so an order mismatch prints readable corners.
std::vector<std::string> Corners(const std::vector<TMonitor>& monitors) {
  std::vector<std::string> corners;
  for (const TMonitor& m : monitors) corners.push_back(std::to_string(m.Left) + "," + std::to_string(m.Top));
  return corners;
}

TEST(TextAreasTest, MonitorsShowTextInReadingOrderOrThePrimaryAlone) {
  const TMonitor primary{0, 0, 1920, 1080};
  const TMonitor left{-1280, 56, 1280, 1024};
  const TMonitor right{1920, 0, 1024, 768};
  const TMonitor belowRight{1920, 768, 1024, 768};
  const TMonitor aboveLeft{-1280, -1024, 1280, 1024};
  const struct {
    const char* name;
    std::vector<TMonitor> monitors;
    std::vector<std::string> everyMonitor;
  } cases[] = {
      {"one", {primary}, {"0,0"}},
      {"left of the primary, listed after it", {primary, left}, {"-1280,56", "0,0"}},
      {"three in a row, listed out of order", {right, primary, left}, {"-1280,56", "0,0", "1920,0"}},
      {"same left edge: the upper first", {belowRight, primary, right}, {"0,0", "1920,0", "1920,768"}},
      {"above and left", {primary, left, aboveLeft}, {"-1280,-1024", "-1280,56", "0,0"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Corners(MonitorsWithText(c.monitors, MonitorMode::SameLine)), c.everyMonitor) << c.name;
    EXPECT_EQ(Corners(MonitorsWithText(c.monitors, MonitorMode::OwnLine)), c.everyMonitor) << c.name;
    // Each case lists the 0,0 monitor, sometimes not first, and expects it alone.
    EXPECT_EQ(Corners(MonitorsWithText(c.monitors, MonitorMode::PrimaryOnly)), std::vector<std::string>{"0,0"})
        << c.name;
  }
  EXPECT_TRUE(MonitorsWithText({}, MonitorMode::OwnLine).empty());
}

TEST(TextAreasTest, OneMonitorGetsTheTextFortyOnePixelsInside) {
  const TRect screen = Bounds(0, 0, 1024, 768);
  EXPECT_EQ(TextArea(screen, {0, 0, 1024, 768}), Bounds(41, 41, 942, 686));
  // The monitor at (0, 0), a 1280 x 1024 monitor to its left.
  EXPECT_EQ(TextArea(Bounds(-1280, 0, 2304, 1024), {0, 0, 1024, 768}), Bounds(1321, 41, 942, 686))
      << "at (41, 41) on the desktop";
  // Both offsets apply: 800 + 41 = 841 and 600 + 41 = 641; the width is 1824 - 82 = 1742.
  EXPECT_EQ(TextArea(Bounds(-800, -600, 2624, 1368), {0, 0, 1824, 768}), Bounds(841, 641, 1742, 686));
}

TEST(TextAreasTest, EachAreaLiesFortyOnePixelsInsideItsMonitorInTheWindowsCoordinates) {
  // The desktop starts at (-1280, -200), so every area moves right 1280 and down 200.
  const TRect desktop = Bounds(-1280, -200, 1280 + 1920 + 1024, 1280);
  EXPECT_EQ(TextArea(desktop, {-1280, 56, 1280, 1024}), Bounds(41, 297, 1198, 942));
  EXPECT_EQ(TextArea(desktop, {0, 0, 1920, 1080}), Bounds(1321, 241, 1838, 998));
  // 1920 + 1280 + 41 = 3241; the monitor's top equals the desktop's, which gives 41.
  EXPECT_EQ(TextArea(desktop, {1920, -200, 1024, 768}), Bounds(3241, 41, 942, 686));
}

}  // namespace
}  // namespace saver
