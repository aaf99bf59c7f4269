#include "tests/soak/SoakWatch.h"

#include <gtest/gtest.h>

namespace soak {
namespace {

// The ink a monospaced font with cells `cell` pixels wide would leave: an
// M inks its cell but for one column on either side.
std::vector<int> InkOf(const std::string& line, int cell, int rows) {
  std::vector<int> ink;
  for (char c : line)
    for (int x = 0; x < cell; ++x) ink.push_back(c == 'M' && x > 0 && x < cell - 1 ? rows : 0);
  // From the leftmost inked column to the rightmost.
  ink.erase(ink.begin());
  ink.pop_back();
  return ink;
}

TEST(SoakLineTest, LinesHoldTheirIndexInBitsAndFillTheFile) {
  EXPECT_EQ(SoakLine(0), "M" + std::string(46, ' ') + "M");
  const std::string line = SoakLine(5);  // 20 bits ...101, then 5 mod 7 = 101
  EXPECT_EQ(line.size(), 48u);
  EXPECT_EQ(line.substr(35, 13), "MM  MMMM  MMM");
  EXPECT_EQ(line.substr(1, 34), std::string(34, ' '));
  EXPECT_EQ(static_cast<long long>(kFileLines) * (kLineCharacters + 2), 50'000'000);
}

TEST(SoakLineTest, InkReadsBackAsTheIndex) {
  for (int cell : {8, 11, 13})
    for (int index : {0, 1, 5, 6, 7, 524287, 524288, 999'999, 123'456})
      EXPECT_EQ(ReadSoakLine(InkOf(SoakLine(index), cell, 15)), index) << "cell " << cell << ", line " << index;
}

TEST(SoakLineTest, InkThatIsNoSoakLineReadsAsNothing) {
  EXPECT_EQ(ReadSoakLine({}), std::nullopt);
  EXPECT_EQ(ReadSoakLine(std::vector<int>(20, 5)), std::nullopt) << "too narrow for 48 cells";
  EXPECT_EQ(ReadSoakLine(std::vector<int>(48 * 11, 0)), std::nullopt) << "no ink";
  // One bit misread: the check bits no longer agree.
  std::string line = SoakLine(123'456);
  line[1] = line[1] == 'M' ? ' ' : 'M';
  line[2] = line[1];
  EXPECT_EQ(ReadSoakLine(InkOf(line, 11, 15)), std::nullopt);
  // Every cell inked: index 2^20 - 1 lies beyond the file.
  EXPECT_EQ(ReadSoakLine(InkOf(std::string(48, 'M'), 11, 15)), std::nullopt);
}

TEST(SoakLineTest, LinesAlongWrapAfterTheLastLine) {
  EXPECT_EQ(LinesAlong(10, 10), 0);
  EXPECT_EQ(LinesAlong(10, 25), 15);
  EXPECT_EQ(LinesAlong(999'990, 5), 15);
  EXPECT_EQ(LinesAlong(999'999, 0), 1);
}

TEST(GrowthWatchTest, GrowthCountsFromTheFirstSampleAfterSettling) {
  GrowthWatch watch({60, 8'000'000, 20, 5});
  EXPECT_EQ(watch.Add({5, 100'000'000, 0, 40, 3}), std::nullopt) << "settling: anything goes";
  EXPECT_EQ(watch.Add({30, 190'000'000, 0, 400, 30}), std::nullopt);
  EXPECT_FALSE(watch.Baseline());
  EXPECT_EQ(watch.Add({61, 200'000'000, 0, 60, 4}), std::nullopt);
  ASSERT_TRUE(watch.Baseline());
  EXPECT_EQ(watch.Baseline()->seconds, 61);
  EXPECT_EQ(watch.Add({120, 207'900'000, 0, 80, 9}), std::nullopt) << "within every bound";
  EXPECT_EQ(watch.Add({125, 195'000'000, 0, 50, 2}), std::nullopt) << "shrinking is no growth";
  EXPECT_EQ(watch.Add({130, 208'100'000, 0, 60, 4}),
            "private bytes 200.0 MB -> 208.1 MB after 2m10s");
  EXPECT_EQ(watch.Add({4000, 200'000'000, 0, 81, 10}), "GDI objects 60 -> 81, USER objects 4 -> 10 after 1h06m40s");
  EXPECT_EQ(watch.Last()->seconds, 4000);
}

}  // namespace
}  // namespace soak
