// glimmerline: the saver as an XScreenSaver hack. GLIMMERLINE_OWN_TEXT, the
// text it shows when no file is chosen, is where the build installs it.
#include <string_view>
#include <vector>

#include "x11/Hack.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return x11::RunHack(arguments, GLIMMERLINE_OWN_TEXT);
}
