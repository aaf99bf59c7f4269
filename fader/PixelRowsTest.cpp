/*
 * Checks Part, CopyPixels and Blend on padded buffers for 3- and 4-byte pixels. Copies into and
 * out of a box must leave every other pixel and all padding unchanged. Blends must match
 * CrossFadeBytesReference byte for byte, and mismatched shapes or boxes outside the view must
 * throw.
 */
#include "fader/PixelRows.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "fader/CrossFade.h"

namespace fader {
namespace {

// Rows of `width` pixels padded to 4-byte boundaries, the padding marked.
struct Buffer {
  // Row bytes are rounded up to 4, plus 4 more, so every row has padding, filled with 0xEE. For
  // example, 7 pixels of 3 bytes give 21, then 24, then a stride of 28.
  Buffer(int columns, int rows, int bytesPerPixel, std::uint8_t seed)
      : width(columns), height(rows), pixelBytes(bytesPerPixel),
        stride((columns * bytesPerPixel + 3) / 4 * 4 + 4), bytes(static_cast<std::size_t>(stride * rows), 0xEE) {
    // Each pixel byte gets seed + 37y + 11i (mod 256), so a byte copied from the wrong place
    // shows.
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < width * pixelBytes; ++i)
        bytes[static_cast<std::size_t>(y * stride + i)] = static_cast<std::uint8_t>(seed + 37 * y + 11 * i);
  }
  PixelRows Rows() { return {bytes.data(), width, height, stride, pixelBytes}; }
  std::uint8_t At(int x, int y, int channel) const {
    return bytes[static_cast<std::size_t>(y * stride + x * pixelBytes + channel)];
  }
  // True only if every row's bytes past width * pixelBytes still hold 0xEE.
  bool PaddingKept() const {
    for (int y = 0; y < height; ++y)
      for (int i = width * pixelBytes; i < stride; ++i)
        if (bytes[static_cast<std::size_t>(y * stride + i)] != 0xEE) return false;
    return true;
  }
  int width, height, pixelBytes, stride;
  std::vector<std::uint8_t> bytes;
};

TEST(PixelRowsTest, CopiesABoxOfOnePictureIntoAnother) {
  for (int pixelBytes : {3, 4}) {
    Buffer frame(7, 5, pixelBytes, 1);
    Buffer part(3, 2, pixelBytes, 200);
    // Columns 2..5 and rows 1..3: a 3 by 2 box, the size of `part`.
    const Box box{{2, 5}, {1, 3}};
    CopyPixels(part.Rows(), frame.Rows().Part(box));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        for (int c = 0; c < pixelBytes; ++c) ASSERT_EQ(part.At(x, y, c), frame.At(x + 2, y + 1, c)) << pixelBytes;
    EXPECT_TRUE(part.PaddingKept());

    // And back, into a box of the frame: nothing else of it changes.
    Buffer before = frame;
    Buffer other(3, 2, pixelBytes, 90);
    CopyPixels(frame.Rows().Part(box), other.Rows());
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
        for (int c = 0; c < pixelBytes; ++c)
          ASSERT_EQ(frame.At(x, y, c), inside ? other.At(x - 2, y - 1, c) : before.At(x, y, c)) << x << "," << y;
      }
    EXPECT_TRUE(frame.PaddingKept());
  }
}

TEST(PixelRowsTest, BlendsInPlaceIntoAPartExactlyAsTheReference) {
  for (int pixelBytes : {3, 4}) {
    // The ends of the weight range, the values next to them, and one between.
    for (unsigned weight : {0u, 1u, 37u, 99u, 100u}) {
      Buffer frame(9, 4, pixelBytes, 5);
      Buffer expected = frame;
      Buffer old(4, 3, pixelBytes, 77);
      const Box box{{3, 7}, {1, 4}};
      // Destination and base are the same part: the in-place blend the header allows.
      Blend(frame.Rows().Part(box), frame.Rows().Part(box), old.Rows(), weight);
      // The expected result is built on a copy, one box row (4 pixels) at a time.
      for (int y = 0; y < 3; ++y)
        CrossFadeBytesReference(expected.Rows().Part(box).Row(y), expected.Rows().Part(box).Row(y),
                                old.Rows().Row(y), static_cast<std::size_t>(4 * pixelBytes), weight);
      EXPECT_EQ(frame.bytes, expected.bytes) << pixelBytes << " bytes a pixel, weight " << weight;
      EXPECT_TRUE(frame.PaddingKept());
    }
  }
}

TEST(PixelRowsTest, BlendsTwoPicturesIntoAPartExactlyAsTheReference) {
  for (int pixelBytes : {3, 4}) {
    for (unsigned weight : {0u, 1u, 37u, 99u, 100u}) {
      Buffer frame(9, 4, pixelBytes, 5);
      Buffer expected = frame;
      Buffer newer(4, 3, pixelBytes, 140);
      Buffer older(4, 3, pixelBytes, 77);
      const Box box{{3, 7}, {1, 4}};
      Blend(frame.Rows().Part(box), newer.Rows(), older.Rows(), weight);
      // Copying newer into the box and then blending in place should equal blending newer and
      // older straight into the frame.
      CopyPixels(expected.Rows().Part(box), newer.Rows());
      for (int y = 0; y < 3; ++y)
        CrossFadeBytesReference(expected.Rows().Part(box).Row(y), expected.Rows().Part(box).Row(y),
                                older.Rows().Row(y), static_cast<std::size_t>(4 * pixelBytes), weight);
      EXPECT_EQ(frame.bytes, expected.bytes) << pixelBytes << " bytes a pixel, weight " << weight;
      EXPECT_TRUE(frame.PaddingKept());
    }
  }
}

TEST(PixelRowsTest, RefusesShapesThatDoNotMatch) {
  Buffer a(4, 4, 4, 0);
  Buffer b(4, 3, 4, 0);
  Buffer c(4, 4, 3, 0);
  EXPECT_THROW(CopyPixels(a.Rows(), b.Rows()), std::invalid_argument);
  // `c` differs from `a` only in bytes per pixel, and `b` only in height.
  EXPECT_THROW(Blend(a.Rows(), a.Rows(), c.Rows(), 50), std::invalid_argument);
  EXPECT_THROW(Blend(a.Rows(), a.Rows(), b.Rows(), 50), std::invalid_argument);
  EXPECT_THROW(a.Rows().Part({{2, 5}, {0, 1}}), std::invalid_argument) << "beyond the right edge";
  EXPECT_THROW(a.Rows().Part({{-1, 2}, {0, 1}}), std::invalid_argument);
  // A box of zero width is empty, and Part returns it before any bounds check.
  EXPECT_TRUE(a.Rows().Part({{2, 2}, {0, 4}}).Empty()) << "an empty box is no pixels at all";
  const std::vector<std::uint8_t> before = a.bytes;
  // Both parts are 0 by 0 with 4-byte pixels, so the shapes match and nothing is written.
  CopyPixels(a.Rows().Part({}), b.Rows().Part({}));
  EXPECT_EQ(a.bytes, before);
}

}  // namespace
}  // namespace fader
