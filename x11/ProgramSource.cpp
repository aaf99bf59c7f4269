#include "x11/ProgramSource.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "text/Escapes.h"
#include "text/TextFile.h"
#include "text/WebSchedule.h"
#include "x11/CodePage1252.h"
#include "x11/UniqueFd.h"

namespace x11 {

namespace {

// `fd`, or a copy of it numbered 3 or more: a program started with a
// standard descriptor closed has its next pipe there, and the child's
// standard descriptors must not land on it.
UniqueFd AboveStandard(UniqueFd fd) {
  if (!fd || fd.Get() > 2) return fd;
  return UniqueFd(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 3));
}

std::string Failed(const char* step) { return std::string("could not be run (") + step + ": " + std::strerror(errno) + ")"; }

std::string Said(std::chrono::milliseconds time) {
  if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " seconds";
  return std::to_string(time.count()) + " ms";
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

bool RunningGroup::Enter(pid_t group) {
  const std::lock_guard hold(mutex_);
  if (stopped_) return false;
  group_ = group;
  return true;
}

void RunningGroup::Leave() {
  const std::lock_guard hold(mutex_);
  group_ = 0;
}

void RunningGroup::Stop() {
  const std::lock_guard hold(mutex_);
  stopped_ = true;
  if (group_ > 0) ::kill(-group_, SIGKILL);
}

bool RunningGroup::Stopped() const {
  const std::lock_guard hold(mutex_);
  return stopped_;
}

ProgramRun RunProgram(const std::string& command, std::chrono::milliseconds limit, RunningGroup& group) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {{}, Failed("pipe")};
  UniqueFd in(ends[0]);
  const UniqueFd out = AboveStandard(UniqueFd(ends[1]));
  const UniqueFd nothing = AboveStandard(UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC)));
  if (!out || !nothing) return {{}, Failed("/dev/null")};
  // Made before the fork: the child of a threaded process must not allocate.
  const char* const arguments[] = {"sh", "-c", command.c_str(), nullptr};
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) return {{}, Failed("fork")};
  if (child == 0) {
    // It ends with the thread that waits for it, which lives until the
    // run is over or the program ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::setpgid(0, 0);
    // What the program blocked or ignored, for itself or as it was
    // started, does not hold for the command: it ends on SIGTERM, and on
    // SIGPIPE as a pipeline does. (Handlers go with exec on their own;
    // the C library keeps the two signals of its own out of reach.)
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int number = 1; number < NSIG; ++number)
      if (number != SIGKILL && number != SIGSTOP) ::signal(number, SIG_DFL);
    // Standard error stays the program's own.
    if (::dup2(nothing.Get(), 0) < 0 || ::dup2(out.Get(), 1) < 0) ::_exit(127);
    // Nothing else of the program's, the X connection above all.
    ::close_range(3, ~0u, 0);
    ::execv("/bin/sh", const_cast<char* const*>(arguments));
    ::_exit(127);
  }
  // Here too, so that the group is there whichever of the two comes first.
  ::setpgid(child, child);
  ProgramRun run;
  // Readable once the shell has ended. Through syscall(): Debian 12's
  // header of the wrapper declares it without C linkage.
  const UniqueFd ended(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
  if (!ended) run.problem = Failed("pidfd_open");
  if (run.problem.empty() && !group.Enter(child)) run.problem = "was stopped";
  bool outputEnded = false;
  bool shellEnded = false;
  char buffer[64 * 1024];
  while (run.problem.empty() && !(outputEnded && shellEnded)) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.problem = "did not finish within " + Said(limit);
      break;
    }
    bool readable = shellEnded;  // then the output is read without waiting (see below)
    if (!shellEnded) {
      pollfd watched[] = {{outputEnded ? -1 : in.Get(), POLLIN, 0}, {ended.Get(), POLLIN, 0}};
      if (::poll(watched, 2, static_cast<int>(left.count())) < 0) {
        if (errno == EINTR) continue;
        run.problem = Failed("poll");
        break;
      }
      readable = (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
      if (watched[1].revents & POLLIN) {
        // The shell has ended. What a process it left behind still holds
        // open is not waited for: what is in the pipe is taken, no more.
        shellEnded = true;
        ::fcntl(in.Get(), F_SETFL, O_NONBLOCK);
        readable = !outputEnded;
      }
    }
    if (!readable || outputEnded) continue;
    const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno != EAGAIN) {
      run.problem = Failed("read");
    } else if (got <= 0) {
      outputEnded = true;
    } else if (run.output.size() + static_cast<std::size_t>(got) > kLargestOutput) {
      run.problem = "printed more than " + std::to_string(kLargestOutput >> 20) + " MB";
    } else {
      run.output.append(buffer, static_cast<std::size_t>(got));
    }
  }
  // A run ends whole: whatever is left of its group (a command that hangs,
  // one it put in the background) is killed before the shell is reaped,
  // while the group's id is still its own.
  group.Leave();
  ::kill(-child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (run.problem.empty()) {
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
      run.problem = "ended with status " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
      run.problem = "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
  }
  if (!run.problem.empty()) run.output.clear();
  return run;
}

std::optional<std::string> EntryOfOutput(std::string output) {
  const text::LineList lines(DecodeTextFile(std::move(output), Utf8FromWindows1252));
  int first = 0;
  int last = lines.Count();
  while (first < last && IsBlank(lines[first])) ++first;
  while (last > first && IsBlank(lines[last - 1])) --last;
  if (first == last) return std::nullopt;
  std::vector<std::string> entry;
  for (int i = first; i < last; ++i) entry.emplace_back(lines[i]);
  return text::JoinedAsOneLine(entry);
}

std::string ProgramProblem(const std::string& command, const std::string& why) {
  return "Please select a file in Settings.\n" + command + ": " + why;
}

std::optional<std::chrono::milliseconds> PeriodOfEnvironment(const char* value) {
  if (!value) return std::nullopt;
  const std::string_view text(value);
  int milliseconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || milliseconds <= 0)
    return std::nullopt;
  return std::chrono::milliseconds(milliseconds);
}

struct ProgramSource::Shared {
  std::string command;
  double phase = 0;
  std::optional<std::chrono::milliseconds> period;
  RunningGroup group;
  std::mutex mutex;
  std::condition_variable wake;
  NewsBox news;

  // Sleeps until `when` or the stop; true when stopped.
  bool SleepUntil(std::chrono::system_clock::time_point when) {
    std::unique_lock hold(mutex);
    return wake.wait_until(hold, when, [this] { return group.Stopped(); });
  }

  void Run();
};

void ProgramSource::Shared::Run() {
  std::optional<std::string> shown;
  int failures = 0;
  while (!group.Stopped()) {
    const auto started = std::chrono::system_clock::now();
    ProgramRun run = RunProgram(command, kLongestRun, group);
    if (group.Stopped()) return;
    std::optional<std::string> entry;
    if (run.problem.empty()) {
      entry = EntryOfOutput(std::move(run.output));
      if (!entry) run.problem = "printed nothing";
    }
    if (!entry) {
      news.Post(std::nullopt, ProgramProblem(command, run.problem));
    } else if (entry != shown) {  // the same output again shows nothing new
      shown = entry;
      text::LineList lines;
      lines.Add(*entry);
      news.Post(std::move(lines), {});
    }
    failures = run.problem.empty() ? 0 : failures + 1;
    std::chrono::system_clock::time_point next;
    if (period) {
      next = started + *period;
    } else {
      const std::int64_t at = std::chrono::duration_cast<std::chrono::seconds>(started.time_since_epoch()).count();
      next = std::chrono::system_clock::time_point(std::chrono::seconds(
          text::NextAsk(at, failures == 0 ? text::kShortestPeriod : text::BackOff(failures), phase)));
    }
    if (SleepUntil(next)) return;
  }
}

ProgramSource::ProgramSource(std::string command, double phase, std::optional<std::chrono::milliseconds> period)
    : shared_(std::make_shared<Shared>()) {
  shared_->command = std::move(command);
  shared_->phase = phase;
  shared_->period = period;
  std::thread([shared = shared_] { shared->Run(); }).detach();
}

ProgramSource::~ProgramSource() {
  shared_->group.Stop();
  // Taken once, so that a thread about to sleep sees the stop first.
  { const std::lock_guard hold(shared_->mutex); }
  shared_->wake.notify_all();
}

int ProgramSource::ReadyFd() const { return shared_->news.ReadyFd(); }

SourceNews ProgramSource::Take() { return shared_->news.Take(); }

}  // namespace x11
