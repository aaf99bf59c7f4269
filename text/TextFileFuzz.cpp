// Any bytes as a text file: decoding never fails and gives well-formed
// UTF-8 without a NUL, which the conversions for the system's wide calls
// take there and back unchanged. Any UTF-16 name makes that round trip the
// other way, and repairing leaves well-formed UTF-8 alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/TextFile.h"
#include "text/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto latin1 = [](std::string_view text) {
    std::string converted;
    for (char c : text) unicode::AppendUtf8(converted, static_cast<unsigned char>(c));
    return converted;
  };
  const std::string text = DecodeTextFile(bytes, latin1);
  if (!unicode::IsUtf8(text) || text.find('\0') != std::string::npos) std::abort();
  if (unicode::Utf8FromUtf16(unicode::Utf16FromUtf8(text)) != text) std::abort();

  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  if (unicode::Utf16FromUtf8(unicode::Utf8FromUtf16(units)) != units) std::abort();

  const std::string repaired = unicode::RepairedUtf8(bytes);
  if (!unicode::IsUtf8(repaired)) std::abort();
  if (unicode::IsUtf8(bytes) != (repaired == bytes)) std::abort();
  return 0;
}
