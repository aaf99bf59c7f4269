#include "fader/BitmapPixels.h"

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
