/*
 * Checks the schedule's functions against fixed inputs: parsing and rejecting HTTP dates, the
 * period taken from caching headers and clamped, the doubling back-off, asks aligned to a phase,
 * and the conditional request lines. Each function takes the clock as an argument, so every
 * expectation is an exact number.
 */
#include "text/WebSchedule.h"

#include <gtest/gtest.h>

namespace {

using text::Seconds;

// 1994-11-06 08:49:37 UTC
constexpr std::int64_t kExampleDate = 784111777;

// The three forms of one instant must agree. The rejected inputs include a zone other than GMT, 31
// November, 29 February in a year that is not a leap year, hour 24, junk after the year and an
// unpadded hour.
TEST(WebScheduleTest, HttpDatesInEveryFormAndNothingElse) {
  EXPECT_EQ(text::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), kExampleDate);
  EXPECT_EQ(text::ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), kExampleDate);
  EXPECT_EQ(text::ParseHttpDate("Sun Nov  6 08:49:37 1994"), kExampleDate);
  EXPECT_EQ(text::ParseHttpDate("Thu, 29 Feb 2024 00:00:00 GMT"), 1709164800);
  EXPECT_EQ(text::ParseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT"), 0);
  for (const char* bad : {"", "0", "-1", "Sun, 06 Nov 1994 08:49:37 CET", "Sun, 31 Nov 1994 08:49:37 GMT",
                          "Sun, 29 Feb 2023 08:49:37 GMT", "Sun, 06 Nov 1994 24:00:00 GMT", "Sun, 06 Nov 94x 08:49:37 GMT",
                          "Sun, 06 Foo 1994 08:49:37 GMT", "Sun, 06 Nov 1994 8:49:37 GMT"})
    EXPECT_EQ(text::ParseHttpDate(bad), std::nullopt) << bad;
}

struct PeriodCase {
  const char* name;
  text::CachingHeaders headers;
  Seconds period;
};

TEST(WebScheduleTest, ThePeriodFollowsTheCachingHeadersWithinItsBounds) {
  const std::string date = "Sun, 06 Nov 1994 08:49:37 GMT";
  // `date` is the same instant as kExampleDate. So an Expires of 10:49:37 gives 7200 seconds
  // against Date, and 09:49:37 with no Date gives 3600 against now. no-cache outweighs its own
  // max-age=7200.
  const PeriodCase cases[] = {
      {"nothing said", {}, text::kUsualPeriod},
      {"max-age", {"public, max-age=1800", "", ""}, Seconds(1800)},
      {"max-age outweighs Expires", {"max-age=1800", "Sun, 06 Nov 1994 18:49:37 GMT", date}, Seconds(1800)},
      {"max-age below the shortest", {"max-age=10", "", ""}, text::kShortestPeriod},
      {"max-age beyond a day", {"max-age=99999999999", "", ""}, text::kLongestPeriod},
      {"no-cache", {"no-cache, max-age=7200", "", ""}, text::kShortestPeriod},
      {"Expires against Date", {"", "Sun, 06 Nov 1994 10:49:37 GMT", date}, Seconds(7200)},
      {"Expires against now without Date", {"", "Sun, 06 Nov 1994 09:49:37 GMT", ""}, Seconds(3600)},
      {"Expires of no date has expired", {"", "0", date}, text::kShortestPeriod},
      {"Expires in the past", {"", "Sat, 05 Nov 1994 08:49:37 GMT", date}, text::kShortestPeriod},
      {"a max-age that is no number", {"max-age=soon", "", ""}, text::kUsualPeriod},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text::PeriodOf(c.headers, kExampleDate), c.period);
  }
}

// The waits run 300, 600, 1200 and 2400 seconds. The next doubling, 4800, passes the one-hour cap,
// so the fifth failure and every later one wait kLongestBackOff.
TEST(WebScheduleTest, FailuresBackOffExponentiallyToACap) {
  EXPECT_EQ(text::BackOff(1), Seconds(300));
  EXPECT_EQ(text::BackOff(2), Seconds(600));
  EXPECT_EQ(text::BackOff(3), Seconds(1200));
  EXPECT_EQ(text::BackOff(4), Seconds(2400));
  EXPECT_EQ(text::BackOff(5), text::kLongestBackOff);
  EXPECT_EQ(text::BackOff(1000), text::kLongestBackOff);
}

// From a start that is not aligned, the first ask may take up to a period plus the shortest period
// to reach the phase. Later asks land on the phase, an hour apart. For example, phase 0.25 gives
// next % 3600 == 900.
TEST(WebScheduleTest, AsksFallOnTheRunsOwnPhaseAndNeverCloserThanTheShortestPeriod) {
  const Seconds hour(3600);
  for (const double phase : {0.0, 0.25, 0.999}) {
    SCOPED_TRACE(phase);
    std::int64_t last = 1'000'000'007;
    for (int i = 0; i < 5; ++i) {
      const std::int64_t next = text::NextAsk(last, hour, phase);
      EXPECT_GE(next - last, text::kShortestPeriod.count());
      EXPECT_LE(next - last, hour.count() + text::kShortestPeriod.count());
      EXPECT_EQ(next % hour.count(), static_cast<std::int64_t>(phase * 3600));
      if (i > 0) {
        EXPECT_EQ(next - last, hour.count());  // once on its phase, a period apart
      }
      last = next;
    }
  }
  // Runs with other phases ask at other instants.
  EXPECT_NE(text::NextAsk(0, hour, 0.1), text::NextAsk(0, hour, 0.6));
}

// The headers come in a fixed order, and an empty validator adds no line. In the last call both
// values hold a line break, so no line comes back at all.
TEST(WebScheduleTest, ConditionalRequestsCarryTheKeptValidatorsAndNoInjectedLines) {
  using Headers = std::vector<std::string>;
  EXPECT_EQ(text::ConditionalHeaders({"\"abc\"", "Sun, 06 Nov 1994 08:49:37 GMT"}),
            (Headers{"If-None-Match: \"abc\"", "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT"}));
  EXPECT_EQ(text::ConditionalHeaders({"W/\"x\"", ""}), (Headers{"If-None-Match: W/\"x\""}));
  EXPECT_EQ(text::ConditionalHeaders({}), Headers{});
  EXPECT_EQ(text::ConditionalHeaders({"\"a\"\r\nX-Evil: 1", "today\n"}), Headers{});
}

}  // namespace
