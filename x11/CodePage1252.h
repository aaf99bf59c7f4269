// Windows-1252, the code page Western Windows systems read a text file in
// when it is neither marked nor UTF-8: a file carried over from Windows
// reads the same here. The text decoder takes it as its code-page converter.
#pragma once
#include <string>
#include <string_view>

namespace x11 {

// Every byte becomes one character: ASCII as it is, 0x80..0x9F as the
// code page has them (the five it leaves undefined as the C1 controls of
// the same number, as Windows converts them), 0xA0..0xFF as U+00A0..U+00FF.
std::string Utf8FromWindows1252(std::string_view bytes);

}  // namespace x11
