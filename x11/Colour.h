// Colours as the command line gives them: #rrggbb, read here, or an X colour
// name, which only the X server knows and which the caller looks up.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace x11 {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The pixel of a 32-bit buffer in this colour: blue, green, red and an
// unused byte, from the lowest address up (0x00RRGGBB on little-endian).
constexpr std::uint32_t PixelOf(Rgb c) {
  return static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 | c.blue;
}

// "#rrggbb" of a colour as the settings store it, 0x00BBGGRR.
std::string HexOfStored(std::int32_t colour);

// "#rrggbb" in either case; nothing for anything else.
std::optional<Rgb> ParseHexColour(std::string_view text);

// Looks a colour name up (the X server's database); nothing when unknown.
using ColourLookup = std::function<std::optional<Rgb>(const std::string&)>;

// The colour `text` names: #rrggbb, or whatever `lookup` makes of it (X also
// reads forms such as rgb:rr/gg/bb). Throws BadOption naming `option`
// when neither knows it.
Rgb ResolveColour(std::string_view option, std::string_view text, const ColourLookup& lookup);

}  // namespace x11
