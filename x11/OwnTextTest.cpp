#include "x11/OwnText.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace x11 {
namespace {

TEST(OwnText, AChosenFileWinsAndTheOwnTextStandsInOnlyWhenItIsThere) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("glimmerline-own-text-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string own = (folder / "sayings.txt").string();
  std::ofstream(own) << "A saying\n";
  const std::string missing = (folder / "gone.txt").string();
  const std::string chosen = "/home/me/My Texts/lines.txt";
  struct Case {
    std::string chosen, ownText, shown;
  } const cases[] = {
      {chosen, own, chosen},         // --file wins, even over a text that is there
      {chosen, missing, chosen},     // and is tried as given, whether it is there or not
      {"", own, own},                // no --file: the text installed with the program
      {"", missing, ""},             // a package without its text: none, as before
      {"", folder.string(), ""},     // a folder is no text
      {"", "", ""},                  // a build that names none
  };
  for (const Case& c : cases) EXPECT_EQ(TextFileToShow(c.chosen, c.ownText), c.shown) << c.chosen << " | " << c.ownText;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace x11
