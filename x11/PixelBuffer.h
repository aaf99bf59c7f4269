// A 32-bit pixel buffer that Cairo draws into and the blend reads: blue,
// green, red and an unused byte per pixel from the lowest address up, which
// is Cairo's RGB24 on a little-endian machine and the fader's 4-byte pixel
// rows.
#pragma once
#include <cairo.h>

#include <bit>
#include <cstdint>
#include <memory>

#include "fader/PixelRows.h"
#include "x11/Colour.h"
#include "x11/Owner.h"

namespace x11 {

static_assert(std::endian::native == std::endian::little, "RGB24 is blue, green, red, unused only on little-endian");

class PixelBuffer {
public:
  PixelBuffer() = default;
  // A buffer over pixels someone else owns (a shared-memory image), rows
  // `stride` bytes apart; they must outlive it.
  PixelBuffer(std::uint8_t* bits, int width, int height, int stride);

  // Makes the buffer `width` x `height` pixels of its own memory, a new one
  // only when the size changes. Its pixels are then undefined.
  void Resize(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  cairo_surface_t* Surface() { return surface_.get(); }

  // The pixels, for reading and writing them directly; what Cairo drew is
  // in them. Call Written() after writing.
  fader::PixelRows Rows();
  void Written();

  // Every pixel of `box` (which must lie within the buffer) in `colour`.
  void Fill(const fader::Box& box, Rgb colour);

private:
  SurfaceOwner surface_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace x11
