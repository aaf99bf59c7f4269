#include "fader/Drift.h"

#include <algorithm>

namespace fader {

namespace {

// SplitMix64's finaliser: every bit of the input reaches every bit of the
// output, so neighbouring areas and changes take unrelated places.
constexpr std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The offset along one side: a room of offsets `low`..`high`, a start in it
// drawn from `draw`, and a walk of `step` pixels in the drawn direction that
// turns back at either end (a triangle wave), so each step moves one pixel.
int Along(std::uint64_t draw, std::uint64_t step, int low, int high) {
  if (high <= low) return 0;
  const std::uint64_t room = static_cast<std::uint64_t>(high - low);
  const std::uint64_t period = 2 * room;
  const std::uint64_t start = (draw >> 1) % period;
  // Backwards is forwards from the mirrored start: the wave is symmetric.
  const std::uint64_t at = (draw & 1) ? (start + step % period) % period : (period - start + step % period) % period;
  const std::uint64_t folded = at <= room ? at : period - at;
  return low + static_cast<int>(folded);
}

}  // namespace

TPoint DriftOffset(const DriftPlace& place, const Box& block, int width, int height) {
  const std::uint64_t key = Mix(Mix(place.area) ^ place.change);
  return {Along(Mix(key ^ 1), place.step, -block.columns.first, width - block.columns.end),
          Along(Mix(key ^ 2), place.step, -block.rows.first, height - block.rows.end)};
}

}  // namespace fader
