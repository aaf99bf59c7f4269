// Lines from a web address, off the loop: a thread of its own shows the
// copy kept from the last good answer at once, asks the address (libcurl,
// TLS verified by the system's trust store, the usual proxy variables) at
// the start and then as text::WebAsking says, and hands every new set
// of lines to the loop through a descriptor that poll() watches. The loop
// never waits on it: the program ends with the thread still asking, if it
// is.
#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/WebAsking.h"
#include "x11/NewsBox.h"

namespace x11 {

// Asks `address` once, conditionally where `kept` has validators: at most
// text::kMostRedirects redirects, never from https to http, compressed
// answers accepted, more than text::kLargestAnswer bytes or more than
// text::kLongestAnswer in all refused. A `stop` that turns true ends the
// request within a second or so.
text::WebAnswer Fetch(const std::string& address, const text::Validators& kept, const std::atomic<bool>& stop);

// This program's decoders: iconv's charsets, Windows-1252 for a file
// without a mark, libxml2 for feeds.
text::WebDecoding DecodingHere();

// The folder of the kept copies: $XDG_CACHE_HOME/glimmerline, or
// ~/.cache/glimmerline; empty when there is neither.
std::string CacheDirectory(const char* xdgCacheHome, const char* home);

// Reads the address's kept copy from `directory`; nothing when there is
// none (or it is another address's, or damaged).
std::optional<text::KeptCopy> ReadKeptCopy(const std::string& directory, const std::string& address);
// Writes it atomically (a file of its own, then renamed over the old
// copy): a reader sees the old copy or the new, never part of one. Throws
// std::system_error when it cannot; the old copy then stays.
void WriteKeptCopy(const std::string& directory, const std::string& address, const text::KeptCopy& copy);

class WebSource {
public:
  // Starts the thread. `phase` (0..1) places this run's asks within each
  // period.
  WebSource(std::string address, std::string cacheDirectory, double phase);
  ~WebSource();
  WebSource(const WebSource&) = delete;
  WebSource& operator=(const WebSource&) = delete;

  // Readable while news waits; Take takes it.
  int ReadyFd() const;
  SourceNews Take();

private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace x11
