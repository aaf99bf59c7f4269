// Conversions between UTF-8, the one form text takes inside the program, and
// UTF-16, the form of the system's wide calls and of some text files.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace unicode {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One step through UTF-8 bytes: a well-formed sequence and its code point,
// or the longest start of a sequence that cannot be completed (at least one
// byte), which stands for one U+FFFD.
struct Utf8Sequence {
  char32_t codePoint;
  std::size_t length;
  bool wellFormed;
};
// `position` must lie inside `bytes`.
Utf8Sequence NextUtf8Sequence(std::string_view bytes, std::size_t position);

// How many bytes at the start are ASCII (none above 127).
std::size_t AsciiLength(std::string_view bytes);

// Whether the bytes are well-formed UTF-8: shortest forms only, no
// surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view bytes);

// Well-formed UTF-8 for any bytes: every ill-formed sequence in the sense of
// NextUtf8Sequence becomes one U+FFFD, the rest stays as it is.
std::string RepairedUtf8(std::string_view bytes);

// Appends the UTF-8 form of a code point (surrogates included, in the three
// bytes the scheme gives them).
void AppendUtf8(std::string& text, char32_t codePoint);

enum class ByteOrder { LittleEndian, BigEndian };

// UTF-16 code units given as bytes in the given order, as UTF-8. A last odd
// byte is dropped, an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16Bytes(std::string_view bytes, ByteOrder order);
// The other way: a text's UTF-16 code units as bytes in the given order, as
// a UTF-16 file holds them after its mark.
std::string Utf16BytesFromUtf8(std::string_view text, ByteOrder order);

// Names the system hands over (paths, font faces) may hold unpaired
// surrogates. These two keep them: such a surrogate takes the three bytes
// UTF-8 would give it, and turns back into the same code unit, so any name
// makes the round trip unchanged. Any other ill-formed sequence becomes one
// U+FFFD.
std::string Utf8FromUtf16(std::u16string_view units);
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace unicode
