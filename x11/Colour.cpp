/*
 * Converts colours between the settings' stored integer, "#rrggbb" text and Rgb, and resolves a
 * command-line colour option by reading hex here and passing anything else to the caller's lookup.
 */
#include "x11/Colour.h"

#include <charconv>

#include "x11/Options.h"

namespace x11 {

std::string HexOfStored(std::int32_t colour) {
  constexpr char kDigits[] = "0123456789abcdef";
  const auto stored = static_cast<std::uint32_t>(colour);
  std::string text = "#";
  // Red is the low byte, then green, then blue.
  for (int shift = 0; shift < 24; shift += 8)
    for (int digit = 4; digit >= 0; digit -= 4) text += kDigits[(stored >> (shift + digit)) & 0xF];
  return text;
}

std::optional<Rgb> ParseHexColour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint8_t channels[3] = {};
  for (int i = 0; i < 3; ++i) {
    const char* first = text.data() + 1 + 2 * i;
    // The end must reach both characters, so one hex digit followed by anything else fails; a sign
    // is not read for an unsigned channel.
    const auto [end, error] = std::from_chars(first, first + 2, channels[i], 16);
    if (error != std::errc() || end != first + 2) return std::nullopt;
  }
  return Rgb{channels[0], channels[1], channels[2]};
}

Rgb ResolveColour(std::string_view option, std::string_view text, const ColourLookup& lookup) {
  if (const std::optional<Rgb> hex = ParseHexColour(text)) return *hex;
  // A "#" form of another length is X's: the lookup reads those too.
  if (const std::optional<Rgb> named = lookup(std::string(text))) return *named;
  throw BadOption("--" + std::string(option) + " takes an X colour name (like navy) or #rrggbb, not \"" +
                  std::string(text) + "\"");
}

}  // namespace x11
