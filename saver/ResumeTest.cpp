#include "saver/Resume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace saver {
namespace {

constexpr char kEntries[] = "abcde";
constexpr int kCount = 5;

class Lines : public text::LineList {
public:
  Lines() {
    for (int i = 0; i < kCount; ++i) Add(std::string(1, kEntries[i]));
  }
};

// A run of the saver over the lines, from a stored index in a pass (none:
// file order): `areas` text areas on all monitors, each with a line of its
// own when more than one.
class SaverRun {
public:
  SaverRun(const text::LineList& lines, const Position& from, int areas = 1) : sequencer_(lines) {
    sequencer_.SetActive(true, false);
    sequencer_.SetAreas(areas, areas > 1);
    Resume(sequencer_, lines.Count(), from.index, from.shufflePass);
  }
  // The next line change, whole at once; what area `area` then shows.
  std::string Next(int area = 0) {
    sequencer_.Tick(100, 0);
    return Shows(area);
  }
  std::string Shows(int area) const { return std::string(sequencer_.FrameOf(area).current); }
  std::optional<Position> Stored() const { return PositionToStore(sequencer_); }

private:
  fader::LineSequencer sequencer_;
};

// The entry at `position` of the pass keyed `pass`, as both platforms
// shuffle.
std::string Shuffled(std::uint32_t pass, std::int64_t position) {
  return std::string(1, kEntries[fader::LinePermutation::Shuffled(pass).EntryAt(position, kCount)]);
}

TEST(Resume, AShuffledRunGoesOnInTheStoredPassElseInOneOfItsOwn) {
  constexpr std::uint32_t kOwn = 7;
  constexpr std::uint32_t kStored = 9;
  const struct {
    std::optional<std::uint32_t> ofItsOwn, stored, goesOnIn;
  } cases[] = {
      {kOwn, kStored, kStored},
      {kOwn, std::nullopt, kOwn},
      {std::nullopt, kStored, std::nullopt},  // file order, whatever is stored
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PassToGoOnIn(c.ofItsOwn, c.stored), c.goesOnIn);
  EXPECT_FALSE(PassOfItsOwn(settings::LineOrder::FileOrder));
  EXPECT_TRUE(PassOfItsOwn(settings::LineOrder::Shuffled));
}

TEST(Resume, InFileOrderStartsAfterTheStoredLineAndStoresOneBeforeTheLineOnScreen) {
  const Lines lines;
  SaverRun run(lines, {1, std::nullopt});
  EXPECT_FALSE(run.Stored()) << "nothing before the first line change";
  EXPECT_EQ(run.Next(), "c");
  EXPECT_EQ(run.Stored(), (Position{1, std::nullopt}));
  // A stored index past the end (a file that shrank) starts after the last.
  EXPECT_EQ(SaverRun(lines, {40, std::nullopt}).Next(), "a");
}

TEST(Resume, AShuffledRunGoesOnInItsPassAndTheNextRunCarriesOnThere) {
  const Lines lines;
  constexpr std::uint32_t kPass = 0x5EED;
  SaverRun first(lines, {2, kPass});
  EXPECT_FALSE(first.Stored());
  EXPECT_EQ(first.Next(), Shuffled(kPass, 3));
  EXPECT_EQ(first.Stored(), (Position{2, kPass}));
  // Into the next pass, whose key is stored with the position in it.
  EXPECT_EQ(first.Next(), Shuffled(kPass, 4));
  EXPECT_EQ(first.Next(), Shuffled(kPass, 5));
  EXPECT_EQ(first.Next(), Shuffled(kPass, 6));
  fader::LinePermutation next = fader::LinePermutation::Shuffled(kPass);
  next.Advance(1);
  ASSERT_EQ(first.Stored(), (Position{0, next.Pass()}));

  // The next run shows the line that was on screen again, then the rest of
  // that pass: with what the first run showed of it, every entry once.
  const std::optional<Position> stored = first.Stored();
  SaverRun second(lines, *stored);
  std::vector<std::string> pass = {Shuffled(kPass, 5)};
  for (int i = 0; i < kCount - 1; ++i) pass.push_back(second.Next());
  EXPECT_EQ(pass[1], Shuffled(kPass, 6));
  const std::string last = pass.back();
  std::sort(pass.begin(), pass.end());
  EXPECT_EQ(pass, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_NE(second.Next(), last) << "the last of a pass is not the first of the next";
}

TEST(Resume, ProcessesOfOneRunShowConsecutiveEntriesOfTheSameOrder) {
  // One process per monitor, each with a line of its own: each sequencer
  // knows both areas and paints its own.
  const Lines lines;
  constexpr std::uint32_t kPass = 77;
  const Position beginning{-1, kPass};
  SaverRun left(lines, beginning, 2);
  SaverRun right(lines, beginning, 2);
  for (std::int64_t position = 0; position < 3 * kCount; position += 2) {
    EXPECT_EQ(left.Next(0), Shuffled(kPass, position));
    EXPECT_EQ(right.Next(1), Shuffled(kPass, position + 1));
  }
  EXPECT_EQ(left.Stored(), right.Stored());
}

}  // namespace
}  // namespace saver
