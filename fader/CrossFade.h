// The cross-fade of two pictures, on plain pixel rows: every byte of the
// result becomes (d x base + s x source) div 100 with d = 100 - s,
// in integer arithmetic, bit for bit. Rows hold their pixels' bytes one
// after another (blue, green, red and, for 32-bit pixels, an unused byte);
// only the bytes given are touched, never a row's padding.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fader {

// The ways the blend can run, each on processors that run the ones before
// it: byte by byte, and 16 or 32 bytes at a time with SSE2, SSSE3 or AVX2.
enum class BlendKernel { plain, sse2, ssse3, avx2 };

// The fastest kernel this processor runs.
BlendKernel FastestBlendKernel();

// The kernel's name: "plain", or the name of the processor feature it
// needs as the system lists processor features ("sse2", "ssse3", "avx2").
const char* BlendKernelName(BlendKernel kernel);

// Writes the blend of `count` bytes of `base` and `source` to `out`, the
// source weighted `sourceWeight` percent (0..100), with the fastest kernel:
// every byte of `out` becomes
// ((100 - sourceWeight) x base + sourceWeight x source) div 100.
// `out` may be `base` itself (a blend in place) but must not overlap
// either otherwise. Runs at memory speed.
void CrossFadeBytesInto(std::uint8_t* out, const std::uint8_t* base, const std::uint8_t* source, std::size_t count,
                        unsigned sourceWeight);

// The same with a given kernel, which the processor must run.
void CrossFadeBytesWith(BlendKernel kernel, std::uint8_t* out, const std::uint8_t* base, const std::uint8_t* source,
                        std::size_t count, unsigned sourceWeight);

// The same, one byte at a time with a true division: the measure that the
// fast one is checked and timed against.
void CrossFadeBytesReference(std::uint8_t* out, const std::uint8_t* base, const std::uint8_t* source,
                             std::size_t count, unsigned sourceWeight);

}  // namespace fader
