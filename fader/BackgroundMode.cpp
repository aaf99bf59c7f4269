/*
 * Works out, from the mode, the picture's size and its box, where the first copy of a background
 * picture lies and whether it repeats; no drawing happens here.
 */
#include "fader/BackgroundMode.h"

namespace fader {

std::optional<PicturePlacement> PlacePicture(TBackgroundMode mode, int width, int height, const Box& box) {
  if (width <= 0 || height <= 0 || box.Empty()) return std::nullopt;
  const int left = box.columns.first;
  const int top = box.rows.first;
  switch (mode) {
    case TBackgroundMode::bmTiled:
      return PicturePlacement{{{left, left + width}, {top, top + height}}, true};
    case TBackgroundMode::bmStretched:
      return PicturePlacement{box, false};
    case TBackgroundMode::bmCentered: {
      // In a box 200 wide from 100, a picture 63 wide gives (200 - 63) / 2 = 68, so it spans 168
      // to 231; for 301 wide, -101 / 2 truncates to -50.
      const int x = left + (box.columns.Length() - width) / 2;
      const int y = top + (box.rows.Length() - height) / 2;
      return PicturePlacement{{{x, x + width}, {y, y + height}}, false};
    }
    case TBackgroundMode::bmNone:
      break;
  }
  // Values outside the enum, such as 7, also end here.
  return std::nullopt;
}

}  // namespace fader
