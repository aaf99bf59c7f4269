// The window that asked for the settings dialog, as the first command-line
// argument names it ("/c:1234").
#pragma once
#include <cstdint>
#include <string_view>

namespace cfg {

// Drops the leading blanks, '-', '/', ':', 'C' and 'c' of the argument and
// reads the rest as a whole decimal number: the window handle. Anything
// else (nothing left, letters, a decimal point) is the null handle, 0.
std::int32_t HostWindowFromArgument(std::string_view argument);

}  // namespace cfg
