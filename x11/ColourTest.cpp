/*
 * Tests hex parsing and what it refuses, the red-green-blue order of written stored colours, that
 * ResolveColour tries hex before the lookup, its error text, and the byte order of PixelOf.
 */
#include "x11/Colour.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "x11/Options.h"

namespace x11 {
namespace {

TEST(Colour, HexIsReadHere) {
  EXPECT_EQ(ParseHexColour("#00ffff"), (Rgb{0, 255, 255}));
  EXPECT_EQ(ParseHexColour("#FF8001"), (Rgb{255, 128, 1}));
  // Wrong lengths, a missing '#', a non-hex digit, a sign and a space are each refused.
  for (const char* bad : {"", "#", "00ffff", "#00fff", "#00ffff0", "#00fgff", "#+0ffff", "# 0ffff", "#-1ffff"})
    EXPECT_FALSE(ParseHexColour(bad)) << bad;
}

TEST(Colour, AStoredColourIsWrittenRedGreenBlue) {
  EXPECT_EQ(HexOfStored(0xFFFF00), "#00ffff");  // aqua
  EXPECT_EQ(HexOfStored(0x0A8001), "#01800a");
  EXPECT_EQ(HexOfStored(0), "#000000");
  // Stored 0x302010 holds red 0x10 in its low byte, so the round trip through text gives {0x10,
  // 0x20, 0x30}.
  EXPECT_EQ(ParseHexColour(HexOfStored(0x302010)), (Rgb{0x10, 0x20, 0x30}));
}

TEST(Colour, NamesGoToTheLookupAndUnknownOnesAreRefused) {
  std::vector<std::string> asked;
  const ColourLookup lookup = [&](const std::string& name) -> std::optional<Rgb> {
    asked.push_back(name);
    if (name == "navy") return Rgb{0, 0, 128};
    return std::nullopt;
  };
  EXPECT_EQ(ResolveColour("color", "#102030", lookup), (Rgb{0x10, 0x20, 0x30}));
  // Hex is settled before the lookup, which is never asked.
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(ResolveColour("color", "navy", lookup), (Rgb{0, 0, 128}));
  try {
    ResolveColour("font-color", "blurple", lookup);
    ADD_FAILURE() << "accepted";
  } catch (const BadOption& e) {
    EXPECT_STREQ(e.what(), "--font-color takes an X colour name (like navy) or #rrggbb, not \"blurple\"");
  }
}

TEST(Colour, PixelsAreBlueGreenRedFromTheLowestByte) {
  const std::uint32_t pixel = PixelOf({0x11, 0x22, 0x33});
  // Reading the bytes checks memory order, which is blue, green, red from the lowest address on a
  // little-endian machine.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&pixel);
  EXPECT_EQ(bytes[0], 0x33);
  EXPECT_EQ(bytes[1], 0x22);
  EXPECT_EQ(bytes[2], 0x11);
}

}  // namespace
}  // namespace x11
