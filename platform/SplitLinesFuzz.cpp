// Any bytes at all: splitting never fails, no line holds a line end or a
// NUL, and the list's own text form splits back into the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/StringList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TStringList list;
  list.SetText(text);
  for (int i = 0; i < list.Count(); ++i)
    if (list[i].find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) std::abort();
  if (SplitLines(list.Text()) != SplitLines(text)) std::abort();
  return 0;
}
