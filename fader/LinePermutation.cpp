#include "fader/LinePermutation.h"

#include <utility>

namespace fader {

namespace {

// The keys of the passes follow one another by a step of a linear
// congruential generator modulo 2^32 (key * kMultiplier + kIncrement),
// which a multiplication by the inverse of its odd multiplier undoes: any
// pass's key is worked out from any other's, forward or back.
constexpr std::uint32_t kMultiplier = 0x2C1B3C6Du;
constexpr std::uint32_t kIncrement = 0x297A2D39u;

constexpr std::uint32_t InverseOf(std::uint32_t odd) {
  // Newton's iteration doubles the correct low bits each time.
  std::uint32_t inverse = odd;
  for (int i = 0; i < 5; ++i) inverse *= 2u - odd * inverse;
  return inverse;
}
constexpr std::uint32_t kInverseMultiplier = InverseOf(kMultiplier);
static_assert(kMultiplier * kInverseMultiplier == 1u);

std::uint32_t PreviousKey(std::uint32_t key) { return (key - kIncrement) * kInverseMultiplier; }

// A 32-bit hash that spreads every input bit over the output.
std::uint32_t Mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

// A permutation of 0..count - 1 keyed by `key`: a four-round Feistel
// network over the smallest domain of an even number of bits that holds
// them, walked again from any value beyond the count until it lands inside
// (the domain is less than four times the count, so that takes a few steps
// at most on average). A bijection of the domain walked this way is a
// bijection of 0..count - 1.
std::uint32_t Permute(std::uint32_t value, std::uint32_t count, std::uint32_t key) {
  int bits = 2;
  while (bits < 32 && (std::uint64_t{1} << bits) < count) bits += 2;
  const int half = bits / 2;
  const std::uint32_t mask = (std::uint32_t{1} << half) - 1;
  const std::uint32_t roundKey = Mix(key ^ 0x9E3779B9u);
  do {
    std::uint32_t left = value >> half;
    std::uint32_t right = value & mask;
    for (std::uint32_t round = 0; round < 4; ++round) {
      const std::uint32_t f = Mix(right ^ Mix(roundKey + round * 0x632BE5ABu)) & mask;
      left ^= f;
      std::swap(left, right);
    }
    value = (left << half) | right;
  } while (value >= count);
  return value;
}

// The entry at `position` (0..count - 1) of the pass keyed by `key`. Should
// the permutation begin the pass with the entry the pass before it ended
// with, its first two entries change places. That touches neither end of a
// pass of three or more, so no pass depends on any but the one before it.
// Two entries simply alternate.
std::uint32_t ShuffledEntry(std::uint32_t position, std::uint32_t count, std::uint32_t key) {
  if (count <= 2) return position;
  const std::uint32_t previousLast = Permute(count - 1, count, PreviousKey(key));
  if (position < 2 && Permute(0, count, key) == previousLast) position = 1 - position;
  return Permute(position, count, key);
}

}  // namespace

int LinePermutation::EntryAt(std::int64_t position, int count) const {
  if (count <= 0) return -1;
  std::int64_t passes = position / count;
  std::int64_t within = position % count;
  if (within < 0) {
    within += count;
    --passes;
  }
  if (!shuffled_) return static_cast<int>(within);
  LinePermutation pass = *this;
  pass.Advance(passes);
  return static_cast<int>(
      ShuffledEntry(static_cast<std::uint32_t>(within), static_cast<std::uint32_t>(count), pass.pass_));
}

void LinePermutation::Advance(std::int64_t passes) {
  // The keys go round in a cycle of 2^32: a step of the generator over many
  // passes at once is a power of it, taken by squaring.
  const bool back = passes < 0;
  std::uint64_t steps = back ? static_cast<std::uint64_t>(-(passes + 1)) + 1 : static_cast<std::uint64_t>(passes);
  std::uint32_t multiplier = back ? kInverseMultiplier : kMultiplier;
  std::uint32_t increment = back ? static_cast<std::uint32_t>(0u - kIncrement * kInverseMultiplier) : kIncrement;
  // (m, c) applied `steps` times: x -> M x + C.
  std::uint32_t totalMultiplier = 1;
  std::uint32_t totalIncrement = 0;
  while (steps > 0) {
    if (steps & 1) {
      totalMultiplier *= multiplier;
      totalIncrement = totalIncrement * multiplier + increment;
    }
    increment = increment * multiplier + increment;
    multiplier *= multiplier;
    steps >>= 1;
  }
  pass_ = pass_ * totalMultiplier + totalIncrement;
}

}  // namespace fader
