// Times the cross-fade frames of a 3840 x 2160 text fader, painted into a
// real window exactly as timer ticks paint them, against a memcpy of one
// frame's bytes in the same run: one line of 28-point text
// ("frame/memcpy: R") and a paragraph of three such lines
// ("paragraph/memcpy: R"). Prints where the time goes and the cost of a
// tiled background ("tile/memcpy: R"), and ends with "frame/memcpy: R".
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fader/TextFade.h"
#include "platform/Forms.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kFrames = 200;  // two transitions at a fade step of 1

// The control with its tick within reach.
class TimedFader : public TTextFader {
public:
  using TTextFader::TTextFader;
  using TTextFader::TimerTick;
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs `step` `count` times and gives the median time of one run.
double MedianTime(int count, const std::function<void(int)>& step) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    step(i);
    ::GdiFlush();
    times.push_back(Milliseconds(Clock::now() - start));
  }
  return Median(times);
}

struct FrameTimes {
  double first = 0;  // the first frame: fresh bitmaps, the whole control
  double tick = 0;   // a tick's frame over the one before it
  double whole = 0;  // a frame that repaints the whole control
};

// A fader over the whole window cross-fading between two entries at a fade
// step of 1, ticked by hand.
FrameTimes TimeFrames(TForm& form, const std::string& lines) {
  auto* fader = new TimedFader(&form);
  fader->SetParent(&form);
  fader->SetBounds(0, 0, kWidth, kHeight);
  fader->Font().SetName("Tahoma");
  fader->Font().SetSize(28);
  fader->Font().SetColor(clAqua);
  fader->Lines().SetText(lines);
  fader->SetLineIndex(0);
  fader->FadeStep = 1;
  fader->SetActive(true);

  FrameTimes times;
  const auto firstStart = Clock::now();
  fader->TimerTick(nullptr);
  ::GdiFlush();
  times.first = Milliseconds(Clock::now() - firstStart);
  times.tick = MedianTime(kFrames - 1, [&](int) { fader->TimerTick(nullptr); });
  // As a paint that the system asks for: nothing known on screen.
  times.whole = MedianTime(25, [&](int) {
    fader->Invalidate();
    ::UpdateWindow(form.Handle());
  });
  ::ValidateRect(form.Handle(), nullptr);
  TComponent::Free(fader);
  return times;
}

void Run() {
  TForm form(nullptr, "TFrameTiming");
  form.SetBorderStyle(TFormBorderStyle::bsNone);
  form.SetColor(clBlack);
  form.SetBounds(0, 0, kWidth, kHeight);
  form.Show();

  const FrameTimes line = TimeFrames(form, "The line that fades out\nThe line that fades in");
  const FrameTimes paragraph =
      TimeFrames(form, "A paragraph that fades out,\\nthree lines of it,\\nthe last one here\n"
                       "And the paragraph that fades in,\\nthree lines again,\\nthe last one here");

  // The parts of a whole frame: the copy of a frame to the window, and the
  // colour fill of a frame.
  TBitmap offscreen;
  offscreen.SetSize(kWidth, kHeight);
  HDC offscreenDC = offscreen.Canvas().Handle();
  const double toScreen = MedianTime(25, [&](int) {
    WindowDC dc(form.Handle());
    ::BitBlt(dc.get(), 0, 0, kWidth, kHeight, offscreenDC, 0, 0, SRCCOPY);
  });
  const double fill = MedianTime(25, [&](int) { offscreen.Canvas().FillRect({0, 0, kWidth, kHeight}); });

  const std::size_t frameBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
  std::vector<std::uint8_t> source(frameBytes, 0x5A), target(frameBytes, 0xA5);
  const double copy = MedianTime(25, [&](int i) {
    source[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::memcpy(target.data(), source.data(), frameBytes);
  });

  // A tiled background picture, with the smallest tile there is and a
  // usual one: the slower of the two counts.
  double tile = 0;
  for (int size : {1, 64}) {
    TBitmap picture;
    picture.SetSize(size, size);
    for (int y = 0; y < size; ++y) std::memset(picture.ScanLine(y), 0x40 + y, static_cast<std::size_t>(size) * 4);
    tile = std::max(tile, MedianTime(9, [&](int) { TileGraphic(offscreen.Canvas(), {0, 0, kWidth, kHeight}, &picture); }));
  }

  std::printf("%d x %d control, 32-bit frames, 28-point Tahoma, median of %d frames each\n", kWidth, kHeight,
              kFrames - 1);
  std::printf("one line:   first frame (fresh bitmaps) %.2f ms, tick %.3f ms, whole control %.2f ms\n", line.first,
              line.tick, line.whole);
  std::printf("paragraph:  first frame (fresh bitmaps) %.2f ms, tick %.3f ms, whole control %.2f ms\n",
              paragraph.first, paragraph.tick, paragraph.whole);
  std::printf("copy of a whole frame to the window: %.2f ms\n", toScreen);
  std::printf("colour fill of a whole frame: %.2f ms\n", fill);
  std::printf("memcpy of one frame (%zu bytes): %.2f ms\n", frameBytes, copy);
  std::printf("tiled background over a frame (1 x 1 or 64 x 64 tile, the slower): %.2f ms\n", tile);
  std::printf("tile/memcpy: %.2f\n", tile / copy);
  std::printf("paragraph/memcpy: %.3f\n", paragraph.tick / copy);
  std::printf("frame/memcpy: %.3f\n", line.tick / copy);
}

}  // namespace

int main() {
  try {
    Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "frame timing failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
