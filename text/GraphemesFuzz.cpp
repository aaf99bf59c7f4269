// Any bytes, taken as UTF-8 or (when the first byte is odd) each as one of a
// few characters of every class the cluster rules tell apart: the breaker,
// which decides as it goes with a little state, agrees with the rules applied
// afresh at each position, looking back as far as they reach; and
// WholeClustersWithin ends on one of its boundaries, holds no more code
// points than asked, and answers the same with everything after the code
// point that follows them cut off.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/Graphemes.h"
#include "text/Unicode.h"

namespace {

using unicode::GraphemeBreak;
using unicode::GraphemeProperties;
using unicode::IndicConjunct;

constexpr char32_t kSamples[] = {
    U'a',     U'\r',    U'\n',    0x0001,  0x0308,  0x034F,  0x200D,  0x200C,  0x1F1E6, 0x0600,  0x0903,
    0x1100,   0x1160,   0x11A8,   0xAC00,  0xAC01,  0x1F476, 0x1F3FF, 0x2701,  0x0915,  0x094D,  0x093C,
    0x0941,   0x0D15,   0x0D4D,   0x0A4D,  0x0A15,  0x0E33,
};

bool IsControl(GraphemeBreak b) { return b == GraphemeBreak::Control || b == GraphemeBreak::CR || b == GraphemeBreak::LF; }

// Whether a boundary falls before code point i (> 0), each rule as written:
// a pair of classes, or a pattern that ends at i and reaches back.
bool RuleBreaks(const std::vector<GraphemeProperties>& p, std::size_t i) {
  using B = GraphemeBreak;
  const B before = p[i - 1].graphemeBreak;
  const B after = p[i].graphemeBreak;
  if (before == B::CR && after == B::LF) return false;
  if (IsControl(before) || IsControl(after)) return true;
  if (before == B::L && (after == B::L || after == B::V || after == B::LV || after == B::LVT)) return false;
  if ((before == B::LV || before == B::V) && (after == B::V || after == B::T)) return false;
  if ((before == B::LVT || before == B::T) && after == B::T) return false;
  if (after == B::Extend || after == B::ZWJ || after == B::SpacingMark || before == B::Prepend) return false;
  if (p[i].indicConjunct == IndicConjunct::Consonant) {
    // Consonant [Extend Linker]* Linker [Extend Linker]* before it.
    bool linked = false;
    std::size_t j = i;
    for (; j > 0 && (p[j - 1].indicConjunct == IndicConjunct::Extend || p[j - 1].indicConjunct == IndicConjunct::Linker);
         --j) {
      linked = linked || p[j - 1].indicConjunct == IndicConjunct::Linker;
    }
    if (linked && j > 0 && p[j - 1].indicConjunct == IndicConjunct::Consonant) return false;
  }
  if (p[i].extendedPictographic && before == B::ZWJ) {
    // A pictograph, marks, the ZWJ before it.
    std::size_t j = i - 1;
    while (j > 0 && p[j - 1].graphemeBreak == B::Extend) --j;
    if (j > 0 && p[j - 1].extendedPictographic) return false;
  }
  if (before == B::RegionalIndicator && after == B::RegionalIndicator) {
    std::size_t run = 0;
    for (std::size_t j = i; j > 0 && p[j - 1].graphemeBreak == B::RegionalIndicator; --j) ++run;
    return run % 2 == 0;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text;
  if (size > 0 && (data[0] & 1) != 0) {
    for (std::size_t i = 1; i < size; ++i) unicode::AppendUtf8(text, kSamples[data[i] % std::size(kSamples)]);
  } else {
    text.assign(reinterpret_cast<const char*>(data), size);
  }

  // The code points as the breaker takes them, where each starts, and the
  // boundaries it finds; the end of the text is one.
  std::vector<GraphemeProperties> properties;
  std::vector<std::size_t> starts;
  std::vector<bool> breaks;
  unicode::GraphemeBreaker breaker;
  for (std::size_t at = 0; at < text.size();) {
    const unicode::Utf8Sequence sequence = unicode::NextUtf8Sequence(text, at);
    const char32_t c = sequence.wellFormed ? sequence.codePoint : unicode::kReplacementCharacter;
    properties.push_back(unicode::GraphemePropertiesOf(c));
    starts.push_back(at);
    breaks.push_back(breaker.BreaksBefore(c));
    at += sequence.length;
  }
  const std::size_t count = starts.size();
  starts.push_back(text.size());
  breaks.push_back(true);

  if (count > 0 && !breaks[0]) std::abort();
  for (std::size_t i = 1; i < count; ++i) {
    if (breaks[i] != RuleBreaks(properties, i)) std::abort();
  }

  const std::size_t counts[] = {0, 1, 2, 3, count / 3, count / 2, count > 0 ? count - 1 : 0, count, count + 1};
  for (std::size_t within : counts) {
    const std::size_t kept = unicode::WholeClustersWithin(text, within);
    std::size_t expected = within < count ? within : count;
    while (!breaks[expected]) --expected;
    if (kept != starts[expected]) std::abort();
    const std::size_t readable = starts[within + 1 < count ? within + 1 : count];
    if (unicode::WholeClustersWithin(std::string_view(text).substr(0, readable), within) != kept) std::abort();
  }
  return 0;
}
