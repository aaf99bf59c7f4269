#include "fader/BackgroundMode.h"

#include <gtest/gtest.h>

namespace fader {
namespace {

TEST(PlacePicture, EachModeAsBothFrontEndsDrawIt) {
  const Box box{{100, 300}, {50, 130}};  // 200 x 80, away from the origin
  const struct {
    TBackgroundMode mode;
    int width, height;
    std::optional<PicturePlacement> placed;
  } cases[] = {
      {TBackgroundMode::bmTiled, 64, 30, PicturePlacement{{{100, 164}, {50, 80}}, true}},
      {TBackgroundMode::bmStretched, 64, 30, PicturePlacement{box, false}},
      {TBackgroundMode::bmCentered, 64, 30, PicturePlacement{{{168, 232}, {75, 105}}, false}},
      // Odd room left over: the extra pixel is right of and below it.
      {TBackgroundMode::bmCentered, 63, 29, PicturePlacement{{{168, 231}, {75, 104}}, false}},
      // Larger than the box: truncated toward zero, it starts left of and
      // above the box, whose edges cut it.
      {TBackgroundMode::bmCentered, 301, 81, PicturePlacement{{{50, 351}, {50, 131}}, false}},
      {TBackgroundMode::bmCentered, 203, 83, PicturePlacement{{{99, 302}, {49, 132}}, false}},
      {TBackgroundMode::bmNone, 64, 30, std::nullopt},
      {static_cast<TBackgroundMode>(7), 64, 30, std::nullopt},
      {TBackgroundMode::bmTiled, 0, 30, std::nullopt},
      {TBackgroundMode::bmStretched, 64, -1, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlacePicture(c.mode, c.width, c.height, box), c.placed)
        << static_cast<int>(c.mode) << " " << c.width << "x" << c.height;
  EXPECT_FALSE(PlacePicture(TBackgroundMode::bmStretched, 64, 30, {{5, 5}, {0, 9}})) << "an empty box";
}

}  // namespace
}  // namespace fader
