// Lines from a web address, off the window's thread: a thread of its own
// shows the copy kept from the last good answer at once, asks the address
// (Fetch) at the start and then as text::WebAsking says, keeps each good
// answer for offline runs, and posts CM_LINESREAD to the window whenever
// something waits to be taken. The window never waits on it.
#pragma once
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "platform/LinesReader.h"
#include "text/WebAsking.h"

// The folder of the kept copies: Glimmerline\Web under the user's local
// application data (never roamed: a cache, not a setting); empty when the
// system names none.
std::string KeptCopyFolder();

class WebReader {
public:
  // What came since the last Take: the newest lines, if any, and the
  // latest failure's message naming the address (a failure never takes
  // lines away).
  struct News {
    std::optional<text::LineList> lines;
    std::string problem;
  };

  // Starts the thread. `folder` holds the kept copies (none: nothing
  // kept); `phase` (0..1) places this run's asks within each period.
  WebReader(HWND window, std::string address, std::string folder, double phase);
  WebReader(const WebReader&) = delete;
  WebReader& operator=(const WebReader&) = delete;
  // Stops and does not wait: an ask under way ends on its own, within its
  // minute, and posts nothing.
  ~WebReader();

  // What waits, once; nothing when nothing does.
  std::optional<News> Take();

private:
  struct Shared;
  static unsigned __stdcall Run(void* shared);

  std::shared_ptr<Shared> shared_;
  KernelHandle thread_;
};

// The kept copy of `address` in `folder`, read whole; nothing when there
// is none, or it is another address's or damaged.
std::optional<text::KeptCopy> ReadKeptCopy(const std::string& folder, const std::string& address);
// Writes it atomically: a file of its own in the folder, then moved over
// the old copy in one step, so a reader sees the old copy or the new.
// False when it cannot; the old copy then stays.
bool WriteKeptCopy(const std::string& folder, const std::string& address, const text::KeptCopy& copy);
