// What the soak run needs besides Windows: the lines of its text file, which
// show their own index on screen, reading that index back from the ink of
// a screen shot, and the watch that fails a run whose memory or handles
// grow. Plain arithmetic, tested natively.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soak {

// The soak file: a million lines of 48 characters and CR LF, 50 MB.
inline constexpr int kFileLines = 1'000'000;
inline constexpr int kLineCharacters = 48;

// Line `index` of the soak file. In a monospaced font it shows its index as
// 23 bits between two letters M, each bit two cells wide, "MM" for one and
// two spaces for zero: 20 bits of the index, highest first, then 3 bits of
// the index modulo 7 that catch a misread.
std::string SoakLine(int index);

// The index that a soak line on screen shows, from its ink: the number of
// ink pixels in each column, from the leftmost column holding ink to the
// rightmost. Nothing when the ink does not read as a soak line.
std::optional<int> ReadSoakLine(const std::vector<int>& inkPerColumn);

// How many lines the sequence moves on from line `from` to line `to` of the
// soak file, wrapping after the last: 0 for the same line.
int LinesAlong(int from, int to);

// One look at the process under test.
struct Sample {
  double seconds = 0;  // since the process started
  std::uint64_t privateBytes = 0;
  std::uint64_t residentBytes = 0;
  int gdiObjects = 0;
  int userObjects = 0;
};

// How much the process may grow once it has settled.
struct Bounds {
  double settleSeconds = 60;
  std::uint64_t privateBytes = 0;
  int gdiObjects = 0;
  int userObjects = 0;
};

// Takes the samples of one run in order. The first sample at or after the
// settling time is the baseline; any later one that exceeds it by more than
// a bound is growth.
class GrowthWatch {
public:
  explicit GrowthWatch(Bounds bounds) : bounds_(bounds) {}
  // Says what grew beyond its bound, or nothing.
  std::optional<std::string> Add(const Sample& sample);
  const std::optional<Sample>& Baseline() const { return baseline_; }
  const std::optional<Sample>& Last() const { return last_; }

private:
  Bounds bounds_;
  std::optional<Sample> baseline_;
  std::optional<Sample> last_;
};

// "1h02m05s", "20m00s", "59s".
std::string FormatDuration(double seconds);
// Bytes in MB (10^6) with one decimal.
std::string FormatMegabytes(std::uint64_t bytes);

}  // namespace soak
