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

// How many bytes at the end of the text start a UTF-8 sequence that the end
// cut short (0 when none): a lead byte and fewer continuation bytes than it
// needs, each one it has allowed by the bytes before it.
std::size_t CutSequenceLength(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const std::size_t start = text.size() - back;
    const auto lead = static_cast<unsigned char>(text[start]);
    if ((lead & 0xC0) == 0x80) continue;
    if (lead < 0xC2 || lead > 0xF4) return 0;
    const unicode::Utf8Sequence sequence = unicode::NextUtf8Sequence(text, start);
    return !sequence.wellFormed && sequence.length == back ? back : 0;
  }
  return 0;
}

// The encoding, and for a file without a mark the length of its text and
// whether its last character was cut short.
struct Detected {
  TextFileEncoding encoding;
  std::size_t textLength;
  bool lastCharacterCut = false;
};

Detected Detect(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return {TextFileEncoding::Utf8WithMark, 0};
  if (bytes.starts_with(kUtf16LittleEndianMark)) return {TextFileEncoding::Utf16LittleEndian, 0};
  if (bytes.starts_with(kUtf16BigEndianMark)) return {TextFileEncoding::Utf16BigEndian, 0};
  const std::string_view text = UpToNul(bytes);
  const std::size_t ascii = unicode::AsciiLength(text);
  if (ascii == text.size()) return {TextFileEncoding::Ascii, text.size()};
  const std::string_view rest = text.substr(ascii);
  if (unicode::IsUtf8(rest)) return {TextFileEncoding::Utf8, text.size()};
  // An interrupted download or copy cuts the last character short. The text
  // before it still tells UTF-8, as long as it has a character beyond ASCII:
  // a code-page text ending in one accented letter stays code-page text.
  const std::size_t cut = CutSequenceLength(rest);
  const std::string_view complete = rest.substr(0, rest.size() - cut);
  if (cut > 0 && !complete.empty() && unicode::IsUtf8(complete))
    return {TextFileEncoding::Utf8, text.size() - cut, true};
  return {TextFileEncoding::CodePage, text.size()};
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
      if (detected.lastCharacterCut) unicode::AppendUtf8(bytes, unicode::kReplacementCharacter);
      return bytes;
    case TextFileEncoding::CodePage:
      return fromCodePage(std::string_view(bytes).substr(0, detected.textLength));
  }
  return {};
}
