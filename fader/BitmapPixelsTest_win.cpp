// Bitmaps as pixel rows: the views the frame core blends through, row by
// row, with the padding of 24-bit rows left alone.
#include "fader/BitmapPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace {

// Blends `piece` into the pixels of `frame` with its top-left corner at `at`.
void BlendPieceAt(TBitmap& frame, TBitmap& piece, unsigned pieceWeight, TPoint at) {
  const fader::PixelRows place =
      fader::PixelsOf(frame).Part({{at.X, at.X + piece.Width()}, {at.Y, at.Y + piece.Height()}});
  // The place is both output and base: a blend in place, through one view.
  fader::Blend(place, place, fader::PixelsOf(piece), pieceWeight);
}

TEST(BitmapPixelsTest, TwentyFourBitRowsKeepTheirPadding) {
  TBitmap newer;
  TBitmap older;
  for (TBitmap* b : {&newer, &older}) {
    b->SetPixelFormat(TPixelFormat::pf24bit);
    b->SetSize(5, 3);  // 15 bytes of pixels, one byte of padding per row
    ASSERT_EQ(b->BytesPerRow(), 16);
  }
  for (int y = 0; y < 3; ++y) {
    for (int i = 0; i < 16; ++i) {
      // Padding bytes get values too: newer's row 0 padding is 215, so any write to it shows.
      newer.ScanLine(y)[i] = static_cast<std::uint8_t>(200 + y + i);
      older.ScanLine(y)[i] = static_cast<std::uint8_t>(40 + 3 * i);
    }
  }
  // Weight 75 leaves the base 25 percent; row 0, byte 0: (25 x 200 + 75 x 40) / 100 = 80.
  fader::Blend(fader::PixelsOf(newer), fader::PixelsOf(newer), fader::PixelsOf(older), 75);
  for (int y = 0; y < 3; ++y) {
    for (int i = 0; i < 15; ++i)
      EXPECT_EQ(newer.ScanLine(y)[i], (25u * (200 + y + i) + 75u * (40 + 3 * i)) / 100) << y << "," << i;
    EXPECT_EQ(newer.ScanLine(y)[15], 200 + y + 15) << "padding untouched";
  }
  // other has four rows to newer's three, so Blend throws rather than blend views of unequal size.
  TBitmap other;
  other.SetSize(5, 4);
  EXPECT_THROW(fader::Blend(fader::PixelsOf(newer), fader::PixelsOf(newer), fader::PixelsOf(other), 50),
               std::invalid_argument);
}

TEST(BitmapPixelsTest, APieceBlendsIntoItsOwnPlaceOnly) {
  TBitmap frame;
  TBitmap piece;
  frame.SetSize(6, 9);
  piece.SetSize(4, 3);
  // Each byte tells its pixel's column and row, the piece's offset by 200, so a byte from the
  // wrong place gives a wrong value.
  auto frameByte = [](int x, int y) { return static_cast<unsigned>(10 * y + x); };
  auto pieceByte = [](int x, int y) { return static_cast<unsigned>(200 + 10 * y + x); };
  for (int y = 0; y < 9; ++y)
    for (int i = 0; i < 24; ++i) frame.ScanLine(y)[i] = static_cast<std::uint8_t>(frameByte(i / 4, y));
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 16; ++i) piece.ScanLine(y)[i] = static_cast<std::uint8_t>(pieceByte(i / 4, y));
  // The piece covers columns 2 to 5 and rows 4 to 6 of the 6 x 9 frame, its right edge on the
  // frame's.
  BlendPieceAt(frame, piece, 30, {2, 4});
  for (int y = 0; y < 9; ++y) {
    for (int i = 0; i < 24; ++i) {
      const int x = i / 4;
      const bool inPiece = x >= 2 && x < 6 && y >= 4 && y < 7;
      const unsigned expected =
          inPiece ? (70 * frameByte(x, y) + 30 * pieceByte(x - 2, y - 4)) / 100 : frameByte(x, y);
      ASSERT_EQ(frame.ScanLine(y)[i], expected) << "pixel " << x << "," << y;
    }
  }
  // At row 7 the piece needs rows 7 to 9, past the last row 8; at column 3 it needs 3 to 6, past
  // the last column 5.
  EXPECT_THROW(BlendPieceAt(frame, piece, 30, {2, 7}), std::invalid_argument) << "past the last row";
  EXPECT_THROW(BlendPieceAt(frame, piece, 30, {3, 0}), std::invalid_argument) << "past the last column";
  EXPECT_THROW(BlendPieceAt(frame, piece, 30, {-1, 0}), std::invalid_argument);
}

}  // namespace
