#include "app/RunMode.h"

#include "platform/SysUtils.h"

namespace app {

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t i = 0;
  while (i < commandLine.size()) {
    while (i < commandLine.size() && isBlank(commandLine[i])) ++i;
    std::string word;
    while (i < commandLine.size() && !isBlank(commandLine[i])) {
      if (commandLine[i] == '"') {
        ++i;
        while (i < commandLine.size() && commandLine[i] != '"') word += commandLine[i++];
        if (i < commandLine.size()) ++i;  // the closing quote
      } else {
        word += commandLine[i++];
      }
    }
    if (!word.empty()) words.push_back(std::move(word));
  }
  return words;
}

RunMode ChooseRunMode(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return RunMode::Configuration;
  const std::string first = UpperCaseAscii(arguments.front());
  auto contains = [&](char letter) { return first.find(letter) != std::string::npos; };
  if (contains('P') || contains('L')) return RunMode::Preview;
  if (contains('C')) return RunMode::Configuration;
  if (contains('S')) return RunMode::Saver;
  return RunMode::None;
}

}  // namespace app
