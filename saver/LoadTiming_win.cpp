// Times how the saver loads a large text file: 50 MB in a million lines,
// read into a string list as the saver window does, and what memory the
// lines then hold.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/Handles.h"
#include "platform/StringList.h"

namespace {

std::size_t WorkingSet() {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
  return memory.WorkingSetSize;
}

}  // namespace

int main() {
  std::string text;
  text.reserve(50'000'000);
  for (int i = 0; i < 1'000'000; ++i) {
    std::string line = "Line " + std::to_string(i) + " of a big file, padded to fifty bytes";
    line.resize(48, '.');
    text += line;
    text += "\r\n";
  }
  char folder[MAX_PATH];
  ::GetTempPathA(sizeof folder, folder);
  const std::string path = std::string(folder) + "glimmerline-load-timing.txt";
  {
    FileHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  const std::size_t fileBytes = text.size();
  std::string().swap(text);

  double best = 1e9;
  std::size_t held = 0;
  for (int run = 0; run < 3; ++run) {
    const std::size_t before = WorkingSet();
    TStringList lines;
    const auto start = std::chrono::steady_clock::now();
    lines.LoadFromFile(path);
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms < best) best = ms;
    held = WorkingSet() - before;
    if (lines.Count() != 1'000'000) {
      std::printf("load: read %d lines, not 1000000\n", lines.Count());
      return 1;
    }
  }
  ::DeleteFileA(path.c_str());
  std::printf("load of %.1f MB in 1000000 lines: %.0f ms; the lines then hold %.0f MB (%.1f times the file)\n",
              static_cast<double>(fileBytes) / 1e6, best, static_cast<double>(held) / 1e6,
              static_cast<double>(held) / static_cast<double>(fileBytes));
  return 0;
}
