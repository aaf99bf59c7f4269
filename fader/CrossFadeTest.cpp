#include "fader/CrossFade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace fader {
namespace {

unsigned Formula(unsigned progress, unsigned newer, unsigned older) {
  return (progress * newer + (100 - progress) * older) / 100;
}

// Every (new, old) byte pair once, new in the destination and old in the
// source, as the frame is blended: the source weighs 100 - progress.
struct AllPairs {
  AllPairs() : newer(65536), older(65536) {
    for (unsigned i = 0; i < 65536; ++i) {
      newer[i] = static_cast<std::uint8_t>(i >> 8);
      older[i] = static_cast<std::uint8_t>(i);
    }
  }
  std::vector<std::uint8_t> newer, older;
};

TEST(CrossFadeTest, EveryBytePairAtEveryWeightMatchesTheFormula) {
  const AllPairs pairs;
  for (unsigned progress = 0; progress <= 100; ++progress) {
    std::vector<std::uint8_t> fast = pairs.newer;
    std::vector<std::uint8_t> plain = pairs.newer;
    CrossFadeBytes(fast.data(), pairs.older.data(), fast.size(), 100 - progress);
    CrossFadeBytesReference(plain.data(), pairs.older.data(), plain.size(), 100 - progress);
    for (unsigned i = 0; i < 65536; ++i) {
      const unsigned expected = Formula(progress, pairs.newer[i], pairs.older[i]);
      ASSERT_EQ(fast[i], expected) << "progress " << progress << ", new " << (i >> 8) << ", old " << (i & 255);
      ASSERT_EQ(plain[i], expected) << "progress " << progress << ", new " << (i >> 8) << ", old " << (i & 255);
    }
  }
}

TEST(CrossFadeTest, OddLengthsAndOffsetsBlendExactlyTheBytesGiven) {
  // Lengths around the 16-byte blocks, starting at unaligned addresses;
  // the bytes just outside the range must stay as they were.
  for (std::size_t offset = 0; offset < 4; ++offset) {
    for (std::size_t count = 0; count <= 40; ++count) {
      std::vector<std::uint8_t> dst(count + 8), src(count + 8);
      for (std::size_t i = 0; i < dst.size(); ++i) {
        dst[i] = static_cast<std::uint8_t>(i * 37 + 11);
        src[i] = static_cast<std::uint8_t>(255 - i * 13);
      }
      const std::vector<std::uint8_t> before = dst;
      CrossFadeBytes(dst.data() + offset, src.data() + offset, count, 63);
      for (std::size_t i = 0; i < dst.size(); ++i) {
        const bool inside = i >= offset && i < offset + count;
        const unsigned expected = inside ? Formula(37, before[i], src[i]) : before[i];
        ASSERT_EQ(dst[i], expected) << "offset " << offset << ", count " << count << ", byte " << i;
      }
    }
  }
}

TEST(CrossFadeTest, EqualPicturesBlendToThemselves) {
  std::vector<std::uint8_t> picture(1000);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 7);
  for (unsigned s = 0; s <= 100; ++s) {
    std::vector<std::uint8_t> dst = picture;
    CrossFadeBytes(dst.data(), picture.data(), dst.size(), s);
    ASSERT_EQ(dst, picture) << s;
  }
}

}  // namespace
}  // namespace fader
