// Lines longer than a control could ever show: cut, before anything lays
// them out, so that what a line costs to lay out and draw is bounded by the
// control, not by the file. Plain text arithmetic, no Windows.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace fader {

// The mark left where a line was cut: U+2026, the horizontal ellipsis.
inline constexpr std::string_view kCutMark = "\xE2\x80\xA6";

// How many characters a text could show in a control of `width` x `height`
// pixels at most, in a font of rows `lineHeight` high whose characters are
// `averageCharWidth` wide on average: every row of the control, one more
// cut at its edge, full of characters a quarter of the average wide (the
// narrowest of a usual font, an "i" or a full stop, is wider). 0 when the
// font gives no sizes.
std::size_t ShowableCharacters(int width, int height, int lineHeight, int averageCharWidth);

// A line of UTF-8 text of more than `limit` characters (code points), cut
// to at most `limit` of them, the cut mark last; a shorter one as it is.
// The cut falls between two characters as a reader sees them, on a
// boundary of extended grapheme clusters (text/Graphemes.h): never between
// a letter and the marks or vowel signs that combine with it, inside a
// Hangul syllable of conjoining jamo, a conjunct joined by a virama, a
// sequence of emoji joined by zero-width joiners or held by a modifier or
// a variation selector, between the two halves of a flag, or between CR
// and LF. Costs what the first `limit` characters cost, whatever the
// line's length. A limit of 0 leaves every line as it is.
std::string CutLine(std::string_view line, std::size_t limit);

}  // namespace fader
