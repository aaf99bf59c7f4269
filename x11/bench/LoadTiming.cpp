// Times how the Linux program loads text files as its loading errand does
// (`x11::Load`: the bytes read in a child process, decoded, kept as the
// lines' one buffer): a file of 1 KB against one of 50 MB in a million
// lines, five loads each in turns, and what memory the lines of a 50 MB
// UTF-8 file in three scripts then hold. The first line shows one line
// delay after the load, so the two loads' difference is how much later the
// large file's first line comes. Ends with the two lines `make bench`
// checks: "linux first line 50 MB - 1 KB: D ms" and "linux utf8
// lines/file: R".
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "x11/Loading.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 5;

// Lines of 48 bytes and CR LF, up to the size.
std::string AsciiLines(std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  for (int i = 0; text.size() + 50 <= bytes; ++i) {
    std::string line = "Line " + std::to_string(i) + " of the text";
    line.resize(48, '.');
    text += line + "\r\n";
  }
  return text;
}

// A million lines of 50 bytes, each with a Greek, a Cyrillic and a
// Japanese word in turns, padded with dots.
std::string MixedScriptLines() {
  const char* const words[] = {"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1", "\u041f\u0440\u0438\u0432\u0435\u0442",
                               "\u65e5\u672c\u8a9e"};
  std::string text;
  text.reserve(50'000'000);
  for (int i = 0; i < 1'000'000; ++i) {
    std::string line = std::to_string(i);
    for (int k = 0; k < 3; ++k) line += std::string(" ") + words[(i + k) % 3];
    line.resize(48, '.');  // every word ends before byte 48
    text += line + "\r\n";
  }
  return text;
}

// A file in the temporary folder, gone with its owner.
class TimingFile {
public:
  TimingFile(const char* name, const std::string& text)
      : path_(fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))) {
    std::ofstream(path_, std::ios::binary) << text;
  }
  TimingFile(const TimingFile&) = delete;
  TimingFile& operator=(const TimingFile&) = delete;
  ~TimingFile() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  std::string Path() const { return path_.string(); }

private:
  fs::path path_;
};

// The resident bytes of this process.
double Resident() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

x11::Loaded LoadFile(const std::string& path) {
  x11::LoadRequest request;
  request.file = path;
  request.preview = true;  // no state folder to ask
  return x11::Load(request);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The memory the lines of the UTF-8 file hold, measured in a process of
// its own that has loaded nothing before (what the allocator keeps of
// earlier loads would hide what these lines take); nothing when it failed.
std::optional<double> HeldRatio() {
  int pipe[2];
  if (::pipe(pipe) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    double ratio = 0;
    {
      std::optional<TimingFile> file;
      double bytes = 0;
      {
        const std::string mixed = MixedScriptLines();
        bytes = static_cast<double>(mixed.size());
        file.emplace("glimmerline-load-timing-utf8.txt", mixed);
      }
      const double before = Resident();
      const x11::Loaded held = LoadFile(file->Path());
      if (held.lines && held.lines->Count() == 1'000'000) ratio = (Resident() - before) / bytes;
    }
    const bool written = ::write(pipe[1], &ratio, sizeof ratio) == sizeof ratio;
    ::_exit(written ? 0 : 1);
  }
  ::close(pipe[1]);
  double ratio = 0;
  const bool read = child > 0 && ::read(pipe[0], &ratio, sizeof ratio) == sizeof ratio;
  ::close(pipe[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  if (!read || ratio <= 0) return std::nullopt;
  return ratio;
}

}  // namespace

int main() {
  const std::optional<double> held = HeldRatio();
  if (!held) {
    std::printf("linux load: the UTF-8 file did not give a million lines\n");
    return 1;
  }
  const TimingFile small("glimmerline-load-timing-1kb.txt", AsciiLines(1000));
  const TimingFile large("glimmerline-load-timing-50mb.txt", AsciiLines(50'000'000));
  std::vector<double> ms[2];
  for (int run = 0; run < kRuns; ++run) {
    for (int k = 0; k < 2; ++k) {
      const auto start = std::chrono::steady_clock::now();
      const x11::Loaded loaded = LoadFile((k == 0 ? small : large).Path());
      ms[k].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (!loaded.lines) {
        std::printf("linux load: %s\n", loaded.fileProblem.c_str());
        return 1;
      }
    }
  }
  std::printf("linux load, 1 KB file: %.0f ms, 50 MB file of a million lines: %.0f ms (medians of %d)\n",
              Median(ms[0]), Median(ms[1]), kRuns);
  std::printf("linux first line 50 MB - 1 KB: %.0f ms\n", Median(ms[1]) - Median(ms[0]));
  std::printf("linux utf8 lines/file: %.2f\n", *held);
  return 0;
}
