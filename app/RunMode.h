// How the module's command line picks what it does: the split into
// arguments and the choice of run mode by the letters of the first one.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class RunMode { None, Configuration, Preview, Saver };

// Splits a command line into its words: every character with a code up to
// 32 separates, and double quotes group a stretch, blanks included, into one
// word and are dropped. A word that comes out empty ("") is no word. The
// first word is the program itself.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The mode for the arguments after the program: none at all means
// configuration; otherwise the upper-cased first argument is searched for P,
// then L (both preview), then C (configuration), then S (saver).
RunMode ChooseRunMode(const std::vector<std::string>& arguments);

}  // namespace app
