// Text from a program's output (--program): what it prints shows as one
// entry with its line breaks, in place of a --file given beside it; what it
// prints on standard error never shows; one that hangs is ended within its
// bound while the window keeps answering, and ends with the program; new
// output takes the place of the old, and a failure never does.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "x11/e2e/XSession.h"

namespace x11::e2e {
namespace {

constexpr std::uint32_t kNavy = 0x000080;
constexpr std::uint32_t kGold = 0xFFD040;
const TRect kOwnWindow = Bounds(0, 0, 800, 600);

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream whole;
  whole << in.rdbuf();
  return whole.str();
}

// Whether process `pid` has ended: gone, or a zombie not reaped yet by
// whatever took it over.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string whole;
  if (!std::getline(stat, whole)) return true;
  const std::size_t after = whole.rfind(')');
  return after != std::string::npos && whole.substr(after + 2, 1) == "Z";
}

class Program : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<Xvfb>(1024, 768);
    screen_ = std::make_unique<Screen>(server_->Name());
  }
  static void TearDownTestSuite() {
    screen_.reset();
    server_.reset();
  }

  // The program with `source` (--file F or --program P and the like).
  std::unique_ptr<Process> Start(const std::vector<std::string>& source, const std::string& lineDelay = "300",
                                 const std::vector<std::string>& changes = {}) {
    std::vector<std::string> environment = {"DISPLAY=" + server_->Name(),
                                            "XDG_STATE_HOME=" + (folder_.Path() / "state").string()};
    environment.insert(environment.end(), changes.begin(), changes.end());
    std::vector<std::string> command = {ProgramPath(), "--font", "Liberation Sans 28", "--color", "navy",
                                        "--font-color", "#ffd040", "--line-delay", lineDelay};
    command.insert(command.end(), source.begin(), source.end());
    return std::make_unique<Process>(command, environment, (folder_.Path() / "errors.txt").string());
  }
  // The window, once it shows text and holds still for a moment.
  std::optional<Shot> SteadyText() {
    std::optional<Shot> steady;
    WaitUntil(
        [&] {
          const Shot shot = screen_->Grab(kOwnWindow);
          if (shot.Count(kGold) < 100) return false;
          std::this_thread::sleep_for(300ms);
          if (screen_->Grab(kOwnWindow) != shot) return false;
          steady = shot;
          return true;
        },
        15s);
    return steady;
  }
  // What a file whose first line is `line` shows.
  std::optional<Shot> ShotOfLine(const std::string& line) {
    const std::string file = (folder_.Path() / "reference.txt").string();
    WriteFile(file, line + "\n");
    auto hack = Start({"--file", file});
    std::optional<Shot> shot = SteadyText();
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
    return shot;
  }
  std::string Errors() const { return ReadWhole(folder_.Path() / "errors.txt"); }
  std::string PathOf(const char* name) const { return (folder_.Path() / name).string(); }
  // The number in file `name`, once a command has written it whole.
  pid_t PidIn(const char* name) const {
    pid_t pid = 0;
    WaitUntil(
        [&] {
          std::istringstream in(ReadWhole(PathOf(name)));
          return (in >> pid) && pid > 0;
        },
        10s);
    return pid;
  }

  static inline std::unique_ptr<Xvfb> server_;
  static inline std::unique_ptr<Screen> screen_;
  TemporaryFolder folder_;
};

// A fortune's lines show together, as a file's line with \n escapes does;
// its standard error goes to the program's, not to the screen; the program
// wins over the file given beside it, before or after.
TEST_F(Program, ItsOutputShowsAsOneEntryItsErrorsNeverAndItWinsOverAFile) {
  const std::optional<Shot> reference = ShotOfLine("Still waters\\n    run deep.");
  ASSERT_TRUE(reference);
  const std::string file = PathOf("other.txt");
  WriteFile(file, "Not this file\n");
  const std::string command = "echo 'Secret on standard error' >&2; printf 'Still waters\\n    run deep.\\n'";
  for (const auto& source : {std::vector<std::string>{"--file", file, "--program", command},
                             std::vector<std::string>{"--program", command, "--file", file}}) {
    std::filesystem::remove(PathOf("errors.txt"));
    auto hack = Start(source);
    const std::optional<Shot> shown = SteadyText();
    ASSERT_TRUE(shown) << Errors();
    EXPECT_TRUE(*shown == *reference) << "the output is not what shows";
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
    const std::string errors = Errors();
    EXPECT_NE(errors.find("Secret on standard error\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("glimmerline: --file \"" + file + "\" is left aside: --program gives the text\n"),
              std::string::npos)
        << errors;
  }
}

TEST_F(Program, AFailingProgramShowsAMessageNamingIt) {
  const std::string command = "echo 'Secret on standard error' >&2; exit 2";
  auto hack = Start({"--program", command});
  ASSERT_TRUE(WaitUntil([&] { return screen_->Grab(kOwnWindow).Count(kGold) > 100; }, 15s)) << "no message showed";
  EXPECT_TRUE(hack->Running());
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  const std::string errors = Errors();
  EXPECT_NE(errors.find("glimmerline: Please select a file in Settings.\n" + command + ": ended with status 2\n"),
            std::string::npos)
      << errors;
}

// A program that hangs is ended with what it started, within its bound of
// 10 seconds; meanwhile the window answers, and afterwards it says so.
TEST_F(Program, AProgramThatHangsIsEndedWithinItsBoundAndTheWindowKeepsAnswering) {
  const std::string command = "sleep 300 & echo $! > '" + PathOf("pid") + "'; wait";
  auto hack = Start({"--program", command});
  ASSERT_TRUE(WaitUntil([] { return screen_->FindWindow("Glimmerline").has_value(); }, 5s));
  const pid_t hanging = PidIn("pid");
  const auto started = std::chrono::steady_clock::now();
  ASSERT_GT(hanging, 0);
  ASSERT_TRUE(WaitUntil([&] { return screen_->Grab(kOwnWindow).Count(kNavy) == 800u * 600u; }, 5s))
      << "the window was not covered while the program hangs";
  const Window over = screen_->MakeWindow(Bounds(100, 100, 200, 200), 0xFF0000);
  XSync(screen_->Get(), False);
  std::this_thread::sleep_for(200ms);
  XDestroyWindow(screen_->Get(), over);
  XSync(screen_->Get(), False);
  EXPECT_TRUE(WaitUntil([&] { return screen_->Grab(kOwnWindow).Count(kNavy) == 800u * 600u; }, 5s))
      << "the window did not paint again";
  ASSERT_TRUE(WaitUntil([&] { return Ended(hanging); }, 20s)) << "the hanging command was never ended";
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GT(took, 8s) << "ended before its bound";
  EXPECT_TRUE(WaitUntil([&] { return screen_->Grab(kOwnWindow).Count(kGold) > 100; }, 5s)) << "no message showed";
  EXPECT_NE(Errors().find(command + ": did not finish within 10 seconds\n"), std::string::npos) << Errors();
  EXPECT_TRUE(hack->Running());
  const auto sent = std::chrono::steady_clock::now();
  EXPECT_EQ(hack->End(SIGTERM, 10s), 128 + SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s);
}

TEST_F(Program, EndingTheHackEndsTheRunUnderWay) {
  auto hack = Start({"--program", "sleep 300 & echo $! > '" + PathOf("pid") + "'; wait"});
  const pid_t hanging = PidIn("pid");
  ASSERT_GT(hanging, 0);
  const auto sent = std::chrono::steady_clock::now();
  EXPECT_EQ(hack->End(SIGTERM, 10s), 128 + SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s);
  EXPECT_TRUE(WaitUntil([&] { return Ended(hanging); }, 3s)) << "the command outlived the hack";
}

// Run every 300 ms here: new output replaces the lines as an edited file's
// lines do, a failing run never does.
TEST_F(Program, NewOutputReplacesTheLinesAndAFailureNever) {
  const std::optional<Shot> first = ShotOfLine("First entry");
  const std::optional<Shot> second = ShotOfLine("Second entry");
  ASSERT_TRUE(first && second);
  const std::string out = PathOf("out.txt");
  const std::string status = PathOf("status");
  WriteFile(out, "First entry\n");
  WriteFile(status, "0\n");
  auto hack = Start({"--program", "cat '" + out + "' && exit \"$(cat '" + status + "')\""}, "1",
                    {"GLIMMERLINE_PROGRAM_PERIOD_MS=300"});
  const std::optional<Shot> shown = SteadyText();
  ASSERT_TRUE(shown) << Errors();
  EXPECT_TRUE(*shown == *first);

  // The status first, so that no run shows the broken output.
  WriteFile(status, "1\n");
  WriteFile(out, "Broken entry\n");
  ASSERT_TRUE(WaitUntil([&] { return Errors().find(": ended with status 1\n") != std::string::npos; }, 10s))
      << Errors();
  // Through a few runs and line changes, the lines it had stay.
  const auto until = std::chrono::steady_clock::now() + 2500ms;
  while (std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(screen_->Grab(kOwnWindow) == *first) << "a failed run replaced the lines";
    std::this_thread::sleep_for(100ms);
  }

  WriteFile(out, "Second entry\n");
  WriteFile(status, "0\n");
  EXPECT_TRUE(WaitUntil([&] { return screen_->Grab(kOwnWindow) == *second; }, 15s)) << "the new output never showed";
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
}

}  // namespace
}  // namespace x11::e2e
