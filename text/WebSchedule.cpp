/*
 * Works out when to ask a web address again and what to send. ParseHttpDate reads the three HTTP
 * date forms through strict field parsers, and any field that fails refuses the whole date.
 * PeriodOf turns Cache-Control, Expires and Date into a period clamped between kShortestPeriod and
 * kLongestPeriod, BackOff doubles a wait after failures in a row, and NextAsk places the ask at a
 * fixed phase of that spacing. ConditionalHeaders builds the request's If- headers from the kept
 * validators.
 */
#include "text/WebSchedule.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace text {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Runs of separators collapse, so no token is ever empty: "Sun, 06 Nov" split on " ," gives "Sun",
// "06", "Nov". std::min turns a not-found npos into the end.
std::vector<std::string_view> Tokens(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(separators, at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
    tokens.push_back(text.substr(start, end - start));
    at = end;
  }
  return tokens;
}

// At most nine digits, so any value fits an int; the whole view must be consumed, so "12x" fails.
std::optional<int> Number(std::string_view digits) {
  int value = 0;
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Case-sensitive three-letter names, numbered 1 to 12.
std::optional<int> Month(std::string_view name) {
  constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (name == kMonths[i]) return static_cast<int>(i) + 1;
  return std::nullopt;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // January and February count in the year before, so a leap day falls last in its year.
  // 1970-01-01 gives year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 *
  // 146097 + 135080 - 719468 = 0.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Requires month 1 to 12, which Month guarantees in ParseHttpDate.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// "hh:mm:ss" as seconds into the day.
std::optional<int> TimeOfDay(std::string_view text) {
  const std::vector<std::string_view> parts = Tokens(text, ":");
  // Each field is exactly two digits, and a seconds value of 60 is allowed for a leap second.
  if (parts.size() != 3 || parts[0].size() != 2 || parts[1].size() != 2 || parts[2].size() != 2) return std::nullopt;
  const std::optional<int> hours = Number(parts[0]);
  const std::optional<int> minutes = Number(parts[1]);
  const std::optional<int> seconds = Number(parts[2]);
  if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 60) return std::nullopt;
  return *hours * 3600 + *minutes * 60 + *seconds;
}

// A CR or LF among these would let a value break out of its header line.
bool HasControlCharacter(std::string_view value) {
  return std::any_of(value.begin(), value.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; });
}

// A date's year: four digits, or RFC 850's two (70 and later in the 1900s).
std::optional<int> Year(std::string_view digits) {
  // A two-digit year 94 gives 1994 and 05 gives 2005.
  if (digits.size() != 2 && digits.size() != 4) return std::nullopt;
  const std::optional<int> year = Number(digits);
  if (!year || digits.size() == 4) return year;
  return *year + (*year < 70 ? 2000 : 1900);
}

}  // namespace

std::optional<std::int64_t> ParseHttpDate(std::string_view text) {
  // "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun, 06 Nov 1994 08:49:37 GMT" both split into six
  // tokens; "Sun Nov  6 08:49:37 1994" splits into five.
  const std::vector<std::string_view> tokens = Tokens(text, " \t,-");
  std::optional<int> day;
  std::optional<int> month;
  std::optional<int> year;
  std::optional<int> time;
  if (tokens.size() == 5 && Month(tokens[1])) {
    // asctime: "Sun Nov  6 08:49:37 1994"
    month = Month(tokens[1]);
    day = Number(tokens[2]);
    time = TimeOfDay(tokens[3]);
    // The asctime form needs four year digits; anything else leaves year empty, and the date is
    // refused.
    if (tokens[4].size() == 4) year = Year(tokens[4]);
  } else if (tokens.size() == 6 && tokens[5] == "GMT") {
    // IMF-fixdate, or RFC 850's with a two-digit year
    day = Number(tokens[1]);
    month = Month(tokens[2]);
    time = TimeOfDay(tokens[4]);
    year = Year(tokens[3]);
  }
  if (!day || !month || !year || !time) return std::nullopt;
  const int y = year.value_or(0);
  const int m = month.value_or(1);
  const int d = day.value_or(0);
  // 29 Feb 1900 is refused, since 1900 is not a leap year.
  if (d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
  // "Sun, 06 Nov 1994 08:49:37 GMT" gives 9075 days * 86400 + 31777 = 784111777.
  return DaysFromCivil(y, m, d) * 86400 + time.value_or(0);
}

Seconds PeriodOf(const CachingHeaders& headers, std::int64_t now) {
  std::optional<std::int64_t> fresh;
  // A no-store or no-cache directive ends the search at once; of several max-age values, the last
  // one counts.
  for (std::string_view directive : Tokens(headers.cacheControl, ",")) {
    while (!directive.empty() && IsSpace(directive.front())) directive.remove_prefix(1);
    while (!directive.empty() && IsSpace(directive.back())) directive.remove_suffix(1);
    if (directive == "no-store" || directive == "no-cache") {
      fresh = 0;
      break;
    }
    constexpr std::string_view kMaxAge = "max-age=";
    if (directive.substr(0, kMaxAge.size()) == kMaxAge) {
      std::string_view value = directive.substr(kMaxAge.size());
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      // Larger than any period: held at the longest below.
      if (value.size() > 9 && value.find_first_not_of("0123456789") == std::string_view::npos)
        fresh = kLongestPeriod.count();
      else if (const std::optional<int> age = Number(value)) fresh = *age;
    }
  }
  // Expires counts only when Cache-Control set nothing. It is measured from Date, or from now when
  // Date fails to parse, so Expires 600 seconds after Date gives 600. An Expires that fails to
  // parse gives 0, which the clamp raises to the shortest period.
  if (!fresh && !headers.expires.empty()) {
    const std::optional<std::int64_t> expires = ParseHttpDate(headers.expires);
    const std::optional<std::int64_t> date = ParseHttpDate(headers.date);
    fresh = expires ? *expires - date.value_or(now) : 0;
  }
  // With no caching headers at all, the usual period applies.
  const std::int64_t seconds = fresh.value_or(kUsualPeriod.count());
  return Seconds(std::clamp<std::int64_t>(seconds, kShortestPeriod.count(), kLongestPeriod.count()));
}

Seconds BackOff(int failures) {
  Seconds wait = kShortestPeriod;
  // One failure (or fewer) waits the shortest period, two wait twice that, three four times, up to
  // kLongestBackOff. The loop stops at the cap, so a large count cannot overflow.
  for (int i = 1; i < failures && wait < kLongestBackOff; ++i) wait *= 2;
  return std::min(wait, kLongestBackOff);
}

std::int64_t NextAsk(std::int64_t last, Seconds spacing, double phase) {
  // A zero or negative spacing becomes one second so the division below cannot fail.
  const std::int64_t step = std::max<std::int64_t>(spacing.count(), 1);
  // The offset runs from 0 to step; phase 1 gives step itself, the same instants one period on.
  const auto offset = static_cast<std::int64_t>(std::floor(std::clamp(phase, 0.0, 1.0) * static_cast<double>(step)));
  const std::int64_t earliest = last + kShortestPeriod.count();
  // The first instant k * step + offset at or after `earliest`.
  std::int64_t k = (earliest - offset) / step;
  // Division truncates, so k may fall one short. With earliest 1000, step 600 and offset 300, k =
  // 1 gives 900, which is too early, so k = 2 gives 1500.
  if (k * step + offset < earliest) ++k;
  return k * step + offset;
}

std::vector<std::string> ConditionalHeaders(const Validators& kept) {
  std::vector<std::string> headers;
  // An empty result means the request asks without conditions.
  if (!kept.etag.empty() && !HasControlCharacter(kept.etag)) headers.push_back("If-None-Match: " + kept.etag);
  if (!kept.lastModified.empty() && !HasControlCharacter(kept.lastModified))
    headers.push_back("If-Modified-Since: " + kept.lastModified);
  return headers;
}

}  // namespace text
