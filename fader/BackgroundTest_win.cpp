// The background of a text area: a picture tiled, stretched or centred
// over the colour fill.
#include "fader/Background.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "fader/TestPictures_win.h"

namespace {

// A graphic that only records where it is drawn, with the clip it meets.
class RecordingGraphic : public TGraphic {
public:
  // One recorded Draw: the target rectangle's corner and the clip box GetClipBox reported on that
  // canvas at the time.
  struct DrawCall {
    TPoint at;
    RECT clip;
  };
  // `empty` lets Empty() answer apart from the size, so the Empty check and the zero-size check
  // can be tested separately.
  RecordingGraphic(int width, int height, bool empty = false) : width_(width), height_(height), empty_(empty) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool Empty() const override { return empty_; }
  void Draw(TCanvas& canvas, const TRect& rect) const override {
    RECT clip{};
    ::GetClipBox(canvas.Handle(), &clip);
    draws.push_back({{rect.Left, rect.Top}, clip});
    // The call is recorded before the throw, so a failing draw still shows in `draws`.
    if (throwOnDraw) throw std::runtime_error("drawing failed");
  }
  // The clone copies the size and emptiness only, not the recorded draws or throwOnDraw.
  std::unique_ptr<TGraphic> Clone() const override {
    return std::make_unique<RecordingGraphic>(width_, height_, empty_);
  }
  // Mutable because Draw is const.
  mutable std::vector<DrawCall> draws;
  bool throwOnDraw = false;

private:
  int width_;
  int height_;
  bool empty_;
};

class TileGraphicTest : public testing::Test {
protected:
  // Every TileGraphic test draws on this 300 x 300 bitmap.
  void SetUp() override { target.SetSize(300, 300); }
  RECT Clip() {
    RECT r{};
    ::GetClipBox(target.Canvas().Handle(), &r);
    return r;
  }
  TBitmap target;
};

TEST_F(TileGraphicTest, DegenerateRectanglesAndGraphics) {
  RecordingGraphic tile(64, 64);
  // TileGraphic draws the graphic once into its own tile bitmap before it looks at the rectangle,
  // so one draw is allowed; the fill of a rectangle without width covers nothing.
  TileGraphic(target.Canvas(), {5, 5, 5, 60}, &tile);
  EXPECT_LE(tile.draws.size(), 1u) << "a rectangle without width shows nothing";

  RecordingGraphic empty(64, 64, true);
  TileGraphic(target.Canvas(), {0, 0, 200, 16}, &empty);
  EXPECT_TRUE(empty.draws.empty());
  // A null graphic must return at once; passing means it did not crash.
  TileGraphic(target.Canvas(), {0, 0, 200, 16}, nullptr);

  // Not empty, yet without width or height: drawn nowhere, and no division by zero.
  RecordingGraphic flat(0, 64);
  RecordingGraphic thin(64, 0);
  // A width of 0 has to return before the pattern size is worked out, because that sum divides by
  // the width.
  TileGraphic(target.Canvas(), {0, 0, 200, 16}, &flat);
  TileGraphic(target.Canvas(), {0, 0, 200, 16}, &thin);
  EXPECT_TRUE(flat.draws.empty());
  EXPECT_TRUE(thin.draws.empty());
}

TEST_F(TileGraphicTest, ContextStateIsRestoredAlsoWhenADrawFails) {
  // The clip box before tiling, to compare against the clip box after it.
  const RECT before = Clip();
  RecordingGraphic tile(16, 16);
  TileGraphic(target.Canvas(), {0, 0, 40, 40}, &tile);
  RECT after = Clip();
  EXPECT_TRUE(::EqualRect(&before, &after));

  // The throw comes from the draw into the tile bitmap, before the target's context is changed,
  // and it must leave the clip as it found it.
  tile.throwOnDraw = true;
  EXPECT_THROW(TileGraphic(target.Canvas(), {0, 0, 40, 40}, &tile), std::runtime_error);
  after = Clip();
  EXPECT_TRUE(::EqualRect(&before, &after));
}

// Read-back pixels are compared in RGB order, so checks on frame pixels use kFillRgb.
constexpr TColor kFill = 0xC0A0E0;        // BGR as a TColor
constexpr std::uint32_t kFillRgb = 0xE0A0C0;  // the same as read back

struct TileCase {
  int tileWidth;
  int tileHeight;
  TRect rect;
  TPoint viewportOrigin;  // where the canvas's logical (0, 0) lies
};

// Tiles over a filled bitmap, compared pixel for pixel with the picture
// repeated from the rectangle's top-left corner and cut at its edges, the
// fill untouched around it.
TEST_F(TileGraphicTest, TilesRepeatFromTheRectanglesCornerCutAtItsEdges) {
  // A colour unlike the picture, so any pixel drawn outside the rectangle shows up.
  constexpr std::uint32_t kAround = 0x123456;
  for (const TileCase& c : std::vector<TileCase>{
           {64, 64, {0, 0, 200, 16}, {0, 0}},
           {64, 64, {0, 0, 128, 128}, {0, 0}},     // an exact multiple of the tile
           {30, 20, {10, 5, 70, 25}, {0, 0}},
           {1, 1, {3, 4, 250, 90}, {0, 0}},
           {3, 2, {7, 9, 100, 41}, {0, 0}},
           {301, 301, {0, 0, 300, 300}, {0, 0}},   // a tile larger than the rectangle
           {30, 20, {10, 5, 170, 125}, {-15, 8}},  // a moved origin, as a parent's painting has
       }) {
    SCOPED_TRACE(testing::Message() << c.tileWidth << "x" << c.tileHeight << " at " << c.rect.Left << ","
                                    << c.rect.Top << " origin " << c.viewportOrigin.X);
    // The whole bitmap is repainted for each case, so tiles left by one case cannot pass the next.
    for (int y = 0; y < 300; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(target.ScanLine(y));
      for (int x = 0; x < 300; ++x) row[x] = kAround;
    }
    const auto picture = MarkedPicture(c.tileWidth, c.tileHeight);
    HDC dc = target.Canvas().Handle();
    {
      // SavedDC puts the viewport origin back at the end of the scope, before Read and the next
      // case.
      SavedDC moved(dc);
      ::SetViewportOrgEx(dc, c.viewportOrigin.X, c.viewportOrigin.Y, nullptr);
      TileGraphic(target.Canvas(), c.rect, picture->Graphic());
    }
    const Pixels shown = Read(target);
    // The rectangle in device pixels: {10, 5, 170, 125} with origin (-15, 8) lands at {-5, 13,
    // 155, 133}, so its first five columns lie off the bitmap.
    TRect onBitmap = c.rect;
    onBitmap.Left += c.viewportOrigin.X;
    onBitmap.Right += c.viewportOrigin.X;
    onBitmap.Top += c.viewportOrigin.Y;
    onBitmap.Bottom += c.viewportOrigin.Y;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 300; ++x) {
        const bool inside = x >= onBitmap.Left && x < onBitmap.Right && y >= onBitmap.Top && y < onBitmap.Bottom;
        // Tiles count from the rectangle's corner: with a tile 30 wide at left 10, x = 45 shows
        // column (45 - 10) % 30 = 5.
        const std::uint32_t expected =
            inside ? PicturePixel((x - onBitmap.Left) % c.tileWidth, (y - onBitmap.Top) % c.tileHeight) : kAround;
        // Masking keeps the low 24 bits, so only the colour channels are compared.
        ASSERT_EQ(shown.At(x, y), expected & 0xFFFFFF) << x << "," << y;
      }
    }
  }
}

// The background step of a 200 x 16 frame: the fill, then the picture.
class BackgroundTest : public testing::Test {
protected:
  // Replaces the picture and the mode, then draws a frame with them.
  Pixels FrameWith(int pictureWidth, int pictureHeight, TBackgroundMode pictureMode) {
    picture = MarkedPicture(pictureWidth, pictureHeight);
    mode = pictureMode;
    return Frame();
  }
  // The frame is filled with kFill first, so the fill shows wherever the picture is not drawn.
  Pixels Frame() {
    TBitmap frame;
    frame.SetSize(200, 16);
    frame.Canvas().Brush().SetColor(kFill);
    frame.Canvas().FillRect({0, 0, 200, 16});
    fader::DrawBackgroundPicture(frame.Canvas(), {0, 0, 200, 16}, *picture, mode);
    return Read(frame);
  }
  // Starts as an empty picture, until FrameWith replaces it.
  std::unique_ptr<TPicture> picture = std::make_unique<TPicture>();
  TBackgroundMode mode = TBackgroundMode::bmTiled;
};

TEST_F(BackgroundTest, NoneOrNoPictureLeavesTheFill) {
  const Pixels fill = Filled(200, 16, kFill);
  EXPECT_EQ(FrameWith(10, 10, TBackgroundMode::bmNone), fill);
  // PlacePicture gives nothing for an unknown mode, so only the fill remains.
  EXPECT_EQ(FrameWith(10, 10, static_cast<TBackgroundMode>(7)), fill) << "an unknown mode draws nothing";
  mode = TBackgroundMode::bmTiled;
  // A zero-size bitmap is stopped by the Empty check or by PlacePicture's size check, and either
  // way the fill is left.
  picture->Bitmap().SetSize(0, 0);
  EXPECT_EQ(Frame(), fill) << "an empty picture";
}

TEST_F(BackgroundTest, TiledCoversTheFrameCutAtItsEdges) {
  const Pixels frame = FrameWith(64, 64, TBackgroundMode::bmTiled);
  // Tiling starts at the frame's corner (0, 0), so each pixel is the picture at x % 64 and y % 64.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(frame.At(x, y), PicturePixel(x % 64, y % 64)) << x << "," << y;
}

TEST_F(BackgroundTest, StretchedFillsTheFrameExactly) {
  const Pixels frame = FrameWith(3, 2, TBackgroundMode::bmStretched);
  // A 3 x 2 picture stretched over 200 x 16: each corner of the frame shows the matching corner
  // pixel of the picture.
  EXPECT_EQ(frame.At(0, 0), PicturePixel(0, 0));
  EXPECT_EQ(frame.At(199, 0), PicturePixel(2, 0));
  EXPECT_EQ(frame.At(0, 15), PicturePixel(0, 1));
  EXPECT_EQ(frame.At(199, 15), PicturePixel(2, 1));
  for (std::uint32_t p : frame.rgb) ASSERT_NE(p, kFillRgb) << "no fill shows";
}

TEST_F(BackgroundTest, CentredWithTruncatingOffsets) {
  const Pixels small = FrameWith(51, 10, TBackgroundMode::bmCentered);
  EXPECT_EQ(small.At(74, 3), PicturePixel(0, 0)) << "(200 - 51) div 2 = 74, (16 - 10) div 2 = 3";
  // 51 wide from 74 ends at column 124, and 10 high from 3 ends at row 12; the loop below checks
  // that the pixels just outside are fill.
  EXPECT_EQ(small.At(124, 12), PicturePixel(50, 9));
  for (auto [x, y] : {std::pair{73, 3}, {74, 2}, {125, 12}, {124, 13}}) EXPECT_EQ(small.At(x, y), kFillRgb);

  // (200 - 203) / 2 truncates to -1 and (16 - 20) / 2 is -2, so frame pixel (199, 15) shows
  // picture pixel (200, 17).
  const Pixels large = FrameWith(203, 20, TBackgroundMode::bmCentered);
  EXPECT_EQ(large.At(0, 0), PicturePixel(1, 2)) << "a larger picture starts at (-1, -2)";
  EXPECT_EQ(large.At(199, 15), PicturePixel(200, 17));
}

}  // namespace
