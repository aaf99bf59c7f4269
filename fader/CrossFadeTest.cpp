#include "fader/CrossFade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fader {
namespace {

unsigned Formula(unsigned progress, unsigned newer, unsigned older) {
  return (progress * newer + (100 - progress) * older) / 100;
}

// Every (new, old) byte pair once, new as the base and old as the source,
// as the frame is blended: the source weighs 100 - progress.
struct AllPairs {
  AllPairs() : newer(65536), older(65536) {
    for (unsigned i = 0; i < 65536; ++i) {
      newer[i] = static_cast<std::uint8_t>(i >> 8);
      older[i] = static_cast<std::uint8_t>(i);
    }
  }
  std::vector<std::uint8_t> newer, older;
};

// The kernels this processor runs, slowest first.
std::vector<BlendKernel> Kernels() {
  std::vector<BlendKernel> kernels;
  for (auto k : {BlendKernel::plain, BlendKernel::sse2, BlendKernel::ssse3, BlendKernel::avx2})
    if (k <= FastestBlendKernel()) kernels.push_back(k);
  return kernels;
}

// Where a blended buffer first differs from the formula, for a failure message.
std::string FirstMismatch(const std::vector<std::uint8_t>& got, const std::vector<unsigned>& expected) {
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != expected[i])
      return "byte " + std::to_string(i) + ": " + std::to_string(got[i]) + " instead of " + std::to_string(expected[i]);
  return "none";
}

TEST(CrossFadeTest, EveryBytePairAtEveryWeightMatchesTheFormulaWithEveryKernel) {
  const AllPairs pairs;
  for (unsigned progress = 0; progress <= 100; ++progress) {
    std::vector<unsigned> expected(65536);
    for (unsigned i = 0; i < 65536; ++i) expected[i] = Formula(progress, pairs.newer[i], pairs.older[i]);
    std::vector<std::uint8_t> reference(pairs.newer.size());
    CrossFadeBytesReference(reference.data(), pairs.newer.data(), pairs.older.data(), reference.size(),
                            100 - progress);
    ASSERT_TRUE(std::equal(reference.begin(), reference.end(), expected.begin()))
        << "reference, progress " << progress << ": " << FirstMismatch(reference, expected);
    for (BlendKernel kernel : Kernels()) {
      std::vector<std::uint8_t> fast(pairs.newer.size());
      CrossFadeBytesWith(kernel, fast.data(), pairs.newer.data(), pairs.older.data(), fast.size(), 100 - progress);
      ASSERT_TRUE(std::equal(fast.begin(), fast.end(), expected.begin()))
          << "kernel " << static_cast<int>(kernel) << ", progress " << progress << " (new byte = index / 256, "
          << "old = index % 256): " << FirstMismatch(fast, expected);
    }
  }
}

// The features the system lists for the processor, asked apart from the
// dispatcher, which asks the processor itself: the fastest kernel they
// allow must be the one the blend runs.
TEST(CrossFadeTest, TheBlendRunsTheFastestKernelTheProcessorIsListedFor) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line) && !line.starts_with("flags")) {
  }
  if (!line.starts_with("flags")) GTEST_SKIP() << "the system lists no x86 processor features";
  std::istringstream words(line.substr(line.find(':') + 1));
  const std::set<std::string> features{std::istream_iterator<std::string>(words), {}};
  BlendKernel expected = BlendKernel::plain;
  for (BlendKernel kernel : {BlendKernel::sse2, BlendKernel::ssse3, BlendKernel::avx2})
    if (features.contains(BlendKernelName(kernel))) expected = kernel;
  EXPECT_STREQ(BlendKernelName(FastestBlendKernel()), BlendKernelName(expected));
}

TEST(CrossFadeTest, OddLengthsAndOffsetsBlendExactlyTheBytesGiven) {
  // Lengths around the 16 and 32-byte blocks, starting at unaligned
  // addresses, blended in place; the bytes just outside the range must
  // stay as they were.
  for (BlendKernel kernel : Kernels()) {
    for (std::size_t offset = 0; offset < 4; ++offset) {
      for (std::size_t count = 0; count <= 72; ++count) {
        std::vector<std::uint8_t> dst(count + 8), src(count + 8);
        for (std::size_t i = 0; i < dst.size(); ++i) {
          dst[i] = static_cast<std::uint8_t>(i * 37 + 11);
          src[i] = static_cast<std::uint8_t>(255 - i * 13);
        }
        const std::vector<std::uint8_t> before = dst;
        CrossFadeBytesWith(kernel, dst.data() + offset, dst.data() + offset, src.data() + offset, count, 63);
        for (std::size_t i = 0; i < dst.size(); ++i) {
          const bool inside = i >= offset && i < offset + count;
          const unsigned expected = inside ? Formula(37, before[i], src[i]) : before[i];
          ASSERT_EQ(dst[i], expected) << "kernel " << static_cast<int>(kernel) << ", offset " << offset
                                      << ", count " << count << ", byte " << i;
        }
      }
    }
  }
}

TEST(CrossFadeTest, EqualPicturesBlendToThemselves) {
  std::vector<std::uint8_t> picture(1000);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 7);
  for (unsigned s = 0; s <= 100; ++s) {
    std::vector<std::uint8_t> dst(picture.size());
    CrossFadeBytesInto(dst.data(), picture.data(), picture.data(), dst.size(), s);
    ASSERT_EQ(dst, picture) << s;
  }
}

}  // namespace
}  // namespace fader
