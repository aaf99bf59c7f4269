#include "text/Graphemes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "text/Unicode.h"

namespace unicode {
namespace {

std::string Utf8(std::u32string_view codePoints) {
  std::string text;
  for (char32_t c : codePoints) AppendUtf8(text, c);
  return text;
}

// Whether a boundary falls before each code point, as the breaker says.
std::vector<bool> BreaksOf(std::u32string_view codePoints) {
  GraphemeBreaker breaker;
  std::vector<bool> breaks;
  for (char32_t c : codePoints) breaks.push_back(breaker.BreaksBefore(c));
  return breaks;
}

// WholeClustersWithin of the text for every count of code points up to one
// past its length, against what the boundaries `breaks` (one before each
// code point) give; and the same answer with the text cut after the code
// point that follows the count, since nothing further may matter.
void ExpectWholeClustersAgree(std::u32string_view codePoints, const std::vector<bool>& breaks) {
  const std::string text = Utf8(codePoints);
  std::vector<std::size_t> offsets{0};  // the byte where each code point starts, and the end
  for (char32_t c : codePoints) offsets.push_back(offsets.back() + Utf8(std::u32string(1, c)).size());
  for (std::size_t count = 0; count <= codePoints.size() + 1; ++count) {
    std::size_t expected = std::min(count, codePoints.size());
    while (expected > 0 && expected < codePoints.size() && !breaks[expected]) --expected;
    const std::size_t within = WholeClustersWithin(text, count);
    EXPECT_EQ(within, offsets[expected]) << "within " << count << " code points";
    const std::string_view readable = std::string_view(text).substr(0, offsets[std::min(count + 1, codePoints.size())]);
    EXPECT_EQ(WholeClustersWithin(readable, count), within) << "within " << count << " code points, the rest cut off";
  }
}

// The test file of the Unicode version the tables come from: lines of code
// points with "÷" where a boundary falls and "×" where none does, and in the
// comment each sample's class, e.g. "SPACE (Other) × [9.0] COMBINING
// DIAERESIS (Extend_ExtCccZwj) ÷ [999.0]".
struct TestLine {
  int number;
  std::u32string codePoints;
  std::vector<bool> breaks;  // before each code point
  std::vector<std::string> classes;
};

std::vector<TestLine> ReadTestFile(const char* path) {
  std::ifstream file(path);
  std::vector<TestLine> lines;
  std::string text;
  for (int number = 1; std::getline(file, text); ++number) {
    const std::size_t hash = text.find('#');
    std::istringstream data(text.substr(0, hash));
    TestLine line{number, {}, {}, {}};
    bool breakNext = false;
    for (std::string token; data >> token;) {
      if (token == "\xC3\xB7") {  // ÷
        breakNext = true;
      } else if (token == "\xC3\x97") {  // ×
        breakNext = false;
      } else {
        line.codePoints += static_cast<char32_t>(std::stoul(token, nullptr, 16));
        line.breaks.push_back(breakNext);
      }
    }
    if (line.codePoints.empty()) continue;
    // A class is the parenthesised word right before the next rule's mark.
    const std::string comment = hash == std::string::npos ? "" : text.substr(hash);
    for (std::size_t at = 0; (at = comment.find(") ", at)) != std::string::npos; ++at) {
      if (comment.compare(at + 2, 2, "\xC3\xB7") != 0 && comment.compare(at + 2, 2, "\xC3\x97") != 0) continue;
      const std::size_t open = comment.rfind('(', at);
      line.classes.push_back(comment.substr(open + 1, at - open - 1));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The boundaries a 15.0 line expects, as the rule that keeps conjuncts whole
// leaves them: a boundary before a conjunct consonant goes when a virama
// links it to a consonant before, with only conjunct marks and viramas
// between (the other rules never keep a boundary there, so the 15.0
// expectation holds everywhere else). The 15.0 file that Debian ships has no
// such line, as no sample of it is a conjunct consonant; a file that has
// them is read as the rule says.
bool KeepConjunctsWhole(TestLine& line) {
  const auto conjunct = [&](std::size_t i) { return GraphemePropertiesOf(line.codePoints[i]).indicConjunct; };
  bool changed = false;
  for (std::size_t i = 1; i < line.codePoints.size(); ++i) {
    if (!line.breaks[i] || conjunct(i) != IndicConjunct::Consonant) continue;
    bool linked = false;
    std::size_t j = i;
    while (j > 0 && (conjunct(j - 1) == IndicConjunct::Extend || conjunct(j - 1) == IndicConjunct::Linker)) {
      linked = linked || conjunct(j - 1) == IndicConjunct::Linker;
      --j;
    }
    if (linked && j > 0 && conjunct(j - 1) == IndicConjunct::Consonant) {
      line.breaks[i] = false;
      changed = true;
    }
  }
  return changed;
}

// What a class name of the test file's comments says of a sample: its break
// class, and for marks whether they may stand inside a conjunct (the file's
// "ExtCccZwj": ZWJ and the marks of a nonzero combining class).
void ExpectClass(char32_t c, const std::string& name) {
  const GraphemeProperties p = GraphemePropertiesOf(c);
  struct Known {
    const char* name;
    GraphemeBreak graphemeBreak;
  };
  static constexpr Known kKnown[] = {
      {"Other", GraphemeBreak::Other},       {"ExtPict", GraphemeBreak::Other},     {"CR", GraphemeBreak::CR},
      {"LF", GraphemeBreak::LF},             {"Control", GraphemeBreak::Control},   {"Prepend", GraphemeBreak::Prepend},
      {"SpacingMark", GraphemeBreak::SpacingMark}, {"L", GraphemeBreak::L},         {"V", GraphemeBreak::V},
      {"T", GraphemeBreak::T},               {"LV", GraphemeBreak::LV},             {"LVT", GraphemeBreak::LVT},
      {"RI", GraphemeBreak::RegionalIndicator}, {"Extend", GraphemeBreak::Extend},
      {"Extend_ExtCccZwj", GraphemeBreak::Extend}, {"ZWJ_ExtCccZwj", GraphemeBreak::ZWJ},
  };
  const auto known = std::find_if(std::begin(kKnown), std::end(kKnown), [&](const Known& k) { return name == k.name; });
  ASSERT_NE(known, std::end(kKnown)) << "a class this test does not know: " << name;
  EXPECT_EQ(p.graphemeBreak, known->graphemeBreak) << name;
  if (name == "ExtPict") {
    EXPECT_TRUE(p.extendedPictographic);
  }
  if (p.graphemeBreak == GraphemeBreak::Extend || p.graphemeBreak == GraphemeBreak::ZWJ) {
    EXPECT_EQ(p.indicConjunct == IndicConjunct::Extend, name.ends_with("_ExtCccZwj")) << name;
  }
}

TEST(GraphemeBreakTest, EveryLineOfTheUnicodeTestFileOfTheTablesVersion) {
  const std::vector<TestLine> lines = ReadTestFile(GLIMMERLINE_GRAPHEME_BREAK_TEST);
  ASSERT_GT(lines.size(), 500u) << "cannot read " << GLIMMERLINE_GRAPHEME_BREAK_TEST;
  int conjunctLines = 0;
  for (TestLine line : lines) {
    SCOPED_TRACE(testing::Message() << GLIMMERLINE_GRAPHEME_BREAK_TEST << ":" << line.number);
    if (KeepConjunctsWhole(line)) ++conjunctLines;
    ASSERT_EQ(line.classes.size(), line.codePoints.size());
    for (std::size_t i = 0; i < line.codePoints.size(); ++i) ExpectClass(line.codePoints[i], line.classes[i]);
    EXPECT_EQ(BreaksOf(line.codePoints), line.breaks);
    ExpectWholeClustersAgree(line.codePoints, line.breaks);
    if (HasFailure()) break;  // one line's story is enough
  }
  RecordProperty("ConjunctLinesChanged", conjunctLines);
}

// Texts written as their clusters.
struct ClusterCase {
  const char* name;
  std::vector<std::u32string> clusters;
};

void PrintTo(const ClusterCase& c, std::ostream* os) { *os << c.name; }

class GraphemeClustersTest : public testing::TestWithParam<ClusterCase> {};

TEST_P(GraphemeClustersTest, BoundariesFallBetweenTheClusters) {
  std::u32string text;
  std::vector<bool> breaks;
  for (const std::u32string& cluster : GetParam().clusters) {
    for (std::size_t i = 0; i < cluster.size(); ++i) breaks.push_back(i == 0);
    text += cluster;
  }
  EXPECT_EQ(BreaksOf(text), breaks);
  ExpectWholeClustersAgree(text, breaks);
}

INSTANTIATE_TEST_SUITE_P(
    Conjuncts, GraphemeClustersTest,
    testing::Values(
        ClusterCase{"ka virama ta", {U"\u0915\u094D\u0924"}},
        ClusterCase{"namaste", {U"\u0928", U"\u092E", U"\u0938\u094D\u0924\u0947"}},
        ClusterCase{"three consonants, two viramas", {U"\u0938\u094D\u0924\u094D\u0930\u0940", U"a"}},
        ClusterCase{"a nukta before the virama", {U"\u0915\u093C\u094D\u0924"}},
        ClusterCase{"a ZWJ after the virama", {U"\u0915\u094D\u200D\u0937"}},
        ClusterCase{"two viramas in a row", {U"\u0915\u094D\u094D\u0924"}},
        ClusterCase{"Bengali", {U"\u0995\u09CD\u09B7"}},
        ClusterCase{"Gujarati", {U"\u0A95\u0ACD\u0AB7"}},
        ClusterCase{"Oriya", {U"\u0B15\u0B4D\u0B37"}},
        ClusterCase{"Telugu", {U"\u0C15\u0C4D\u0C37"}},
        ClusterCase{"Malayalam", {U"\u0D15\u0D4D\u0D37"}},
        ClusterCase{"a ZWNJ ends the conjunct", {U"\u0915\u094D\u200C", U"\u0937"}},
        ClusterCase{"a vowel sign ends the conjunct", {U"\u0915\u0941\u094D", U"\u0924"}},
        ClusterCase{"a virama after no consonant", {U"a\u094D", U"\u0924"}, },
        ClusterCase{"a virama after a vowel letter", {U"\u0905\u094D", U"\u0924"}},
        ClusterCase{"a virama before a letter that is no consonant", {U"\u0915\u094D", U"\u0905"}},
        ClusterCase{"Tamil keeps its pulli apart", {U"\u0B95\u0BCD", U"\u0BB7"}},
        ClusterCase{"Gurmukhi keeps its virama apart", {U"\u0A15\u0A4D", U"\u0A38"}},
        ClusterCase{"Malayalam's vertical bar virama links nothing", {U"\u0D15\u0D3B", U"\u0D37"}}));

INSTANTIATE_TEST_SUITE_P(
    Scripts, GraphemeClustersTest,
    testing::Values(ClusterCase{"Thai sara am", {U"\u0E17\u0E33", U"\u0E17\u0E33"}},
                    ClusterCase{"Gurmukhi tippi", {U"\u0A2A\u0A70", U"\u0A1C\u0A3E", U"\u0A2C"}},
                    ClusterCase{"Myanmar", {U"\u1019\u103C", U"\u1014\u103A", U"\u1019", U"\u102C"}},
                    ClusterCase{"Khmer vowel sign aa", {U"\u1780\u17B6", U"\u1780"}},
                    ClusterCase{"Sinhala vowel signs", {U"\u0D9A\u0DD8", U"\u0D9A\u0DD9", U"\u0DBA", U"\u0DC6"}},
                    ClusterCase{"Hangul jamo", {U"\u1100\u1161\u11A8", U"\u1100\u1161", U"\uAC00\u11A8", U"a"}},
                    ClusterCase{"a flag, a flag, half a flag", {U"\U0001F1E9\U0001F1EA", U"\U0001F1EB\U0001F1F7", U"\U0001F1EF"}},
                    ClusterCase{"a family joined by ZWJs, with a skin tone",
                                {U"\U0001F468\U0001F3FD\u200D\U0001F469\u200D\U0001F467", U"x"}},
                    ClusterCase{"CR LF", {U"a", U"\r\n", U"\n", U"b"}}));

TEST(GraphemePropertiesTest, ConjunctPartsOfTheSixScriptsOnly) {
  struct Case {
    char32_t c;
    IndicConjunct expected;
  };
  const Case cases[] = {
      {0x094D, IndicConjunct::Linker},    {0x09CD, IndicConjunct::Linker},    {0x0D4D, IndicConjunct::Linker},
      {0x0915, IndicConjunct::Consonant}, {0x0D3A, IndicConjunct::Consonant}, {0x0C37, IndicConjunct::Consonant},
      // Viramas of other scripts are marks like any other.
      {0x0A4D, IndicConjunct::Extend},    {0x0BCD, IndicConjunct::Extend},    {0x0D3B, IndicConjunct::Extend},
      {0x0A15, IndicConjunct::None},      {0x0B95, IndicConjunct::None},      {0x0DBA, IndicConjunct::None},
      {0x0905, IndicConjunct::None},      {0x093C, IndicConjunct::Extend},    {0x0941, IndicConjunct::None},
      {0x200D, IndicConjunct::Extend},    {0x200C, IndicConjunct::None},      {0x0301, IndicConjunct::Extend},
      {0x034F, IndicConjunct::None},      {0x1F3FB, IndicConjunct::None},     {'a', IndicConjunct::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GraphemePropertiesOf(c.c).indicConjunct, c.expected) << std::hex << "U+" << static_cast<unsigned>(c.c);
  }
}

TEST(GraphemePropertiesTest, TheEndsOfTheCodeSpace) {
  EXPECT_EQ(GraphemePropertiesOf(0).graphemeBreak, GraphemeBreak::Control);
  EXPECT_EQ(GraphemePropertiesOf(0xE0001).graphemeBreak, GraphemeBreak::Control);
  EXPECT_EQ(GraphemePropertiesOf(0x10FFFF).graphemeBreak, GraphemeBreak::Other);
  EXPECT_EQ(GraphemePropertiesOf(0x110000).graphemeBreak, GraphemeBreak::Other);
  EXPECT_EQ(GraphemePropertiesOf(0xFFFFFFFF).graphemeBreak, GraphemeBreak::Other);
  EXPECT_TRUE(GraphemePropertiesOf(0x00A9).extendedPictographic);
}

// Ill-formed UTF-8 counts as one U+FFFD a sequence, which stands alone.
TEST(WholeClustersWithinTest, IllFormedSequencesAreCharactersOfTheirOwn) {
  // a, b, a broken start of a sequence, a mark on it, c
  EXPECT_EQ(WholeClustersWithin("ab\xE6\x97\xCC\x81" "c", 3), 2u);
  EXPECT_EQ(WholeClustersWithin("ab\xE6\x97\xCC\x81" "c", 4), 6u);
  EXPECT_EQ(WholeClustersWithin("\xFF\xFF\xFF", 2), 2u);
  EXPECT_EQ(WholeClustersWithin("", 0), 0u);
  EXPECT_EQ(WholeClustersWithin("", 5), 0u);
}

}  // namespace
}  // namespace unicode
