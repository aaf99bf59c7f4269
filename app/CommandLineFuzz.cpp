// Any command line: splitting never fails, words are never empty and hold
// no quotes, and quoting each word again gives the same words back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/RunMode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const auto words = app::SplitCommandLine(line);
  std::string again;
  for (const auto& word : words) {
    if (word.empty() || word.find('"') != std::string::npos) std::abort();
    again += '"' + word + "\" ";
  }
  if (app::SplitCommandLine(again) != words) std::abort();
  (void)app::ChooseRunMode(words);
  return 0;
}
