#include "fader/CrossFade.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace fader {

namespace {

// t div 100 for every t up to 255 x 100 = 25500, without dividing:
// (t x 41944) >> 22. The rounding error stays below 0.006 over that range,
// less than the 0.01 that separates t / 100 from the next integer.
constexpr unsigned kDiv100Multiplier = 41944;
constexpr unsigned kDiv100Shift = 22;

inline std::uint8_t BlendByte(unsigned destination, unsigned source, unsigned d, unsigned s) {
  const unsigned t = d * destination + s * source;
  return static_cast<std::uint8_t>((t * kDiv100Multiplier) >> kDiv100Shift);
}

void CrossFadeBytesPlain(std::uint8_t* destination, const std::uint8_t* source, std::size_t count,
                         unsigned d, unsigned s) {
  for (std::size_t i = 0; i < count; ++i) destination[i] = BlendByte(destination[i], source[i], d, s);
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen bytes at a time in 16-bit lanes: d x a + s x b fits in 16 bits,
// the high half of the product with the multiplier is (t x 41944) >> 16,
// and six more bits of shift finish the division.
__attribute__((target("sse2"))) void CrossFadeBytesSse2(std::uint8_t* destination,
                                                        const std::uint8_t* source, std::size_t count,
                                                        unsigned d, unsigned s) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i dw = _mm_set1_epi16(static_cast<short>(d));
  const __m128i sw = _mm_set1_epi16(static_cast<short>(s));
  const __m128i multiplier = _mm_set1_epi16(static_cast<short>(kDiv100Multiplier));
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), dw),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), sw));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), dw),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), sw));
    lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, multiplier), kDiv100Shift - 16);
    hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, multiplier), kDiv100Shift - 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_packus_epi16(lo, hi));
  }
  CrossFadeBytesPlain(destination + i, source + i, count - i, d, s);
}
#endif

}  // namespace

void CrossFadeBytes(std::uint8_t* destination, const std::uint8_t* source, std::size_t count,
                    unsigned sourceWeight) {
  const unsigned s = sourceWeight;
  const unsigned d = 100 - s;
#if defined(__x86_64__)
  CrossFadeBytesSse2(destination, source, count, d, s);
#elif defined(__i386__)
  // Every processor that runs Windows 8 has SSE2; older 32-bit ones get the
  // same result more slowly.
  if (__builtin_cpu_supports("sse2"))
    CrossFadeBytesSse2(destination, source, count, d, s);
  else
    CrossFadeBytesPlain(destination, source, count, d, s);
#else
  CrossFadeBytesPlain(destination, source, count, d, s);
#endif
}

void CrossFadeBytesReference(std::uint8_t* destination, const std::uint8_t* source, std::size_t count,
                             unsigned sourceWeight) {
  const unsigned s = sourceWeight;
  const unsigned d = 100 - s;
  for (std::size_t i = 0; i < count; ++i)
    destination[i] = static_cast<std::uint8_t>((d * destination[i] + s * source[i]) / 100);
}

}  // namespace fader
