// A 64-bit FNV-1a hash: short, stable across builds and machines, for names
// and keys that several processes and runs must agree on (not for secrets).
#pragma once
#include <cstdint>
#include <string_view>

namespace text {

inline std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return hash;
}

}  // namespace text
