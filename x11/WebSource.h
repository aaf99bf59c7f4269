// Lines from a web address, off the loop: a thread of its own shows the
// copy kept from the last good answer at once, asks the address (libcurl,
// TLS verified by the system's trust store, the usual proxy variables) at
// the start and then by text::WebSchedule's rules, and hands every new set
// of lines to the loop through a descriptor that poll() watches. The loop
// never waits on it: the program ends with the thread still asking, if it
// is.
#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/LineList.h"
#include "text/WebSchedule.h"

namespace x11 {

// Whether the text source is a web address rather than a file.
bool IsWebAddress(std::string_view source);

// An answer larger than this is refused.
inline constexpr std::size_t kLargestAnswer = std::size_t{16} << 20;

// What the address answered, as far as the program cares.
struct WebAnswer {
  long status = 0;  // 0: no answer at all (see problem)
  std::string contentType;
  std::string body;
  text::Validators validators;
  text::CachingHeaders caching;
  std::string problem;  // why there is no usable answer; empty when there is
};

// Asks `address` once, conditionally where `kept` has validators: at most 5
// redirects, never from https to http, compressed answers accepted, more
// than kLargestAnswer bytes or more than a minute in all refused. A `stop`
// that turns true ends the request within a second or so.
WebAnswer Fetch(const std::string& address, const text::Validators& kept, const std::atomic<bool>& stop);

// The lines an answer's body shows, or the message naming the address.
struct WebLines {
  text::LineList lines;
  std::string problem;  // for the user; then no lines
};
WebLines LinesOfAnswer(const std::string& address, const std::string& contentType, std::string body);

// The folder of the kept copies: $XDG_CACHE_HOME/glimmerline, or
// ~/.cache/glimmerline; empty when there is neither.
std::string CacheDirectory(const char* xdgCacheHome, const char* home);

// The copy of an address's last good answer.
struct KeptCopy {
  std::string contentType;
  text::Validators validators;
  std::string body;
};

// Reads the address's kept copy from `directory`; nothing when there is
// none (or it is another address's, or damaged).
std::optional<KeptCopy> ReadKeptCopy(const std::string& directory, const std::string& address);
// Writes it atomically (a file of its own, then renamed over the old
// copy): a reader sees the old copy or the new, never part of one. Throws
// std::system_error when it cannot; the old copy then stays.
void WriteKeptCopy(const std::string& directory, const std::string& address, const KeptCopy& copy);

class WebSource {
public:
  // Starts the thread. `phase` (0..1) places this run's asks within each
  // period.
  WebSource(std::string address, std::string cacheDirectory, double phase);
  ~WebSource();
  WebSource(const WebSource&) = delete;
  WebSource& operator=(const WebSource&) = delete;

  // What came since the last Take: the newest lines, if any, and the
  // latest failure, for the user (a failure never takes lines away).
  struct News {
    std::optional<text::LineList> lines;
    std::string problem;
  };

  int ReadyFd() const;
  News Take();

private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace x11
