// Lines from a program's standard output (--program COMMAND), off the loop:
// a thread of its own runs `/bin/sh -c COMMAND`, as XScreenSaver's own text
// options run theirs, at the start and then every 5 minutes at the run's
// own phase (text::NextAsk; failures wait longer, text::BackOff), and hands
// what it printed to the loop through a descriptor that poll() watches.
// Each run is a child process in a process group of its own: one that takes
// longer than kLongestRun or prints more than kLargestOutput is ended, its
// whole group with it, and reaped, and so is a run under way when the
// program ends. What a run prints on standard error goes to the program's
// own standard error (XScreenSaver's log), never to the screen.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "text/LineList.h"
#include "x11/NewsBox.h"

namespace x11 {

inline constexpr std::chrono::seconds kLongestRun{10};
// As much as a web address may answer: a program's output, like an
// answer, has no size known before it ends.
inline constexpr std::size_t kLargestOutput = std::size_t{16} << 20;

// What a run gave: all it printed when it ended with status 0, or why it
// gives nothing (for the message: "printed more than 16 MB").
struct ProgramRun {
  std::string output;
  std::string problem;  // empty when the run succeeded
};

// The process group of the run under way, so that another thread can end
// it. A group is known only until its leader is about to be reaped: from
// then on its id may be another process's.
class RunningGroup {
public:
  // The run's group, once it is started; false when the runs are stopped
  // (the caller then ends the group itself).
  bool Enter(pid_t group);
  // The group is no longer this one's to end.
  void Leave();
  // Kills the group under way, if any; every later run is refused.
  void Stop();
  bool Stopped() const;

private:
  mutable std::mutex mutex_;
  pid_t group_ = 0;
  bool stopped_ = false;
};

// Runs `command` through /bin/sh -c in a child process that leads a group of
// its own, with standard input from /dev/null, and gathers its standard
// output until the output ends and the shell has ended, for at most `limit`
// and kLargestOutput bytes. Whatever is left of its group then is killed,
// and the shell reaped. Called on a thread that lives as long as the run
// (the child is killed when the thread that started it ends).
ProgramRun RunProgram(const std::string& command, std::chrono::milliseconds limit, RunningGroup& group);

// The line a run's output shows: decoded as a text file is, its blank lines
// at the start and the end left out, and the rest one entry shown as it was
// printed (text::JoinedAsOneLine): a fortune's lines stay together, its
// backslashes its own. Nothing when it printed nothing but blank lines.
std::optional<std::string> EntryOfOutput(std::string output);

// What the screen says when the command has given no lines: the command,
// and why.
std::string ProgramProblem(const std::string& command, const std::string& why);

// GLIMMERLINE_PROGRAM_PERIOD_MS, which only tests set: a positive number of
// milliseconds between the starts of runs, at no phase and with no
// back-off; nothing (the usual period) for anything else.
std::optional<std::chrono::milliseconds> PeriodOfEnvironment(const char* value);

class ProgramSource {
public:
  // Starts the thread. `phase` (0..1) places this run's runs within each
  // period; `period`, when given, replaces the usual one (see
  // PeriodOfEnvironment).
  ProgramSource(std::string command, double phase, std::optional<std::chrono::milliseconds> period);
  // Ends a run under way at once (its group killed); the thread reaps it.
  ~ProgramSource();
  ProgramSource(const ProgramSource&) = delete;
  ProgramSource& operator=(const ProgramSource&) = delete;

  // Readable while news waits; Take takes it.
  int ReadyFd() const;
  SourceNews Take();

private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace x11
