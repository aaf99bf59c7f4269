// glimmerline: the saver as an XScreenSaver hack.
#include <string_view>
#include <vector>

#include "x11/Hack.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return x11::RunHack(arguments);
}
