/*
 * Checks word splitting and handle reading on blanks, control characters, quotes and malformed or
 * out-of-range numbers.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitCommandLineTest, BlanksAndControlCharactersSeparate) {
  // The literal is split so that \x01 does not take the c as a further hex digit.
  EXPECT_EQ(SplitCommandLine("a\tb\x01"
                             "c  d\r\ne"),
            (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST(SplitCommandLineTest, QuotesGroupAndAreDropped) {
  // Quotes may open and close inside a word, so a"b c"d joins into one word, ab cd.
  EXPECT_EQ(SplitCommandLine(R"("C:\My Files\g.scr" /p "12 34" a"b c"d "unclosed x)"),
            (std::vector<std::string>{R"(C:\My Files\g.scr)", "/p", "12 34", "ab cd", "unclosed x"}));
}

TEST(SplitCommandLineTest, EmptyLineHasNoWords) {
  EXPECT_TRUE(SplitCommandLine("").empty());
  EXPECT_TRUE(SplitCommandLine("   \"\"  ").empty());
}

struct HandleCase {
  const char* argument;
  std::uint32_t handle;
};

TEST(HandleAfterMarksTest, NumberAfterTheModeLetterAndColon) {
  // The marks include '-' and ' ', so "/c:-5" reads 5 and "/c: 12" reads 12, but a trailing blank
  // is not stripped and 's' is no mark.
  const HandleCase cases[] = {
      {"/c:1234", 1234}, {"/C:1234", 1234}, {"-c:66052", 66052}, {"c1234", 1234}, {":/-Cc 77", 77},
      {"/c:-5", 5},      {"/c:+9", 9},      {"/c:", 0},          {"/c", 0},       {"", 0},
      {"/c:abc", 0},     {"/c:12ab", 0},    {"/c:1.5", 0},       {"/s:12", 0},    {"/c:99999999999", 0},
      {"/c: 12", 12},    {"/c:1234 ", 0},   {"/c:0x1A", 0},      {"/c:2147483647", 2147483647},
      {"/c:4294967295", 0xFFFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(HandleAfterMarks(c.argument, " -/:Cc"), c.handle) << c.argument;
}

TEST(HandleNumberTest, ThirtyTwoBitsWrittenSignedOrUnsigned) {
  EXPECT_EQ(HandleNumber("1234"), 1234u);
  EXPECT_EQ(HandleNumber("-1"), 0xFFFFFFFFu);
  EXPECT_EQ(HandleNumber("4294967295"), 0xFFFFFFFFu);
  EXPECT_EQ(HandleNumber("2147483648"), 0x80000000u);
  // Both writings of the same 32 bits give the same handle.
  EXPECT_EQ(HandleNumber("-2147483648"), 0x80000000u);
  for (const char* bad : {"", "-", "+", "4294967296", "-2147483649", " 1", "1 ", "1.0", "x1", "0x10"})
    EXPECT_FALSE(HandleNumber(bad).has_value()) << bad;
}

}  // namespace
