#include "fader/Drift.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

namespace fader {
namespace {

Box Moved(const Box& block, TPoint by) {
  return {{block.columns.first + by.X, block.columns.end + by.X}, {block.rows.first + by.Y, block.rows.end + by.Y}};
}

bool Inside(const Box& box, int width, int height) {
  return box.columns.first >= 0 && box.columns.end <= width && box.rows.first >= 0 && box.rows.end <= height;
}

// Texts of several sizes and sides in a 300 x 100 area: wherever drift puts
// them, the measured text lies whole inside the area; a side the text fills
// or overfills never moves.
TEST(DriftTest, EveryPlaceKeepsTheTextWholeInsideTheArea) {
  const struct {
    const char* name;
    Box block;
    bool movesAcross;
    bool movesDown;
  } texts[] = {
      {"small and centred", {{140, 160}, {45, 55}}, true, true},
      {"at the left edge", {{0, 40}, {45, 55}}, true, true},
      {"at the right edge", {{260, 300}, {0, 20}}, true, true},
      {"as wide as the area", {{0, 300}, {40, 60}}, false, true},
      {"a word wider than the area", {{-10, 310}, {40, 60}}, false, true},
      {"taller than the area, from its top", {{100, 200}, {0, 140}}, true, false},
      {"one pixel of room each way", {{0, 299}, {0, 99}}, true, true},
  };
  for (const auto& t : texts) {
    std::set<int> across, down;
    for (std::uint32_t area = 0; area < 3; ++area)
      for (std::uint64_t change = 0; change < 40; ++change)
        for (std::uint64_t step = 0; step < 400; step += 7) {
          const TPoint by = DriftOffset({area, change, step}, t.block, 300, 100);
          across.insert(by.X);
          down.insert(by.Y);
          if (Inside(t.block, 300, 100)) {
            ASSERT_TRUE(Inside(Moved(t.block, by), 300, 100)) << t.name << " at " << by.X << ", " << by.Y;
          }
        }
    EXPECT_EQ(across.size() > 1, t.movesAcross) << t.name;
    EXPECT_EQ(down.size() > 1, t.movesDown) << t.name;
    if (!t.movesAcross) {
      EXPECT_EQ(*across.begin(), 0) << t.name;
    }
    if (!t.movesDown) {
      EXPECT_EQ(*down.begin(), 0) << t.name;
    }
  }
}

// A line at rest moves at every step, by one pixel along each side that has
// room, and in time passes over every place of its room: no pixel holds the
// same ink for good.
TEST(DriftTest, EachStepMovesOnePixelAndTheWalkCoversTheRoom) {
  const Box block{{100, 160}, {30, 50}};  // room: 100 + 140 across, 30 + 50 down
  for (std::uint64_t change : {0ull, 1ull, 977ull}) {
    std::set<int> across, down;
    TPoint last = DriftOffset({0, change, 0}, block, 300, 100);
    for (std::uint64_t step = 1; step <= 2 * 240; ++step) {
      const TPoint by = DriftOffset({0, change, step}, block, 300, 100);
      ASSERT_EQ(std::abs(by.X - last.X), 1) << "step " << step;
      ASSERT_EQ(std::abs(by.Y - last.Y), 1) << "step " << step;
      across.insert(by.X);
      down.insert(by.Y);
      last = by;
    }
    EXPECT_EQ(across.size(), 241u) << "every column offset from -100 to 140";
    EXPECT_EQ(down.size(), 81u) << "every row offset from -30 to 50";
  }
  // Steps past any count keep to the rule: the walk has no end.
  const TPoint far = DriftOffset({0, 5, ~0ull - 1}, block, 300, 100);
  const TPoint farther = DriftOffset({0, 5, ~0ull}, block, 300, 100);
  EXPECT_EQ(std::abs(far.X - farther.X), 1);
  EXPECT_TRUE(Inside(Moved(block, farther), 300, 100));
}

// Each line change takes a new place near the last one, and each area a
// path of its own; the same area, change and step always give the same
// place.
TEST(DriftTest, ChangesAndAreasTakePlacesOfTheirOwn) {
  const Box block{{140, 160}, {45, 55}};
  std::set<std::pair<int, int>> byChange, byArea;
  TPoint last = DriftOffset({0, 0, 3}, block, 300, 100);
  for (std::uint64_t change = 1; change < 20; ++change) {
    const TPoint by = DriftOffset({0, change, 3}, block, 300, 100);
    EXPECT_NE(by, last) << change;
    EXPECT_LE(std::abs(by.X - last.X), kDriftPerChange) << change;
    EXPECT_LE(std::abs(by.Y - last.Y), kDriftPerChange) << change;
    byChange.insert({by.X, by.Y});
    last = by;
  }
  for (std::uint32_t area = 0; area < 8; ++area) {
    const TPoint by = DriftOffset({area, 1, 3}, block, 300, 100);
    byArea.insert({by.X, by.Y});
  }
  EXPECT_GE(byChange.size(), 17u);
  EXPECT_GE(byArea.size(), 7u);
  EXPECT_EQ(DriftOffset({2, 7, 11}, block, 300, 100), DriftOffset({2, 7, 11}, block, 300, 100));
}

}  // namespace
}  // namespace fader
