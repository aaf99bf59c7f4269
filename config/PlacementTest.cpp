/*
 * Table tests of where the settings dialog and the About box open: which source of a position
 * wins, and how the offsets and the designed point scale with resolution, negative coordinates
 * included.
 */
#include "config/Placement.h"

#include <gtest/gtest.h>

namespace cfg {
namespace {

TEST(SettingsDialogPlaceTest, HostCornerElseBesideDisplayPropertiesElseTheDesignedPlace) {
  struct Case {
    const char* name;
    std::optional<TPoint> host;
    std::optional<PlacedWindow> displayProperties;
    int primaryPixelsPerInch;
    TPoint place;
  };
  // The designed corner in 96 pixel-per-inch pixels; at 120 it scales to 233.75 and 132.5, which
  // the test expects as 234 and 133.
  const TPoint designed{187, 106};
  // The host corner comes back as given, neither scaled nor offset, even with Display Properties
  // present; Display Properties offsets follow that window's resolution, not the primary's, so 192
  // gives 1920 + 34 = 1954.
  const Case cases[] = {
      {"host, exactly its corner", TPoint{100, 200}, PlacedWindow{{5, 5}, 144}, 144, {100, 200}},
      {"host left of and above the primary", TPoint{-1280, -200}, std::nullopt, 192, {-1280, -200}},
      {"display properties at 100 %", std::nullopt, PlacedWindow{{100, 200}, 96}, 96, {117, 250}},
      {"display properties at 125 %", std::nullopt, PlacedWindow{{100, 200}, 120}, 96, {121, 263}},
      {"display properties at 150 %, left of the primary", std::nullopt, PlacedWindow{{-1000, 100}, 144}, 96,
       {-974, 175}},
      {"display properties at 200 % beside a primary at 100 %", std::nullopt, PlacedWindow{{1920, 0}, 192}, 96,
       {1954, 100}},
      {"designed, primary at 100 %", std::nullopt, std::nullopt, 96, {187, 106}},
      {"designed, primary at 125 %", std::nullopt, std::nullopt, 120, {234, 133}},
      {"designed, primary at 150 %", std::nullopt, std::nullopt, 144, {281, 159}},
      {"designed, primary at 200 %", std::nullopt, std::nullopt, 192, {374, 212}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettingsDialogPlace(c.host, c.displayProperties, designed, c.primaryPixelsPerInch), c.place)
        << c.name;
}

TEST(AboutBoxPlaceTest, SeventeenRightAndFiftyDownAtTheDialogsResolution) {
  struct Case {
    PlacedWindow dialog;
    TPoint place;
  };
  // At 144 pixels per inch, 17 scales to 25.5, expected as 26, and 50 scales to 75: -1500 + 26 =
  // -1474 and -300 + 75 = -225.
  const Case cases[] = {
      {{{300, 200}, 96}, {317, 250}},
      {{{300, 200}, 120}, {321, 263}},
      {{{300, 200}, 144}, {326, 275}},
      {{{300, 200}, 192}, {334, 300}},
      {{{-1500, -300}, 144}, {-1474, -225}},
  };
  // Streaming the resolution names the failing row, since each case differs in it.
  for (const Case& c : cases) EXPECT_EQ(AboutBoxPlace(c.dialog), c.place) << c.dialog.pixelsPerInch;
}

}  // namespace
}  // namespace cfg
