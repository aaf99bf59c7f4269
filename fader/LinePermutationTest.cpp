#include "fader/LinePermutation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace fader {
namespace {

// The entries of pass `pass` (0: the one running, -1 the one before) of
// `count` lines.
std::vector<int> PassOf(const LinePermutation& order, int count, std::int64_t pass) {
  std::vector<int> entries;
  for (int i = 0; i < count; ++i) entries.push_back(order.EntryAt(pass * count + i, count));
  return entries;
}

bool IsPermutation(const std::vector<int>& entries) {
  std::vector<bool> seen(entries.size());
  for (int e : entries) {
    if (e < 0 || static_cast<std::size_t>(e) >= entries.size() || seen[static_cast<std::size_t>(e)]) return false;
    seen[static_cast<std::size_t>(e)] = true;
  }
  return true;
}

TEST(LinePermutationTest, EveryShuffledPassShowsEveryEntryOnce) {
  for (int count : {1, 2, 3, 4, 5, 7, 16, 17, 100, 1000, 65537}) {
    for (std::uint32_t key : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
      const LinePermutation order = LinePermutation::Shuffled(key);
      for (std::int64_t pass = -2; pass <= 2; ++pass)
        ASSERT_TRUE(IsPermutation(PassOf(order, count, pass))) << count << " lines, key " << key << ", pass " << pass;
    }
  }
}

TEST(LinePermutationTest, AMillionLinesAreShuffledWithoutAnythingPerLine) {
  static_assert(sizeof(LinePermutation) <= 8, "the order holds no table");
  const int count = 1000000;
  std::vector<bool> seen(count);
  const LinePermutation order = LinePermutation::Shuffled(12345);
  for (int i = 0; i < count; ++i) {
    const int entry = order.EntryAt(i, count);
    ASSERT_FALSE(seen[static_cast<std::size_t>(entry)]) << "position " << i;
    seen[static_cast<std::size_t>(entry)] = true;
  }
}

TEST(LinePermutationTest, APassNeverBeginsWithTheEntryThePassBeforeEndedWith) {
  for (int count : {2, 3, 4, 5, 10}) {
    for (std::uint32_t key = 0; key < 300; ++key) {
      const LinePermutation order = LinePermutation::Shuffled(key * 2654435761u);
      for (std::int64_t pass = -3; pass <= 3; ++pass)
        ASSERT_NE(order.EntryAt(pass * count - 1, count), order.EntryAt(pass * count, count))
            << count << " lines, key " << key << ", pass " << pass;
    }
  }
  EXPECT_EQ(PassOf(LinePermutation::Shuffled(7), 1, 5), std::vector<int>{0}) << "one line repeats";
}

// Passes keyed apart, the first entries of a pass over many keys spread
// evenly, and successive passes differ.
TEST(LinePermutationTest, PassesAreOrdersOfTheirOwn) {
  const int count = 10;
  std::vector<int> firsts(count);
  int samePasses = 0;
  for (std::uint32_t key = 0; key < 2000; ++key) {
    const LinePermutation order = LinePermutation::Shuffled(key);
    ++firsts[static_cast<std::size_t>(order.EntryAt(0, count))];
    samePasses += PassOf(order, count, 0) == PassOf(order, count, 1);
  }
  for (int n : firsts) {
    EXPECT_GT(n, 130);  // 200 expected
    EXPECT_LT(n, 270);
  }
  EXPECT_LT(samePasses, 5) << "one pass in 10! repeats by chance";
  EXPECT_NE(PassOf(LinePermutation::Shuffled(1), 20, 0), PassOf(LinePermutation::Shuffled(2), 20, 0));
}

TEST(LinePermutationTest, AdvancingMovesBetweenPassesBothWays) {
  const LinePermutation start = LinePermutation::Shuffled(0xC0FFEEu);
  for (std::int64_t passes : {std::int64_t{1}, std::int64_t{-1}, std::int64_t{7}, std::int64_t{-1000003},
                              (std::int64_t{1} << 40) + 5}) {
    LinePermutation moved = start;
    moved.Advance(passes);
    EXPECT_NE(moved.Pass(), start.Pass()) << passes;
    if (passes < (std::int64_t{1} << 20)) {
      EXPECT_EQ(PassOf(moved, 9, 0), PassOf(start, 9, passes)) << passes;
    }
    moved.Advance(-passes);
    EXPECT_EQ(moved, start) << passes;
  }
}

TEST(LinePermutationTest, InFileOrderThePositionIsTheEntry) {
  const LinePermutation order = LinePermutation::InFileOrder();
  EXPECT_EQ(PassOf(order, 4, 0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(order.EntryAt(6, 4), 2);
  EXPECT_EQ(order.EntryAt(-1, 4), 3);
  EXPECT_EQ(order.EntryAt(3, 0), -1) << "no lines";
  EXPECT_EQ(LinePermutation::Shuffled(3).EntryAt(0, 0), -1);
}

}  // namespace
}  // namespace fader
