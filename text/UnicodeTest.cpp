#include "text/Unicode.h"

#include <gtest/gtest.h>

namespace unicode {
namespace {

struct Utf8Case {
  std::string bytes;
  bool wellFormed;
  std::string repaired;  // one U+FFFD per ill-formed sequence
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, TellsWellFormedUtf8AndRepairsTheRest) {
  EXPECT_EQ(IsUtf8(GetParam().bytes), GetParam().wellFormed);
  EXPECT_EQ(RepairedUtf8(GetParam().bytes), GetParam().repaired);
}

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8Test,
    testing::Values(Utf8Case{"", true, ""}, Utf8Case{"plain ASCII", true, "plain ASCII"},
                    Utf8Case{"\u00e9 \u03a9 \u0416 \u65e5\u672c \U0001F600", true, "\u00e9 \u03a9 \u0416 \u65e5\u672c \U0001F600"},
                    Utf8Case{"\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last
                    // A byte that starts nothing: one replacement each.
                    Utf8Case{"a\x80" "b", false, "a" + R + "b"}, Utf8Case{"\xFF\xFE", false, R + R},
                    // The start of a sequence that the next byte cannot go on:
                    // one replacement for the start, then the next byte anew.
                    Utf8Case{"\xE6\x97" "x", false, R + "x"}, Utf8Case{"\xE6\x97\xE6\x97\xA5", false, R + "\u65e5"},
                    Utf8Case{"end\xF0\x9F\x98", false, "end" + R},
                    // Overlong forms, surrogates and code points past U+10FFFF
                    // fail at their second byte.
                    Utf8Case{"\xC0\xAF", false, R + R}, Utf8Case{"\xE0\x80\xAF", false, R + R + R},
                    Utf8Case{"\xED\xA0\x80", false, R + R + R}, Utf8Case{"\xF4\x90\x80\x80", false, R + R + R + R},
                    // Deep inside a long ASCII run, past the eight-byte steps.
                    Utf8Case{std::string(37, 'a') + "\xC3", false, std::string(37, 'a') + R}));

TEST(Utf16BytesTest, DecodesAndEncodesEitherByteOrder) {
  const std::string little("A\0\xA9\x03\x16\x04\xE5\x65\x3D\xD8\x00\xDE", 12);
  const std::string big("\0A\x03\xA9\x04\x16\x65\xE5\xD8\x3D\xDE\x00", 12);
  const std::string expected = "A\u03a9\u0416\u65e5\U0001F600";
  EXPECT_EQ(Utf8FromUtf16Bytes(little, ByteOrder::LittleEndian), expected);
  EXPECT_EQ(Utf8FromUtf16Bytes(big, ByteOrder::BigEndian), expected);
  EXPECT_EQ(Utf16BytesFromUtf8(expected, ByteOrder::LittleEndian), little);
  EXPECT_EQ(Utf16BytesFromUtf8(expected, ByteOrder::BigEndian), big);
}

TEST(Utf16BytesTest, UnpairedSurrogatesBecomeReplacementsAndAnOddLastByteIsDropped) {
  // A high surrogate before a letter, a low one alone, a high one at the end.
  const std::string units("\x3D\xD8" "A\0" "\x00\xDE" "\x3D\xD8", 8);
  EXPECT_EQ(Utf8FromUtf16Bytes(units, ByteOrder::LittleEndian), R + "A" + R + R);
  EXPECT_EQ(Utf8FromUtf16Bytes(std::string("A\0B", 3), ByteOrder::LittleEndian), "A");
  EXPECT_EQ(Utf8FromUtf16Bytes("x", ByteOrder::BigEndian), "");
}

TEST(NameConversionTest, AnyUtf16MakesTheRoundTripUnchanged) {
  const std::u16string names[] = {
      u"C:\\Users\\\u0414\u043c\u0438\u0442\u0440\u0438\u0439\\\u65e5\u672c\u8a9e.txt",
      u"\U0001F600 pair",
      // Unpaired surrogates, as a path may hold them.
      std::u16string{0xD800, u'x', 0xDC00},
      std::u16string{u'a', 0xDBFF},
  };
  for (const std::u16string& name : names) EXPECT_EQ(Utf16FromUtf8(Utf8FromUtf16(name)), name);
  EXPECT_EQ(Utf8FromUtf16(u"\u00e9\u65e5\U0001F600"), "\u00e9\u65e5\U0001F600");
  EXPECT_EQ(Utf8FromUtf16(std::u16string{0xD800}), "\xED\xA0\x80");
}

TEST(NameConversionTest, IllFormedUtf8BecomesReplacementsOnTheWayToUtf16) {
  EXPECT_EQ(Utf16FromUtf8("a\xFF" "b\xE6\x97"), u"a\uFFFDb\uFFFD");
  EXPECT_EQ(Utf16FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");
}

}  // namespace
}  // namespace unicode
