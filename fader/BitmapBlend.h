// Bitmaps as pixel rows, and the cross-fade of two bitmaps.
#pragma once
#include <cstdint>

#include "fader/PixelRows.h"
#include "platform/Graphics.h"

namespace fader {

// The rows of a 24 or 32-bit bitmap (std::invalid_argument for any other
// format). Drawing on the bitmap moves no pixel, but a new size or format
// does: the view then no longer holds.
PixelRows PixelsOf(TBitmap& bitmap);

}  // namespace fader

// Blends `source` into `destination` in place, the source weighted
// `sourceWeight` percent: every channel becomes
// ((100 - sourceWeight) x destination + sourceWeight x source) div 100.
// The source may be smaller, a piece of the destination: it is blended into
// the destination's pixels with its top-left corner at `at`, and must lie
// within the destination (std::invalid_argument otherwise). Both are brought
// to the destination's 24 or 32-bit format (32 for any other).
void CrossFadeBitmaps(TBitmap& destination, TBitmap& source, std::uint8_t sourceWeight, TPoint at = {});
