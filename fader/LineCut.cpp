#include "fader/LineCut.h"

#include <algorithm>

#include "text/Graphemes.h"

namespace fader {

std::size_t ShowableCharacters(int width, int height, int lineHeight, int averageCharWidth) {
  if (width <= 0 || height <= 0 || lineHeight <= 0 || averageCharWidth <= 0) return 0;
  const std::size_t narrowest = std::max(1, averageCharWidth / 4);
  const std::size_t columns = static_cast<std::size_t>(width) / narrowest + 1;
  const std::size_t rows = static_cast<std::size_t>(height) / static_cast<std::size_t>(lineHeight) + 1;
  return columns * rows;
}

std::string CutLine(std::string_view line, std::size_t limit) {
  if (limit == 0) return std::string(line);
  // Two passes over the start of the line, each reading its first `limit`
  // characters and at most one more: a line of no more than `limit` ends on
  // a boundary within them and stays whole; a longer one keeps its whole
  // clusters within `limit` - 1, leaving room for the mark.
  if (unicode::WholeClustersWithin(line, limit) == line.size()) return std::string(line);
  std::string cut(line.substr(0, unicode::WholeClustersWithin(line, limit - 1)));
  cut += kCutMark;
  return cut;
}

}  // namespace fader
