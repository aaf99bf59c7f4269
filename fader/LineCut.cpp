#include "fader/LineCut.h"

#include <algorithm>
#include <cstdint>

#include "text/Unicode.h"

namespace fader {

namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Brahmi-derived scripts from Devanagari to Sinhala share one layout in
// their blocks of 128: signs at 00 to 03, vowel signs, virama and length
// marks at 3A to 57 (but the avagraha at 3D and OM at 50) and vowel signs
// at 62 and 63.
bool IsIndicSign(char32_t c) {
  if (c < 0x0900 || c > 0x0DFF) return false;
  const unsigned offset = c & 0x7F;
  return offset <= 0x03 || (offset >= 0x3A && offset <= 0x57 && offset != 0x3D && offset != 0x50) ||
         offset == 0x62 || offset == 0x63;
}

// A character that belongs to the one before it, so that no cut may fall
// before it: combining marks of the scripts in common use, joiners,
// variation selectors, emoji modifiers and tags.
bool Extends(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kRanges[] = {
      {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x05BF, 0x05BF},   {0x05C1, 0x05C2},
      {0x05C4, 0x05C5},   {0x05C7, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F},   {0x0670, 0x0670},
      {0x06D6, 0x06DC},   {0x06DF, 0x06E4},   {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x0711, 0x0711},
      {0x0730, 0x074A},   {0x07A6, 0x07B0},   {0x07EB, 0x07F3},   {0x0E31, 0x0E31},   {0x0E34, 0x0E3A},
      {0x0E47, 0x0E4E},   {0x0EB1, 0x0EB1},   {0x0EB4, 0x0EBC},   {0x0EC8, 0x0ECD},   {0x0F71, 0x0F84},
      {0x0F8D, 0x0FBC},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x200C, 0x200D},   {0x20D0, 0x20FF},
      {0x302A, 0x302F},   {0x3099, 0x309A},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0x1F3FB, 0x1F3FF},
      {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
  };
  if (IsIndicSign(c)) return true;
  const auto* range = std::lower_bound(std::begin(kRanges), std::end(kRanges), c,
                                       [](const Range& r, char32_t value) { return r.last < value; });
  return range != std::end(kRanges) && range->first <= c;
}

// The character that ends at byte `end` and where it starts.
struct Previous {
  char32_t character;
  std::size_t start;
};
Previous CharacterBefore(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  // Back over at most three continuation bytes to the lead byte.
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  const unicode::Utf8Sequence sequence = unicode::NextUtf8Sequence(text, start);
  if (start + sequence.length != end) return {unicode::kReplacementCharacter, end - 1};
  return {sequence.wellFormed ? sequence.codePoint : unicode::kReplacementCharacter, start};
}

// Whether a cut may fall at byte `at`, between two characters.
bool IsBoundary(std::string_view text, std::size_t at) {
  if (at == 0 || at >= text.size()) return true;
  const Previous before = CharacterBefore(text, at);
  const unicode::Utf8Sequence after = unicode::NextUtf8Sequence(text, at);
  if (before.character == '\r' && after.codePoint == '\n') return false;
  if (before.character == kZeroWidthJoiner || (after.wellFormed && Extends(after.codePoint))) return false;
  if (IsRegionalIndicator(before.character) && IsRegionalIndicator(after.codePoint)) {
    // Flags pair regional indicators from the first one of the run on: a
    // cut after an odd number of them would halve a flag.
    std::size_t run = 0;
    for (std::size_t i = at; i > 0;) {
      const Previous p = CharacterBefore(text, i);
      if (!IsRegionalIndicator(p.character)) break;
      ++run;
      i = p.start;
    }
    return run % 2 == 0;
  }
  return true;
}

}  // namespace

std::size_t ShowableCharacters(int width, int height, int lineHeight, int averageCharWidth) {
  if (width <= 0 || height <= 0 || lineHeight <= 0 || averageCharWidth <= 0) return 0;
  const std::size_t narrowest = std::max(1, averageCharWidth / 4);
  const std::size_t columns = static_cast<std::size_t>(width) / narrowest + 1;
  const std::size_t rows = static_cast<std::size_t>(height) / static_cast<std::size_t>(lineHeight) + 1;
  return columns * rows;
}

std::string CutLine(std::string_view line, std::size_t limit) {
  if (limit == 0) return std::string(line);
  // The byte where the last character that fits beside the cut mark ends:
  // the first limit - 1 characters. Only as far as the limit is read.
  std::size_t keep = 0;
  std::size_t at = 0;
  std::size_t characters = 0;
  while (at < line.size() && characters < limit) {
    at += unicode::NextUtf8Sequence(line, at).length;
    ++characters;
    if (characters == limit - 1) keep = at;
  }
  if (at >= line.size()) return std::string(line);
  while (keep > 0 && !IsBoundary(line, keep)) keep = CharacterBefore(line, keep).start;
  std::string cut(line.substr(0, keep));
  cut += kCutMark;
  return cut;
}

}  // namespace fader
