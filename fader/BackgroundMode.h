// How a background picture is laid out over the colour fill: repeated from
// its top-left corner, scaled to fill its box exactly, or once in its middle;
// or not at all. The Windows control's property and the Linux program's
// --background-mode alike, and the arithmetic both draw by. Portable.
#pragma once
#include <cstdint>
#include <optional>

#include "fader/Box.h"

enum class TBackgroundMode : std::uint8_t { bmNone, bmTiled, bmStretched, bmCentered };

namespace fader {

// Where a picture goes in its box: one copy covers `first`, scaled to its
// size where that is not the picture's own, and when `repeated` copies of
// that size lie side by side from there in every direction. The box's edges
// cut whatever lies beyond them.
struct PicturePlacement {
  Box first;
  bool repeated = false;
  friend bool operator==(const PicturePlacement&, const PicturePlacement&) = default;
};

// Where a picture of `width` x `height` goes in `box` as `mode` lays it
// out: tiled from the box's top-left corner; stretched over the box;
// centred, its corner truncated toward zero, so that a picture larger than
// the box starts left of and above it. Nothing for a picture without size,
// an empty box or a mode that draws none.
std::optional<PicturePlacement> PlacePicture(TBackgroundMode mode, int width, int height, const Box& box);

}  // namespace fader
