/*
 * Decodes, checks, repairs and converts UTF-8 and UTF-16. NextUtf8Sequence reads one sequence and
 * reports its code point, how many bytes it spans and whether it is well-formed. RepairedUtf8 and
 * Utf16FromUtf8 step through text by that length, and IsUtf8 applies the same byte ranges without
 * building code points. Both UTF-16 readers go through Utf8FromUnits, which replaces an unpaired
 * surrogate for file bytes but keeps it for Utf8FromUtf16. Utf16FromUtf8 turns that kept
 * three-byte form back into the same unit.
 */
#include "text/Unicode.h"

#include <cstdint>
#include <cstring>

namespace unicode {

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-16 code units, read one by one through `unitAt`, as UTF-8. Unpaired
// surrogates are kept or replaced.
template <class UnitAt>
std::string Utf8FromUnits(std::size_t count, UnitAt unitAt, bool keepUnpaired) {
  std::string text;
  // Every unit gives at least one byte, so count is a lower bound on the result's size.
  text.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    char32_t unit = unitAt(i);
    if (unit < 0x80) {
      text += static_cast<char>(unit);
      continue;
    }
    if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(unitAt(i + 1))) {
      // For D83D then DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
      ++i;
    } else if ((IsHighSurrogate(unit) || IsLowSurrogate(unit)) && !keepUnpaired) {
      unit = kReplacementCharacter;
    }
    AppendUtf8(text, unit);
  }
  return text;
}

}  // namespace

Utf8Sequence NextUtf8Sequence(std::string_view bytes, std::size_t position) {
  const auto byteAt = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byteAt(position);
  if (lead < 0x80) return {lead, 1, true};
  // The second byte's range depends on the lead: it rules out overlong
  // forms (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
  std::size_t length = 0;
  char32_t codePoint = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Bytes 80 to C1 and F5 to FF cannot lead, and C0 or C1 could only start an overlong form; one
    // byte is consumed so the caller moves on.
    return {kReplacementCharacter, 1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // An ill-formed sequence spans only the bytes before the one that fails, so that byte is read
    // again as a lead: E6 97 C0 AF gives lengths 2, 1 and 1, three replacements. A sequence cut by
    // the end reports the bytes it has, which CutSequenceLength compares with how many it looked
    // back.
    if (position + i >= bytes.size()) return {kReplacementCharacter, i, false};
    const unsigned char next = byteAt(position + i);
    if (next < low || next > high) return {kReplacementCharacter, i, false};
    codePoint = (codePoint << 6) | (next & 0x3F);
    // Only the second byte has a narrowed range; later ones take any continuation byte.
    low = 0x80;
    high = 0xBF;
  }
  // For E6 97 A5: 6, then (6 << 6) | 0x17 = 0x197, then (0x197 << 6) | 0x25 = 0x65E5.
  return {codePoint, length, true};
}

std::size_t AsciiLength(std::string_view bytes) {
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  // Eight bytes at a time while none has its top bit set.
  while (i + 8 <= size) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    // Some byte in the word is 0x80 or above; the byte loop below finds which.
    if (word & 0x8080808080808080u) break;
    i += 8;
  }
  while (i < size && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

bool IsUtf8(std::string_view bytes) {
  // The rules of NextUtf8Sequence, without the code points: this one runs
  // over whole files, the fuzzer holds the two to the same answers.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  const auto continuation = [p](std::size_t i) { return (p[i] & 0xC0) == 0x80; };
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      // Text is mostly ASCII, even in other scripts: blanks, digits, line ends.
      i += AsciiLength(bytes.substr(i, 64));
    } else if (lead < 0xC2) {
      return false;
    } else if (lead < 0xE0) {
      if (i + 1 >= size || !continuation(i + 1)) return false;
      i += 2;
    } else if (lead < 0xF0) {
      if (i + 2 >= size || !continuation(i + 2)) return false;
      const unsigned char second = p[i + 1];
      // The range test on the second byte also makes it a continuation byte, so only the later
      // bytes are tested for that separately.
      if (second < (lead == 0xE0 ? 0xA0 : 0x80) || second > (lead == 0xED ? 0x9F : 0xBF)) return false;
      i += 3;
    } else if (lead < 0xF5) {
      if (i + 3 >= size || !continuation(i + 2) || !continuation(i + 3)) return false;
      const unsigned char second = p[i + 1];
      if (second < (lead == 0xF0 ? 0x90 : 0x80) || second > (lead == 0xF4 ? 0x8F : 0xBF)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

std::string RepairedUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  // goodFrom marks where the pending run of well-formed bytes starts; runs are copied whole, and
  // well-formed input comes back as one equal copy.
  std::size_t goodFrom = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Utf8Sequence sequence = NextUtf8Sequence(bytes, i);
    if (!sequence.wellFormed) {
      text.append(bytes.substr(goodFrom, i - goodFrom));
      AppendUtf8(text, kReplacementCharacter);
      // Each ill-formed sequence becomes one U+FFFD and the run restarts after it; its length is
      // at least 1, so the loop always advances.
      goodFrom = i + sequence.length;
    }
    i += sequence.length;
  }
  text.append(bytes.substr(goodFrom));
  return text;
}

// Picks the form by range: U+00E9 gives C3 then A9, since 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29.
void AppendUtf8(std::string& text, char32_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (codePoint >> 18));
    text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string Utf8FromUtf16Bytes(std::string_view bytes, ByteOrder order) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // first is the offset of the low byte in each pair: big-endian 04 16 reads 0x16 | 0x04 << 8 =
  // 0x0416. Halving the size drops a last odd byte.
  const std::size_t first = order == ByteOrder::LittleEndian ? 0 : 1;
  return Utf8FromUnits(
      bytes.size() / 2,
      [data, first](std::size_t i) {
        return static_cast<char32_t>(data[2 * i + first] | (data[2 * i + 1 - first] << 8));
      },
      false);
}

std::string Utf16BytesFromUtf8(std::string_view text, ByteOrder order) {
  std::string bytes;
  for (char16_t unit : Utf16FromUtf8(text)) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += order == ByteOrder::BigEndian ? high : low;
    bytes += order == ByteOrder::BigEndian ? low : high;
  }
  return bytes;
}

std::string Utf8FromUtf16(std::u16string_view units) {
  // Unpaired surrogates are kept, so Utf16FromUtf8 gives back the same units.
  return Utf8FromUnits(units.size(), [units](std::size_t i) { return static_cast<char32_t>(units[i]); }, true);
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string units;
  // No text gives more units than bytes, since four bytes give at most two units.
  units.reserve(text.size());
  const auto byteAt = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t i = 0;
  while (i < text.size()) {
    if (byteAt(i) < 0x80) {
      units += static_cast<char16_t>(byteAt(i++));
      continue;
    }
    // The three-byte form of a surrogate, which Utf8FromUtf16 gives an
    // unpaired one, is that code unit again.
    if (byteAt(i) == 0xED && i + 2 < text.size() && byteAt(i + 1) >= 0xA0 && byteAt(i + 1) <= 0xBF &&
        byteAt(i + 2) >= 0x80 && byteAt(i + 2) <= 0xBF) {
      // For ED A0 BD: 0xD000 | (0x20 << 6) | 0x3D = 0xD83D.
      units += static_cast<char16_t>(0xD000 | ((byteAt(i + 1) & 0x3F) << 6) | (byteAt(i + 2) & 0x3F));
      i += 3;
      continue;
    }
    const Utf8Sequence sequence = NextUtf8Sequence(text, i);
    // An ill-formed sequence becomes U+FFFD and is skipped by its length.
    const char32_t codePoint = sequence.wellFormed ? sequence.codePoint : kReplacementCharacter;
    if (codePoint >= 0x10000) {
      // For 0x1F600: 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
      units += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(codePoint);
    }
    i += sequence.length;
  }
  return units;
}

}  // namespace unicode
