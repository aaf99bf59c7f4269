#include "fader/CrossFade.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace fader {

namespace {

// t div 100 for every t up to 255 x 100 = 25500, without dividing:
// (t x 41944) >> 22. The rounding error stays below 0.006 over that range,
// less than the 0.01 that separates t / 100 from the next integer.
constexpr unsigned kDiv100Multiplier = 41944;
constexpr unsigned kDiv100Shift = 22;

inline std::uint8_t BlendByte(unsigned base, unsigned source, unsigned d, unsigned s) {
  const unsigned t = d * base + s * source;
  return static_cast<std::uint8_t>((t * kDiv100Multiplier) >> kDiv100Shift);
}

// Each kernel writes (d x base + s x source) div 100 to `out`, which may be
// `base` itself: every block is read before it is written.
void CrossFadeBytesPlain(std::uint8_t* out, const std::uint8_t* base, const std::uint8_t* source,
                         std::size_t count, unsigned d, unsigned s) {
  for (std::size_t i = 0; i < count; ++i) out[i] = BlendByte(base[i], source[i], d, s);
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen bytes at a time in 16-bit lanes: d x a + s x b fits in 16 bits,
// the high half of the product with the multiplier is (t x 41944) >> 16,
// and six more bits of shift finish the division.
__attribute__((target("sse2"))) void CrossFadeBytesSse2(std::uint8_t* out, const std::uint8_t* base,
                                                        const std::uint8_t* source, std::size_t count,
                                                        unsigned d, unsigned s) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i dw = _mm_set1_epi16(static_cast<short>(d));
  const __m128i sw = _mm_set1_epi16(static_cast<short>(s));
  const __m128i multiplier = _mm_set1_epi16(static_cast<short>(kDiv100Multiplier));
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), dw),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), sw));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), dw),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), sw));
    lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, multiplier), kDiv100Shift - 16);
    hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, multiplier), kDiv100Shift - 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  CrossFadeBytesPlain(out + i, base + i, source + i, count - i, d, s);
}

// The same in one multiply-add per 16-bit lane: each destination byte
// paired with its source byte, times the weights d and s as a pair of
// signed bytes (both at most 100). The sum is at most 25500 and never
// saturates. Far fewer instructions per byte: enough to keep up with
// memory.
__attribute__((target("ssse3"))) void CrossFadeBytesSsse3(std::uint8_t* out, const std::uint8_t* base,
                                                          const std::uint8_t* source, std::size_t count,
                                                          unsigned d, unsigned s) {
  const __m128i weights = _mm_set1_epi16(static_cast<short>(d | (s << 8)));
  const __m128i multiplier = _mm_set1_epi16(static_cast<short>(kDiv100Multiplier));
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    __m128i lo = _mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), weights);
    __m128i hi = _mm_maddubs_epi16(_mm_unpackhi_epi8(a, b), weights);
    lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, multiplier), kDiv100Shift - 16);
    hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, multiplier), kDiv100Shift - 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  CrossFadeBytesPlain(out + i, base + i, source + i, count - i, d, s);
}

// The multiply-add 32 bytes at a time. Unpacking and packing both work
// within each 16-byte half, so the bytes come back in their order.
__attribute__((target("avx2"))) void CrossFadeBytesAvx2(std::uint8_t* out, const std::uint8_t* base,
                                                        const std::uint8_t* source, std::size_t count,
                                                        unsigned d, unsigned s) {
  const __m256i weights = _mm256_set1_epi16(static_cast<short>(d | (s << 8)));
  const __m256i multiplier = _mm256_set1_epi16(static_cast<short>(kDiv100Multiplier));
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    __m256i lo = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), weights);
    __m256i hi = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), weights);
    lo = _mm256_srli_epi16(_mm256_mulhi_epu16(lo, multiplier), kDiv100Shift - 16);
    hi = _mm256_srli_epi16(_mm256_mulhi_epu16(hi, multiplier), kDiv100Shift - 16);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  CrossFadeBytesPlain(out + i, base + i, source + i, count - i, d, s);
}
#endif

}  // namespace

BlendKernel FastestBlendKernel() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx2")) return BlendKernel::avx2;
  if (__builtin_cpu_supports("ssse3")) return BlendKernel::ssse3;
  // Every 64-bit processor and every one that runs Windows 8 has SSE2;
  // older 32-bit ones get the same result more slowly.
  if (__builtin_cpu_supports("sse2")) return BlendKernel::sse2;
#endif
  return BlendKernel::plain;
}

const char* BlendKernelName(BlendKernel kernel) {
  switch (kernel) {
    case BlendKernel::sse2:
      return "sse2";
    case BlendKernel::ssse3:
      return "ssse3";
    case BlendKernel::avx2:
      return "avx2";
    default:
      return "plain";
  }
}

namespace {

void Dispatch(BlendKernel kernel, std::uint8_t* out, const std::uint8_t* base, const std::uint8_t* source,
              std::size_t count, unsigned sourceWeight) {
  const unsigned s = sourceWeight;
  const unsigned d = 100 - s;
  switch (kernel) {
#if defined(__x86_64__) || defined(__i386__)
    case BlendKernel::avx2:
      return CrossFadeBytesAvx2(out, base, source, count, d, s);
    case BlendKernel::ssse3:
      return CrossFadeBytesSsse3(out, base, source, count, d, s);
    case BlendKernel::sse2:
      return CrossFadeBytesSse2(out, base, source, count, d, s);
#endif
    default:
      return CrossFadeBytesPlain(out, base, source, count, d, s);
  }
}

}  // namespace

void CrossFadeBytesInto(std::uint8_t* out, const std::uint8_t* base, const std::uint8_t* source, std::size_t count,
                        unsigned sourceWeight) {
  Dispatch(FastestBlendKernel(), out, base, source, count, sourceWeight);
}

void CrossFadeBytesWith(BlendKernel kernel, std::uint8_t* out, const std::uint8_t* base, const std::uint8_t* source,
                        std::size_t count, unsigned sourceWeight) {
  Dispatch(kernel, out, base, source, count, sourceWeight);
}

void CrossFadeBytesReference(std::uint8_t* out, const std::uint8_t* base, const std::uint8_t* source,
                             std::size_t count, unsigned sourceWeight) {
  const unsigned s = sourceWeight;
  const unsigned d = 100 - s;
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>((d * base[i] + s * source[i]) / 100);
}

}  // namespace fader
