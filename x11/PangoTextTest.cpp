#include "x11/PangoText.h"

#include <gtest/gtest.h>

namespace x11 {
namespace {

// A font the project's install script brings; fontconfig falls back to
// another should it be missing, and these checks hold for any.
constexpr char kFont[] = "Liberation Sans 20";
constexpr Rgb kBack{0, 0, 0};
constexpr Rgb kInk{0, 255, 255};

// The colour of a pixel; the fourth byte is unused (Cairo sets it, the X
// server ignores it).
std::uint32_t PixelAt(const PixelBuffer& b, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(b.Rows().Row(y))[x] & 0xFFFFFFu;
}

// The columns and rows that hold any pixel other than the background.
fader::Box Inked(const PixelBuffer& b) {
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
  const auto empty = font.LayOut("", 500);
  EXPECT_EQ(empty->width, 0);
  EXPECT_EQ(empty->height, 0);
  const auto one = font.LayOut("A line of text", 500);
  EXPECT_GT(one->width, 100);
  EXPECT_LT(one->width, 500);
  const auto wrapped = font.LayOut("A line of text that is far too long for a narrow column", 200);
  EXPECT_LE(wrapped->width, 200);
  EXPECT_GE(wrapped->height, 3 * one->height);
  // CR LF from an escape starts a new line.
  EXPECT_EQ(font.LayOut("two\r\nlines", 500)->height, 2 * font.LayOut("two", 500)->height);
  // A word wider than the width alone stays whole, as on Windows.
  EXPECT_GT(font.LayOut("Pneumonoultramicroscopicsilicovolcanoconiosis", 150)->width, 150);
}

TEST(PangoText, DrawsInItsColourCentredAndNothingOutsideTheClip) {
  const TextFont font(kFont, 96);
  PixelBuffer buffer;
  buffer.Resize(400, 100);
  buffer.Fill({{0, 400}, {0, 100}}, kBack);
  const auto text = font.LayOut("Centred", 300);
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
  const auto text = font.LayOut("Pneumonoultramicroscopicsilicovolcanoconiosis", 100);
  font.Draw(*text, buffer, 150, 0, {{0, 400}, {0, 60}}, kInk);
  const fader::Box inked = Inked(buffer);
  EXPECT_LT(inked.columns.first, 150);
  EXPECT_GT(inked.columns.end, 250);
  EXPECT_NEAR((inked.columns.first + inked.columns.end) / 2.0, 200, 3);
}

TEST(PangoText, RightToLeftTextIsCentredToo) {
  const TextFont font(kFont, 96);
  PixelBuffer buffer;
  buffer.Resize(400, 60);
  buffer.Fill({{0, 400}, {0, 60}}, kBack);
  const auto text = font.LayOut("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 400);
  font.Draw(*text, buffer, 0, 0, {{0, 400}, {0, 60}}, kInk);
  const fader::Box inked = Inked(buffer);
  ASSERT_FALSE(inked.Empty());
  EXPECT_NEAR((inked.columns.first + inked.columns.end) / 2.0, 200, 4);
}

}  // namespace
}  // namespace x11
