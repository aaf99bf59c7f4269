// A text file on a share that stops answering: a FUSE folder of the test's
// own whose reads wait a minute. The program must stay responsive: it
// paints its window, and SIGTERM or the window's closing ends it at once.
// A FIFO and a file far too large leave no reading child behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "x11/e2e/XSession.h"

namespace x11::e2e {
namespace {

constexpr std::uint32_t kNavy = 0x000080;
const TRect kOwnWindow = Bounds(0, 0, 800, 600);

// The processes of `parent`'s (its reading children), each with its state
// ('Z' for a zombie).
std::vector<std::pair<pid_t, char>> ChildrenOf(pid_t parent) {
  std::vector<std::pair<pid_t, char>> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ...: the name may hold spaces, so count from ")".
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t ppid = 0;
    if (rest >> state >> ppid && ppid == parent) children.emplace_back(std::stoi(line), state);
  }
  return children;
}

bool HasChild(pid_t parent) { return !ChildrenOf(parent).empty(); }

// Whether `pid` is still a process that runs or waits (not gone, no zombie).
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  std::istringstream rest(line.substr(line.rfind(')') + 1));
  char state = 0;
  return rest >> state && state != 'Z';
}

class StalledFile : public ::testing::Test {
protected:
  void SetUp() override {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse here";
    // The Windows tests' stalling folder: the file's reads wait a minute.
    const std::filesystem::path backing = folder_.Path() / "backing";
    std::filesystem::create_directory(backing);
    std::ofstream(backing / "slow.txt") << "A line that comes far too late\n";
    std::ofstream(backing / "slow.txt.stall") << "60000";
    mountPoint_ = folder_.Path() / "share";
    std::filesystem::create_directory(mountPoint_);
    const char* harness = std::getenv("GLIMMERLINE_HARNESS");
    ASSERT_NE(harness, nullptr);
    share_ = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/python3", std::string(harness) + "/stalling-folder.py", backing.string(),
                                 mountPoint_.string()},
        std::vector<std::string>{}, (folder_.Path() / "share-errors.txt").string());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(mountPoint_ / "slow.txt"); }, 10s))
        << "the FUSE folder did not come up";
    server_ = std::make_unique<Xvfb>(1024, 768);
    screen_ = std::make_unique<Screen>(server_->Name());
  }

  void TearDown() override {
    screen_.reset();
    server_.reset();
    if (!share_) return;
    // Lazily, as a read still waits in it; then the folder's process goes,
    // and what still waits there fails at once.
    Process unmount({"/usr/bin/fusermount3", "-u", "-z", mountPoint_.string()}, {});
    unmount.End(0, 5s);
    share_->End(SIGKILL, 5s);
  }

  std::unique_ptr<Process> StartOnTheShare() {
    return std::make_unique<Process>(
        std::vector<std::string>{ProgramPath(), "--color", "navy", "--file", (mountPoint_ / "slow.txt").string()},
        std::vector<std::string>{"DISPLAY=" + server_->Name(), "XDG_STATE_HOME=" + (folder_.Path() / "state").string()});
  }

  // Started, its window up and painted while the read waits.
  void ExpectResponsiveWhileTheReadWaits(Process& hack) {
    ASSERT_TRUE(WaitUntil([&] { return screen_->FindWindow("Glimmerline").has_value(); }, 5s));
    ASSERT_TRUE(WaitUntil([&] { return screen_->Grab(kOwnWindow).Count(kNavy) == 800u * 600u; }, 5s));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(hack.Running());
    ASSERT_TRUE(HasChild(hack.Pid())) << "the file's read is not waiting";
  }

  TemporaryFolder folder_;
  std::filesystem::path mountPoint_;
  std::unique_ptr<Process> share_;
  std::unique_ptr<Xvfb> server_;
  std::unique_ptr<Screen> screen_;
};

TEST_F(StalledFile, SigtermEndsItAtOnce) {
  auto hack = StartOnTheShare();
  ExpectResponsiveWhileTheReadWaits(*hack);
  const auto sent = std::chrono::steady_clock::now();
  EXPECT_EQ(hack->End(SIGTERM, 10s), 128 + SIGTERM);
  // At once, against a read that takes a minute (a fraction of a second
  // here; the bound leaves room for a busy machine).
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 5s);
  EXPECT_FALSE(screen_->FindWindow("Glimmerline"));
}

TEST_F(StalledFile, ClosingTheWindowEndsItAtOnce) {
  auto hack = StartOnTheShare();
  ExpectResponsiveWhileTheReadWaits(*hack);
  const Window window = *screen_->FindWindow("Glimmerline");
  const auto sent = std::chrono::steady_clock::now();
  screen_->Close(window);
  EXPECT_EQ(hack->End(0, 10s), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 5s);
}

// Files of another kind, with no share: a FIFO, whose open waits for a
// writer that never comes, and a file far over the size the program reads.
class OddFile : public ::testing::Test {
protected:
  std::unique_ptr<Process> Start(const std::string& file) {
    return std::make_unique<Process>(
        std::vector<std::string>{ProgramPath(), "--color", "navy", "--file", file},
        std::vector<std::string>{"DISPLAY=" + server_.Name(), "XDG_STATE_HOME=" + (folder_.Path() / "state").string()});
  }

  TemporaryFolder folder_;
  Xvfb server_{1024, 768};
  Screen screen_{server_.Name()};
};

TEST_F(OddFile, AFifoLeavesNoChildBehindWhenTheProgramEnds) {
  const std::string fifo = (folder_.Path() / "lines.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto hack = Start(fifo);
  ASSERT_TRUE(WaitUntil([&] { return HasChild(hack->Pid()); }, 5s)) << "no child opens the FIFO";
  std::this_thread::sleep_for(300ms);
  const std::vector<std::pair<pid_t, char>> children = ChildrenOf(hack->Pid());
  ASSERT_EQ(children.size(), 1u);
  const pid_t child = children.front().first;
  ASSERT_TRUE(Alive(child));
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return !Alive(child); }, 5s)) << "the reading child outlived the program";
  if (Alive(child)) ::kill(child, SIGKILL);
}

TEST_F(OddFile, ARefusedFileLeavesNoZombie) {
  // A gigabyte and more: it is refused, and the screen says so.
  auto hack = Start("/dev/zero");
  EXPECT_TRUE(WaitUntil([&] { return screen_.Grab(kOwnWindow).Inked(kNavy).columns.Length() > 0; }, 60s))
      << "the refusal never showed";
  // Its reading child is gone altogether while the program runs on.
  EXPECT_TRUE(WaitUntil([&] { return !HasChild(hack->Pid()); }, 5s))
      << "a child is left: " << (ChildrenOf(hack->Pid()).empty() ? ' ' : ChildrenOf(hack->Pid()).front().second);
  EXPECT_TRUE(hack->Running());
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
}

}  // namespace
}  // namespace x11::e2e
