/*
 * Splits a command line into words and reads window handles written in decimal, optionally after
 * mode marks.
 */
#include "platform/CommandLine.h"

#include <charconv>

#include "platform/SysUtils.h"

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  // The unsigned cast keeps bytes 128 and up, such as those of UTF-8 text, out of the blanks.
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t i = 0;
  while (i < commandLine.size()) {
    while (i < commandLine.size() && isBlank(commandLine[i])) ++i;
    std::string word;
    while (i < commandLine.size() && !isBlank(commandLine[i])) {
      if (commandLine[i] == '"') {
        ++i;
        while (i < commandLine.size() && commandLine[i] != '"') word += commandLine[i++];
        // An unclosed quote runs to the end of the line.
        if (i < commandLine.size()) ++i;  // the closing quote
      } else {
        word += commandLine[i++];
      }
    }
    if (!word.empty()) words.push_back(std::move(word));
  }
  return words;
}

std::optional<std::uint32_t> HandleNumber(std::string_view text) {
  // A value StrToInt reads is cast to 32 bits, so -1 gives 0xFFFFFFFF; what it refuses is tried as
  // an unsigned decimal that must use every character.
  if (auto value = StrToInt(text)) return static_cast<std::uint32_t>(*value);
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::uint32_t HandleAfterMarks(std::string_view argument, std::string_view marks) {
  while (!argument.empty() && marks.find(argument.front()) != std::string_view::npos) argument.remove_prefix(1);
  return HandleNumber(argument).value_or(0);
}
