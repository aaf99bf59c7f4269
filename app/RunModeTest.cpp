/*
 * Checks ChooseRunMode against whole command lines. Each line is split into words and the
 * program's own word is dropped. The words that remain must give the expected mode.
 */
#include "app/RunMode.h"

#include <gtest/gtest.h>

#include "platform/CommandLine.h"

namespace app {
namespace {

// One case: a full command line, the program's path included, and the mode its arguments must
// pick.
struct ModeCase {
  std::string commandLine;
  RunMode expected;
};

class ChooseRunModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ChooseRunModeTest, PicksTheModeFromTheFirstArgument) {
  auto words = SplitCommandLine(GetParam().commandLine);
  // Every case names a program, so an empty split means the splitter failed. Erasing the front of
  // an empty vector would be undefined behaviour.
  ASSERT_FALSE(words.empty());
  words.erase(words.begin());
  EXPECT_EQ(ChooseRunMode(words), GetParam().expected) << GetParam().commandLine;
}

// The cases cover letter case, dash and slash, a handle after the letter, the order of the
// letters, later arguments, a byte above 127 and quoting. In the last case the empty quoted pair
// yields no word, so /s becomes the first argument. In the one before it, the quoted path with a
// space stays one word.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ChooseRunModeTest,
    testing::Values(ModeCase{"g.scr", RunMode::Configuration},
                    ModeCase{"g.scr /s", RunMode::Saver}, ModeCase{"g.scr /S", RunMode::Saver},
                    ModeCase{"g.scr -s", RunMode::Saver}, ModeCase{"g.scr s", RunMode::Saver},
                    ModeCase{"g.scr /c", RunMode::Configuration},
                    ModeCase{"g.scr /c:1234", RunMode::Configuration},
                    ModeCase{"g.scr /C:1234", RunMode::Configuration},
                    ModeCase{"g.scr /p 1234", RunMode::Preview},
                    ModeCase{"g.scr /P 1234", RunMode::Preview},
                    ModeCase{"g.scr /l", RunMode::Preview},
                    // P is looked for first, then L, then C, then S.
                    ModeCase{"g.scr /sp", RunMode::Preview}, ModeCase{"g.scr setup", RunMode::Preview},
                    ModeCase{"g.scr /cs", RunMode::Configuration},
                    ModeCase{"g.scr /sl", RunMode::Preview},
                    ModeCase{"g.scr /a", RunMode::None}, ModeCase{"g.scr /x", RunMode::None},
                    // Only the first argument counts.
                    ModeCase{"g.scr /a /s", RunMode::None},
                    // Only a to z change case: a byte above 127 is no letter.
                    ModeCase{"g.scr \xF3", RunMode::None},
                    ModeCase{"\"C:\\Program Files\\g.scr\" /s", RunMode::Saver},
                    ModeCase{"g.scr \"\" /s", RunMode::Saver}));

}  // namespace
}  // namespace app
