/*
 * Copies the whole virtual desktop into a top-down 32-bit DIB section once, when constructed, and
 * answers colour questions from those bits afterwards. Pixel maps desktop coordinates to a row and
 * column of the bitmap. InkBounds and Count walk an area through Pixel, so an area reaching past
 * the desktop throws out_of_range.
 */
#include "tests/e2e/ScreenShot.h"

#include <algorithm>
#include <stdexcept>

namespace e2e {

// The virtual-screen metrics give the desktop's corner and size; with a monitor 1920 wide left of
// the primary, left_ is -1920.
ScreenShot::ScreenShot()
    : left_(::GetSystemMetrics(SM_XVIRTUALSCREEN)),
      top_(::GetSystemMetrics(SM_YVIRTUALSCREEN)),
      width_(::GetSystemMetrics(SM_CXVIRTUALSCREEN)),
      height_(::GetSystemMetrics(SM_CYVIRTUALSCREEN)) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  // A negative height makes the DIB top-down, so row 0 is the desktop's top row and Pixel indexes
  // rows directly.
  info.bmiHeader.biHeight = -height_;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap_) throw std::runtime_error("Cannot make a bitmap for the screen shot");
  bits_ = static_cast<const std::uint32_t*>(bits);
  WindowDC screen(nullptr);
  MemoryDC memory(::CreateCompatibleDC(screen.get()));
  // BitBlt draws only into a bitmap selected into the memory DC; GdiFlush then completes batched
  // drawing before bits_ is read.
  SelectGuard select(memory.get(), bitmap_.get());
  ::BitBlt(memory.get(), 0, 0, width_, height_, screen.get(), left_, top_, SRCCOPY);
  ::GdiFlush();
}

COLORREF ScreenShot::Pixel(int x, int y) const {
  x -= left_;
  y -= top_;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the desktop");
  // Example: with left_ at -1920, desktop x -1915 becomes column 5.
  const std::uint32_t bgrx = bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                   static_cast<std::size_t>(x)];
  // Memory holds blue in the low byte and red in bits 16 to 23; RGB puts them back into COLORREF
  // order.
  return RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF);
}

std::optional<TRect> ScreenShot::InkBounds(const TRect& area, COLORREF background) const {
  std::optional<TRect> ink;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      if (Pixel(x, y) == background) continue;
      if (!ink) {
        ink = TRect{x, y, x + 1, y + 1};
      } else {
        ink->Left = std::min(ink->Left, x);
        ink->Top = std::min(ink->Top, y);
        ink->Right = std::max(ink->Right, x + 1);
        ink->Bottom = std::max(ink->Bottom, y + 1);
      }
    }
  return ink;
}

int ScreenShot::Count(const TRect& area, COLORREF colour) const {
  int n = 0;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (Pixel(x, y) == colour) ++n;
  return n;
}

}  // namespace e2e
