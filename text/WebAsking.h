// What a web address's answers mean for the lines shown and the copy kept
// for offline runs, the same on every platform: the kept copy's name and
// form, what an answer shows, which answers are kept, and when to ask next
// (text/WebSchedule.h). Each platform only fetches, stores the bytes and
// sleeps: its thread runs WebAsking's steps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/Feed.h"
#include "text/LineList.h"
#include "text/TextFile.h"
#include "text/WebSchedule.h"

namespace text {

// Whether the text source is a web address rather than a file: http:// or
// https://, in any case.
bool IsWebAddress(std::string_view source);

// The bounds of one ask: a larger answer, or one not whole within the
// time, is refused; so is a longer chain of redirects.
inline constexpr std::size_t kLargestAnswer = std::size_t{16} << 20;
inline constexpr Seconds kLongestAnswer{60};
inline constexpr int kMostRedirects = 5;

// What the address answered, as far as the lines care.
struct WebAnswer {
  long status = 0;  // 0: no answer at all (see problem)
  std::string contentType;
  std::string body;
  Validators validators;
  CachingHeaders caching;
  std::string problem;  // why there is no usable answer; empty when there is
};

// The lines an answer's body shows, or the message naming the address.
struct WebLines {
  LineList lines;
  std::string problem;  // for the user; then no lines
};

// The platform's parts of decoding: its charset converter, its code page
// and its XML parser (DTDs prohibited), which walks a feed for FeedTitles.
struct WebDecoding {
  CharsetConverter fromCharset;
  CodePageConverter fromCodePage;
  std::function<FeedRead(std::string_view xml)> readFeed;
};

// Plain text by a text file's rules, a feed's titles (a title's backslash
// is its own, not an escape), or the message naming the address.
WebLines LinesOfAnswer(const std::string& address, const std::string& contentType, std::string body,
                       const WebDecoding& decoding);

// The copy of an address's last good answer.
struct KeptCopy {
  std::string contentType;
  Validators validators;
  std::string body;
};

// The kept copy's file name within the per-user folder: one per address,
// the same on every run and machine.
std::string KeptCopyName(std::string_view address);
// The kept copy as a file's bytes: a few header lines naming the address,
// then the body. Nothing when a header value holds a line break.
std::optional<std::string> KeptCopyBytes(std::string_view address, const KeptCopy& copy);
// A file's bytes as the address's kept copy; nothing when they are
// another address's, or damaged.
std::optional<KeptCopy> KeptCopyOf(std::string_view bytes, std::string_view address);

// One address's asks in one run.
class WebAsking {
public:
  // `phase` (0..1) places this run's asks within each period.
  WebAsking(std::string address, double phase, WebDecoding decoding);

  const std::string& Address() const { return address_; }

  // Takes the copy kept from an earlier run: its lines, to show at once;
  // nothing when there is none or it shows nothing.
  std::optional<LineList> Kept(std::optional<KeptCopy> kept);

  // What the next ask sends, for an unchanged copy to cost a 304.
  Validators ToAsk() const;

  // What an answer received at `now` (seconds since 1970) brings.
  struct Step {
    // New lines to show; nothing when they are the ones shown.
    std::optional<LineList> lines;
    // For the user, naming the address, when the answer shows nothing; a
    // failure never takes lines away.
    std::string problem;
    // The copy to keep, in place of the old one; nothing when it stays.
    std::optional<KeptCopy> keep;
    // When to ask next (seconds since 1970).
    std::int64_t nextAsk = 0;
  };
  Step Answered(WebAnswer answer, std::int64_t now);

private:
  std::string address_;
  double phase_;
  WebDecoding decoding_;
  std::optional<KeptCopy> kept_;
  int failures_ = 0;
};

}  // namespace text
