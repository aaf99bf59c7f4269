#include "x11/MonitorPlace.h"

#include <gtest/gtest.h>

namespace x11 {
namespace {

using settings::MonitorMode;

// Two 1920 x 1080 monitors side by side, the left one primary, listed by
// XRandR right one first.
const std::vector<RandrMonitor> kTwo = {{Bounds(1920, 0, 1920, 1080), false}, {Bounds(0, 0, 1920, 1080), true}};
const TRect kLeft = Bounds(0, 0, 1920, 1080);
const TRect kRight = Bounds(1920, 0, 1920, 1080);
const TRect kArea = Bounds(41, 41, 1920 - 82, 1080 - 82);  // in a monitor's own window

TEST(MonitorPlace, AWindowOnItsOwnIsOneAreaWithTheMargin) {
  const Placement p = PlaceAreas(Bounds(100, 50, 800, 600), {}, MonitorMode::OwnLine);
  ASSERT_EQ(p.areas.size(), 1u);
  EXPECT_EQ(p.areas[0], (AreaPlace{Bounds(41, 41, 718, 518), 0}));
  EXPECT_EQ(p.areasInAll, 1);
  EXPECT_EQ(p.monitors, std::vector<TRect>{Bounds(0, 0, 800, 600)});
}

TEST(MonitorPlace, EachMonitorsWindowFindsItsPlace) {
  struct Case {
    TRect window;
    MonitorMode mode;
    std::vector<AreaPlace> areas;
    int areasInAll;
  };
  const Case cases[] = {
      // The primary alone shows text; the other shows only the background.
      {kLeft, MonitorMode::PrimaryOnly, {{kArea, 0}}, 1},
      {kRight, MonitorMode::PrimaryOnly, {}, 1},
      // In reading order: the left monitor first, whatever XRandR's order.
      {kLeft, MonitorMode::OwnLine, {{kArea, 0}}, 2},
      {kRight, MonitorMode::OwnLine, {{kArea, 1}}, 2},
      {kRight, MonitorMode::SameLine, {{kArea, 1}}, 2},
      // The root window holds both: two areas, as the Windows saver's one window does.
      {Bounds(0, 0, 3840, 1080), MonitorMode::OwnLine,
       {{kArea, 0}, {Bounds(1920 + 41, 41, 1920 - 82, 1080 - 82), 1}}, 2},
      {Bounds(0, 0, 3840, 1080), MonitorMode::PrimaryOnly, {{kArea, 0}}, 1},
  };
  for (const Case& c : cases) {
    const Placement p = PlaceAreas(c.window, kTwo, c.mode);
    EXPECT_EQ(p.areas, c.areas) << c.window.Left << " mode " << static_cast<int>(c.mode);
    EXPECT_EQ(p.areasInAll, c.areasInAll);
    EXPECT_EQ(p.monitors.size(), c.window.Width() > 1920 ? 2u : 1u);
  }
}

TEST(MonitorPlace, ThePrimaryIsXRandRsElseTheOneAtTheOrigin) {
  // Flagged: the right one, although the left one is at the origin.
  std::vector<RandrMonitor> flagged = {{kLeft, false}, {kRight, true}};
  EXPECT_EQ(PlaceAreas(kRight, flagged, MonitorMode::PrimaryOnly).areas.size(), 1u);
  EXPECT_TRUE(PlaceAreas(kLeft, flagged, MonitorMode::PrimaryOnly).areas.empty());
  // None flagged: the one at the origin, here listed second, to the right
  // of one at a negative x, which comes first in reading order.
  std::vector<RandrMonitor> unflagged = {{Bounds(-1280, 0, 1280, 1024), false}, {kLeft, false}};
  EXPECT_EQ(PlaceAreas(kLeft, unflagged, MonitorMode::PrimaryOnly).areas.size(), 1u);
  EXPECT_EQ(PlaceAreas(kLeft, unflagged, MonitorMode::OwnLine).areas[0].index, 1);
  EXPECT_EQ(PlaceAreas(Bounds(-1280, 0, 1280, 1024), unflagged, MonitorMode::OwnLine).areas[0].index, 0);
}

TEST(MonitorPlace, AWindowThatHoldsNoMonitorsMiddleIsAMonitorOfItsOwn) {
  const Placement p = PlaceAreas(Bounds(1800, 100, 400, 300), kTwo, MonitorMode::OwnLine);
  ASSERT_EQ(p.areas.size(), 1u);
  EXPECT_EQ(p.areas[0], (AreaPlace{Bounds(41, 41, 318, 218), 0}));
  EXPECT_EQ(p.areasInAll, 1);
}

TEST(MonitorPlace, AreasStayInsideTheWindow) {
  // A window over the left monitor's middle but shorter than it: the area is
  // cut at the window's edge; too small a monitor has no area.
  const Placement cut = PlaceAreas(Bounds(0, 0, 1920, 700), kTwo, MonitorMode::OwnLine);
  ASSERT_EQ(cut.areas.size(), 1u);
  EXPECT_EQ(cut.areas[0].bounds, (TRect{41, 41, 1920 - 41, 700}));
  EXPECT_EQ(cut.monitors, std::vector<TRect>{Bounds(0, 0, 1920, 700)});
  const Placement tiny = PlaceAreas(Bounds(0, 0, 60, 60), {}, MonitorMode::PrimaryOnly);
  ASSERT_EQ(tiny.areas.size(), 1u);
  EXPECT_EQ(tiny.areas[0].bounds, TRect{});
}

}  // namespace
}  // namespace x11
