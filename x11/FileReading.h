// Reading away from the loop's thread. A file on a share that stops
// answering blocks whatever reads it, in the kernel, for as long as the
// share is silent; the loop must stay free to end the program at once. So
// an errand runs on a thread of its own, which is never joined, and hands
// its result to the loop through a file descriptor that poll() watches. The
// bytes of a file come from a short-lived child process: a thread blocked
// in such a read keeps its whole process, X connection included, alive
// until the read returns (29 s of a 30 s stall, measured), while a child
// blocked there is killed when the program ends (and reaped by whoever
// takes it over then). No child outlives the program, and none stays a
// zombie while it runs.
#pragma once
#include <sys/eventfd.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "x11/UniqueFd.h"

namespace x11 {

// A whole file's bytes, or why they could not be read: `error` is the errno
// of the failed step (0 when the bytes are all there).
struct FileRead {
  std::string bytes;
  int error = 0;
};

// Files larger than this are refused (EFBIG): a text file is never so large,
// and /dev/zero must not fill the memory.
inline constexpr std::size_t kLargestFile = std::size_t{1} << 30;

// Reads the file in a child process of its own and gathers what it sends.
// Returns when the child has sent the whole file or failed; it is called on
// an errand's thread.
FileRead ReadFileInChild(const std::string& path);

// Runs `work` once on a thread of its own. ReadyFd() becomes readable when
// the result is there; Take() then hands it over, once. Destroying the
// errand leaves a thread that is still working to finish (or to stay
// blocked) on its own, touching nothing of the loop's.
template <class Result>
class Errand {
public:
  explicit Errand(std::function<Result()> work) : shared_(std::make_shared<Shared>()) {
    shared_->ready.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!shared_->ready) throw std::system_error(errno, std::generic_category(), "eventfd");
    std::thread([shared = shared_, work = std::move(work)] {
      Result result = work();
      const std::lock_guard hold(shared->mutex);
      shared->result = std::move(result);
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(shared->ready.Get(), &one, sizeof one);
    }).detach();
  }

  int ReadyFd() const { return shared_->ready.Get(); }

  std::optional<Result> Take() {
    const std::lock_guard hold(shared_->mutex);
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(shared_->ready.Get(), &count, sizeof count);
    return std::exchange(shared_->result, std::nullopt);
  }

private:
  // Owned by the thread and the errand together, so the descriptor stays
  // open (and its number unused by anything else) while either may write
  // or read it.
  struct Shared {
    std::mutex mutex;
    std::optional<Result> result;
    UniqueFd ready;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace x11
