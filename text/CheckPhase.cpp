#include "text/CheckPhase.h"

#include <algorithm>
#include <random>

namespace text {

std::chrono::milliseconds CheckPhase(std::chrono::milliseconds period, std::uint32_t draw) {
  if (period.count() <= 0) return std::chrono::milliseconds{0};
  // A draw is a fraction of 2^32: its product with the period, taken down
  // to whole milliseconds, is always below the period. A period below 2^32
  // ms (49 days, as long as a thread can wait) keeps the product within 64
  // bits; a longer one is drawn within that.
  const auto span = std::min<std::uint64_t>(static_cast<std::uint64_t>(period.count()), 0xFFFFFFFFu);
  return std::chrono::milliseconds{static_cast<std::chrono::milliseconds::rep>((span * draw) >> 32)};
}

namespace {

std::uint32_t Draw() {
  std::random_device source;
  return static_cast<std::uint32_t>(source());
}

}  // namespace

std::chrono::milliseconds DrawCheckPhase(std::chrono::milliseconds period) { return CheckPhase(period, Draw()); }

double PhaseFraction(std::uint32_t draw) { return static_cast<double>(draw) / 4294967296.0; }

double DrawPhaseFraction() { return PhaseFraction(Draw()); }

}  // namespace text
