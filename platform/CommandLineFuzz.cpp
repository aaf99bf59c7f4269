// Any command line: splitting never fails, words are never empty and hold
// no quotes, quoting each word again gives the same words back, and a
// handle read from a word reads the same once written back after a mode
// letter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const auto words = SplitCommandLine(line);
  std::string again;
  for (const auto& word : words) {
    if (word.empty() || word.find('"') != std::string::npos) std::abort();
    again += '"' + word + "\" ";
    const std::uint32_t handle = HandleAfterMarks(word, " -/:Cc");
    if (HandleAfterMarks("/c:" + std::to_string(handle), " -/:Cc") != handle) std::abort();
  }
  if (SplitCommandLine(again) != words) std::abort();
  return 0;
}
