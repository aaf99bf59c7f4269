/*
 * Tests Utf8FromWindows1252 three ways: single bytes against the characters expected, every
 * nonzero byte at once for well-formed UTF-8 of one character each, and a whole line through
 * DecodeTextFile with this function as its code-page converter.
 */
#include "x11/CodePage1252.h"

#include <gtest/gtest.h>

#include "text/TextFile.h"
#include "text/Unicode.h"

namespace x11 {
namespace {

TEST(CodePage1252, EveryByteIsOneCharacterAsWindowsReadsIt) {
  struct Case {
    unsigned char byte;
    char32_t character;
  };
  const Case cases[] = {
      {0x41, U'A'},      {0x7F, 0x7F},      {0x80, U'€'},     {0x82, U'‚'},      {0x85, U'…'},
      {0x8A, U'Š'},      {0x8C, U'Œ'},      {0x91, U'‘'},     {0x94, U'”'},      {0x96, U'–'},
      {0x99, U'™'},      {0x9F, U'Ÿ'},      {0xA0, 0xA0},     {0xE9, U'é'},      {0xFF, U'ÿ'},
      // Left undefined by the code page: the C1 control of the same number.
      {0x81, 0x81},      {0x8D, 0x8D},      {0x8F, 0x8F},     {0x90, 0x90},      {0x9D, 0x9D},
  };
  for (const Case& c : cases) {
    std::string expected;
    // The expected text is encoded with the same AppendUtf8 the converter uses, so the comparison
    // is of characters, not of hand-written UTF-8 bytes.
    unicode::AppendUtf8(expected, c.character);
    EXPECT_EQ(Utf8FromWindows1252(std::string(1, static_cast<char>(c.byte))), expected) << int(c.byte);
  }
}

TEST(CodePage1252, AllBytesGiveWellFormedTextOfOneCharacterEach) {
  std::string all;
  // Bytes 1 to 255, so the count compared below is 255.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string text = Utf8FromWindows1252(all);
  ASSERT_TRUE(unicode::IsUtf8(text));
  std::size_t characters = 0;
  // Characters are counted by stepping over each sequence's length; equal counts mean no byte was
  // dropped or turned into two characters.
  for (std::size_t i = 0; i < text.size(); i += unicode::NextUtf8Sequence(text, i).length) ++characters;
  EXPECT_EQ(characters, all.size());
}

TEST(CodePage1252, AFileFromWindowsReadsAsItDoesThere) {
  // Neither marked nor UTF-8 (a lone 0xE9), so the code page decides.
  EXPECT_EQ(DecodeTextFile("Caf\xE9 \x93" "cr\xE8me\x94 \x80" "5\r\n", Utf8FromWindows1252),
            "Café “crème” €5\r\n");
}

}  // namespace
}  // namespace x11
