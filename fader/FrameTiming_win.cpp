// Times whole transition frames of a 3840 x 2160 text fader, painted into a
// real window exactly as a timer tick paints them, against a memcpy of one
// frame's bytes in the same run. Prints where the time goes, the cost of a
// tiled background ("tile/memcpy: R"), and ends with "frame/memcpy: R".
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "fader/TextFade.h"
#include "platform/Forms.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kFrames = 99;  // one transition at a fade step of 1, at rest excluded

// The control with its tick and its frame state within reach.
class TimedFader : public TTextFader {
public:
  using TTextFader::TTextFader;
  using TTextFader::TimerTick;
  void SetFrameState(int progress) { progress_ = static_cast<std::uint8_t>(progress); }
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

void Run() {
  TForm form(nullptr, "TFrameTiming");
  form.SetBorderStyle(TFormBorderStyle::bsNone);
  form.SetColor(clBlack);
  form.SetBounds(0, 0, kWidth, kHeight);
  form.Show();
  auto* fader = new TimedFader(&form);
  fader->SetParent(&form);
  fader->SetBounds(0, 0, kWidth, kHeight);
  fader->Font().SetName("Tahoma");
  fader->Font().SetHeight(-96);
  fader->Font().SetColor(clAqua);
  fader->Lines().SetText("The line that fades out\nThe line that fades in,\\nwith a second line below it");
  fader->SetLineIndex(0);
  fader->FadeStep = 1;
  fader->SetActive(true);

  // The first tick takes the next line and paints at 1 percent into bitmaps
  // made for it; every later frame reuses them.
  const auto firstStart = Clock::now();
  fader->TimerTick(nullptr);
  ::GdiFlush();
  const double first = Milliseconds(Clock::now() - firstStart);

  const double frame = MedianTime(kFrames - 1, [&](int) { fader->TimerTick(nullptr); });

  // Where a frame's time goes: composing it off screen, and the copy to
  // the window alone.
  TBitmap offscreen;
  offscreen.SetSize(kWidth, kHeight);
  HDC offscreenDC = offscreen.Canvas().Handle();
  const double composed = MedianTime(25, [&](int i) {
    fader->SetFrameState(1 + i * 4);
    fader->Perform(WM_PAINT, reinterpret_cast<WPARAM>(offscreenDC), 0);
  });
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

  std::printf("%d x %d control, 32-bit frames, median of %d transition frames\n", kWidth, kHeight, kFrames - 1);
  std::printf("first frame (fresh bitmaps): %.2f ms\n", first);
  std::printf("transition frame, tick to screen: %.2f ms\n", frame);
  std::printf("  composed off screen: %.2f ms\n", composed);
  std::printf("  copy of a frame to the window: %.2f ms\n", toScreen);
  std::printf("  colour fill of a frame: %.2f ms\n", fill);
  std::printf("memcpy of one frame (%zu bytes): %.2f ms\n", frameBytes, copy);
  std::printf("tiled background over a frame (1 x 1 or 64 x 64 tile, the slower): %.2f ms\n", tile);
  std::printf("tile/memcpy: %.2f\n", tile / copy);
  std::printf("frame/memcpy: %.2f\n", frame / copy);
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
