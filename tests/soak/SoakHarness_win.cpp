// make soak: runs the real module in saver mode under Wine, at its fastest
// settings, over a 50 MB file of a million lines, and watches its memory
// and handles for growth.
//
// Phase 1 fades continuously (fade delay 1, fade step 1, line delay 0) for
// at least the frames asked (100,000 by default); phase 2 changes lines as
// fast as the timer ticks (fade step 100), starting before the end of the
// file so that the run wraps to its first line halfway through. Every five
// seconds the harness samples the process's private bytes, its GDI objects
// and its USER objects, and fails the run on growth beyond a small bound
// after the first minute.
//
// Counting from outside: each phase ends with a key press, after which the
// saver stores the index of its line in the registry; lines shown = the
// way along the file from the first line to that one. Phase 2 also reads
// the line on screen at every sample (each line shows its own index, see
// SoakWatch.h), which counts the wraps that the stored index alone cannot
// tell. Frames follow from lines: at fade step 1 every transition has 100
// frames, at fade step 100 one.
#include <windows.h>
#include <winternl.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ModuleProcess.h"
#include "tests/e2e/SaverSetup.h"
#include "tests/e2e/ScreenShot.h"
#include "tests/soak/SoakWatch.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

static_assert(sizeof(void*) == 8, "the handle table is read as a 64-bit process lays it out");

constexpr auto kSampleEvery = 5s;
constexpr auto kReportEvery = 60s;
// The timer's shortest interval under Wine is 10 ms: at most 100 frames a
// second.
constexpr double kFramesPerSecond = 100;
constexpr COLORREF kBackground = RGB(0, 0, 0);

// Growth allowed once the process has settled: a leak of one handle per
// frame passes the handle bounds within a second, one per line within a
// minute even at fade step 1, where a line takes a second.
constexpr soak::Bounds kBounds{60, 8'000'000, 50, 10};

// The GDI objects of a process, from its GDI handle table: Wine's
// GetGuiResources answers 0 for every process, but Wine, like Windows,
// keeps the table in the process's memory, its address in the process
// environment block. Under Wine each process has a table of its own; its
// entries in use have a non-zero type.
int GdiObjectsInTable(HANDLE process) {
  PROCESS_BASIC_INFORMATION basic{};
  ULONG length = 0;
  if (::NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, &length) != 0)
    throw std::runtime_error("cannot find the saver's process environment block");
  constexpr std::size_t kTableOffset = 0xF8;  // GdiSharedHandleTable in a 64-bit PEB
  void* table = nullptr;
  SIZE_T read = 0;
  if (!::ReadProcessMemory(process, static_cast<const char*>(static_cast<void*>(basic.PebBaseAddress)) + kTableOffset,
                           &table, sizeof table, &read) ||
      !table)
    throw std::runtime_error("cannot find the saver's GDI handle table");
  struct Entry {
    std::uint64_t kernelObject;
    std::uint16_t processId;
    std::uint16_t count;
    std::uint16_t unique;
    std::uint16_t type;
    std::uint64_t userData;
  };
  static_assert(sizeof(Entry) == 24);
  std::vector<Entry> entries(0x10000);
  if (!::ReadProcessMemory(process, table, entries.data(), entries.size() * sizeof(Entry), &read))
    throw std::runtime_error("cannot read the saver's GDI handle table");
  int inUse = 0;
  for (const Entry& e : entries) inUse += e.type != 0;
  return inUse;
}

// The windows of a process: top-level, child and message-only ones.
int WindowsOf(DWORD processId) {
  struct Count {
    DWORD id;
    int windows;
  } count{processId, 0};
  auto own = [](HWND window, DWORD id) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    return owner == id;
  };
  static const auto countChild = [](HWND, LPARAM data) -> BOOL {
    ++reinterpret_cast<Count*>(data)->windows;
    return TRUE;
  };
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* c = reinterpret_cast<Count*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == c->id) {
          ++c->windows;
          ::EnumChildWindows(window, countChild, data);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  for (HWND w = ::FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
       w = ::FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr))
    if (own(w, processId)) ++count.windows;
  return count.windows;
}

soak::Sample Measure(e2e::ModuleProcess& saver, Clock::time_point started) {
  soak::Sample s;
  s.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (!::GetProcessMemoryInfo(saver.Handle(), &memory, sizeof memory))
    throw std::runtime_error("cannot read the saver's memory counters");
  // The commit charge: the process's private memory.
  s.privateBytes = memory.PagefileUsage;
  s.residentBytes = memory.WorkingSetSize;
  s.gdiObjects = static_cast<int>(::GetGuiResources(saver.Handle(), GR_GDIOBJECTS));
  if (s.gdiObjects == 0) s.gdiObjects = GdiObjectsInTable(saver.Handle());
  s.userObjects = static_cast<int>(::GetGuiResources(saver.Handle(), GR_USEROBJECTS));
  if (s.userObjects == 0) s.userObjects = WindowsOf(saver.Id());
  return s;
}

// The index of the soak line on screen, if a screen shot reads as one.
std::optional<int> LineOnScreen() {
  const e2e::ScreenShot shot;
  const TRect screen{0, 0, shot.Width(), shot.Height()};
  const std::optional<TRect> ink = shot.InkBounds(screen, kBackground);
  if (!ink) return std::nullopt;
  std::vector<int> inkPerColumn;
  for (int x = ink->Left; x < ink->Right; ++x) {
    int column = 0;
    for (int y = ink->Top; y < ink->Bottom; ++y) column += shot.Pixel(x, y) != kBackground;
    inkPerColumn.push_back(column);
  }
  return soak::ReadSoakLine(inkPerColumn);
}

struct Phase {
  const char* name;
  int fadeStep;
  int startIndex;         // stored LineIndex: the first line shown is the next one
  double seconds;         // how long it runs at least
  int linesOnScreen = 0;  // and, when not 0, until it has shown as many lines
};

struct PhaseResult {
  int lines = 0;
  long long frames = 0;
  double seconds = 0;
  bool wrapped = false;
  soak::Sample baseline;
  soak::Sample last;
  std::string failure;
};

void Print(const char* phase, const soak::Sample& s, const std::string& more = {}) {
  std::printf("%-8s %8s: private %s, resident %s, GDI objects %d, USER objects %d%s\n", phase,
              soak::FormatDuration(s.seconds).c_str(), soak::FormatMegabytes(s.privateBytes).c_str(),
              soak::FormatMegabytes(s.residentBytes).c_str(), s.gdiObjects, s.userObjects, more.c_str());
  std::fflush(stdout);
}

PhaseResult RunPhase(const Phase& phase, const std::string& file) {
  e2e::StoreSettings({{"Filename", file},
                      {"Color", 0x000000},
                      {"FontBold", 0},
                      {"FontColor", 0xFFFFFF},
                      {"FontItalic", 0},
                      {"FontName", std::string("Liberation Mono")},
                      {"FontSize", 14},
                      {"FadeDelay", 1},
                      {"FadeStep", phase.fadeStep},
                      {"LineDelay", 0},
                      {"LineIndex", phase.startIndex}});
  const int firstLine = (phase.startIndex + 1) % soak::kFileLines;
  PhaseResult result;
  const auto started = Clock::now();
  e2e::ModuleProcess saver("/s");
  const HWND window = saver.WaitForWindow("TFormScrn", 60s);
  if (!window) throw std::runtime_error("the saver window did not show");

  soak::GrowthWatch watch(kBounds);
  int linesSeen = 0;  // lines shown up to the last line read on screen
  std::optional<int> lastRead;
  auto nextReport = started + kReportEvery;
  for (auto next = started + kSampleEvery;; next += kSampleEvery) {
    std::this_thread::sleep_until(next);
    if (!saver.Running()) {
      result.failure = "the saver ended by itself";
      break;
    }
    const soak::Sample sample = Measure(saver, started);
    std::string onScreen;
    if (phase.linesOnScreen) {
      if (const std::optional<int> line = LineOnScreen()) {
        linesSeen += lastRead ? soak::LinesAlong(*lastRead, *line) : soak::LinesAlong(firstLine, *line) + 1;
        lastRead = line;
        onScreen = ", line " + std::to_string(*line) + " on screen, " + std::to_string(linesSeen) + " lines";
      }
    }
    if (const std::optional<std::string> growth = watch.Add(sample)) {
      result.failure = "grew: " + *growth;
      Print(phase.name, sample, onScreen);
      break;
    }
    if (Clock::now() >= nextReport) {
      Print(phase.name, sample, onScreen);
      nextReport += kReportEvery;
    }
    if (sample.seconds >= phase.seconds && linesSeen >= phase.linesOnScreen) break;
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (watch.Baseline()) result.baseline = *watch.Baseline();
  if (watch.Last()) result.last = *watch.Last();
  if (!result.failure.empty()) return result;

  // A key ends the saver, which stores the line before the one it shows.
  ::PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
  if (!saver.WaitForExit(120s)) {
    result.failure = "the saver did not end after a key press";
    return result;
  }
  std::int32_t stored = 0;
  if (!e2e::ReadStoredInteger("LineIndex", stored) || stored < -1 || stored >= soak::kFileLines) {
    result.failure = "the saver stored no line index";
    return result;
  }
  const int lastLine = (stored + 1) % soak::kFileLines;
  result.lines =
      lastRead ? linesSeen + soak::LinesAlong(*lastRead, lastLine) : soak::LinesAlong(firstLine, lastLine) + 1;
  result.wrapped = result.lines > soak::kFileLines - firstLine;
  result.frames = phase.fadeStep == 1 ? 100LL * (result.lines - 1) + 1 : result.lines;
  return result;
}

std::string WriteSoakFile() {
  std::string text;
  text.reserve(static_cast<std::size_t>(soak::kFileLines) * (soak::kLineCharacters + 2));
  for (int i = 0; i < soak::kFileLines; ++i) text.append(soak::SoakLine(i)).append("\r\n");
  return e2e::WriteTempFile("glimmerline-soak.txt", text);
}

int Run(long long frames, int lines) {
  const std::string file = WriteSoakFile();
  // Phase 1 runs as long as its frames take at the timer's fastest, and a
  // tenth more; the count at the end tells whether they were all shown.
  const Phase fading{"fading", 1, -1, static_cast<double>(frames) / kFramesPerSecond * 1.1 + 30};
  const Phase changing{"changing", 100, soak::kFileLines - 1 - lines / 2, 90, lines};
  std::vector<std::string> failures;
  std::vector<std::pair<const Phase*, PhaseResult>> results;
  for (const Phase* phase : {&fading, &changing}) {
    std::printf("%s: fade step %d, line delay 0, fade delay 1, starting at line %d of %d\n", phase->name,
                phase->fadeStep, (phase->startIndex + 1) % soak::kFileLines, soak::kFileLines);
    std::fflush(stdout);
    PhaseResult r = RunPhase(*phase, file);
    if (r.failure.empty() && phase == &fading && r.frames < frames)
      r.failure = "showed " + std::to_string(r.frames) + " frames, fewer than " + std::to_string(frames);
    if (r.failure.empty() && phase == &changing && !r.wrapped) r.failure = "did not wrap to the file's first line";
    if (!r.failure.empty()) failures.push_back(std::string(phase->name) + ": " + r.failure);
    results.emplace_back(phase, r);
  }
  ::DeleteFileA(file.c_str());

  long long totalFrames = 0;
  long long totalLines = 0;
  double totalSeconds = 0;
  std::string memory;
  std::string gdi;
  std::string user;
  for (const auto& [phase, r] : results) {
    totalFrames += r.frames;
    totalLines += r.lines;
    totalSeconds += r.seconds;
    const std::string name = std::string(memory.empty() ? "" : ", ") + phase->name + " ";
    memory +=
        name + soak::FormatMegabytes(r.baseline.privateBytes) + " -> " + soak::FormatMegabytes(r.last.privateBytes);
    gdi += name + std::to_string(r.baseline.gdiObjects) + " -> " + std::to_string(r.last.gdiObjects);
    user += name + std::to_string(r.baseline.userObjects) + " -> " + std::to_string(r.last.userObjects);
    std::printf("%s: %lld frames, %d lines%s in %s\n", phase->name, r.frames, r.lines,
                r.wrapped ? " (wrapped to the file's first line)" : "", soak::FormatDuration(r.seconds).c_str());
  }
  for (const std::string& f : failures) std::printf("soak failed: %s\n", f.c_str());
  // Memory and handles from the first minute of each phase to its end.
  std::printf("soak %s: %lld frames, %lld lines, %s; private bytes %s; GDI objects %s; USER objects %s\n",
              failures.empty() ? "passed" : "FAILED", totalFrames, totalLines,
              soak::FormatDuration(totalSeconds).c_str(), memory.c_str(), gdi.c_str(), user.c_str());
  return failures.empty() ? 0 : 1;
}

}  // namespace

// soak_harness [frames of phase 1 [lines of phase 2]]
int main(int argc, char** argv) {
  try {
    const long long frames = argc > 1 ? std::atoll(argv[1]) : 100'000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 70'000;
    if (frames < 100 || lines < 2 || lines >= soak::kFileLines) {
      std::fprintf(stderr, "usage: soak_harness [frames of phase 1 [lines of phase 2]]\n");
      return 2;
    }
    return Run(frames, lines);
  } catch (const std::exception& e) {
    std::printf("soak failed: %s\n", e.what());
    return 1;
  }
}
