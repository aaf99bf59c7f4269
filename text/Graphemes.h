// Where text may be cut without parting what a reader sees as one character:
// the boundaries of extended grapheme clusters, a conjunct joined by a virama
// kept whole, with properties generated from the Unicode Character Database.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unicode {

// The character classes of the cluster rules.
enum class GraphemeBreak : std::uint8_t {
  Other, CR, LF, Control, Extend, ZWJ, RegionalIndicator, Prepend, SpacingMark, L, V, T, LV, LVT
};

// A character's part in a conjunct of the scripts that join consonants
// through a virama (text/make_grapheme_tables.py says how it is derived).
enum class IndicConjunct : std::uint8_t { None, Linker, Consonant, Extend };

struct GraphemeProperties {
  GraphemeBreak graphemeBreak;
  bool extendedPictographic;
  IndicConjunct indicConjunct;
};

// Any value, even one past U+10FFFF (which gets the properties of an
// unassigned code point).
GraphemeProperties GraphemePropertiesOf(char32_t codePoint);

// Fed the code points of a text in order, tells before each one whether a
// cluster boundary falls there. It looks at nothing ahead: whether a boundary
// falls before a code point depends only on the text up to it.
class GraphemeBreaker {
 public:
  // Whether a boundary falls between what was fed so far and `next` (always
  // before the first); `next` then counts as fed.
  bool BreaksBefore(char32_t next);

 private:
  // What the rules that look back further than one code point need to know.
  // Seen: a pictograph and any marks after it end the text so far; Joined:
  // a ZWJ follows them.
  enum class Pictographic : std::uint8_t { None, Seen, Joined };
  // Consonant: a conjunct consonant and any of its marks; Linked: a virama
  // (and any marks or further viramas) follows them.
  enum class Conjunct : std::uint8_t { None, Consonant, Linked };

  bool Breaks(const GraphemeProperties& next) const;
  void Take(const GraphemeProperties& next);

  bool started_ = false;
  GraphemeBreak previous_ = GraphemeBreak::Other;
  bool oddRegionalIndicators_ = false;  // an odd run of them ends the text so far
  Pictographic pictographic_ = Pictographic::None;
  Conjunct conjunct_ = Conjunct::None;
};

// How many bytes at the start of `utf8` hold its whole clusters of at most
// `characters` code points in all (an ill-formed sequence counts as one code
// point, U+FFFD): the whole text when it has no more, else the end of the
// last cluster that ends within them, 0 when the first one does not. Reads
// the first `characters` code points and the one after them, no further.
std::size_t WholeClustersWithin(std::string_view utf8, std::size_t characters);

}  // namespace unicode
