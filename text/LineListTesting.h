// For tests: a list's lines as strings, to compare with a table's.
#pragma once
#include <string>
#include <vector>

#include "text/LineList.h"

namespace text {

inline std::vector<std::string> Entries(const LineList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list[i]);
  return lines;
}

}  // namespace text
