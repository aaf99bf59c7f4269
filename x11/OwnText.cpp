#include "x11/OwnText.h"

#include <filesystem>
#include <system_error>

namespace x11 {

std::string TextFileToShow(const std::string& chosen, const std::string& ownText) {
  if (!chosen.empty() || ownText.empty()) return chosen;
  // Asked once, before there is a window: a folder of the system's own,
  // not the user's home, so no share can stall it.
  std::error_code error;
  return std::filesystem::is_regular_file(ownText, error) ? ownText : std::string();
}

}  // namespace x11
