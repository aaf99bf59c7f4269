#include "fader/LinePermutation.h"

#include <algorithm>
#include <array>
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

// Up to this many entries, a pass is counted out from one draw instead: a
// Feistel network over a few bits reaches only some of the orders, and
// those unevenly (five entries: from half to nearly three times the even
// share), while 12! orders still fit in 32 bits.
constexpr std::uint32_t kCountedOut = 12;

constexpr std::array<std::uint32_t, kCountedOut + 1> Factorials() {
  std::array<std::uint32_t, kCountedOut + 1> factorials{1};
  for (std::uint32_t n = 1; n <= kCountedOut; ++n) factorials[n] = factorials[n - 1] * n;
  return factorials;
}
constexpr std::array<std::uint32_t, kCountedOut + 1> kFactorials = Factorials();

// The pass keyed by `key` before any entry is moved away from the end of
// the pass before it.
class KeyedPass {
public:
  KeyedPass(std::uint32_t count, std::uint32_t key) : count_(count), key_(key) {
    if (count > kCountedOut) return;
    // Mix is a bijection of the 32-bit keys, and the draw cuts its values
    // into count! runs of equal length give or take one: every order takes
    // as many keys as any other or one more (8 or 9 of them for 12 entries).
    // The draw's digits in the factorial number system pick each entry in
    // turn from those left.
    std::uint32_t draw = static_cast<std::uint32_t>(
        (std::uint64_t{Mix(key ^ 0x85EBCA77u)} * kFactorials[count]) >> 32);
    std::uint32_t left = (std::uint32_t{1} << count) - 1;
    for (std::uint32_t position = 0; position < count; ++position) {
      const std::uint32_t weight = kFactorials[count - 1 - position];
      std::uint32_t pick = draw / weight;
      draw %= weight;
      std::uint32_t entry = 0;
      for (;; ++entry) {
        if (!(left >> entry & 1u)) continue;
        if (pick == 0) break;
        --pick;
      }
      left &= ~(std::uint32_t{1} << entry);
      entries_[position] = static_cast<std::uint8_t>(entry);
    }
  }

  std::uint32_t At(std::uint32_t position) const {
    return count_ <= kCountedOut ? entries_[position] : Permute(position, count_, key_);
  }

private:
  std::uint32_t count_;
  std::uint32_t key_;
  std::array<std::uint8_t, kCountedOut> entries_{};
};

// Positions the first entries of a pass keep away from the end of the pass
// before: the first from this many last ones, the next from one fewer, and
// so on, so that every run of one more positions than this shows different
// entries. At most half the count less one, so that what is left outside
// the pass's own last ones always holds an entry to take.
constexpr std::uint32_t kMostApart = 15;
std::uint32_t ApartOf(std::uint32_t count) { return std::min(kMostApart, (count - 1) / 2); }

// The entry at `position` (0..count - 1) of the pass keyed by `key`. Each of
// its first `apart` positions, in turn, whose entry is among the last ones
// of the pass before that it must keep away from, takes the first entry
// after it that is not; the entries it moves over lie within its first
// 2 * apart + 1 positions and never among its own last `apart`, so no pass
// depends on any but the one before it. The moves look at nothing but
// which entries are among those last ones, so they favour no order: over
// all keys, the orders of a pass stay as even as the passes drawn.
std::uint32_t ShuffledEntry(std::uint32_t position, std::uint32_t count, std::uint32_t key) {
  if (count <= 2) return position;
  const std::uint32_t apart = ApartOf(count);
  const std::uint32_t moved = std::min(2 * apart + 1, count - apart);
  const KeyedPass pass(count, key);
  if (position >= moved) return pass.At(position);
  const KeyedPass before(count, PreviousKey(key));
  // The last entries of the pass before, its last first.
  std::array<std::uint32_t, kMostApart> last{};
  for (std::uint32_t i = 0; i < apart; ++i) last[i] = before.At(count - 1 - i);
  std::array<std::uint32_t, 2 * kMostApart + 1> first{};
  for (std::uint32_t i = 0; i < moved; ++i) first[i] = pass.At(i);
  // A move at a position changes none before it.
  for (std::uint32_t i = 0; i < apart && i <= position; ++i) {
    // Within `apart` positions of position i lie the last apart - i
    // entries of the pass before.
    const auto near = [&](std::uint32_t entry) {
      return std::find(last.begin(), last.begin() + (apart - i), entry) != last.begin() + (apart - i);
    };
    if (!near(first[i])) continue;
    std::uint32_t j = i + 1;
    while (near(first[j])) ++j;
    std::swap(first[i], first[j]);
  }
  return first[position];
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

int LinePermutation::DistinctRun(int count) const {
  if (count <= 0) return 0;
  if (!shuffled_ || count <= 2) return count;
  return static_cast<int>(ApartOf(static_cast<std::uint32_t>(count))) + 1;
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
