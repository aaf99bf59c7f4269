/*
 * Checks what LinePermutation promises: every shuffled pass shows each entry once, even for a
 * million lines with an object of at most 8 bytes; DistinctRun's value, and that that many
 * positions in a row differ across pass boundaries; the spread of orders over keys; that keys and
 * passes give different orders; that Advance moves both ways and undoes itself; and that file
 * order is the position wrapped into the count. PassOf and IsPermutation are shared helpers that
 * read a whole pass and check it.
 */
#include "fader/LinePermutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace fader {
namespace {

// The entries of pass `pass` (0: the one running, -1 the one before) of
// `count` lines.
std::vector<int> PassOf(const LinePermutation& order, int count, std::int64_t pass) {
  std::vector<int> entries;
  // Pass `pass` covers positions pass * count up to pass * count + count - 1: with 4 lines, pass
  // -1 is positions -4..-1.
  for (int i = 0; i < count; ++i) entries.push_back(order.EntryAt(pass * count + i, count));
  return entries;
}

bool IsPermutation(const std::vector<int>& entries) {
  std::vector<bool> seen(entries.size());
  for (int e : entries) {
    // Rejects an entry out of range or seen twice; with as many entries as slots and no repeat,
    // every entry shows once.
    if (e < 0 || static_cast<std::size_t>(e) >= entries.size() || seen[static_cast<std::size_t>(e)]) return false;
    seen[static_cast<std::size_t>(e)] = true;
  }
  return true;
}

TEST(LinePermutationTest, EveryShuffledPassShowsEveryEntryOnce) {
  for (int count : {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 16, 17, 31, 33, 100, 1000, 65537}) {
    for (std::uint32_t key : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
      const LinePermutation order = LinePermutation::Shuffled(key);
      // Passes -2..2 also reach negative positions, the passes before the one running.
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
  // A million positions with no entry seen twice means all million show once.
  for (int i = 0; i < count; ++i) {
    const int entry = order.EntryAt(i, count);
    ASSERT_FALSE(seen[static_cast<std::size_t>(entry)]) << "position " << i;
    seen[static_cast<std::size_t>(entry)] = true;
  }
}

TEST(LinePermutationTest, DistinctRunIsAllTheEntriesInFileOrderAndHalfShuffled) {
  const struct {
    int count, inFileOrder, shuffled;
  } cases[] = {{0, 0, 0},   {1, 1, 1},   {2, 2, 2},     {3, 3, 2},      {4, 4, 2},        {5, 5, 3},
               {10, 10, 5}, {31, 31, 16}, {32, 32, 16}, {1000, 1000, 16}, {INT32_MAX, INT32_MAX, 16}};
  for (const auto& c : cases) {
    EXPECT_EQ(LinePermutation::InFileOrder().DistinctRun(c.count), c.inFileOrder) << c.count;
    EXPECT_EQ(LinePermutation::Shuffled(5).DistinctRun(c.count), c.shuffled) << c.count;
  }
}

// Around the start of each pass, every DistinctRun positions in a row show
// different entries (one line repeats; two alternate).
TEST(LinePermutationTest, PositionsARunApartShowDifferentEntriesAcrossPasses) {
  for (int count : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 31, 32, 33, 64, 1000, 65537}) {
    // 300 keys for counts up to 12, 40 above.
    const int keys = count <= 12 ? 300 : 40;
    for (int key = 0; key < keys; ++key) {
      const LinePermutation order = LinePermutation::Shuffled(static_cast<std::uint32_t>(key) * 2654435761u);
      const int run = order.DistinctRun(count);
      for (std::int64_t pass = -2; pass <= 2; ++pass) {
        // Every run that holds the pass's first position.
        std::vector<int> around;
        // The 2 * run - 1 positions around the pass's first one: with run 3 and 10 lines, pass 1
        // reads positions 8..12, whose windows are 8-10, 9-11 and 10-12.
        for (std::int64_t p = pass * count - run + 1; p < pass * count + run; ++p) around.push_back(order.EntryAt(p, count));
        for (std::size_t from = 0; from + static_cast<std::size_t>(run) <= around.size(); ++from) {
          const std::set<int> entries(around.begin() + static_cast<std::ptrdiff_t>(from),
                                      around.begin() + static_cast<std::ptrdiff_t>(from) + run);
          // A window of `run` positions shows `run` different entries only if none repeats.
          ASSERT_EQ(entries.size(), static_cast<std::size_t>(run)) << count << " lines, key " << key << ", pass " << pass;
        }
      }
    }
  }
  // With one line, any pass, here pass 5, shows entry 0.
  EXPECT_EQ(PassOf(LinePermutation::Shuffled(7), 1, 5), std::vector<int>{0}) << "one line repeats";
}

// Over a sweep of keys, every order of a few entries comes about as often
// as any other: no order twice as often as another (evenly, a sweep of 300
// times the orders gives each 300, give or take about 60).
TEST(LinePermutationTest, EveryOrderOfAFewEntriesIsAboutAsLikelyAsAnother) {
  for (int count = 3; count <= 6; ++count) {
    int orders = 1;
    // orders is count!, 720 for 6 entries.
    for (int n = 2; n <= count; ++n) orders *= n;
    // Each order by its rank among the orders: its Lehmer code.
    std::vector<int> times(static_cast<std::size_t>(orders));
    for (std::uint32_t key = 0; key < static_cast<std::uint32_t>(300 * orders); ++key) {
      const std::vector<int> pass = PassOf(LinePermutation::Shuffled(key * 2654435761u), count, 0);
      int rank = 0;
      for (int i = 0; i < count; ++i) {
        int smaller = 0;
        for (int j = i + 1; j < count; ++j) smaller += pass[static_cast<std::size_t>(j)] < pass[static_cast<std::size_t>(i)];
        // Each step weighs the entries after i that are smaller than it: {2, 0, 1} gives 2, then 2
        // * 2 + 0 = 4, then 4 * 1 + 0 = 4, within the ranks 0..5.
        rank = rank * (count - i) + smaller;
      }
      ++times[static_cast<std::size_t>(rank)];
    }
    const auto [least, most] = std::minmax_element(times.begin(), times.end());
    EXPECT_GT(*least, 0) << count << " lines: every order comes";
    // Every rank must come, and the most frequent at most twice as often as the least.
    EXPECT_LE(*most, 2 * *least) << count << " lines: from " << *least << " to " << *most << " times";
  }
}

// Passes keyed apart, the first entries of a pass over many keys spread
// evenly, and successive passes differ.
TEST(LinePermutationTest, PassesAreOrdersOfTheirOwn) {
  const int count = 10;
  std::vector<int> firsts(count);
  int samePasses = 0;
  for (std::uint32_t key = 0; key < 2000; ++key) {
    const LinePermutation order = LinePermutation::Shuffled(key);
    // Tallies the first entry of pass 0 over 2000 keys, 200 each if even.
    ++firsts[static_cast<std::size_t>(order.EntryAt(0, count))];
    // Counts keys whose second pass repeats the first.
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
    // Every case but 2^40 + 5 also compares the moved order's pass with the start's pass that far
    // on.
    if (passes < (std::int64_t{1} << 20)) {
      EXPECT_EQ(PassOf(moved, 9, 0), PassOf(start, 9, passes)) << passes;
    }
    moved.Advance(-passes);
    // Moving back by as many passes gives an equal order: same key and same shuffled flag.
    EXPECT_EQ(moved, start) << passes;
  }
}

TEST(LinePermutationTest, InFileOrderThePositionIsTheEntry) {
  const LinePermutation order = LinePermutation::InFileOrder();
  EXPECT_EQ(PassOf(order, 4, 0), (std::vector<int>{0, 1, 2, 3}));
  // Position 6 of 4 lines wraps to 6 mod 4 = 2, and -1 to the last entry, 3.
  EXPECT_EQ(order.EntryAt(6, 4), 2);
  EXPECT_EQ(order.EntryAt(-1, 4), 3);
  // With no lines both orders answer -1.
  EXPECT_EQ(order.EntryAt(3, 0), -1) << "no lines";
  EXPECT_EQ(LinePermutation::Shuffled(3).EntryAt(0, 0), -1);
}

}  // namespace
}  // namespace fader
