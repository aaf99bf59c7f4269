// The lines of a text kept as the text itself, in one buffer, with where
// each line starts: a file's million lines cost its bytes and four bytes a
// line, and a line is cut out of the text only when it is shown.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

class LineList {
public:
  // The longest text a list holds: its lines start at 32-bit offsets.
  static constexpr std::size_t kMaxBytes = UINT32_MAX;

  LineList() = default;
  // The lines of `text` (UTF-8), split at CR LF, a lone CR and a lone LF
  // and ending at its first NUL; a line end at the very end adds no empty
  // line, empty lines are lines. The text is taken over, not copied.
  // Throws std::length_error for a text over kMaxBytes, or of more lines
  // than an int counts.
  explicit LineList(std::string text);

  int Count() const { return static_cast<int>(starts_.size()); }
  bool Empty() const { return starts_.empty(); }
  // Line `index` (0 is the first), a view into the list that holds while
  // the list is not changed. Throws std::out_of_range outside the list.
  std::string_view operator[](int index) const;

  // Adds a line at the end, as it is. Throws std::length_error when the
  // text would grow over kMaxBytes, or the lines past what an int counts.
  void Add(std::string_view line);
  // Removes line `index`. Throws std::out_of_range outside the list.
  void Delete(int index);
  void Clear();

  // Every line followed by CR LF.
  std::string Text() const;

private:
  // Where line `index` ends in text_, before its line end.
  std::size_t EndOf(std::size_t index) const;

  // The text; a line ends where the next one starts (the last one at the
  // end of the text), less the line end before that: CR LF, CR or LF. A
  // line read from a text holds no CR or LF, and a line added holds what it
  // likes, as it is always followed by CR LF; either way the line end is
  // the CR LF, CR or LF just before the next start.
  std::string text_;
  std::vector<std::uint32_t> starts_;
};

}  // namespace text
