// The preview's drawing, in this process: Wine drops drawing into windows of
// other processes, so the test makes the host window itself and plays the
// animation against it on a second thread, as the module's thread would.
#include "preview/Prev.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

namespace preview {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr COLORREF kAqua = RGB(0, 255, 255);

// The colours of a picture or of a window's client area, row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> colour;
  COLORREF At(int x, int y) const { return colour[static_cast<std::size_t>(y * width + x)]; }
  friend bool operator==(const Pixels&, const Pixels&) = default;
};

// Copies width x height pixels from a device context into plain colours.
Pixels Read(HDC source, int width, int height) {
  TBitmap copy;  // 32 bits a pixel: blue, green, red, unused
  copy.SetSize(width, height);
  ::BitBlt(copy.Canvas().Handle(), 0, 0, width, height, source, 0, 0, SRCCOPY);
  Pixels pixels{width, height, {}};
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = copy.ScanLine(y);
    for (int x = 0; x < width; ++x) pixels.colour.push_back(RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]));
  }
  return pixels;
}

void Load(TBitmap& bitmap, PreviewPicture picture) {
  bitmap.LoadFromResourceName(::GetModuleHandleA(nullptr), ResourceNameOf(picture));
}

Pixels PixelsOf(PreviewPicture picture) {
  TBitmap bitmap;
  Load(bitmap, picture);
  return Read(bitmap.Canvas().Handle(), bitmap.Width(), bitmap.Height());
}

// The picture as drawn into a larger rectangle: whole rows and columns
// repeated, no smoothing.
Pixels Scaled(const Pixels& picture, int width, int height) {
  Pixels scaled{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      scaled.colour.push_back(picture.At(x * picture.width / width, y * picture.height / height));
  return scaled;
}

// A host window as the system's settings would give: a plain visible window
// whose background nobody paints over the preview.
// A window with a frame has a client area smaller than the window; the
// pictures fill the client area.
class TestHost {
public:
  TestHost(int clientWidth, int clientHeight, DWORD frame = 0) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "PreviewTestHost";
    ::RegisterClassA(&wc);
    const DWORD style = WS_POPUP | WS_VISIBLE | frame;
    RECT r{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&r, style, FALSE, WS_EX_TOOLWINDOW);
    window_.reset(::CreateWindowExA(WS_EX_TOOLWINDOW, "PreviewTestHost", "", style, 40, 40, r.right - r.left,
                                    r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr));
  }
  HWND get() const { return window_.get(); }
  Pixels Capture() const {
    RECT r{};
    ::GetClientRect(get(), &r);
    WindowDC dc(get());
    return Read(dc.get(), r.right, r.bottom);
  }

private:
  WindowHandle window_;
};

// Plays the animation into the host on its own thread, as the preview's
// loop does in the module, and notes when the loop returned.
class Player {
public:
  explicit Player(HWND host) {
    for (int i = 0; i < PictureCount; ++i)
      Load(pictures_[static_cast<std::size_t>(i)], static_cast<PreviewPicture>(i));
    started_ = Clock::now();
    thread_ = std::thread([this, host] {
      HostCanvas canvas;
      const TRect target = canvas.Bind(host);
      // This thread owns no window: there are no messages for it to handle.
      PlayAnimation(host, canvas, target, {&pictures_[0], &pictures_[1], &pictures_[2], &pictures_[3]}, [] {});
      ended_ = Clock::now();
      done_ = true;
    });
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  ~Player() {
    if (thread_.joinable()) thread_.join();
  }

  std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
  }
  bool Done() const { return done_; }
  Clock::time_point Ended() const { return ended_; }
  void Join() { thread_.join(); }

private:
  std::array<TBitmap, PictureCount> pictures_;
  Clock::time_point started_;
  Clock::time_point ended_{};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Handles this thread's messages while waiting, as a host's owner would.
bool WaitPumping(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(5ms);
  }
}

// Hides the host and says how long the loop took to notice.
std::chrono::milliseconds HideAndTimeTheEnd(TestHost& host, Player& player) {
  const auto hidden = Clock::now();
  ::ShowWindow(host.get(), SW_HIDE);
  EXPECT_TRUE(WaitPumping([&] { return player.Done(); }, 5s));
  player.Join();
  return std::chrono::duration_cast<std::chrono::milliseconds>(player.Ended() - hidden);
}

TEST(PreviewPicturesTest, TwoCentredWordsAndTheirHalfWayBlend) {
  for (PreviewPicture picture :
       {PreviewPicture::FirstWord, PreviewPicture::Blend, PreviewPicture::SecondWord}) {
    TBitmap bitmap;
    Load(bitmap, picture);
    EXPECT_EQ(bitmap.Width(), 152);
    EXPECT_EQ(bitmap.Height(), 112);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf4bit);
  }
  const Pixels first = PixelsOf(PreviewPicture::FirstWord);
  const Pixels blend = PixelsOf(PreviewPicture::Blend);
  const Pixels second = PixelsOf(PreviewPicture::SecondWord);
  EXPECT_EQ(PixelsOf(PreviewPicture::BlendBack), blend);

  int onlyFirst = 0, onlySecond = 0, both = 0;
  for (const Pixels* word : {&first, &second}) {
    // Black all round, the word's ink in aqua, centred to a pixel.
    int left = word->width, right = -1, top = word->height, bottom = -1;
    for (int y = 0; y < word->height; ++y) {
      for (int x = 0; x < word->width; ++x) {
        const COLORREF c = word->At(x, y);
        ASSERT_TRUE(c == kBlack || c == kAqua) << std::hex << c << " at " << x << "," << y;
        if (c != kAqua) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, left) << "a word inks nothing";
    EXPECT_LE(std::abs(left - (word->width - 1 - right)), 1);
    EXPECT_LE(std::abs(top - (word->height - 1 - bottom)), 1);
    EXPECT_GT(left, 0);
    EXPECT_GT(top, 0);
  }
  for (int y = 0; y < blend.height; ++y) {
    for (int x = 0; x < blend.width; ++x) {
      const int inks = (first.At(x, y) == kAqua) + (second.At(x, y) == kAqua);
      onlyFirst += inks == 1 && first.At(x, y) == kAqua;
      onlySecond += inks == 1 && second.At(x, y) == kAqua;
      both += inks == 2;
      const COLORREF expected = inks == 2 ? kAqua : inks == 1 ? kTeal : kBlack;
      ASSERT_EQ(blend.At(x, y), expected) << x << "," << y;
    }
  }
  // Two different words that cross somewhere.
  EXPECT_GT(onlyFirst, 0);
  EXPECT_GT(onlySecond, 0);
  EXPECT_GT(both, 0);
}

TEST(PreviewDrawingTest, HostOfThePictureSizeShowsTheCycleUnscaledAndEndsWhenHidden) {
  TestHost host(152, 112);
  ASSERT_TRUE(host.get());
  const Pixels first = PixelsOf(PreviewPicture::FirstWord);
  const Pixels blend = PixelsOf(PreviewPicture::Blend);
  const Pixels second = PixelsOf(PreviewPicture::SecondWord);

  Player player(host.get());
  // When each picture was first seen whole, from the start of the loop.
  std::map<const Pixels*, std::chrono::milliseconds> seen;
  WaitPumping(
      [&] {
        const Pixels shown = host.Capture();
        const auto now = player.Elapsed();
        for (const Pixels* picture : {&first, &blend, &second})
          if (shown == *picture && !seen.count(picture)) seen[picture] = now;
        return seen.count(&second) != 0;
      },
      6s);
  ASSERT_TRUE(seen.count(&first));
  ASSERT_TRUE(seen.count(&blend));
  ASSERT_TRUE(seen.count(&second));
  // At once; then two steps of 712 ms; then three. A loaded machine may be
  // late, never early.
  EXPECT_LT(seen[&first], 500ms);
  EXPECT_GE(seen[&blend], 1424ms - 20ms);
  EXPECT_LT(seen[&blend], 1424ms + 1000ms);
  EXPECT_GE(seen[&second], 2136ms - 20ms);
  EXPECT_LT(seen[&second], 2136ms + 1500ms);
  EXPECT_LT(seen[&blend], seen[&second]);

  EXPECT_LT(HideAndTimeTheEnd(host, player), 300ms);
}

TEST(PreviewDrawingTest, LargerHostGetsThePicturesStretchedOverItsWholeClientArea) {
  // A client area twice as wide and three times as high: each picture
  // pixel becomes a block of 2 x 3, with or without a frame round it.
  for (const DWORD frame : {DWORD{0}, DWORD{WS_CAPTION | WS_THICKFRAME}}) {
    SCOPED_TRACE(frame ? "framed" : "borderless");
    TestHost host(304, 336, frame);
    ASSERT_TRUE(host.get());
    const Pixels first = Scaled(PixelsOf(PreviewPicture::FirstWord), 304, 336);
    const Pixels blend = Scaled(PixelsOf(PreviewPicture::Blend), 304, 336);

    Player player(host.get());
    bool firstSeen = false;
    EXPECT_TRUE(WaitPumping(
        [&] {
          const Pixels shown = host.Capture();
          firstSeen = firstSeen || shown == first;
          return shown == blend;
        },
        6s));
    EXPECT_TRUE(firstSeen);
    EXPECT_LT(HideAndTimeTheEnd(host, player), 300ms);
  }
}

}  // namespace
}  // namespace preview
