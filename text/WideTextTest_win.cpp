#include "text/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The code page conversion needs the ANSI code page the test harness sets
// up (Windows-1252, from its locale); the text here is in that code page.
class CodePageTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(::GetACP(), 1252u) << "the harness runs Wine in a locale with code page 1252"; }
};

TEST_F(CodePageTest, ConvertsCodePageTextToUtf8) {
  EXPECT_EQ(Utf8FromCodePage("caf\xE9 na\xEFve \x80 \x93quoted\x94"),
            "caf\u00e9 na\u00efve \u20ac \u201cquoted\u201d");
  EXPECT_EQ(Utf8FromCodePage(""), "");
}

TEST_F(CodePageTest, ConvertsLargeTextPieceByPieceWithNothingLostAtTheSeams) {
  // Lines of varied length around the piece size, then one long line
  // without a line end that spans several pieces.
  std::string text;
  std::string expected;
  for (int i = 0; text.size() < 3'000'000; ++i) {
    const std::string line = std::string(static_cast<std::size_t>(i % 997), 'x') + "\xE9\n";
    text += line;
    expected += std::string(static_cast<std::size_t>(i % 997), 'x') + "\u00e9\n";
  }
  for (int i = 0; i < 1'500'000; ++i) {
    text += "a\xE9";
    expected += "a\u00e9";
  }
  EXPECT_TRUE(Utf8FromCodePage(text) == expected);
}

TEST(WideTextTest, NamesInAnyScriptGoToTheSystemAndBack) {
  const std::string name = "C:\\Users\\\u0414\u043c\u0438\u0442\u0440\u0438\u0439\\\u65e5\u672c\u8a9e \U0001F600.txt";
  const std::wstring wide = WideFromUtf8(name);
  EXPECT_EQ(wide, L"C:\\Users\\\u0414\u043c\u0438\u0442\u0440\u0438\u0439\\\u65e5\u672c\u8a9e \U0001F600.txt");
  EXPECT_EQ(Utf8FromWide(wide), name);
  const std::wstring unpaired{L'a', static_cast<wchar_t>(0xD800), L'b'};
  EXPECT_EQ(WideFromUtf8(Utf8FromWide(unpaired)), unpaired);
}

}  // namespace
