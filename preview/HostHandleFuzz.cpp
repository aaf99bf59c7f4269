// Any arguments: reading the host handle never fails, and a handle it reads,
// written back as the system writes it, reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/CommandLine.h"
#include "preview/PreviewAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::uint32_t handle = preview::HostHandleFromArguments(SplitCommandLine(line));
  if (preview::HostHandleFromArguments({"/p", std::to_string(handle)}) != handle) std::abort();
  if (preview::HostHandleFromArguments({"/p:" + std::to_string(handle)}) != handle) std::abort();
  return 0;
}
