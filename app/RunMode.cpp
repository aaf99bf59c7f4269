/*
 * Picks the run mode by looking for letters anywhere in the upper-cased first argument.
 */
#include "app/RunMode.h"

#include "platform/SysUtils.h"

namespace app {

RunMode ChooseRunMode(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return RunMode::Configuration;
  const std::string first = UpperCaseAscii(arguments.front());
  auto contains = [&](char letter) { return first.find(letter) != std::string::npos; };
  // Position does not count: "setup" holds both S and P, and P wins.
  if (contains('P') || contains('L')) return RunMode::Preview;
  if (contains('C')) return RunMode::Configuration;
  if (contains('S')) return RunMode::Saver;
  return RunMode::None;
}

}  // namespace app
