// Text that moves against burn-in: where a text stands in its area when
// the lines drift. Each area's text walks a path of its own across the
// room the area leaves it, turning back at the edges: a pixel along each
// side a step at rest, and kDriftPerChange pixels at each line change, so
// every new line takes a new place near the last one, and what a change
// repaints is little more than the text's own box. Plain arithmetic, the
// same for an area, a change and a step on every platform, so that tests
// and several processes agree.
#pragma once
#include <cstdint>

#include "fader/Box.h"
#include "values/Types.h"

namespace fader {

// How long a drifting line at rest stands still before its next step, in
// ms: a line that stays for a long line delay moves at least this often.
inline constexpr unsigned kDriftEvery = 20000;
// How far along its path a text moves at a line change, in pixels along
// each side that has room.
inline constexpr int kDriftPerChange = 16;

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
// than the area, the text does not move. One step further moves it by one
// pixel along each side with room, one change further by at most
// kDriftPerChange.
TPoint DriftOffset(const DriftPlace& place, const Box& block, int width, int height);

}  // namespace fader
