/*
 * Checks ExpandEscapes against a table of lines, each case a test of its own, and checks that what
 * JoinedAsOneLine builds expands back to the given lines with CR LF between them. The cases cover
 * the three escapes, unknown and trailing backslashes, and multi-byte UTF-8 characters beside
 * escapes.
 */
#include "text/Escapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text {
namespace {

// One parameter: a line as it stands in the text file, and the text it must expand to.
struct EscapeCase {
  std::string source;
  std::string expanded;
};

class ExpandEscapesTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(ExpandEscapesTest, DecodesOnlyNewlineTabAndBackslash) {
  EXPECT_EQ(ExpandEscapes(GetParam().source), GetParam().expanded);
}

// Traced examples: "\\\\n" is an escaped backslash followed by n, so it gives a backslash and n,
// not a line break; "\\\\\\" is one pair and one trailing backslash, giving one backslash; an
// escaped three-byte character vanishes with all three of its bytes.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExpandEscapesTest,
    testing::Values(EscapeCase{"", ""}, EscapeCase{"plain text, 100%", "plain text, 100%"},
                    EscapeCase{"one\\ntwo", "one\r\ntwo"}, EscapeCase{"a\\tb", "a\tb"},
                    EscapeCase{"c:\\\\dir", "c:\\dir"}, EscapeCase{"\\\\n", "\\n"},
                    EscapeCase{"\\N\\T\\r\\x!", "!"}, EscapeCase{"end\\", "end"}, EscapeCase{"\\", ""},
                    EscapeCase{"\\\\\\", "\\"}, EscapeCase{"\\n\\n", "\r\n\r\n"},
                    EscapeCase{"tab\there", "tab\there"},
                    // Characters beyond ASCII: an escaped one vanishes with
                    // all its bytes; others stay, escapes beside them work.
                    EscapeCase{"caf\u00e9\\\u00e9!", "caf\u00e9!"},
                    EscapeCase{"\\\u65e5\u672c\\n\u03a9", "\u672c\r\n\u03a9"},
                    EscapeCase{"\\\U0001F600x", "x"}, EscapeCase{"\u0416\\", "\u0416"}));

// Lines joined into one show as they are: their backslashes are their own,
// and only the joints become line breaks.
TEST(JoinedAsOneLine, ExpandsBackToTheLinesAsTheyAre) {
  // Each case gives the lines, the single line they must join to, and what that line expands to:
  // the lines as given, with CR LF at each joint.
  const struct {
    std::vector<std::string> lines;
    std::string joined;
    std::string shown;
  } cases[] = {
      {{}, "", ""},
      {{"one"}, "one", "one"},
      {{"one", "two"}, "one\\ntwo", "one\r\ntwo"},
      {{"C:\\temp", "a\\nb"}, "C:\\\\temp\\na\\\\nb", "C:\\temp\r\na\\nb"},
      {{"", "middle", ""}, "\\nmiddle\\n", "\r\nmiddle\r\n"},
      {{"\ttab kept", "end\\"}, "\ttab kept\\nend\\\\", "\ttab kept\r\nend\\"},
      {{"\u00e9t\u00e9 \\\u00e9"}, "\u00e9t\u00e9 \\\\\u00e9", "\u00e9t\u00e9 \\\u00e9"},
  };
  // The expansion check proves that the doubled backslashes undo, so a line's own backslash-n
  // stays text.
  for (const auto& c : cases) {
    EXPECT_EQ(JoinedAsOneLine(c.lines), c.joined) << testing::PrintToString(c.lines);
    EXPECT_EQ(ExpandEscapes(JoinedAsOneLine(c.lines)), c.shown) << testing::PrintToString(c.lines);
  }
}

}  // namespace
}  // namespace text
