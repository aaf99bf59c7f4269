#include <windows.h>

#include "platform/CommandLineArguments.h"

std::vector<std::string> ProgramArguments() {
  std::vector<std::string> words = SplitCommandLine(::GetCommandLineA());
  if (!words.empty()) words.erase(words.begin());
  return words;
}

HWND WindowFromHandle(std::uint32_t handle) {
  // Handles are 32-bit values, sign-extended in a 64-bit process.
  return reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<std::int32_t>(handle)));
}
