/*
 * Reads the window handle from the first command-line argument, giving 0 when no whole number
 * follows.
 */
#include "config/HostWindow.h"

#include "platform/SysUtils.h"

namespace cfg {

std::int32_t HostWindowFromArgument(std::string_view argument) {
  // Stripping '-' as well turns "/c:-5" into 5.
  while (!argument.empty() && std::string_view(" -/:Cc").find(argument.front()) != std::string_view::npos)
    argument.remove_prefix(1);
  return StrToInt(argument).value_or(0);
}

}  // namespace cfg
