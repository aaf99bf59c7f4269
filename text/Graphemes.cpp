#include "text/Graphemes.h"

#include <algorithm>
#include <iterator>

#include "text/Unicode.h"

namespace unicode {

namespace {

// One entry per run of code points of equal properties, in code point order:
// the run's first code point in the high 24 bits, its properties in the low 8
// (the break class in bits 0 to 3, the pictographic flag in bit 4, the
// conjunct part in bits 5 and 6). A run lasts up to the next entry's start.
constexpr std::uint32_t kPropertyShift = 8;

constexpr std::uint32_t Entry(char32_t first, GraphemeBreak graphemeBreak, bool pictographic,
                              IndicConjunct conjunct) {
  return static_cast<std::uint32_t>(first) << kPropertyShift | static_cast<std::uint32_t>(graphemeBreak) |
         (pictographic ? 1u : 0u) << 4 | static_cast<std::uint32_t>(conjunct) << 5;
}

using B = GraphemeBreak;
using C = IndicConjunct;
constexpr std::uint32_t kRuns[] = {
#include "text/GraphemeTables.inc"
};
static_assert(kRuns[0] >> kPropertyShift == 0, "the runs start at U+0000");
static_assert(std::is_sorted(std::begin(kRuns), std::end(kRuns)), "the runs go up");
static_assert(static_cast<int>(GraphemeBreak::LVT) < 16 && static_cast<int>(IndicConjunct::Extend) < 4,
              "every class fits its bits");

bool IsControl(GraphemeBreak b) { return b == B::Control || b == B::CR || b == B::LF; }

}  // namespace

GraphemeProperties GraphemePropertiesOf(char32_t codePoint) {
  // The last run that starts at or before the code point; a value past
  // U+10FFFF gets the properties of U+10FFFF, which is unassigned.
  const std::uint32_t key = std::min<std::uint32_t>(codePoint, 0x10FFFF) << kPropertyShift | 0xFF;
  const std::uint32_t run = *(std::upper_bound(std::begin(kRuns), std::end(kRuns), key) - 1);
  return {static_cast<GraphemeBreak>(run & 0x0F), (run >> 4 & 1) != 0, static_cast<IndicConjunct>(run >> 5 & 3)};
}

bool GraphemeBreaker::BreaksBefore(char32_t next) {
  const GraphemeProperties properties = GraphemePropertiesOf(next);
  const bool breaks = !started_ || Breaks(properties);
  Take(properties);
  return breaks;
}

// The cluster rules in their order of precedence; the first that speaks decides.
bool GraphemeBreaker::Breaks(const GraphemeProperties& next) const {
  const GraphemeBreak before = previous_;
  const GraphemeBreak after = next.graphemeBreak;
  // A line end stays whole, and nothing joins a control.
  if (before == B::CR && after == B::LF) return false;
  if (IsControl(before) || IsControl(after)) return true;
  // Hangul syllables of conjoining jamo.
  if (before == B::L && (after == B::L || after == B::V || after == B::LV || after == B::LVT)) return false;
  if ((before == B::LV || before == B::V) && (after == B::V || after == B::T)) return false;
  if ((before == B::LVT || before == B::T) && after == B::T) return false;
  // Marks, joiners and spacing marks hold to what precedes them; a prepended
  // character to what follows it.
  if (after == B::Extend || after == B::ZWJ || after == B::SpacingMark || before == B::Prepend) return false;
  // A consonant after a virama that follows a consonant: one conjunct.
  if (conjunct_ == Conjunct::Linked && next.indicConjunct == C::Consonant) return false;
  // A pictograph joined by a ZWJ to the one before.
  if (pictographic_ == Pictographic::Joined && next.extendedPictographic) return false;
  // Regional indicators pair into flags from the first of a run on.
  if (before == B::RegionalIndicator && after == B::RegionalIndicator) return !oddRegionalIndicators_;
  return true;
}

void GraphemeBreaker::Take(const GraphemeProperties& next) {
  const GraphemeBreak b = next.graphemeBreak;
  started_ = true;
  previous_ = b;
  oddRegionalIndicators_ = b == B::RegionalIndicator && !oddRegionalIndicators_;

  if (next.extendedPictographic) {
    pictographic_ = Pictographic::Seen;
  } else if (pictographic_ == Pictographic::Seen && b == B::ZWJ) {
    pictographic_ = Pictographic::Joined;
  } else if (!(pictographic_ == Pictographic::Seen && b == B::Extend)) {
    pictographic_ = Pictographic::None;
  }

  if (next.indicConjunct == C::Consonant) {
    conjunct_ = Conjunct::Consonant;
  } else if (next.indicConjunct == C::Linker && conjunct_ != Conjunct::None) {
    conjunct_ = Conjunct::Linked;
  } else if (next.indicConjunct != C::Extend) {
    conjunct_ = Conjunct::None;
  }
}

std::size_t WholeClustersWithin(std::string_view utf8, std::size_t characters) {
  GraphemeBreaker breaker;
  std::size_t kept = 0;
  std::size_t at = 0;
  for (std::size_t read = 0; at < utf8.size(); ++read) {
    const Utf8Sequence sequence = NextUtf8Sequence(utf8, at);
    const bool boundary = breaker.BreaksBefore(sequence.wellFormed ? sequence.codePoint : kReplacementCharacter);
    // The code point after the first `characters` only says whether the
    // last of them ends a cluster.
    if (read == characters) return boundary ? at : kept;
    if (boundary) kept = at;
    at += sequence.length;
  }
  return at;
}

}  // namespace unicode
