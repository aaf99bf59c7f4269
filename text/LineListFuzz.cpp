// Any bytes at all: splitting never fails, no line holds a line end or a
// NUL, and the list's own text form splits back into the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/LineList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const text::LineList list(std::string(reinterpret_cast<const char*>(data), size));
  for (int i = 0; i < list.Count(); ++i)
    if (list[i].find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) std::abort();
  const text::LineList again(list.Text());
  if (again.Count() != list.Count()) std::abort();
  for (int i = 0; i < list.Count(); ++i)
    if (again[i] != list[i]) std::abort();
  return 0;
}
