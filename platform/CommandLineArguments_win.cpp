#include <windows.h>

#include "platform/CommandLineArguments.h"
#include "text/WideText.h"

std::vector<std::string> ProgramArguments() {
  // Wide, so that the words are the program's UTF-8 text whatever the
  // module's path holds; the blanks and quotes it splits at are ASCII, which
  // no byte of a longer UTF-8 sequence is.
  std::vector<std::string> words = SplitCommandLine(Utf8FromWide(::GetCommandLineW()));
  if (!words.empty()) words.erase(words.begin());
  return words;
}

HWND WindowFromHandle(std::uint32_t handle) {
  // Handles are 32-bit values, sign-extended in a 64-bit process.
  return reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<std::int32_t>(handle)));
}
