// A copy of the whole virtual desktop (every monitor) taken at one moment,
// for tests that check what the user sees pixel by pixel. Pixels are
// addressed in desktop coordinates: the primary monitor's corner is (0, 0),
// a monitor left of it has negative x.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform/Handles.h"
#include "values/Types.h"

namespace e2e {

class ScreenShot {
public:
  ScreenShot();  // takes the shot

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TRect Desktop() const { return Bounds(left_, top_, width_, height_); }
  // 0x00BBGGRR, as COLORREF and TColor.
  COLORREF Pixel(int x, int y) const;

  // The smallest rectangle holding every pixel of the area that is not
  // `background`; nothing when the area is all background.
  std::optional<TRect> InkBounds(const TRect& area, COLORREF background) const;
  // How many pixels of the area have exactly this colour.
  int Count(const TRect& area, COLORREF colour) const;
  // Whether every pixel of the area has exactly this colour.
  bool All(const TRect& area, COLORREF colour) const { return Count(area, colour) == area.Width() * area.Height(); }

private:
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  Bitmap bitmap_;
  const std::uint32_t* bits_ = nullptr;
};

}  // namespace e2e
