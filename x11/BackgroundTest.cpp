/*
 * Tests the background painter by encoding small pictures with gdk-pixbuf, decoding them with
 * DecodePicture and reading painted pixels back. The cases cover: the colour kept within the clip,
 * tiling that restarts at each monitor box, centring with truncation and cutting, stretching and
 * its cache following new sizes and pictures, a part painted alone matching the whole, and
 * decoding failures.
 */
#include "x11/Background.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace x11 {
namespace {

// The background colour. A pixel still navy where the picture belongs shows the picture was not
// drawn.
constexpr Rgb kNavy{0, 0, 128};

// The colour of a pixel; the fourth byte is unused (Cairo sets it, the X
// server ignores it).
std::uint32_t PixelAt(PixelBuffer& b, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(b.Rows().Row(y))[x] & 0xFFFFFFu;
}

// A picture's file bytes, made by gdk-pixbuf: pixel (x, y) is `colour(x, y)`.
template <class Colour>
std::string PictureFile(int width, int height, const char* format, Colour colour) {
  // No alpha channel, so the saved file is opaque and PNG pixels come back exactly.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  guint8* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      // Rows are addressed through the rowstride, which may be more than 3 * width.
      guint8* p = pixels + y * gdk_pixbuf_get_rowstride(pixbuf) + 3 * x;
      p[0] = c.red;
      p[1] = c.green;
      p[2] = c.blue;
    }
  gchar* buffer = nullptr;
  gsize size = 0;
  // gdk-pixbuf allocates the buffer; it is copied into the string and then freed with g_free.
  const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr);
  g_object_unref(pixbuf);
  if (!saved) throw std::runtime_error("cannot save a test picture");
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

// A 3 x 2 picture of six colours, each pixel telling where it is.
Rgb Tile(int x, int y) { return {static_cast<std::uint8_t>(40 * x + 1), static_cast<std::uint8_t>(100 * y + 2), 7}; }

// Paints into a fresh buffer filled with {1, 2, 3}, a colour that neither navy nor any test
// picture uses. A pixel that still has it was left untouched.
PixelBuffer Painted(const BackgroundPainter& painter, int width, int height, TPoint origin, fader::Box clip) {
  PixelBuffer buffer;
  buffer.Resize(width, height);
  buffer.Fill({{0, width}, {0, height}}, {1, 2, 3});
  painter.Paint(buffer, origin, clip);
  return buffer;
}

// With no picture the painter draws colour only. The 10 x 6 clip at (5, 2) turns navy, and every
// other pixel keeps the fill.
TEST(Background, TheColourFillsTheClipAndNothingElse) {
  const BackgroundPainter painter(kNavy, nullptr, TBackgroundMode::bmTiled);
  PixelBuffer b = Painted(painter, 20, 10, {0, 0}, {{5, 15}, {2, 8}});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 5 && x < 15 && y >= 2 && y < 8;
      ASSERT_EQ(PixelAt(b, x, y), inside ? PixelOf(kNavy) : PixelOf({1, 2, 3})) << x << "," << y;
    }
  EXPECT_FALSE(painter.HasPicture());
}

// Two monitors, 10 and 8 pixels wide. Tiling restarts at x = 10, so pixel 12 shows Tile(2, y % 2)
// rather than the Tile(0, y % 2) that tiling across the whole window would give.
TEST(Background, TilesRepeatFromEachMonitorsCorner) {
  BackgroundPainter painter(kNavy, DecodePicture(PictureFile(3, 2, "png", Tile)), TBackgroundMode::bmTiled);
  painter.SetPictureBoxes({Bounds(0, 0, 10, 7), Bounds(10, 0, 8, 7)});
  PixelBuffer b = Painted(painter, 18, 7, {0, 0}, {{0, 18}, {0, 7}});
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 18; ++x) {
      const int left = x < 10 ? 0 : 10;
      ASSERT_EQ(PixelAt(b, x, y), PixelOf(Tile((x - left) % 3, y % 2))) << x << "," << y;
    }
}

TEST(Background, CentredPicturesTruncateTowardZeroAndAreCutAtTheEdges) {
  // 3 x 2 on 10 x 7: at ((10 - 3) / 2, (7 - 2) / 2) = (3, 2).
  BackgroundPainter painter(kNavy, DecodePicture(PictureFile(3, 2, "png", Tile)), TBackgroundMode::bmCentered);
  painter.SetPictureBoxes({Bounds(0, 0, 10, 7)});
  PixelBuffer b = Painted(painter, 10, 7, {0, 0}, {{0, 10}, {0, 7}});
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool picture = x >= 3 && x < 6 && y >= 2 && y < 4;
      ASSERT_EQ(PixelAt(b, x, y), picture ? PixelOf(Tile(x - 3, y - 2)) : PixelOf(kNavy)) << x << "," << y;
    }
  // Larger than the monitor: (2 - 3) / 2 = 0 and (1 - 2) / 2 = 0.
  painter.SetPictureBoxes({Bounds(0, 0, 2, 1)});
  // The 3 x 2 picture is placed at (0, 0) on a 2 x 1 monitor. Only its top-left two pixels show;
  // the rest is cut off at the box.
  PixelBuffer cut = Painted(painter, 2, 1, {0, 0}, {{0, 2}, {0, 1}});
  EXPECT_EQ(PixelAt(cut, 0, 0), PixelOf(Tile(0, 0)));
  EXPECT_EQ(PixelAt(cut, 1, 0), PixelOf(Tile(1, 0)));
}

// A 2 x 1 picture, red then blue, stretched to 100 x 10. The corners keep the pure colours because
// scaling pads beyond the edges instead of fading. The middle pixel is some blend and only has to
// differ from navy.
TEST(Background, StretchedPicturesFillTheMonitor) {
  const auto halves = [](int x, int) { return x == 0 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}; };
  BackgroundPainter painter(kNavy, DecodePicture(PictureFile(2, 1, "png", halves)), TBackgroundMode::bmStretched);
  painter.SetPictureBoxes({Bounds(0, 0, 100, 10)});
  PixelBuffer b = Painted(painter, 100, 10, {0, 0}, {{0, 100}, {0, 10}});
  EXPECT_EQ(PixelAt(b, 0, 0), PixelOf({255, 0, 0}));
  EXPECT_EQ(PixelAt(b, 0, 9), PixelOf({255, 0, 0}));
  EXPECT_EQ(PixelAt(b, 99, 9), PixelOf({0, 0, 255}));
  EXPECT_NE(PixelAt(b, 50, 5), PixelOf(kNavy));
}

// Guards against a stale cache. At 200 wide, x = 20 must be red and x = 180 blue, as a fresh
// 200-wide scaling gives. After SetPicture, the same size shows the new green picture.
TEST(Background, StretchedPicturesFollowANewSizeAndANewPicture) {
  const auto halves = [](int x, int) { return x == 0 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}; };
  BackgroundPainter painter(kNavy, DecodePicture(PictureFile(2, 1, "png", halves)), TBackgroundMode::bmStretched);
  painter.SetPictureBoxes({Bounds(0, 0, 100, 10)});
  Painted(painter, 100, 10, {0, 0}, {{0, 100}, {0, 10}});
  // The window grows: the picture is scaled to its new width.
  painter.SetPictureBoxes({Bounds(0, 0, 200, 10)});
  PixelBuffer wider = Painted(painter, 200, 10, {0, 0}, {{0, 200}, {0, 10}});
  EXPECT_EQ(PixelAt(wider, 20, 5), PixelOf({255, 0, 0}));
  EXPECT_EQ(PixelAt(wider, 180, 5), PixelOf({0, 0, 255}));
  // Another picture at the same size shows that picture.
  painter.SetPicture(DecodePicture(PictureFile(1, 1, "png", [](int, int) { return Rgb{0, 200, 0}; })));
  PixelBuffer green = Painted(painter, 200, 10, {0, 0}, {{0, 200}, {0, 10}});
  EXPECT_EQ(PixelAt(green, 10, 5), PixelOf({0, 200, 0}));
  EXPECT_EQ(PixelAt(green, 190, 5), PixelOf({0, 200, 0}));
}

TEST(Background, APartPaintedOnItsOwnIsThatPartOfTheWhole) {
  // A fade's text pictures hold a part of the background, painted into
  // buffers of their own: their pixels must be the frame's exactly.
  const std::string picture = PictureFile(7, 5, "png", [](int x, int y) {
    return Rgb{static_cast<std::uint8_t>(30 * x), static_cast<std::uint8_t>(50 * y), 90};
  });
  for (const TBackgroundMode mode : {TBackgroundMode::bmTiled, TBackgroundMode::bmStretched, TBackgroundMode::bmCentered}) {
    BackgroundPainter painter(kNavy, DecodePicture(picture), mode);
    // Two boxes, so the part from column 23 to 71 crosses the seam at 60 and uses both monitors'
    // placements.
    painter.SetPictureBoxes({Bounds(0, 0, 60, 40), Bounds(60, 0, 50, 40)});
    PixelBuffer whole = Painted(painter, 110, 40, {0, 0}, {{0, 110}, {0, 40}});
    const fader::Box part{{23, 71}, {9, 33}};
    // The 48 x 24 buffer's pixel (0, 0) is the window's (23, 9). So alone(x, y) must equal whole(x
    // + 23, y + 9) in every mode.
    PixelBuffer alone = Painted(painter, 48, 24, {23, 9}, part);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 48; ++x)
        ASSERT_EQ(PixelAt(alone, x, y), PixelAt(whole, x + 23, y + 9)) << static_cast<int>(mode) << ": " << x << ","
                                                                        << y;
  }
}

// JPEG is lossy, so only uniform grey and the sizes are checked. Plain text and empty input must
// both throw std::runtime_error.
TEST(Background, ReadsPngAndJpegAndSaysWhyNot) {
  const auto grey = [](int, int) { return Rgb{128, 128, 128}; };
  const std::shared_ptr<const BackgroundPicture> png = DecodePicture(PictureFile(17, 9, "png", grey));
  EXPECT_EQ(png->Width(), 17);
  EXPECT_EQ(png->Height(), 9);
  const std::shared_ptr<const BackgroundPicture> jpeg = DecodePicture(PictureFile(16, 8, "jpeg", grey));
  EXPECT_EQ(jpeg->Width(), 16);
  EXPECT_EQ(jpeg->Height(), 8);
  EXPECT_THROW(DecodePicture("not a picture at all"), std::runtime_error);
  EXPECT_THROW(DecodePicture(""), std::runtime_error);
}

}  // namespace
}  // namespace x11
