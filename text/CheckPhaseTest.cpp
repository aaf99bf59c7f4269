#include "text/CheckPhase.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <utility>

namespace text {
namespace {

using std::chrono::milliseconds;

TEST(CheckPhaseTest, DrawsMapOntoThePeriodFromItsStartToJustBeforeItsEnd) {
  struct Case {
    milliseconds period;
    std::uint32_t draw;
    milliseconds phase;
  };
  const Case cases[] = {
      {milliseconds{30000}, 0, milliseconds{0}},
      {milliseconds{30000}, 0x80000000u, milliseconds{15000}},
      {milliseconds{30000}, 0xFFFFFFFFu, milliseconds{29999}},
      {milliseconds{1}, 0xFFFFFFFFu, milliseconds{0}},
      {milliseconds{0}, 0x80000000u, milliseconds{0}},
      {milliseconds{-5}, 0xFFFFFFFFu, milliseconds{0}},
      // As long as a thread can wait, and longer: within 64 bits.
      {milliseconds{0xFFFFFFFELL}, 0xFFFFFFFFu, milliseconds{0xFFFFFFFDLL}},
      {milliseconds{1LL << 40}, 0xFFFFFFFFu, milliseconds{0xFFFFFFFELL}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckPhase(c.period, c.draw), c.phase) << c.period.count() << " ms, draw " << c.draw;
}

// A web address's asks take the phase as a share of their period: the
// same draw falls at the same place as the file check's.
TEST(CheckPhaseTest, AFractionIsTheSameShareOfAnyPeriod) {
  for (const std::uint32_t draw : {0u, 0x40000000u, 0x80000000u, 0xFFFFFFFFu}) {
    const double fraction = PhaseFraction(draw);
    EXPECT_GE(fraction, 0.0);
    EXPECT_LT(fraction, 1.0);
    EXPECT_EQ(CheckPhase(milliseconds{30000}, draw).count(), static_cast<long long>(fraction * 30000)) << draw;
  }
  const double drawn = DrawPhaseFraction();
  EXPECT_TRUE(drawn >= 0.0 && drawn < 1.0) << drawn;
}

// 10,000 machines that start together, each run drawing its own phase: their
// first checks, and so the reads after an edit, fall evenly over the 30 s
// period. Each tenth of it expects 1,000 (a standard deviation of 30); the
// bounds fail only a source that clusters, repeats or leaves a part empty.
TEST(CheckPhaseTest, TenThousandRunsSpreadTheirFirstChecksEvenlyOverThePeriod) {
  constexpr milliseconds period{30000};
  constexpr int runs = 10000;
  std::array<int, 10> tenths{};
  std::array<bool, 30000> seen{};
  int distinct = 0;
  for (int run = 0; run < runs; ++run) {
    const milliseconds phase = DrawCheckPhase(period);
    ASSERT_GE(phase.count(), 0);
    ASSERT_LT(phase, period);
    ++tenths[static_cast<std::size_t>(phase.count() / 3000)];
    if (!std::exchange(seen[static_cast<std::size_t>(phase.count())], true)) ++distinct;
  }
  for (std::size_t tenth = 0; tenth < tenths.size(); ++tenth)
    EXPECT_TRUE(tenths[tenth] >= 800 && tenths[tenth] <= 1200)
        << tenths[tenth] << " first checks in " << tenth * 3 << "-" << tenth * 3 + 3 << " s";
  // 10,000 draws of 30,000 milliseconds give about 8,500 different ones.
  EXPECT_GT(distinct, 7000) << "runs draw the same phases";
}

}  // namespace
}  // namespace text
