// Text that moves against burn-in: where a text stands in its area when
// the lines drift. Each line change puts the text at a new place of its
// own, and a line at rest walks one pixel a step along each side, turning
// back at the area's edges. Plain arithmetic, the same for a seed, a change
// and a step on every platform, so that tests and several processes agree.
#pragma once
#include <cstdint>

#include "fader/Box.h"
#include "platform/Types.h"

namespace fader {

// How long a drifting line at rest stands still before its next step, in
// ms: a line that stays for a long line delay moves at least this often.
inline constexpr unsigned kDriftEvery = 20000;

// Which place a drifting text takes: that of its area (every area walks a
// path of its own), of the line change that brought it, and of the steps
// taken at rest since the sequence began.
struct DriftPlace {
  std::uint32_t area = 0;
  std::uint64_t change = 0;
  std::uint64_t step = 0;
  friend bool operator==(const DriftPlace&, const DriftPlace&) = default;
};

// How far a text laid out at `block` (in the area's coordinates) moves
// from there at `place`, in an area `width` x `height`: the moved block
// lies inside the area, or, on a side where the block is wider or taller
// than the area, the text does not move. One step further moves it by at
// most one pixel along each side.
TPoint DriftOffset(const DriftPlace& place, const Box& block, int width, int height);

}  // namespace fader
