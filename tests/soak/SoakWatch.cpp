/*
 * Builds each line of the soak file so that it shows its own index as a row of bars with a mod-7
 * check, and reads that index back from the per-column ink counts of a screen shot. LinesAlong
 * gives the distance between two lines around the file, wrapping after the last. GrowthWatch keeps
 * the latest sample, fixes a baseline once the settling time is reached, and reports any later
 * sample that exceeds it by more than a bound. The two formatters render durations and megabytes
 * for these reports.
 */
#include "tests/soak/SoakWatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace soak {

namespace {

constexpr int kIndexBits = 20;
constexpr int kCheckBits = 3;
constexpr int kBits = kIndexBits + kCheckBits;
// One M at each end plus two cells per bit must fill the line exactly: 1 + 46 + 1 = 48.
static_assert(1 + 2 * kBits + 1 == kLineCharacters);
static_assert(kFileLines <= 1 << kIndexBits);

int CheckOf(int index) { return index % 7; }

bool BitOf(int index, int bit) {
  // Bits 20 to 22 take the check's bits from its highest down, so index 5 ends in check 5, shown
  // as "MM  MM".
  if (bit < kIndexBits) return (index >> (kIndexBits - 1 - bit)) & 1;
  return (CheckOf(index) >> (kBits - 1 - bit)) & 1;
}

}  // namespace

std::string SoakLine(int index) {
  std::string line = "M";
  for (int bit = 0; bit < kBits; ++bit) line += BitOf(index, bit) ? "MM" : "  ";
  line += "M";
  return line;
}

std::optional<int> ReadSoakLine(const std::vector<int>& inkPerColumn) {
  // The outer letters M reach nearly to the edges of their cells, so the
  // ink spans the line's 48 cells. Each bit is read over one cell width in
  // the middle of its two cells, where "MM" inks about as much as one outer
  // M does and two spaces leave nothing.
  const double cell = static_cast<double>(inkPerColumn.size()) / kLineCharacters;
  // Fewer than 4 pixels a cell (ink under 192 columns wide) is not read.
  if (cell < 4) return std::nullopt;
  auto inkAround = [&](double centre) {
    const auto first = static_cast<std::size_t>(std::max(0L, std::lround(centre - cell / 2)));
    const auto end = std::min(inkPerColumn.size(), static_cast<std::size_t>(std::lround(centre + cell / 2)));
    int sum = 0;
    for (std::size_t x = first; x < end; ++x) sum += inkPerColumn[x];
    return sum;
  };
  // The weaker of the two outer M's is the reference ink; none there means no line.
  const int letter = std::min(inkAround(cell / 2), inkAround((kLineCharacters - 0.5) * cell));
  if (letter == 0) return std::nullopt;
  int index = 0;
  int check = 0;
  for (int bit = 0; bit < kBits; ++bit) {
    // Bit b fills cells 1+2b and 2+2b, so its window centres on their shared edge: with 480
    // columns, cell 10, bit 0 sums columns 15 to 24.
    const bool set = 2 * inkAround((2 + 2 * bit) * cell) >= letter;
    if (bit < kIndexBits)
      index = index * 2 + set;
    else
      check = check * 2 + set;
  }
  if (index >= kFileLines || check != CheckOf(index)) return std::nullopt;
  return index;
}

// C++ % keeps the sign, so adding kFileLines keeps the result non-negative: from 999,999 to 0
// gives -999,999, then 1.
int LinesAlong(int from, int to) { return ((to - from) % kFileLines + kFileLines) % kFileLines; }

std::optional<std::string> GrowthWatch::Add(const Sample& sample) {
  last_ = sample;
  // The settling sample becomes the baseline without being checked itself.
  if (!baseline_) {
    if (sample.seconds >= bounds_.settleSeconds) baseline_ = sample;
    return std::nullopt;
  }
  const Sample& base = *baseline_;
  std::string growth;
  auto note = [&growth](const std::string& what) { growth += (growth.empty() ? "" : ", ") + what; };
  if (sample.privateBytes > base.privateBytes + bounds_.privateBytes)
    note("private bytes " + FormatMegabytes(base.privateBytes) + " -> " + FormatMegabytes(sample.privateBytes));
  if (sample.gdiObjects > base.gdiObjects + bounds_.gdiObjects)
    note("GDI objects " + std::to_string(base.gdiObjects) + " -> " + std::to_string(sample.gdiObjects));
  if (sample.userObjects > base.userObjects + bounds_.userObjects)
    note("USER objects " + std::to_string(base.userObjects) + " -> " + std::to_string(sample.userObjects));
  if (growth.empty()) return std::nullopt;
  return growth + " after " + FormatDuration(sample.seconds);
}

std::string FormatDuration(double seconds) {
  // Rounded to whole seconds first: 3724.6 gives 3725, "1h02m05s".
  const long total = std::lround(seconds);
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ldh%02ldm%02lds", total / 3600, total / 60 % 60, total % 60);
  else if (total >= 60)
    std::snprintf(text, sizeof text, "%ldm%02lds", total / 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lds", total);
  return text;
}

std::string FormatMegabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

}  // namespace soak
