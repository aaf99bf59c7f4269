#include "text/WideText.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

#include "text/Unicode.h"

std::wstring WideFromUtf8(std::string_view text) {
  const std::u16string units = unicode::Utf16FromUtf8(text);
  return std::wstring(units.begin(), units.end());
}

std::string Utf8FromWide(std::wstring_view text) {
  return unicode::Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

std::string Utf8FromCodePage(std::string_view bytes) {
  // Piece by piece, so that a large file never needs its whole wide form at
  // once. Pieces end after a line feed: that byte is never the second byte
  // of a double-byte character, so no character is cut in two.
  constexpr std::size_t kPiece = 1 << 20;
  std::string text;
  text.reserve(bytes.size());
  std::wstring wide;
  while (!bytes.empty()) {
    std::size_t end = bytes.size();
    if (end > kPiece) {
      std::size_t lineEnd = bytes.rfind('\n', kPiece - 1);
      if (lineEnd == std::string_view::npos) lineEnd = bytes.find('\n', kPiece);
      if (lineEnd != std::string_view::npos) end = lineEnd + 1;
    }
    if (end > INT_MAX) throw std::length_error("A line too long to convert");
    const int length = static_cast<int>(end);
    wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0)));
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), static_cast<int>(wide.size()));
    text += unicode::Utf8FromUtf16Bytes(
        std::string_view(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t)),
        unicode::ByteOrder::LittleEndian);
    bytes.remove_prefix(end);
  }
  return text;
}
