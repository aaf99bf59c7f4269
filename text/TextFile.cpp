#include "text/TextFile.h"

#include <cstdint>
#include <cstring>

#include "text/Unicode.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// The text before the first NUL byte. Eight bytes at a time while none is
// NUL: a word holds a zero byte exactly when (w - 0x01...01) & ~w has a top
// bit set in some byte.
std::string_view UpToNul(std::string_view text) {
  std::size_t i = 0;
  while (i + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word - 0x0101010101010101u) & ~word & 0x8080808080808080u) break;
    i += 8;
  }
  while (i < text.size() && text[i] != '\0') ++i;
  return text.substr(0, i);
}

// The bytes of UTF-16 up to their first NUL code unit.
std::string_view Utf16UpToNul(std::string_view bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    if (bytes[i] == '\0' && bytes[i + 1] == '\0') return bytes.substr(0, i);
  return bytes;
}

// The encoding, and for a file without a mark the length of its text.
struct Detected {
  TextFileEncoding encoding;
  std::size_t textLength;
};

Detected Detect(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return {TextFileEncoding::Utf8WithMark, 0};
  if (bytes.starts_with(kUtf16LittleEndianMark)) return {TextFileEncoding::Utf16LittleEndian, 0};
  if (bytes.starts_with(kUtf16BigEndianMark)) return {TextFileEncoding::Utf16BigEndian, 0};
  const std::string_view text = UpToNul(bytes);
  const std::size_t ascii = unicode::AsciiLength(text);
  if (ascii == text.size()) return {TextFileEncoding::Ascii, text.size()};
  return {unicode::IsUtf8(text.substr(ascii)) ? TextFileEncoding::Utf8 : TextFileEncoding::CodePage, text.size()};
}

}  // namespace

TextFileEncoding DetectTextEncoding(std::string_view bytes) { return Detect(bytes).encoding; }

std::string DecodeTextFile(std::string bytes, const CodePageConverter& fromCodePage) {
  const Detected detected = Detect(bytes);
  switch (detected.encoding) {
    case TextFileEncoding::Utf8WithMark:
      bytes.erase(0, kUtf8Mark.size());
      bytes.resize(UpToNul(bytes).size());
      if (!unicode::IsUtf8(bytes)) return unicode::RepairedUtf8(bytes);
      return bytes;
    case TextFileEncoding::Utf16LittleEndian:
    case TextFileEncoding::Utf16BigEndian:
      return unicode::Utf8FromUtf16Bytes(Utf16UpToNul(std::string_view(bytes).substr(2)),
                                         detected.encoding == TextFileEncoding::Utf16LittleEndian
                                             ? unicode::ByteOrder::LittleEndian
                                             : unicode::ByteOrder::BigEndian);
    case TextFileEncoding::Utf8:
    case TextFileEncoding::Ascii:
      bytes.resize(detected.textLength);
      return bytes;
    case TextFileEncoding::CodePage:
      return fromCodePage(std::string_view(bytes).substr(0, detected.textLength));
  }
  return {};
}

std::vector<std::string> SplitLines(std::string_view text) {
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}
