#include "saver/TextAreas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace saver {
namespace {

using settings::MonitorMode;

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
    EXPECT_EQ(Corners(MonitorsWithText(c.monitors, MonitorMode::PrimaryOnly)), std::vector<std::string>{"0,0"})
        << c.name;
  }
  EXPECT_TRUE(MonitorsWithText({}, MonitorMode::OwnLine).empty());
}

TEST(TextAreasTest, EachAreaLiesFortyOnePixelsInsideItsMonitorInTheWindowsCoordinates) {
  const TRect desktop = Bounds(-1280, -200, 1280 + 1920 + 1024, 1280);
  EXPECT_EQ(TextArea(desktop, {-1280, 56, 1280, 1024}), Bounds(41, 297, 1198, 942));
  EXPECT_EQ(TextArea(desktop, {0, 0, 1920, 1080}), Bounds(1321, 241, 1838, 998));
  EXPECT_EQ(TextArea(desktop, {1920, -200, 1024, 768}), Bounds(3241, 41, 942, 686));
}

// The lines of each area after each of the first changes, for a file of
// `lines` lines resumed after the stored index `start`.
std::vector<std::vector<int>> ShownPages(MonitorMode mode, int areas, int lines, int start, int changes) {
  AreaLines al(mode, areas);
  int first = al.StartIndex(start, lines);
  std::vector<std::vector<int>> shown;
  for (int change = 0; change < changes; ++change) {
    first = (first + al.Step()) % lines;  // what the sequencer does with the step
    al.Changed();
    std::vector<int> page;
    for (int area = 0; area < al.Areas(); ++area) page.push_back(al.EntryOf(first, area, lines));
    shown.push_back(page);
  }
  return shown;
}

TEST(AreaLinesTest, TheAreasTakeTheirLinesTogetherByMode) {
  using Pages = std::vector<std::vector<int>>;
  const struct {
    const char* name;
    MonitorMode mode;
    int areas, lines, start;
    Pages pages;
  } cases[] = {
      {"one area, from the top", MonitorMode::PrimaryOnly, 1, 5, 4, {{0}, {1}, {2}}},
      {"one area, resumed", MonitorMode::PrimaryOnly, 1, 5, 2, {{3}, {4}, {0}}},
      {"the same line on three", MonitorMode::SameLine, 3, 5, 4, {{0, 0, 0}, {1, 1, 1}}},
      {"own lines, from the top", MonitorMode::OwnLine, 3, 10, 9, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 0, 1}}},
      {"own lines, resumed", MonitorMode::OwnLine, 2, 10, 4, {{5, 6}, {7, 8}, {9, 0}}},
      {"own lines, resumed at the last line", MonitorMode::OwnLine, 3, 10, 8, {{9, 0, 1}, {2, 3, 4}}},
      {"fewer lines than areas repeat", MonitorMode::OwnLine, 3, 2, 1, {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}}},
      {"one line on three", MonitorMode::OwnLine, 3, 1, 0, {{0, 0, 0}, {0, 0, 0}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShownPages(c.mode, c.areas, c.lines, c.start, static_cast<int>(c.pages.size())), c.pages) << c.name;
}

TEST(AreaLinesTest, NoLinesOrNoLineTakenShowNothing) {
  AreaLines al(MonitorMode::OwnLine, 3);
  EXPECT_EQ(al.StartIndex(-1, 0), -1);
  EXPECT_EQ(al.EntryOf(-1, 1, 10), -1);
  EXPECT_EQ(al.EntryOf(4, 1, 0), -1);
}

TEST(AreaLinesTest, AfterTheMonitorsChangeNoLineIsSkippedOrShownAgain) {
  // Two areas show 4 and 5.
  AreaLines al(MonitorMode::OwnLine, 2);
  al.Changed();
  EXPECT_EQ(al.Step(), 2);

  // A third monitor: it shows 6 at once, so the next change brings 7, 8, 9.
  al.Relaid(3);
  EXPECT_EQ(al.EntryOf(4, 2, 20), 6);
  EXPECT_EQ(al.Step(), 3);
  al.Changed();
  EXPECT_EQ(al.Step(), 3);

  // Back to one: 7 stays, 8 and 9 went with their monitors and do not
  // come again; the change after next moves one line.
  al.Relaid(1);
  EXPECT_EQ(al.Step(), 3);
  al.Changed();
  EXPECT_EQ(al.Step(), 1);

  // The same line everywhere moves one line whatever the monitors do.
  AreaLines same(MonitorMode::SameLine, 3);
  same.Relaid(1);
  EXPECT_EQ(same.Step(), 1);
  same.Relaid(4);
  EXPECT_EQ(same.Step(), 1);
  EXPECT_EQ(same.EntryOf(7, 3, 20), 7);
}

}  // namespace
}  // namespace saver
