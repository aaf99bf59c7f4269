#include "fader/Drift.h"

#include <algorithm>

namespace fader {

namespace {

// SplitMix64's finaliser: every bit of the input reaches every bit of the
// output, so neighbouring areas take unrelated paths.
constexpr std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The offset along one side: a room of offsets `low`..`high`, a start in it
// drawn from `draw`, and a walk of `along` pixels in the drawn direction that
// turns back at either end (a triangle wave), so each pixel further along
// moves the text one pixel.
int Along(std::uint64_t draw, std::uint64_t along, int low, int high) {
  if (high <= low) return 0;
  const std::uint64_t room = static_cast<std::uint64_t>(high - low);
  const std::uint64_t period = 2 * room;
  const std::uint64_t start = (draw >> 1) % period;
  // Backwards is forwards from the mirrored start: the wave is symmetric.
  const std::uint64_t at =
      (draw & 1) ? (start + along % period) % period : (period - start + along % period) % period;
  const std::uint64_t folded = at <= room ? at : period - at;
  return low + static_cast<int>(folded);
}

}  // namespace

TPoint DriftOffset(const DriftPlace& place, const Box& block, int width, int height) {
  const std::uint64_t key = Mix(place.area);
  // Wrapping past 2^64 only moves the walk on by another whole number of
  // pixels: the rule of one step holds everywhere but at that seam.
  const std::uint64_t along = place.step + place.change * static_cast<std::uint64_t>(kDriftPerChange);
  return {Along(Mix(key ^ 1), along, -block.columns.first, width - block.columns.end),
          Along(Mix(key ^ 2), along, -block.rows.first, height - block.rows.end)};
}

}  // namespace fader
