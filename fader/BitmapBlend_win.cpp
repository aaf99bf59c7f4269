/*
 * Reads a 24 or 32-bit bitmap as a view of its pixel rows. Cross-fades a whole picture into a
 * place inside another: it checks bounds first, brings both bitmaps to one format, then blends the
 * source's rows into the destination's part.
 */
#include "fader/BitmapBlend.h"

#include <stdexcept>

namespace fader {

PixelRows PixelsOf(TBitmap& bitmap) {
  int pixelBytes = 0;
  switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf24bit: pixelBytes = 3; break;
    case TPixelFormat::pf32bit: pixelBytes = 4; break;
    default: throw std::invalid_argument("Pixel rows of a bitmap neither 24 nor 32 bits a pixel");
  }
  if (bitmap.Empty()) return {nullptr, 0, 0, 0, pixelBytes};
  // ScanLine also waits for the drawing still queued on the bitmap.
  return {bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(), bitmap.BytesPerRow(), pixelBytes};
}

}  // namespace fader

void CrossFadeBitmaps(TBitmap& destination, TBitmap& source, std::uint8_t sourceWeight, TPoint at) {
  // Example: a source 4 wide at X 3 in a destination 6 wide fails, since 4 > 6 - 3.
  if (at.X < 0 || at.Y < 0 || source.Width() > destination.Width() - at.X ||
      source.Height() > destination.Height() - at.Y)
    throw std::invalid_argument("Cross-fading a picture that does not lie within the other");
  if (source.Empty()) return;
  // A 24-bit destination stays 24-bit; any other turns both to 32-bit, the only other format
  // PixelsOf takes.
  const TPixelFormat format =
      destination.PixelFormat() == TPixelFormat::pf24bit ? TPixelFormat::pf24bit : TPixelFormat::pf32bit;
  source.SetPixelFormat(format);
  destination.SetPixelFormat(format);
  const fader::Box box{{at.X, at.X + source.Width()}, {at.Y, at.Y + source.Height()}};
  fader::BlendInto(fader::PixelsOf(destination).Part(box), fader::PixelsOf(source), sourceWeight);
}
