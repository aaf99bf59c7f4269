// Bitmaps as pixel rows, the form in which the frame core copies and blends
// them.
#pragma once
#include "fader/PixelRows.h"
#include "platform/Graphics.h"

namespace fader {

// The rows of a 24 or 32-bit bitmap (std::invalid_argument for any other
// format). Drawing on the bitmap moves no pixel, but a new size or format
// does: the view then no longer holds. Taking the view waits for the
// drawing still queued on the bitmap.
PixelRows PixelsOf(TBitmap& bitmap);

}  // namespace fader
