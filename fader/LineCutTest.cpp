#include "fader/LineCut.h"

#include <gtest/gtest.h>

#include <string>

#include "text/Unicode.h"

namespace fader {
namespace {

struct CutCase {
  const char* name;
  std::string line;
  std::size_t limit;
  std::string cut;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += unicode::NextUtf8Sequence(text, i).length) ++count;
  return count;
}

class LineCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(LineCutTest, CutsBetweenCharactersAsTheReaderSeesThem) {
  const CutCase& c = GetParam();
  const std::string cut = CutLine(c.line, c.limit);
  EXPECT_EQ(cut, c.cut);
  if (c.limit > 0) {
    EXPECT_LE(Characters(cut), c.limit);
  }
  EXPECT_TRUE(unicode::IsUtf8(cut));
  if (cut != c.line) {
    ASSERT_TRUE(cut.ends_with(kCutMark));
    EXPECT_TRUE(c.line.starts_with(cut.substr(0, cut.size() - kCutMark.size())));
  }
}

const std::string E = std::string(kCutMark);
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // man, woman, girl joined
const std::string kThumbsUp = "\U0001F44D\U0001F3FD";                       // with a skin tone
const std::string kHeart = "\u2764\uFE0F";                                  // as an emoji

INSTANTIATE_TEST_SUITE_P(
    Lines, LineCutTest,
    testing::Values(
        CutCase{"shorter than the limit", "Hello", 10, "Hello"}, CutCase{"as long as the limit", "Hello", 5, "Hello"},
        CutCase{"one too long", "Hello!", 5, "Hell" + E}, CutCase{"a limit of one", "ab", 1, E},
        CutCase{"no limit", std::string(5000, 'x'), 0, std::string(5000, 'x')},
        CutCase{"empty", "", 3, ""},
        // Four bytes each in UTF-8, a surrogate pair each in UTF-16.
        CutCase{"characters beyond the first plane", "\U0001F600\U0001F601\U0001F602\U0001F603", 3,
                "\U0001F600\U0001F601" + E},
        CutCase{"two-byte and three-byte characters", "\u00e9\u65e5\u00e9\u65e5\u00e9", 4, "\u00e9\u65e5\u00e9" + E},
        CutCase{"combining marks stay with their letter", "abe\u0301\u0302cd", 4, "ab" + E},
        CutCase{"a cut right after the marks", "abe\u0301\u0302cd", 6, "abe\u0301\u0302" + E},
        CutCase{"Devanagari vowel signs and virama", "\u0928\u092E\u0938\u094D\u0924\u0947", 4,
                "\u0928\u092E" + E},
        CutCase{"an emoji sequence joined by zero-width joiners", "ok" + kFamily + " and more", 5, "ok" + E},
        CutCase{"after a whole joined sequence", "ok" + kFamily + " and more", 8, "ok" + kFamily + E},
        CutCase{"an emoji with its skin tone", kThumbsUp + kThumbsUp + kThumbsUp, 4, kThumbsUp + E},
        CutCase{"an emoji with its variation selector", kHeart + kHeart + "x", 4, kHeart + E},
        CutCase{"flags are pairs", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EF\U0001F1F5", 4,
                "\U0001F1E9\U0001F1EA" + E},
        CutCase{"two whole flags", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EF\U0001F1F5", 5,
                "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7" + E},
        CutCase{"CR LF stays together", "ab\r\ncd", 4, "ab" + E},
        CutCase{"a megabyte in one line", std::string(1 << 20, 'w'), 1000, std::string(999, 'w') + E},
        // Clusters of the scripts the cut once split, each cut where a
        // character of the cluster would have been left behind.
        CutCase{"Thai sara am stays with its consonant", "\u0E17\u0E33\u0E17\u0E33\u0E17\u0E33", 4,
                "\u0E17\u0E33" + E},
        CutCase{"Gurmukhi tippi stays with its consonant", "ab \u0A2A\u0A70\u0A1C\u0A3E\u0A2C", 5, "ab " + E},
        CutCase{"Myanmar medial and asat stay with the consonant", "\u1019\u103C\u1014\u103A\u1019\u102C", 4,
                "\u1019\u103C" + E},
        CutCase{"Khmer vowel sign aa stays with its consonant", "\u1780\u17B6\u1780\u17B6\u1780\u17B6", 4,
                "\u1780\u17B6" + E},
        CutCase{"Sinhala vowel sign ae stays with its consonant", "\u0D9A\u0DD8\u0D9A\u0DD8\u0D9A", 4,
                "\u0D9A\u0DD8" + E},
        CutCase{"Sinhala vowel sign e stays with its consonant", "\u0D9A\u0DD9\u0D9A\u0DD9\u0D9A", 4,
                "\u0D9A\u0DD9" + E},
        CutCase{"Hangul conjoining jamo make one syllable", "ab\u1100\u1161\u11A8\u1100\u1161\u11A8", 5, "ab" + E},
        CutCase{"a conjunct joined by a virama", "\u0928\u092E\u0938\u094D\u0924\u0947", 5, "\u0928\u092E" + E},
        // Letters of the same blocks that are no marks: a cut may fall before them.
        CutCase{"Sinhala consonants ya to fa are letters", "\u0D85\u0DBA\u0DC0\u0DC3\u0DC6", 3, "\u0D85\u0DBA" + E},
        CutCase{"Malayalam tttta is a letter", "\u0D15\u0D3A\u0D3A\u0D3A", 3, "\u0D15\u0D3A" + E},
        // The cluster rules leave the Myanmar vowel signs aa and tall aa out
        // of the spacing marks (their class is Other): a cut may fall before them.
        CutCase{"Myanmar vowel sign aa after its consonant", "\u1000\u102C\u1000\u102C", 2, "\u1000" + E}));

// A letter under more marks than the limit holds cannot be cut: it goes whole.
TEST(LineCutTest, ALetterDrownedInMarksGoesWhole) {
  std::string marks;
  for (int i = 0; i < 20; ++i) marks += "\u0301";
  EXPECT_EQ(CutLine("a" + marks + "b", 10), E);
  EXPECT_EQ(CutLine("xy a" + marks + "b", 10), "xy " + E);
}

TEST(ShowableCharactersTest, EveryRowFullOfCharactersAQuarterOfTheAverageWide) {
  // 28-point Tahoma on a 3840 x 2160 control: rows 37 high, characters 16
  // wide on average: 961 columns of 4 pixels and 59 rows.
  EXPECT_EQ(ShowableCharacters(3840, 2160, 37, 16), 961u * 59u);
  EXPECT_EQ(ShowableCharacters(100, 10, 20, 2), 101u * 1u) << "never narrower than a pixel; a row cut at the edge";
  EXPECT_EQ(ShowableCharacters(0, 2160, 37, 16), 0u);
  EXPECT_EQ(ShowableCharacters(3840, 2160, 0, 16), 0u);
  EXPECT_EQ(ShowableCharacters(3840, 2160, 37, 0), 0u);
}

}  // namespace
}  // namespace fader
