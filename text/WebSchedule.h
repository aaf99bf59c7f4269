// When a web address is asked again, and how: the period its caching headers
// give, held between five minutes and a day; failures backing off; each run
// asking at a phase of its own within the period, so that screens started
// together do not all ask at once; and the conditional request that lets an
// unchanged text cost the server a 304. Times are seconds of the real-time
// clock since 1970 (UTC): HTTP dates are.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

using Seconds = std::chrono::seconds;

inline constexpr Seconds kShortestPeriod{5 * 60};
inline constexpr Seconds kLongestPeriod{24 * 60 * 60};
// Where the server says nothing of how long its answer holds.
inline constexpr Seconds kUsualPeriod{60 * 60};
// The longest wait after failures.
inline constexpr Seconds kLongestBackOff{60 * 60};

// An HTTP date (RFC 9110's IMF-fixdate, "Sun, 06 Nov 1994 08:49:37 GMT", or
// the obsolete RFC 850 and asctime forms) as seconds since 1970; nothing
// when it is none.
std::optional<std::int64_t> ParseHttpDate(std::string_view text);

// The headers of an answer that say how long it holds (empty: not sent).
struct CachingHeaders {
  std::string cacheControl;
  std::string expires;
  std::string date;
};

// How long to wait before asking again after an answer received at `now`:
// Cache-Control's max-age first (no-store and no-cache: as soon as
// allowed), then Expires against the answer's Date (or `now`; an Expires
// that is no date has expired), else kUsualPeriod; held within
// kShortestPeriod..kLongestPeriod.
Seconds PeriodOf(const CachingHeaders& headers, std::int64_t now);

// The wait after the `failures`-th failure in a row (1 for the first):
// kShortestPeriod, doubled at each further one, at most kLongestBackOff.
Seconds BackOff(int failures);

// The instant to ask next after an ask at `last`, with asks `spacing` apart
// (a period or a back-off): the first instant of this run's phase (0..1 of
// the spacing, past 1970 in whole spacings) that lies at least
// kShortestPeriod after `last`.
std::int64_t NextAsk(std::int64_t last, Seconds spacing, double phase);

// What the kept copy was answered with, for a conditional request.
struct Validators {
  std::string etag;
  std::string lastModified;
};

// The request's header lines ("If-None-Match: ...", "If-Modified-Since:
// ..."): one per validator the kept copy has. A value with a control
// character (a line break would start a header of its own) is left out.
std::vector<std::string> ConditionalHeaders(const Validators& kept);

}  // namespace text
