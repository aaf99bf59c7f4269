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

}  // namespace
}  // namespace fader
