// Times how the saver loads large text files: 50 MB in a million lines,
// once in ASCII and once in UTF-8 with Greek, Cyrillic and Japanese in every
// line, read into a string list as the saver window does, and what memory
// the lines then hold. Ends with the two ratios that make bench checks.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/StringList.h"
#include "saver/TimingFile_win.h"
#include "text/Unicode.h"

namespace {

constexpr int kLines = 1'000'000;
// Each line, its line end included, takes this many bytes.
constexpr std::size_t kLineBytes = 50;

std::size_t WorkingSet() {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
  return memory.WorkingSetSize;
}

// A line of text padded with dots to its bytes, cut before a character that
// would not fit whole.
std::string Padded(const std::string& line) {
  const std::size_t room = kLineBytes - 2;
  std::size_t end = 0;
  while (end < line.size()) {
    const std::size_t next = end + unicode::NextUtf8Sequence(line, end).length;
    if (next > room) break;
    end = next;
  }
  std::string padded = line.substr(0, end);
  padded.resize(room, '.');
  return padded + "\r\n";
}

std::string AsciiText() {
  std::string text;
  text.reserve(kLines * kLineBytes);
  for (int i = 0; i < kLines; ++i) text += Padded("Line " + std::to_string(i) + " of a big file, padded to fifty bytes");
  return text;
}

// Every line holds a Greek, a Cyrillic and a Japanese word, in turns.
std::string MixedScriptText() {
  const char* const words[] = {
      "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1",  // Greek, 16 bytes
      "\u041f\u0440\u0438\u0432\u0435\u0442",                // Cyrillic, 12 bytes
      "\u65e5\u672c\u8a9e",                                    // Japanese, 9 bytes
  };
  std::string text;
  text.reserve(kLines * kLineBytes);
  for (int i = 0; i < kLines; ++i) {
    std::string line = std::to_string(i);
    for (int k = 0; k < 3; ++k) line += std::string(" ") + words[(i + k) % 3];
    text += Padded(line);
  }
  return text;
}

struct Load {
  double bestMs = 1e9;
  std::size_t held = 0;
};

// One timed load; false when the lines did not come out right.
bool TimeLoad(const std::string& path, Load& load) {
  const std::size_t before = WorkingSet();
  TStringList lines;
  const auto start = std::chrono::steady_clock::now();
  lines.LoadFromFile(path);
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (ms < load.bestMs) load.bestMs = ms;
  load.held = WorkingSet() - before;
  if (lines.Count() != kLines) {
    std::printf("load: read %d lines, not %d\n", lines.Count(), kLines);
    return false;
  }
  return true;
}

}  // namespace

int main() {
  const TimingFile asciiFile("glimmerline-load-timing-ascii.txt", AsciiText());
  const std::string mixed = MixedScriptText();
  const TimingFile mixedFile("glimmerline-load-timing-utf8.txt", mixed);
  const double fileBytes = static_cast<double>(mixed.size());
  if (!asciiFile.Written() || !mixedFile.Written()) {
    std::printf("load: could not write the text files into the temporary folder\n");
    return 1;
  }

  // Taken in turns, so that both meet the machine in the same state.
  Load ascii;
  Load utf8;
  bool right = true;
  for (int run = 0; run < 3 && right; ++run) right = TimeLoad(asciiFile.Path(), ascii) && TimeLoad(mixedFile.Path(), utf8);
  if (!right) return 1;

  for (const auto& [name, load] : {std::pair{"ASCII", ascii}, std::pair{"UTF-8 in three scripts", utf8}})
    std::printf("load of %.1f MB in %d lines, %s: %.0f ms; the lines then hold %.0f MB (%.2f times the file)\n",
                fileBytes / 1e6, kLines, name, load.bestMs, static_cast<double>(load.held) / 1e6,
                static_cast<double>(load.held) / fileBytes);
  std::printf("utf8/ascii load: %.2f\n", utf8.bestMs / ascii.bestMs);
  std::printf("utf8 lines/file: %.2f\n", static_cast<double>(utf8.held) / fileBytes);
  return 0;
}
