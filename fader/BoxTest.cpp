/*
 * Tests the box arithmetic. Cover and Overlap are checked against boxes worked by hand. Outside is
 * checked pixel by pixel over a margin around the whole: each pixel must lie in exactly one part,
 * or else in a hole or outside the whole.
 */
#include "fader/Box.h"

#include <gtest/gtest.h>

#include <vector>

namespace fader {
namespace {

TEST(BoxTest, CoverHoldsBothAndIgnoresEmptyBoxes) {
  EXPECT_EQ(Cover({{100, 200}, {10, 20}}, {{150, 300}, {15, 30}}), (Box{{100, 300}, {10, 30}}));
  // The boxes lie apart, and the cover still spans columns 0 to 30 and rows 10 to 50, the gap
  // included.
  EXPECT_EQ(Cover({{0, 5}, {40, 50}}, {{20, 30}, {10, 20}}), (Box{{0, 30}, {10, 50}})) << "what lies between too";
  EXPECT_EQ(Cover({}, {{1, 2}, {5, 8}}), (Box{{1, 2}, {5, 8}}));
  // Rows 30 to 30 are empty, so this box adds nothing, although its columns reach 9.
  EXPECT_EQ(Cover({{1, 2}, {5, 8}}, {{3, 9}, {30, 30}}), (Box{{1, 2}, {5, 8}})) << "an empty box anywhere adds nothing";
  EXPECT_TRUE(Cover({}, {{7, 3}, {1, 2}}).Empty());
  // A reversed span has length 0, not the negative 3 - 7.
  EXPECT_EQ((Span{7, 3}).Length(), 0);
}

TEST(BoxTest, OverlapIsWhatBothHoldAndNothingElse) {
  EXPECT_EQ(Overlap({{100, 200}, {10, 20}}, {{150, 300}, {15, 30}}), (Box{{150, 200}, {15, 20}}));
  EXPECT_EQ(Overlap({{0, 50}, {0, 50}}, {{10, 20}, {30, 40}}), (Box{{10, 20}, {30, 40}})) << "one inside the other";
  EXPECT_EQ(Overlap({{-30, 10}, {-5, 5}}, {{0, 800}, {0, 600}}), (Box{{0, 10}, {0, 5}})) << "cut at an edge";
  // Apart, touching at an edge, or with an empty box: nothing, all zero.
  EXPECT_EQ(Overlap({{0, 10}, {0, 10}}, {{20, 30}, {0, 10}}), Box{});
  // These only touch: end is one past the last pixel, so rows 0 to 10 stop where 10 to 20 begin.
  EXPECT_EQ(Overlap({{0, 10}, {0, 10}}, {{0, 10}, {10, 20}}), Box{});
  EXPECT_EQ(Overlap({{0, 10}, {0, 10}}, {{5, 5}, {0, 10}}), Box{});
  EXPECT_EQ(Overlap({}, {{1, 2}, {5, 8}}), Box{});
}

// Every pixel of the whole lies in exactly one part, or in a hole and no
// part.
TEST(BoxTest, OutsideIsEveryPixelNoHoleCoversOnce) {
  const Box whole{{0, 40}, {0, 30}};
  const struct {
    const char* name;
    std::vector<Box> holes;
    // The count of boxes Outside returns. For one hole in the middle: a band above, one below, and
    // two pieces beside it, so 4.
    std::size_t parts;
  } cases[] = {
      {"no hole", {}, 1},
      {"one in the middle", {{{10, 20}, {5, 15}}}, 4},
      {"the whole", {whole}, 0},
      {"two side by side, one taller", {{{0, 10}, {0, 10}}, {{10, 25}, {0, 20}}}, 4},
      {"reaching beyond the whole", {{{-5, 45}, {20, 50}}}, 1},
      {"overlapping each other", {{{5, 20}, {5, 20}}, {{15, 30}, {10, 25}}}, 8},
      {"empty, and wholly outside", {{{5, 5}, {0, 30}}, {{50, 60}, {0, 30}}}, 1},
  };
  for (const auto& c : cases) {
    const std::vector<Box> parts = Outside(whole, c.holes);
    EXPECT_EQ(parts.size(), c.parts) << c.name;
    // Two pixels past each side of the whole, so a part reaching outside it fails.
    for (int y = -2; y < 32; ++y)
      for (int x = -2; x < 42; ++x) {
        const Box pixel{{x, x + 1}, {y, y + 1}};
        int inParts = 0;
        for (const Box& part : parts) inParts += Overlap(part, pixel).Empty() ? 0 : 1;
        bool inHole = false;
        for (const Box& hole : c.holes) inHole = inHole || !Overlap(hole, pixel).Empty();
        const bool inWhole = !Overlap(whole, pixel).Empty();
        ASSERT_EQ(inParts, inWhole && !inHole ? 1 : 0) << c.name << " at (" << x << ", " << y << ")";
      }
  }
}

}  // namespace
}  // namespace fader
