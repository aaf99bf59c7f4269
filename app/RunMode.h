// How the module's command line picks what it does: the run mode chosen by
// the letters of the first argument.
#pragma once
#include <string>
#include <vector>

namespace app {

enum class RunMode { None, Configuration, Preview, Saver };

// The mode for the arguments after the program: none at all means
// configuration; otherwise the upper-cased first argument is searched for P,
// then L (both preview), then C (configuration), then S (saver).
RunMode ChooseRunMode(const std::vector<std::string>& arguments);

}  // namespace app
