/*
 * Works out how a text file's bytes are encoded and turns them into UTF-8 text, cut at the first
 * NUL. Byte-order marks decide first. Without a mark, DetectTextEncoding tells apart text of ASCII
 * alone, valid UTF-8, and anything else, which goes to the supplied code-page converter.
 * DecodeTextFile then removes the mark and converts accordingly.
 */
#include "platform/TextFile.h"

#include <utility>

#include "platform/Unicode.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// The bytes of UTF-16 up to their first NUL code unit.
std::string_view Utf16UpToNul(std::string_view bytes) {
  // Steps over whole code units; an odd trailing byte is kept.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    if (bytes[i] == '\0' && bytes[i + 1] == '\0') return bytes.substr(0, i);
  return bytes;
}

}  // namespace

TextFileEncoding DetectTextEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return TextFileEncoding::Utf8WithMark;
  if (bytes.starts_with(kUtf16LittleEndianMark)) return TextFileEncoding::Utf16LittleEndian;
  if (bytes.starts_with(kUtf16BigEndianMark)) return TextFileEncoding::Utf16BigEndian;
  const std::string_view text = UpToNul(bytes);
  // Only the bytes after the ASCII prefix are checked as UTF-8; text whose non-ASCII part is not
  // entirely valid UTF-8 goes to the code page.
  const std::size_t ascii = unicode::AsciiLength(text);
  if (ascii == text.size()) return TextFileEncoding::Ascii;
  return unicode::IsUtf8(text.substr(ascii)) ? TextFileEncoding::Utf8 : TextFileEncoding::CodePage;
}

std::string DecodeTextFile(std::string bytes, const CodePageConverter& fromCodePage) {
  const TextFileEncoding encoding = DetectTextEncoding(bytes);
  switch (encoding) {
    case TextFileEncoding::Utf8WithMark:
      bytes.erase(0, kUtf8Mark.size());
      bytes.resize(UpToNul(bytes).size());
      // Marked text that is not valid UTF-8 is repaired rather than sent to the code page.
      if (!unicode::IsUtf8(bytes)) return unicode::RepairedUtf8(bytes);
      return bytes;
    case TextFileEncoding::Utf16LittleEndian:
    case TextFileEncoding::Utf16BigEndian:
      // substr(2) drops the two-byte mark.
      return unicode::Utf8FromUtf16Bytes(Utf16UpToNul(std::string_view(bytes).substr(2)),
                                         encoding == TextFileEncoding::Utf16LittleEndian
                                             ? unicode::ByteOrder::LittleEndian
                                             : unicode::ByteOrder::BigEndian);
    case TextFileEncoding::Utf8:
    case TextFileEncoding::Ascii:
      bytes.resize(UpToNul(bytes).size());
      return bytes;
    case TextFileEncoding::CodePage:
      return fromCodePage(UpToNul(bytes));
  }
  return {};
}
