#include "x11/ProgramSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace x11 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

// No child of this process is left unreaped (none is a zombie, none runs).
bool NoChildrenLeft() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// Whether process `pid` has ended: gone, or a zombie that its new parent
// (whatever took it over) has not reaped yet.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string whole;
  if (!std::getline(stat, whole)) return true;
  const std::size_t after = whole.rfind(')');
  return after != std::string::npos && whole.substr(after + 2, 1) == "Z";
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class Program : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "glimmerline-program-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
  }
  void TearDown() override { fs::remove_all(path_); }
  std::string PathOf(const char* name) const { return (path_ / name).string(); }
  // The number in file `name`, once a command has written it whole.
  pid_t PidIn(const char* name) const {
    pid_t pid = 0;
    WaitUntil(
        [&] {
          std::ifstream in(PathOf(name));
          std::string line;
          return std::getline(in, line) && !line.empty() && (pid = std::stoi(line)) > 0;
        },
        5s);
    return pid;
  }

  fs::path path_;
};

TEST_F(Program, ARunGivesItsStandardOutputOrSaysWhyNot) {
  struct Case {
    std::string command;
    std::string output;
    std::string problem;  // the start of it
  };
  const Case cases[] = {
      {"printf 'one\\ntwo\\n'", "one\ntwo\n", ""},
      {"cat", "", ""},  // standard input is empty
      {"echo kept; echo 'never shown' >&2", "kept\n", ""},
      // Nothing of this process's stays open in the command: standard
      // input, output and error, and the one ls opens for itself.
      {"ls /proc/self/fd", "0\n1\n2\n3\n", ""},
      {"echo partial; exit 3", "", "ended with status 3"},
      {"no-such-command-of-glimmerline", "", "ended with status 127"},
      {"kill -KILL $$", "", "was ended by signal 9"},
      // What the program blocks (as the hack does SIGTERM) is not the
      // command's; for what it ignores, see below.
      {"grep -E '^SigBlk' /proc/self/status", "SigBlk:\t0000000000000000\n", ""},
      {"yes", "", "printed more than 16 MB"},
  };
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &term, nullptr);
  const auto pipe = ::signal(SIGPIPE, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    RunningGroup group;
    const ProgramRun run = RunProgram(c.command, 10s, group);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.problem.substr(0, c.problem.size()), c.problem) << run.problem;
    EXPECT_TRUE(NoChildrenLeft());
  }
  // Nor what it ignores (as the hack does SIGPIPE): a pipeline ends as it
  // should. The C library's own two signals (32 and 33), which it lets no
  // program set, may come ignored from whoever started the tests.
  RunningGroup group;
  const ProgramRun ignored = RunProgram("grep '^SigIgn' /proc/self/status", 10s, group);
  ASSERT_EQ(ignored.output.substr(0, 8), "SigIgn:\t");
  const std::uint64_t mask = std::stoull(ignored.output.substr(8), nullptr, 16);
  EXPECT_EQ(mask & ~std::uint64_t{0x180000000}, 0u) << ignored.output;
  ::signal(SIGPIPE, pipe);
  pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
}

TEST_F(Program, ARunThatHangsIsEndedWithItsWholeGroup) {
  RunningGroup group;
  const auto started = std::chrono::steady_clock::now();
  const ProgramRun run =
      RunProgram("echo early; sleep 30 & echo $! > '" + PathOf("pid") + "'; wait", 500ms, group);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(run.problem, "did not finish within 500 ms");
  EXPECT_EQ(run.output, "");
  const pid_t left = PidIn("pid");
  ASSERT_GT(left, 0);
  EXPECT_TRUE(WaitUntil([&] { return Ended(left); }, 2s)) << "the command's own child was left running";
  EXPECT_TRUE(NoChildrenLeft());
}

// A shell that has ended is not waited for beyond it: what it left behind
// in the background (still holding the output open) is killed.
TEST_F(Program, WhatAShellLeavesBehindIsNotWaitedForAndIsKilled) {
  RunningGroup group;
  const auto started = std::chrono::steady_clock::now();
  const ProgramRun run =
      RunProgram("(sleep 30; echo late) & echo $! > '" + PathOf("pid") + "'; echo now", 20s, group);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(run.problem, "");
  EXPECT_EQ(run.output, "now\n");
  const pid_t left = PidIn("pid");
  ASSERT_GT(left, 0);
  EXPECT_TRUE(WaitUntil([&] { return Ended(left); }, 2s));
  EXPECT_TRUE(NoChildrenLeft());
}

TEST_F(Program, StoppingEndsTheRunUnderWayAndRefusesTheNext) {
  RunningGroup group;
  std::thread stopper([&] {
    PidIn("pid");
    group.Stop();
  });
  const auto started = std::chrono::steady_clock::now();
  const ProgramRun run = RunProgram("sleep 30 & echo $! > '" + PathOf("pid") + "'; wait", 20s, group);
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_NE(run.problem, "");
  EXPECT_TRUE(WaitUntil([&] { return Ended(PidIn("pid")); }, 2s));
  EXPECT_EQ(RunProgram("echo never", 10s, group).problem, "was stopped");
  EXPECT_TRUE(NoChildrenLeft());
}

TEST(ProgramOutput, TheWholeOutputIsOneEntryShownAsPrinted) {
  const struct {
    std::string output;
    std::optional<std::string> entry;
  } cases[] = {
      {"", std::nullopt},
      {"\n \n\t\r\n", std::nullopt},
      {"One\n", "One"},
      {"No line end", "No line end"},
      // A fortune: blank lines around it go, those inside and the
      // attribution's indent stay.
      {"\n\nLook before\n  you leap.\n\n\t\t-- Proverb\n\n", "Look before\\n  you leap.\\n\\n\t\t-- Proverb"},
      {"Dos\r\nends\r\n", "Dos\\nends"},
      // A backslash is the program's own, not an escape.
      {"C:\\temp\\new\n", "C:\\\\temp\\\\new"},
      // Decoded as a text file is: Windows-1252 without a mark, UTF-16 with one.
      {"caf\xE9\n", "caf\xC3\xA9"},
      {std::string("\xFF\xFEh\0i\0\n\0", 8), "hi"},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryOfOutput(c.output), c.entry) << ::testing::PrintToString(c.output);
}

TEST(ProgramOutput, OnlyAPositiveNumberOfMillisecondsChangesThePeriod) {
  EXPECT_EQ(PeriodOfEnvironment("500"), 500ms);
  for (const char* value : {"", "0", "-5", "12x", " 5", "99999999999"})
    EXPECT_EQ(PeriodOfEnvironment(value), std::nullopt) << value;
  EXPECT_EQ(PeriodOfEnvironment(nullptr), std::nullopt);
}

bool ReadableWithin(int fd, std::chrono::milliseconds limit) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, static_cast<int>(limit.count())) == 1;
}

// The source runs the command again each period: new output comes as new
// lines, the same output as nothing, a failure as a problem alone; and its
// end kills the run under way.
TEST_F(Program, TheSourceHandsOverNewOutputAndFailuresAndEndsItsRun) {
  const std::string text = PathOf("text");
  std::ofstream(text) << "First\n";
  auto source = std::make_unique<ProgramSource>(
      "if [ -e '" + PathOf("hang") + "' ]; then sleep 30 & echo $! > '" + PathOf("pid") + "'; wait; fi; cat '" + text +
          "'",
      0.5, 100ms);
  ASSERT_TRUE(ReadableWithin(source->ReadyFd(), 10s));
  SourceNews news = source->Take();
  ASSERT_TRUE(news.lines);
  EXPECT_EQ(news.lines->Text(), "First\r\n");
  EXPECT_EQ(news.problem, "");
  // The same output again: nothing comes.
  EXPECT_FALSE(ReadableWithin(source->ReadyFd(), 500ms));

  fs::remove(text);
  ASSERT_TRUE(ReadableWithin(source->ReadyFd(), 10s));
  news = source->Take();
  EXPECT_FALSE(news.lines);
  EXPECT_THAT(news.problem, HasSubstr("Please select a file in Settings.\nif [ -e "));
  EXPECT_THAT(news.problem, HasSubstr(": ended with status 1"));

  std::ofstream(text) << "Second\n";
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (!ReadableWithin(source->ReadyFd(), 100ms)) return false;
        news = source->Take();
        return news.lines.has_value();
      },
      10s));
  ASSERT_TRUE(news.lines);
  EXPECT_EQ(news.lines->Text(), "Second\r\n");

  std::ofstream(PathOf("hang"));
  const pid_t hanging = PidIn("pid");
  ASSERT_GT(hanging, 0);
  source.reset();
  EXPECT_TRUE(WaitUntil([&] { return Ended(hanging); }, 2s)) << "the run under way outlived its source";
  EXPECT_TRUE(WaitUntil(NoChildrenLeft, 2s));
}

}  // namespace
}  // namespace x11
