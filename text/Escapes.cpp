#include "text/Escapes.h"

namespace text {

std::string ExpandEscapes(std::string_view source) {
  std::string result;
  result.reserve(source.size());
  bool escaped = false;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (escaped) {
      escaped = false;
      switch (c) {
        case '\\': result += '\\'; break;
        case 'n': result += "\r\n"; break;
        case 't': result += '\t'; break;
        default:
          // The escaped character vanishes whole: in UTF-8 that is its
          // first byte and the continuation bytes (10xxxxxx) after it.
          while (i + 1 < source.size() && (static_cast<unsigned char>(source[i + 1]) & 0xC0) == 0x80) ++i;
          break;
      }
    } else if (c == '\\') {
      escaped = true;
    } else {
      result += c;
    }
  }
  return result;
}

std::string JoinedAsOneLine(const std::vector<std::string>& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += "\\n";
    for (const char c : lines[i]) {
      if (c == '\\') joined += '\\';
      joined += c;
    }
  }
  return joined;
}

}  // namespace text
