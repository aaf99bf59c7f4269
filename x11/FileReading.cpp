#include "x11/FileReading.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace x11 {

namespace {

// The child first sends the file's size as it was opened (64 bits; 0 when
// it has none, or could not be opened), so that the bytes land in one block
// taken once: grown as they came, a 50 MB file cost its bytes twice more in
// copies and page faults. Then the file in frames: a 32-bit length and that
// many bytes; a length of 0 ends the file, a negative one is -errno and ends
// it too.
// Frames of 1 MB through a pipe that holds one whole (where the system lets
// the pipe grow so far): with the 64 KB a pipe holds by default, each frame
// took several turns of the two processes, and a 50 MB file came in 0.7 to
// 1 s on a busy machine instead of about 0.1 s.
// (1 MB is as large as the system lets anyone's pipe grow, by default.)
constexpr std::size_t kFrameBytes = 1024 * 1024 - sizeof(std::int32_t);

// Writes all of `size` bytes, as the child may (async-signal-safe calls
// only). False when the reader has gone.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// `frame` holds a length and kFrameBytes bytes; it is made before the fork,
// as the child of a threaded process must not allocate.
[[noreturn]] void SendFile(const char* path, int out, char* frame) {
  // What the parent blocked or ignored for itself does not hold here: the
  // child ends on SIGTERM and when its reader is gone.
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  const int in = ::open(path, O_RDONLY | O_CLOEXEC);
  const std::int32_t openError = in < 0 ? -errno : 0;
  struct stat status {};
  const std::uint64_t size =
      in >= 0 && ::fstat(in, &status) == 0 && S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
  if (!WriteAll(out, &size, sizeof size)) ::_exit(0);
  if (in < 0) {
    WriteAll(out, &openError, sizeof openError);
    ::_exit(0);
  }
  for (;;) {
    const ssize_t got = ::read(in, frame + sizeof(std::int32_t), kFrameBytes);
    if (got < 0 && errno == EINTR) continue;
    const std::int32_t length = got < 0 ? -errno : static_cast<std::int32_t>(got);
    std::memcpy(frame, &length, sizeof length);
    if (!WriteAll(out, frame, sizeof length + static_cast<std::size_t>(length > 0 ? length : 0)) || length <= 0)
      ::_exit(0);
  }
}

bool ReadAll(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::read(fd, bytes, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Asks for the block's memory in pages of 2 MB where the system gives them
// on request: each page of a fresh block costs a fault at its first touch,
// and 4 KB pages made a 50 MB file cost 12,800 of them. Only the whole
// large pages inside the block are asked for; a refusal changes nothing.
void WithLargePages(char* block, std::size_t size) {
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (start + size) & ~(kLargePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace

FileRead ReadFileInChild(const std::string& path) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {{}, errno};
  UniqueFd in(ends[0]);
  UniqueFd out(ends[1]);
  // Best effort: a pipe that stays small only takes more turns.
  ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(sizeof(std::int32_t) + kFrameBytes));
  std::vector<char> frame(sizeof(std::int32_t) + kFrameBytes);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) return {{}, errno};
  if (child == 0) {
    // It ends with the program, whatever it waits in (a FIFO's open, a
    // share's read): the thread that forked it waits for it until then.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(0);
    // Nothing of the parent's stays open here but the pipe: a child left
    // behind by a stalled read must not hold the X connection open.
    const int keep = out.Get();
    if (keep > 0) ::close_range(0, static_cast<unsigned>(keep) - 1, 0);
    ::close_range(static_cast<unsigned>(keep) + 1, ~0u, 0);
    SendFile(path.c_str(), keep, frame.data());
  }
  out.Reset();
  frame = {};
  FileRead read;
  bool childDone = true;  // it has sent its last frame, or died
  try {
    std::uint64_t size = 0;
    if (ReadAll(in.Get(), &size, sizeof size)) {
      // A file larger than the largest one taken is refused as it comes.
      read.bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, kLargestFile)));
      WithLargePages(read.bytes.data(), read.bytes.capacity());
    }
    for (;;) {
      std::int32_t length = 0;
      if (!ReadAll(in.Get(), &length, sizeof length)) {
        read.error = EIO;  // the child died before it could say
        break;
      }
      if (length <= 0) {
        read.error = -length;
        break;
      }
      if (read.bytes.size() + static_cast<std::size_t>(length) > kLargestFile) {
        read.error = EFBIG;
        childDone = false;
        break;
      }
      const std::size_t at = read.bytes.size();
      read.bytes.resize(at + static_cast<std::size_t>(length));
      if (!ReadAll(in.Get(), read.bytes.data() + at, static_cast<std::size_t>(length))) {
        read.error = EIO;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    read.error = ENOMEM;
    childDone = false;
  }
  in.Reset();
  if (childDone) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  } else {
    // It may be in the middle of a read that stalls: end it, and reap it
    // on a thread of its own when it has ended, without waiting for that
    // here.
    ::kill(child, SIGKILL);
    std::thread([child] {
      while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  if (read.error != 0) read.bytes.clear();
  return read;
}

}  // namespace x11
