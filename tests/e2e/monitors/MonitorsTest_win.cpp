// The real saver on several monitors of different sizes, one of them left
// of the primary: in each mode, where each monitor's line lands and which
// line it is, that the background covers every monitor, and the line index
// stored at the close. Each suite runs in a Wine prefix whose screen is
// split into that suite's monitors (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ModuleProcess.h"
#include "tests/e2e/SaverSetup.h"
#include "tests/e2e/ScreenShot.h"

namespace e2e {
namespace {

constexpr COLORREF kBackground = RGB(0x20, 0x40, 0x80);
constexpr COLORREF kInk = RGB(0xFF, 0xFF, 0x00);
constexpr int kMargin = 41;
constexpr int kLines = 10;

// The monitors as the system reports them, the primary first, then in its
// order.
std::vector<TRect> SystemMonitors() {
  std::vector<TRect> monitors;
  ::EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ::GetMonitorInfoA(monitor, &info);
        const RECT& r = info.rcMonitor;
        auto* list = reinterpret_cast<std::vector<TRect>*>(data);
        const TRect rect{r.left, r.top, r.right, r.bottom};
        if (info.dwFlags & MONITORINFOF_PRIMARY)
          list->insert(list->begin(), rect);
        else
          list->push_back(rect);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

// A layout of the test prefix: the monitors in reading order (left edge,
// then top edge) and which of them is the primary.
struct Layout {
  std::vector<TRect> monitors;
  std::size_t primary;
  TRect desktop;
};

// Two monitors: a smaller one left of the primary.
const Layout kTwo{{Bounds(-640, 0, 640, 480), Bounds(0, 0, 800, 600)}, 1, Bounds(-640, 0, 1440, 600)};
// Three: one more right of the primary, smaller again and lower.
const Layout kThree{{Bounds(-640, 40, 640, 480), Bounds(0, 0, 800, 600), Bounds(800, 256, 512, 384)},
                    1,
                    Bounds(-640, 0, 1952, 640)};

TRect Inside(const TRect& r, int margin) {
  return {r.Left + margin, r.Top + margin, r.Right - margin, r.Bottom - margin};
}

// Ten lines told apart by their number of rows of ink: line k has k + 1.
std::string TenLines() {
  std::string text;
  for (int k = 0; k < kLines; ++k) text += RowsLine(k + 1) + "\r\n";
  return text;
}

void StoreSaverSettings(std::int32_t lineIndex, std::optional<std::int32_t> monitors) {
  std::vector<std::pair<std::string, RegValue>> values = {{"Filename", WriteTempFile("ten.txt", TenLines())},
                                                          {"Color", std::int32_t{kBackground}},
                                                          {"FontBold", 1},
                                                          {"FontColor", std::int32_t{kInk}},
                                                          {"FontItalic", 0},
                                                          {"FontName", std::string("Liberation Sans")},
                                                          {"FontSize", 12},
                                                          {"FadeDelay", 20},
                                                          {"FadeStep", 100},
                                                          {"LineDelay", 3},
                                                          {"LineIndex", lineIndex}};
  if (monitors) values.emplace_back("Monitors", *monitors);
  StoreSettings(values);
}

// The line a monitor shows, -1 for none: its ink lies in the monitor's text
// area, centred there, and everything else on the monitor is background.
int LineOnMonitor(const ScreenShot& shot, const TRect& monitor) {
  const TRect area = Inside(monitor, kMargin);
  const std::optional<TRect> ink = shot.InkBounds(monitor, kBackground);
  if (!ink) return -1;
  EXPECT_GE(ink->Left, area.Left);
  EXPECT_GE(ink->Top, area.Top);
  EXPECT_LE(ink->Right, area.Right);
  EXPECT_LE(ink->Bottom, area.Bottom);
  EXPECT_NEAR(ink->Left + ink->Right, area.Left + area.Right, 6) << "centred across the area";
  EXPECT_NEAR(ink->Top + ink->Bottom, area.Top + area.Bottom, 12) << "centred down the area";
  return InkBands(shot, area, kBackground) - 1;
}

// Starts the saver, waits until its first line is on the monitor that
// shows text first, and gives the line of every monitor in reading order.
class Saver {
public:
  explicit Saver(const Layout& layout) : layout_(layout), module_("/s") {
    window_ = module_.WaitForWindow("TFormScrn", 10s);
  }

  HWND Window() const { return window_; }
  TRect WindowRect() const {
    RECT r{};
    ::GetWindowRect(window_, &r);
    return {r.left, r.top, r.right, r.bottom};
  }

  // The lines on screen once `monitor` shows one, at rest.
  std::vector<int> LinesOnceShown(std::size_t monitor) {
    if (!WaitUntil([&] { return ScreenShot().Count(layout_.monitors[monitor], kInk) > 0; }, 15s)) return {};
    return LinesAtRest();
  }

  // The lines on screen once `monitor` shows `line`, at rest.
  std::vector<int> LinesOnceShowing(std::size_t monitor, int line) {
    const TRect area = Inside(layout_.monitors[monitor], kMargin);
    if (!WaitUntil([&] { return InkBands(ScreenShot(), area, kBackground) == line + 1; }, 15s)) return {};
    return LinesAtRest();
  }

  // Closes the saver with a key and gives the line index it stored.
  std::int32_t Close() {
    PressKey(VK_SPACE);
    EXPECT_TRUE(module_.WaitForExit(10s));
    std::int32_t stored = 0;
    EXPECT_TRUE(ReadStoredInteger("LineIndex", stored));
    return stored;
  }

private:
  // Every line comes in one frame and rests for seconds: a shot taken a
  // little after a change holds every monitor's new line.
  std::vector<int> LinesAtRest() {
    std::this_thread::sleep_for(500ms);
    ScreenShot shot;
    std::vector<int> lines;
    for (const TRect& m : layout_.monitors) lines.push_back(LineOnMonitor(shot, m));
    return lines;
  }

  const Layout& layout_;
  ModuleProcess module_;
  HWND window_ = nullptr;
};

void ExpectLayout(const Layout& layout) {
  std::vector<TRect> expected = layout.monitors;
  std::rotate(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(layout.primary),
              expected.begin() + static_cast<std::ptrdiff_t>(layout.primary) + 1);
  std::vector<TRect> reported = SystemMonitors();
  std::sort(reported.begin() + 1, reported.end(), [](const TRect& a, const TRect& b) { return a.Left < b.Left; });
  std::sort(expected.begin() + 1, expected.end(), [](const TRect& a, const TRect& b) { return a.Left < b.Left; });
  ASSERT_EQ(reported, expected) << "the test prefix shows the layout of this suite";
}

// The window covers the whole desktop, every monitor shows the background
// outside its text, and the primary alone shows the line after the stored
// one: the saver as it has always been, also with a key of an earlier
// version that has no Monitors value.
void PrimaryOnly(const Layout& layout) {
  ExpectLayout(layout);
  for (std::optional<std::int32_t> monitors : {std::optional<std::int32_t>{}, std::optional<std::int32_t>{0}}) {
    SCOPED_TRACE(monitors ? "Monitors 0" : "no Monitors value");
    StoreSaverSettings(3, monitors);
    Saver saver(layout);
    ASSERT_TRUE(saver.Window());
    std::vector<int> expected(layout.monitors.size(), -1);
    expected[layout.primary] = 4;
    EXPECT_EQ(saver.LinesOnceShown(layout.primary), expected);
    EXPECT_EQ(saver.WindowRect(), layout.desktop);
    EXPECT_EQ(saver.Close(), 3);
  }
}

// Text on every monitor, from the line after the stored one at the end of
// the file. The same line everywhere (1): the monitors change together, one
// line at a time. A line each (2): consecutive lines in reading order,
// wrapping at the end of the file, and each change moves every monitor on
// by the number of monitors. Either way the stored index is one before the
// first monitor's line.
void EveryMonitor(const Layout& layout, std::int32_t mode) {
  ExpectLayout(layout);
  StoreSaverSettings(8, mode);
  Saver saver(layout);
  ASSERT_TRUE(saver.Window());
  const int n = static_cast<int>(layout.monitors.size());
  const int apart = mode == 2 ? 1 : 0;
  const int step = mode == 2 ? n : 1;
  std::vector<int> first;
  std::vector<int> second;
  for (int k = 0; k < n; ++k) {
    first.push_back((9 + apart * k) % kLines);
    second.push_back((9 + step + apart * k) % kLines);
  }
  EXPECT_EQ(saver.LinesOnceShown(0), first);
  EXPECT_EQ(saver.WindowRect(), layout.desktop);
  EXPECT_EQ(saver.LinesOnceShowing(0, second[0]), second);
  EXPECT_EQ(saver.Close(), second[0] - 1);
}

TEST(TwoMonitors, ThePrimaryAloneShowsTextAndTheBackgroundCoversBoth) { PrimaryOnly(kTwo); }
TEST(TwoMonitors, BothShowTheSameLine) { EveryMonitor(kTwo, 1); }
TEST(TwoMonitors, EachShowsALineOfItsOwn) { EveryMonitor(kTwo, 2); }
TEST(ThreeMonitors, ThePrimaryAloneShowsTextAndTheBackgroundCoversAllThree) { PrimaryOnly(kThree); }
TEST(ThreeMonitors, AllThreeShowTheSameLine) { EveryMonitor(kThree, 1); }
TEST(ThreeMonitors, EachShowsALineOfItsOwn) { EveryMonitor(kThree, 2); }

}  // namespace
}  // namespace e2e
