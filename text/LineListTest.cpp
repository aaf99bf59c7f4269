#include "text/LineList.h"
#include "text/LineListTesting.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  std::string text;
  Lines lines;
};

class LineListSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(LineListSplitTest, SplitsAtEveryKindOfLineEnd) {
  const text::LineList list(GetParam().text);
  EXPECT_EQ(text::Entries(list), GetParam().lines);
  // The text form splits back into the same lines.
  EXPECT_EQ(text::Entries(text::LineList(list.Text())), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineListSplitTest,
    testing::Values(SplitCase{"", {}}, SplitCase{"one", {"one"}}, SplitCase{"one\r\n", {"one"}},
                    SplitCase{"one\r", {"one"}}, SplitCase{"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
                    // CR LF is one line end; LF CR is two.
                    SplitCase{"a\n\rb", {"a", "", "b"}}, SplitCase{"a\r\r\nb\r\r", {"a", "", "b", ""}},
                    SplitCase{"\r\n\r\n", {"", ""}}, SplitCase{"a\n\n\nb\n", {"a", "", "", "b"}},
                    // A NUL ends the text.
                    SplitCase{std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}}, SplitCase{std::string("\0abc", 4), {}},
                    SplitCase{"tab\there\\n", {"tab\there\\n"}},
                    // Long lines, read eight bytes at a time, with bytes above 127 and
                    // control characters that are no line ends.
                    SplitCase{"\x0B\x0C\x0E\x1F" "abcdefghijklmnop\xC3\xA9\xE6\x97\xA5\r\n0123456789abcdef\x7F\x80",
                              {"\x0B\x0C\x0E\x1F" "abcdefghijklmnop\xC3\xA9\xE6\x97\xA5", "0123456789abcdef\x7F\x80"}}));

TEST(LineListTest, AddedLinesKeepWhatTheyHold) {
  // After a last line with no line end of its own, and with line ends and
  // NULs inside that a line read from a text never has.
  text::LineList list("read\nlast");
  const Lines added{"", "\r", "\n", "a\r\n", "x\r", std::string("n\0l", 3), "plain"};
  for (const std::string& line : added) list.Add(line);
  Lines all{"read", "last"};
  all.insert(all.end(), added.begin(), added.end());
  EXPECT_EQ(text::Entries(list), all);
  list.Delete(3);  // "\r"
  list.Delete(0);
  all.erase(all.begin() + 3);
  all.erase(all.begin());
  EXPECT_EQ(text::Entries(list), all);
  list.Delete(list.Count() - 1);
  list.Add("again");
  all.back() = "again";
  EXPECT_EQ(text::Entries(list), all);
}

TEST(LineListTest, LinesAreViewsIntoOneText) {
  const text::LineList list("first\r\nsecond\nthird");
  EXPECT_EQ(list[1].data(), list[0].data() + 7);
  EXPECT_EQ(list[2].data(), list[1].data() + 7);
}

TEST(LineListTest, OutsideTheListThrows) {
  text::LineList list("a\nb");
  EXPECT_THROW((void)list[2], std::out_of_range);
  EXPECT_THROW((void)list[-1], std::out_of_range);
  EXPECT_THROW(list.Delete(2), std::out_of_range);
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_THROW(list.Delete(0), std::out_of_range);
}

}  // namespace
