/*
 * Passes a source thread's newest lines and latest problem to the loop: Post merges them under the
 * mutex and adds one to an eventfd counter, which keeps poll() reporting the descriptor readable
 * until Take.
 */
#include "x11/NewsBox.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

namespace x11 {

NewsBox::NewsBox() : ready_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!ready_) throw std::system_error(errno, std::generic_category(), "eventfd");
}

void NewsBox::Post(std::optional<text::LineList> lines, std::string problem) {
  const std::lock_guard hold(mutex_);
  if (lines) news_.lines = std::move(lines);
  if (!problem.empty()) news_.problem = std::move(problem);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(ready_.Get(), &one, sizeof one);
}

SourceNews NewsBox::Take() {
  const std::lock_guard hold(mutex_);
  std::uint64_t count = 0;
  // Reading an eventfd returns its counter and resets it to zero, so poll() stops reporting
  // readable until the next Post.
  [[maybe_unused]] const ssize_t got = ::read(ready_.Get(), &count, sizeof count);
  return std::exchange(news_, {});
}

}  // namespace x11
