// Times the real module in saver mode from its start to the screen covered
// in the background colour, and to the first line on screen, for a text file
// of 1 KB and one of 50 MB: the window covers the screen before it reads the
// file, so the two covers take about as long. Run by `make bench` with the
// module's Windows path; ends with the lines "cover 50 MB - 1 KB: D ms" and
// "first line 50 MB - 1 KB: D ms".
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "saver/TimingFile_win.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsStore.h"
#include "text/WideText.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr COLORREF kBackground = RGB(0x20, 0x40, 0x80);
constexpr int kRuns = 5;

// Lines of 48 characters and CR LF, up to the size.
std::string Lines(std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  for (int i = 0; text.size() + 50 <= bytes; ++i) {
    std::string line = "Line " + std::to_string(i) + " of the text";
    line.resize(48, '.');
    text += line + "\r\n";
  }
  return text;
}

// The settings of a run: the file, the background colour, 28-point text,
// a fade of one step, a line delay of 1 s, starting from the file's first
// line, written as the settings dialog writes them.
void StoreSettings(const std::string& file) {
  settings::SettingsToSave values;
  values.Filename = file;
  values.Color = static_cast<std::int32_t>(kBackground);
  values.FontColor = static_cast<std::int32_t>(RGB(0xFF, 0xFF, 0x00));
  values.FontName = "Liberation Sans";
  values.FontSize = 28;
  values.FadeDelay = 1;
  values.FadeStep = 100;
  values.LineDelay = 1;
  settings::SaveAll(GLIMMERLINE_SETTINGS_KEY, values);
}

// Every one of a grid of points over the desktop shows the colour.
bool Covered() {
  WindowDC screen(nullptr);
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 5; ++k)
      if (::GetPixel(screen.get(), left + (2 * i + 1) * width / 10, top + (2 * k + 1) * height / 10) != kBackground)
        return false;
  return true;
}

// Something but the colour in a small band across the middle of the
// primary monitor, where a line of text shows. Small, so that looking costs
// the X server and the processors little of what the saver's read needs.
bool TextShows() {
  const int width = ::GetSystemMetrics(SM_CXSCREEN) / 2;
  const int height = 64;
  const int left = width / 2;
  const int top = ::GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  Bitmap band(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  MemoryDC dc(::CreateCompatibleDC(nullptr));
  SelectGuard select(dc.get(), band.get());
  WindowDC screen(nullptr);
  ::BitBlt(dc.get(), 0, 0, width, height, screen.get(), left, top, SRCCOPY);
  ::GdiFlush();
  // A DIB's pixels are B G R X in memory: 0xXXRRGGBB as a number.
  const std::uint32_t background =
      (GetRValue(kBackground) << 16) | (GetGValue(kBackground) << 8) | GetBValue(kBackground);
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  return std::any_of(pixels, pixels + static_cast<std::size_t>(width) * height,
                     [&](std::uint32_t p) { return (p & 0xFFFFFF) != background; });
}

// Clears the screen of any window left by a run before.
void WaitForAnEmptyScreen() {
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (Covered() && Clock::now() < end) ::Sleep(20);
}

struct Run {
  double coveredMs = 0;
  double lineMs = 0;
};

// One start of the saver on the file; nothing when it did not cover the
// screen or show a line within 60 s.
bool TimeRun(const std::string& module, const std::string& file, Run& run) {
  StoreSettings(file);
  WaitForAnEmptyScreen();
  std::wstring commandLine = WideFromUtf8("\"" + module + "\" /s");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const auto start = Clock::now();
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
    return false;
  KernelHandle processHandle(process.hProcess);
  KernelHandle threadHandle(process.hThread);
  const auto since = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  bool covered = false;
  bool shown = false;
  while (!shown && since() < 60000) {
    if (!covered && Covered()) {
      covered = true;
      run.coveredMs = since();
    }
    if (covered && TextShows()) {
      shown = true;
      run.lineMs = since();
    }
    ::Sleep(covered ? 20 : 2);
  }
  ::TerminateProcess(processHandle.get(), 0);
  ::WaitForSingleObject(processHandle.get(), 10000);
  return shown;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: cover_timing MODULE\n");
    return 2;
  }
  const std::string module = argv[1];
  const TimingFile small("glimmerline-cover-1kb.txt", Lines(1000));
  const TimingFile large("glimmerline-cover-50mb.txt", Lines(50'000'000));
  if (!small.Written() || !large.Written()) {
    std::printf("cover: could not write the text files into the temporary folder\n");
    return 1;
  }
  std::vector<double> covered[2];
  std::vector<double> line[2];
  bool right = true;
  // In turns, so that both meet the machine in the same state.
  for (int i = 0; i < kRuns && right; ++i) {
    for (int k = 0; k < 2 && right; ++k) {
      Run run;
      right = TimeRun(module, (k == 0 ? small : large).Path(), run);
      covered[k].push_back(run.coveredMs);
      line[k].push_back(run.lineMs);
    }
  }
  if (!right) {
    std::printf("cover: the saver did not cover the screen and show a line within 60 s\n");
    return 1;
  }
  const char* names[] = {"1 KB", "50 MB"};
  for (int k = 0; k < 2; ++k)
    std::printf("start to covered screen, %s file: %.0f ms (of %d runs, %.0f to %.0f); to the first line "
                "(line delay 1 s): %.0f ms\n",
                names[k], Median(covered[k]), kRuns, *std::min_element(covered[k].begin(), covered[k].end()),
                *std::max_element(covered[k].begin(), covered[k].end()), Median(line[k]));
  std::printf("cover 50 MB - 1 KB: %.0f ms\n", Median(covered[1]) - Median(covered[0]));
  std::printf("first line 50 MB - 1 KB: %.0f ms\n", Median(line[1]) - Median(line[0]));
  return 0;
}
