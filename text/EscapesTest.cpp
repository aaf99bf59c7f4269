#include "text/Escapes.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

struct EscapeCase {
  std::string source;
  std::string expanded;
};

class ExpandEscapesTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(ExpandEscapesTest, DecodesOnlyNewlineTabAndBackslash) {
  EXPECT_EQ(ExpandEscapes(GetParam().source), GetParam().expanded);
}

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

}  // namespace
}  // namespace text
