// Any first argument: reading the host window never fails, never gives a
// negative number (the signs in front are dropped), and a handle it reads,
// written back after the mode letter, reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/HostWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string argument(reinterpret_cast<const char*>(data), size);
  const std::int32_t handle = cfg::HostWindowFromArgument(argument);
  if (handle < 0) std::abort();
  if (cfg::HostWindowFromArgument("/c:" + std::to_string(handle)) != handle) std::abort();
  return 0;
}
