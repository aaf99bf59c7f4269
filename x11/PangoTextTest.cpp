#include "x11/PangoText.h"

#include <gtest/gtest.h>

namespace x11 {
namespace {

// A font the project's install script brings; fontconfig falls back to
// another should it be missing, and these checks hold for any.
constexpr char kFont[] = "Liberation Sans 20";
constexpr Rgb kBack{0, 0, 0};
constexpr Rgb kInk{0, 255, 255};
// How the program sets its lines.
constexpr fader::TextSetting kCentred{fader::Across::centre, true, fader::Direction::fromText};

// The colour of a pixel; the fourth byte is unused (Cairo sets it, the X
// server ignores it).
std::uint32_t PixelAt(PixelBuffer& b, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(b.Rows().Row(y))[x] & 0xFFFFFFu;
}

// The columns and rows that hold any pixel other than the background.
fader::Box Inked(PixelBuffer& b) {
  fader::Box box{{b.Width(), 0}, {b.Height(), 0}};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (PixelAt(b, x, y) != PixelOf(kBack)) {
        box.columns = {std::min(box.columns.first, x), std::max(box.columns.end, x + 1)};
        box.rows = {std::min(box.rows.first, y), std::max(box.rows.end, y + 1)};
      }
  return box;
}

TEST(PangoText, TheFontsSizesAreInPixelsAtTheResolution) {
  const fader::FontSizes at96 = TextFont(kFont, 96).Sizes();
  const fader::FontSizes at192 = TextFont(kFont, 192).Sizes();
  // 20 points at 96 dpi are 26.7 pixels of em; a row holds a little more.
  EXPECT_GE(at96.rowHeight, 26);
  EXPECT_LE(at96.rowHeight, 40);
  EXPECT_GE(at96.averageCharWidth, 6);
  EXPECT_LE(at96.averageCharWidth, 20);
  EXPECT_NEAR(at192.rowHeight, 2 * at96.rowHeight, 2);
  // A description without a size is 24 points.
  EXPECT_GT(TextFont("Liberation Sans", 96).Sizes().rowHeight, at96.rowHeight);
}

TEST(PangoText, LaysOutCentredAndWrappedInTheWidth) {
  const TextFont font(kFont, 96);
  const auto empty = font.LayOut("", 500, kCentred);
  EXPECT_EQ(empty->width, 0);
  EXPECT_EQ(empty->height, 0);
  const auto one = font.LayOut("A line of text", 500, kCentred);
  EXPECT_GT(one->width, 100);
  EXPECT_LT(one->width, 500);
  const auto wrapped = font.LayOut("A line of text that is far too long for a narrow column", 200, kCentred);
  EXPECT_LE(wrapped->width, 200);
  EXPECT_GE(wrapped->height, 3 * one->height);
  // CR LF from an escape starts a new line.
  EXPECT_EQ(font.LayOut("two\r\nlines", 500, kCentred)->height, 2 * font.LayOut("two", 500, kCentred)->height);
  // A word wider than the width alone stays whole, as on Windows.
  EXPECT_GT(font.LayOut("Pneumonoultramicroscopicsilicovolcanoconiosis", 150, kCentred)->width, 150);
}

TEST(PangoText, DrawsInItsColourCentredAndNothingOutsideTheClip) {
  const TextFont font(kFont, 96);
  PixelBuffer buffer;
  buffer.Resize(400, 100);
  buffer.Fill({{0, 400}, {0, 100}}, kBack);
  const auto text = font.LayOut("Centred", 300, kCentred);
  font.Draw(*text, buffer, 50, 20, {{0, 400}, {0, 100}}, kInk);
  const fader::Box inked = Inked(buffer);
  ASSERT_FALSE(inked.Empty());
  // The middle of the ink is the middle of the layout box (50 + 300 / 2).
  EXPECT_NEAR((inked.columns.first + inked.columns.end) / 2.0, 200, 3);
  EXPECT_GE(inked.rows.first, 20);
  EXPECT_LE(inked.rows.end, 20 + text->height);
  // Full strokes in the font's colour exactly; edges are shades of it.
  bool full = false;
  for (int y = inked.rows.first; y < inked.rows.end; ++y)
    for (int x = inked.columns.first; x < inked.columns.end; ++x) {
      const std::uint32_t p = PixelAt(buffer, x, y);
      full = full || p == PixelOf(kInk);
      EXPECT_EQ(p & 0xFF0000u, 0u) << "no red in cyan text on black";
    }
  EXPECT_TRUE(full);

  PixelBuffer clipped;
  clipped.Resize(400, 100);
  clipped.Fill({{0, 400}, {0, 100}}, kBack);
  const fader::Box clip{{150, 230}, {0, 100}};
  font.Draw(*text, clipped, 50, 20, clip, kInk);
  const fader::Box clippedInk = Inked(clipped);
  EXPECT_GE(clippedInk.columns.first, 150);
  EXPECT_LE(clippedInk.columns.end, 230);
  // Inside the clip, the same pixels as drawn whole.
  for (int y = 0; y < 100; ++y)
    for (int x = 150; x < 230; ++x) ASSERT_EQ(PixelAt(clipped, x, y), PixelAt(buffer, x, y)) << x << "," << y;
}

TEST(PangoText, AWordWiderThanTheWidthIsCentredOverIt) {
  const TextFont font(kFont, 96);
  PixelBuffer buffer;
  buffer.Resize(400, 60);
  buffer.Fill({{0, 400}, {0, 60}}, kBack);
  const auto text = font.LayOut("Pneumonoultramicroscopicsilicovolcanoconiosis", 100, kCentred);
  font.Draw(*text, buffer, 150, 0, {{0, 400}, {0, 60}}, kInk);
  const fader::Box inked = Inked(buffer);
  EXPECT_LT(inked.columns.first, 150);
  EXPECT_GT(inked.columns.end, 250);
  EXPECT_NEAR((inked.columns.first + inked.columns.end) / 2.0, 200, 3);
}

// The side, the wrapping and the direction as Pango sets them: the ink of
// a text laid out in 300 pixels at column 250 of the buffer.
TEST(PangoText, SetsTheTextAtItsSideWrappedOrNotInItsDirection) {
  using fader::Across;
  using fader::Direction;
  constexpr char kLong[] = "A line of text far too long for the width";
  constexpr char kHebrew[] = "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
  struct Case {
    const char* name;
    const char* text;
    fader::TextSetting setting;
    int left, right;  // the ink's edges, where they matter (-1: not)
    bool oneRow;      // as high as in a width it fits
  };
  const TextFont font(kFont, 96);
  for (const Case& c : {
           Case{"left", "Left", {Across::left, true, Direction::leftToRight}, 250, -1, true},
           Case{"right", "Right", {Across::right, true, Direction::leftToRight}, -1, 550, true},
           Case{"wrapped", kLong, {Across::left, true, Direction::leftToRight}, 250, -1, false},
           Case{"unwrapped, centred over the width", kLong, {Across::centre, false, Direction::leftToRight}, -1, -1,
                true},
           Case{"unwrapped, right", kLong, {Across::right, false, Direction::leftToRight}, -1, 550, true},
           Case{"right to left, kept left", kHebrew, {Across::left, true, Direction::rightToLeft}, 250, -1, true},
           Case{"left to right, Hebrew kept right", kHebrew, {Across::right, true, Direction::leftToRight}, -1, 550,
                true},
       }) {
    PixelBuffer buffer;
    buffer.Resize(800, 200);
    buffer.Fill({{0, 800}, {0, 200}}, kBack);
    const auto text = font.LayOut(c.text, 300, c.setting);
    EXPECT_EQ(text->across, c.setting.across) << c.name;
    EXPECT_EQ(text->height == font.LayOut(c.text, 5000, c.setting)->height, c.oneRow) << c.name;
    font.Draw(*text, buffer, 250, 0, {{0, 800}, {0, 200}}, kInk);
    const fader::Box inked = Inked(buffer);
    ASSERT_FALSE(inked.Empty()) << c.name;
    if (c.left >= 0) {
      EXPECT_NEAR(inked.columns.first, c.left, 4) << c.name;
    }
    if (c.right >= 0) {
      EXPECT_NEAR(inked.columns.end, c.right, 4) << c.name;
    }
    if (c.left < 0 && c.right < 0) {
      EXPECT_LT(inked.columns.first, 250) << c.name;
      EXPECT_NEAR((inked.columns.first + inked.columns.end) / 2.0, 400, 4) << c.name;
    }
  }
}

TEST(PangoText, RightToLeftTextIsCentredToo) {
  const TextFont font(kFont, 96);
  PixelBuffer buffer;
  buffer.Resize(400, 60);
  buffer.Fill({{0, 400}, {0, 60}}, kBack);
  const auto text = font.LayOut("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 400, kCentred);
  font.Draw(*text, buffer, 0, 0, {{0, 400}, {0, 60}}, kInk);
  const fader::Box inked = Inked(buffer);
  ASSERT_FALSE(inked.Empty());
  EXPECT_NEAR((inked.columns.first + inked.columns.end) / 2.0, 200, 4);
}

}  // namespace
}  // namespace x11
