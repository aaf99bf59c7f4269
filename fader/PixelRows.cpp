/*
 * Cuts boxes out of a pixel view, and copies or blends views of one shape row by row. Each row
 * moves only `RowBytes` bytes, so the padding past a row's last pixel is never touched. A part
 * keeps its parent's stride, so it steps through the same rows.
 */
#include "fader/PixelRows.h"

#include <cstring>
#include <stdexcept>

#include "fader/CrossFade.h"

namespace fader {

namespace {

// Stride is not compared, so a part and a packed buffer can still pair.
void RequireSameShape(const PixelRows& a, const PixelRows& b) {
  if (a.width != b.width || a.height != b.height || a.pixelBytes != b.pixelBytes)
    throw std::invalid_argument("Pixel rows of different shapes");
}

}  // namespace

PixelRows PixelRows::Part(const Box& box) const {
  // Zero width and height, so CopyPixels and Blend return before reading any row.
  if (box.Empty()) return {bits, 0, 0, stride, pixelBytes};
  if (box.columns.first < 0 || box.rows.first < 0 || box.columns.end > width || box.rows.end > height)
    throw std::invalid_argument("A part that does not lie within the pixel rows");
  // For columns 2..5 and rows 1..3 with 4-byte pixels, this gives bits + stride + 8, 3 by 2.
  return {Row(box.rows.first) + static_cast<std::ptrdiff_t>(box.columns.first) * pixelBytes, box.columns.Length(),
          box.rows.Length(), stride, pixelBytes};
}

void CopyPixels(const PixelRows& destination, const PixelRows& source) {
  RequireSameShape(destination, source);
  if (destination.Empty()) return;
  for (int y = 0; y < source.height; ++y) std::memcpy(destination.Row(y), source.Row(y), source.RowBytes());
}

void Blend(const PixelRows& destination, const PixelRows& base, const PixelRows& source, unsigned sourceWeight) {
  RequireSameShape(destination, base);
  RequireSameShape(destination, source);
  if (destination.Empty()) return;
  for (int y = 0; y < source.height; ++y)
    CrossFadeBytesInto(destination.Row(y), base.Row(y), source.Row(y), source.RowBytes(), sourceWeight);
}

}  // namespace fader
