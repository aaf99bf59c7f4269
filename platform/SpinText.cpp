/*
 * Implements the spin edit's text rules: a filter for typed characters, a conversion to a number
 * that is 0 for any text StrToInt gives no value for, and a step added in 64 bits and then
 * clamped.
 */
#include "platform/SpinText.h"

#include <algorithm>
#include <limits>

#include "platform/SysUtils.h"

bool SpinAcceptsChar(char c, char decimalSeparator) {
  if (c >= '0' && c <= '9') return true;
  if (c == '+' || c == '-' || c == decimalSeparator) return true;
  const auto code = static_cast<unsigned char>(c);
  // Every control code below 32 passes except the carriage return.
  return code < 32 && c != '\r';
}

std::int32_t SpinTextValue(std::string_view text) { return StrToInt(text).value_or(0); }

std::int32_t SpinStep(std::int32_t value, int delta) {
  const std::int64_t stepped = std::int64_t{value} + delta;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(stepped, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}
