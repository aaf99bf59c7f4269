// Pixels as rows of bytes, the form in which the fader copies and blends
// its pictures: a view of `width` x `height` pixels of `pixelBytes` bytes
// each (3: blue, green, red; 4: blue, green, red and an unused byte), row y
// starting `stride` bytes after row y - 1. It owns nothing: the rows are a
// bitmap's (a DIB section's, top-down, each row on a 4-byte boundary) or a
// test's vector. Only the pixels in view are ever touched, never a row's
// padding.
#pragma once
#include <cstddef>
#include <cstdint>

#include "fader/Box.h"

namespace fader {

struct PixelRows {
  std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  int pixelBytes = 4;

  bool Empty() const { return width <= 0 || height <= 0; }
  std::uint8_t* Row(int y) const { return bits + y * stride; }
  std::size_t RowBytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(pixelBytes); }
  // The pixels of a box of this view, which must lie within it
  // (std::invalid_argument otherwise).
  PixelRows Part(const Box& box) const;
};

// Copies the pixels of `source` onto `destination`; both must have the
// same size and pixel size (std::invalid_argument otherwise).
void CopyPixels(const PixelRows& destination, const PixelRows& source);

// Writes the blend of `base` and `source` to `destination`, the source
// weighted `sourceWeight` percent (0..100): every byte becomes
// ((100 - sourceWeight) x base + sourceWeight x source) div 100.
// `destination` may be `base` itself (a blend in place) but must not
// overlap either otherwise. All three must have the same size and pixel
// size (std::invalid_argument otherwise).
void Blend(const PixelRows& destination, const PixelRows& base, const PixelRows& source, unsigned sourceWeight);

}  // namespace fader
