// What a source's own thread has for the program's loop (a web address's
// answers, a program's output): the newest lines, and the latest failure,
// behind a descriptor that poll() finds readable while news waits. The
// loop never waits on the source; the source never waits on the loop.
#pragma once
#include <mutex>
#include <optional>
#include <string>

#include "text/LineList.h"
#include "x11/UniqueFd.h"

namespace x11 {

struct SourceNews {
  std::optional<text::LineList> lines;  // newer lines replace older ones not yet taken
  std::string problem;                  // for the user; a failure never takes lines away
};

class NewsBox {
public:
  // Throws std::system_error when the system gives no descriptor.
  NewsBox();

  int ReadyFd() const { return ready_.Get(); }
  // From the source's thread: lines, a problem, or both.
  void Post(std::optional<text::LineList> lines, std::string problem);
  // From the loop: what came since the last Take.
  SourceNews Take();

private:
  std::mutex mutex_;
  SourceNews news_;
  UniqueFd ready_;
};

}  // namespace x11
