// Two monitors side by side, each with a window and a process of its own,
// as XScreenSaver 6 runs a hack: each process finds its place among the
// monitors XRandR reports, and processes that start apart show their lines
// in step: the same line in the same frame, however late one joins.
// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format off
#include <X11/extensions/Xrandr.h>
// clang-format on
#include <signal.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "x11/e2e/XSession.h"

namespace x11::e2e {
namespace {

constexpr std::uint32_t kNavy = 0x000080;
const TRect kLeft = Bounds(0, 0, 800, 600);
const TRect kRight = Bounds(800, 0, 800, 600);

class Monitors : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<Xvfb>(1600, 600);
    screen_ = std::make_unique<Screen>(server_->Name());
    // Two monitors on the one screen, the left one primary. XRandR keeps
    // them while this connection lasts.
    Display* d = screen_->Get();
    const Window root = DefaultRootWindow(d);
    XRRScreenResources* resources = XRRGetScreenResources(d, root);
    for (const auto& [name, box, primary] :
         {std::tuple{"left", kLeft, true}, std::tuple{"right", kRight, false}}) {
      XRRMonitorInfo* monitor = XRRAllocateMonitor(d, primary ? 1 : 0);
      monitor->name = XInternAtom(d, name, False);
      monitor->x = box.Left;
      monitor->y = box.Top;
      monitor->width = box.Width();
      monitor->height = box.Height();
      monitor->mwidth = box.Width() / 4;
      monitor->mheight = box.Height() / 4;
      monitor->primary = primary;
      // The screen's one output goes to the left monitor, so that XRandR
      // stops reporting a monitor of the whole screen.
      if (primary) monitor->outputs[0] = resources->outputs[0];
      XRRSetMonitor(d, root, monitor);
      XRRFreeMonitors(monitor);
    }
    XRRFreeScreenResources(resources);
    XSync(d, False);
  }
  static void TearDownTestSuite() {
    screen_.reset();
    server_.reset();
  }

  void SetUp() override {
    lines_ = (folder_.Path() / "lines.txt").string();
    // Each line wider than the one before, so a line is told by its width.
    WriteFile(lines_, "I\nII II\nIII III III\nIIII IIII IIII IIII\nV V V V V\nVI VI VI VI VI VI\n");
    windows_ = {screen_->MakeWindow(kLeft, 0), screen_->MakeWindow(kRight, 0)};
  }
  void TearDown() override {
    for (const Window w : windows_) XDestroyWindow(screen_->Get(), w);
    XSync(screen_->Get(), False);
  }

  // The process XScreenSaver would start for monitor `which`.
  std::unique_ptr<Process> StartOn(int which, const char* monitors) {
    char window[32];
    std::snprintf(window, sizeof window, "0x%lx", windows_[which]);
    return std::make_unique<Process>(
        std::vector<std::string>{ProgramPath(), "--root", "--monitors", monitors, "--color", "navy", "--line-delay",
                                 "2", "--fade-delay", "250", "--fade-step", "25", "--file", lines_},
        std::vector<std::string>{"DISPLAY=" + server_->Name(), "XSCREENSAVER_WINDOW=" + std::string(window),
                                 "XDG_STATE_HOME=" + (folder_.Path() / "state").string()});
  }

  static inline std::unique_ptr<Xvfb> server_;
  static inline std::unique_ptr<Screen> screen_;
  TemporaryFolder folder_;
  std::string lines_;
  std::vector<Window> windows_;
};

// One half of a grab of both monitors.
Shot Half(const Shot& both, int which) {
  Shot half{both.width / 2, both.height, {}};
  half.pixels.reserve(static_cast<std::size_t>(half.width) * half.height);
  for (int y = 0; y < both.height; ++y) {
    const auto row = both.pixels.begin() + static_cast<std::ptrdiff_t>(y) * both.width + which * half.width;
    half.pixels.insert(half.pixels.end(), row, row + half.width);
  }
  return half;
}

// The rows of both monitors that the lines (one row of text, centred) lie in.
const TRect kBand = Bounds(0, 200, 1600, 200);

int InkWidth(const Shot& shot) { return shot.Inked(kNavy).columns.Length(); }

TEST_F(Monitors, ALineOfItsOwnOnEachInStepThoughStartedApart) {
  auto left = StartOn(0, "own-line");
  std::this_thread::sleep_for(300ms);
  auto right = StartOn(1, "own-line");
  // Each half's frames, from one grab of both at a time: a change shows in
  // both halves of the same grab or of grabs a few milliseconds apart.
  struct Change {
    std::chrono::steady_clock::time_point at;
    int width;  // of the line the change leads to
  };
  std::vector<Change> changes[2];
  Shot previous[2];
  std::chrono::steady_clock::time_point stable[2];
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < end && (changes[0].size() < 2 || changes[1].size() < 2)) {
    const Shot both = screen_->Grab(kBand);
    const auto now = std::chrono::steady_clock::now();
    for (int which : {0, 1}) {
      Shot half = Half(both, which);
      if (half == previous[which]) {
        // At rest long enough to be a line, not a frame of a fade: note it
        // once, with when it came to rest.
        // (A window the program has not painted yet holds no navy.)
        const std::size_t navy = half.Count(kNavy);
        if (now - stable[which] > 700ms && navy > half.pixels.size() / 2 && navy != half.pixels.size() &&
            (changes[which].empty() || changes[which].back().width != InkWidth(half)))
          changes[which].push_back({stable[which], InkWidth(half)});
        continue;
      }
      previous[which] = std::move(half);
      stable[which] = now;
    }
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_GE(changes[0].size(), 2u);
  ASSERT_GE(changes[1].size(), 2u);
  // Lines 0 and 1, then 2 and 3: each monitor its own, read left to right.
  EXPECT_LT(changes[0][0].width, changes[1][0].width);
  EXPECT_LT(changes[1][0].width, changes[0][1].width);
  EXPECT_LT(changes[0][1].width, changes[1][1].width);
  // In step: the second change came to rest on both together, although the
  // processes started 300 ms apart.
  const auto apart = changes[0][1].at - changes[1][1].at;
  EXPECT_LT(std::chrono::abs(apart), 150ms);

  EXPECT_EQ(left->End(SIGTERM, 5s), 128 + SIGTERM);
  EXPECT_EQ(right->End(SIGTERM, 5s), 128 + SIGTERM);
  // One before the first monitor's line, as on Windows: an even index.
  const std::optional<std::int32_t> stored = StoredPosition(folder_.Path() / "state", lines_);
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored + 1) % 2, 0) << *stored;
}

TEST_F(Monitors, TheSameLineOnBothInTheSameFrameThoughStartedTwoSecondsAndAHalfApart) {
  // The later process joins the run more than a line delay after it began:
  // it shows at once what the run shows, and then every frame with the
  // first.
  const auto start = [&](int which) {
    char window[32];
    std::snprintf(window, sizeof window, "0x%lx", windows_[which]);
    return std::make_unique<Process>(
        std::vector<std::string>{ProgramPath(), "--root", "--monitors", "same-line", "--color", "navy",
                                 "--line-delay", "1", "--fade-delay", "100", "--fade-step", "25", "--file", lines_},
        std::vector<std::string>{"DISPLAY=" + server_->Name(), "XSCREENSAVER_WINDOW=" + std::string(window),
                                 "XDG_STATE_HOME=" + (folder_.Path() / "state").string()});
  };
  auto left = start(0);
  std::this_thread::sleep_for(2500ms);
  auto right = start(1);
  // (A window the program has not painted yet holds no navy.)
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Shot shown = Half(screen_->Grab(kBand), 1);
        const std::size_t navy = shown.Count(kNavy);
        return navy > shown.pixels.size() / 2 && navy != shown.pixels.size();
      },
      10s))
      << "the later process showed no line";
  // From its first line on, both halves of each grab of both at once.
  int grabs = 0;
  int same = 0;
  std::vector<int> widths;
  const auto end = std::chrono::steady_clock::now() + 6s;
  while (std::chrono::steady_clock::now() < end) {
    const Shot both = screen_->Grab(kBand);
    const Shot one = Half(both, 0);
    ++grabs;
    same += one == Half(both, 1);
    if (const int width = InkWidth(one); width > 0 && (widths.empty() || widths.back() != width))
      widths.push_back(width);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_GE(widths.size(), 4u) << "the lines did not go on";
  // A grab may fall between the two processes' copies of one frame.
  EXPECT_GE(same, grabs * 9 / 10) << same << " of " << grabs << " grabs showed the same on both";

  EXPECT_EQ(left->End(SIGTERM, 5s), 128 + SIGTERM);
  EXPECT_EQ(right->End(SIGTERM, 5s), 128 + SIGTERM);
}

TEST_F(Monitors, ThePrimaryAloneShowsTextTheOtherItsBackground) {
  auto left = StartOn(0, "primary");
  auto right = StartOn(1, "primary");
  ASSERT_TRUE(WaitUntil([&] { return screen_->Grab(kLeft).Count(kNavy) < 800u * 600u - 50; }, 10s));
  ASSERT_TRUE(WaitUntil([&] { return screen_->Grab(kRight).Count(kNavy) == 800u * 600u; }, 5s));
  // It stays so, and sleeps while the other one's lines change.
  const long before = right->Wakeups();
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(screen_->Grab(kRight).Count(kNavy), 800u * 600u);
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_LE(right->Wakeups() - before, 2);
}

}  // namespace
}  // namespace x11::e2e
