#include "fader/Box.h"

#include <gtest/gtest.h>

namespace fader {
namespace {

TEST(BoxTest, CoverHoldsBothAndIgnoresEmptyBoxes) {
  EXPECT_EQ(Cover({{100, 200}, {10, 20}}, {{150, 300}, {15, 30}}), (Box{{100, 300}, {10, 30}}));
  EXPECT_EQ(Cover({{0, 5}, {40, 50}}, {{20, 30}, {10, 20}}), (Box{{0, 30}, {10, 50}})) << "what lies between too";
  EXPECT_EQ(Cover({}, {{1, 2}, {5, 8}}), (Box{{1, 2}, {5, 8}}));
  EXPECT_EQ(Cover({{1, 2}, {5, 8}}, {{3, 9}, {30, 30}}), (Box{{1, 2}, {5, 8}})) << "an empty box anywhere adds nothing";
  EXPECT_TRUE(Cover({}, {{7, 3}, {1, 2}}).Empty());
  EXPECT_EQ((Span{7, 3}).Length(), 0);
}

TEST(BoxTest, OverlapIsWhatBothHoldAndNothingElse) {
  EXPECT_EQ(Overlap({{100, 200}, {10, 20}}, {{150, 300}, {15, 30}}), (Box{{150, 200}, {15, 20}}));
  EXPECT_EQ(Overlap({{0, 50}, {0, 50}}, {{10, 20}, {30, 40}}), (Box{{10, 20}, {30, 40}})) << "one inside the other";
  EXPECT_EQ(Overlap({{-30, 10}, {-5, 5}}, {{0, 800}, {0, 600}}), (Box{{0, 10}, {0, 5}})) << "cut at an edge";
  // Apart, touching at an edge, or with an empty box: nothing, all zero.
  EXPECT_EQ(Overlap({{0, 10}, {0, 10}}, {{20, 30}, {0, 10}}), Box{});
  EXPECT_EQ(Overlap({{0, 10}, {0, 10}}, {{0, 10}, {10, 20}}), Box{});
  EXPECT_EQ(Overlap({{0, 10}, {0, 10}}, {{5, 5}, {0, 10}}), Box{});
  EXPECT_EQ(Overlap({}, {{1, 2}, {5, 8}}), Box{});
}

}  // namespace
}  // namespace fader
