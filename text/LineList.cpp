#include "text/LineList.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace text {

namespace {

// Lines are counted in an int.
constexpr std::size_t kMaxLines = INT_MAX;

// The first CR or LF at or after `from`, or the end. Eight bytes at a time
// while none is below 0x0E: a word holds such a byte when
// (w - 0x0E...0E) & ~w has a top bit set in some byte (a byte above 0x7F
// never sets it, one below 0x0E always does), and only then are its bytes
// looked at one by one.
std::size_t NextBreak(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (true) {
    while (i + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word - 0x0E0E0E0E0E0E0E0Eu) & ~word & 0x8080808080808080u) break;
      i += 8;
    }
    const std::size_t stop = std::min(i + 8, text.size());
    for (; i < stop; ++i)
      if (text[i] == '\r' || text[i] == '\n') return i;
    if (i == text.size()) return i;
  }
}

// Calls `start` with the offset of each line's first byte, as SplitLines
// splits the text.
template <typename Start>
void ForEachStart(std::string_view text, Start start) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    start(pos);
    pos = NextBreak(text, pos);
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
}

}  // namespace

LineList::LineList(std::string text) : text_(std::move(text)) {
  if (const std::size_t nul = text_.find('\0'); nul != std::string::npos) text_.resize(nul);
  if (text_.size() > kMaxBytes) throw std::length_error("text::LineList: the text is too long");
  // Counted first, so that the starts take no more room than they need.
  std::size_t count = 0;
  ForEachStart(text_, [&](std::size_t) { ++count; });
  if (count > kMaxLines) throw std::length_error("text::LineList: too many lines");
  starts_.reserve(count);
  ForEachStart(text_, [&](std::size_t pos) { starts_.push_back(static_cast<std::uint32_t>(pos)); });
}

std::size_t LineList::EndOf(std::size_t index) const {
  const std::size_t start = starts_[index];
  std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
  if (end > start && text_[end - 1] == '\n') {
    --end;
    if (end > start && text_[end - 1] == '\r') --end;
  } else if (end > start && text_[end - 1] == '\r') {
    --end;
  }
  return end;
}

std::string_view LineList::operator[](int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("text::LineList: index out of range");
  const auto i = static_cast<std::size_t>(index);
  return std::string_view(text_).substr(starts_[i], EndOf(i) - starts_[i]);
}

void LineList::Add(std::string_view line) {
  // The last line read from a text may have no line end of its own.
  const bool endLast = !starts_.empty() && EndOf(starts_.size() - 1) == text_.size();
  const std::size_t size = text_.size() + (endLast ? 2 : 0) + line.size() + 2;
  if (size > kMaxBytes) throw std::length_error("text::LineList: the text is too long");
  if (starts_.size() >= kMaxLines) throw std::length_error("text::LineList: too many lines");
  starts_.reserve(starts_.size() + 1);
  text_.reserve(size);
  if (endLast) text_ += "\r\n";
  starts_.push_back(static_cast<std::uint32_t>(text_.size()));
  text_ += line;
  text_ += "\r\n";
}

void LineList::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("text::LineList: index out of range");
  const auto i = static_cast<std::size_t>(index);
  const std::size_t start = starts_[i];
  const std::size_t next = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
  text_.erase(start, next - start);
  starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(i));
  for (std::size_t k = i; k < starts_.size(); ++k) starts_[k] -= static_cast<std::uint32_t>(next - start);
}

void LineList::Clear() {
  text_.clear();
  starts_.clear();
}

std::string LineList::Text() const {
  std::string text;
  text.reserve(text_.size() + 2 * starts_.size());
  for (int i = 0; i < Count(); ++i) {
    text += (*this)[i];
    text += "\r\n";
  }
  return text;
}

}  // namespace text
