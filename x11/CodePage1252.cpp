#include "x11/CodePage1252.h"

#include <cstdint>

#include "text/Unicode.h"

namespace x11 {

namespace {

// The characters of 0x80..0x9F; 0x81, 0x8D, 0x8F, 0x90 and 0x9D are
// undefined and keep their own number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

}  // namespace

std::string Utf8FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (const char b : bytes) {
    const auto byte = static_cast<std::uint8_t>(b);
    if (byte < 0x80)
      out += b;
    else if (byte < 0xA0)
      unicode::AppendUtf8(out, kHighControls[byte - 0x80]);
    else
      unicode::AppendUtf8(out, byte);
  }
  return out;
}

}  // namespace x11
