// Started as MATE's screen saver starts it, with no file: the program shows
// the text installed with it, and keeps its place in it as in any file. The
// program under test is the same as the installed one but for where it
// looks for that text (the source tree's copy, GLIMMERLINE_OWN_TEXT).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include "x11/e2e/XSession.h"

namespace x11::e2e {
namespace {

constexpr std::uint32_t kGold = 0xFFD040;
const TRect kOwnWindow = Bounds(0, 0, 800, 600);  // where a window of its own goes without a window manager

std::string EnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  if (!value) throw std::runtime_error(std::string(name) + " names nothing");
  return value;
}

class OwnTextRun : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<Xvfb>(1024, 768);
    screen_ = std::make_unique<Screen>(server_->Name());
  }
  static void TearDownTestSuite() {
    screen_.reset();
    server_.reset();
  }

  // Runs the program with `options` until a line of text shows, then ends
  // it as XScreenSaver does.
  void ShowAndEnd(std::vector<std::string> options) {
    options.insert(options.begin(), EnvironmentPath("GLIMMERLINE_OWN_TEXT_PROGRAM"));
    for (const char* o : {"--font", "Liberation Sans 28", "--color", "navy", "--font-color", "#ffd040"})
      options.push_back(o);
    Process hack(options, {"DISPLAY=" + server_->Name(), "XDG_STATE_HOME=" + StateHome().string()},
                 (folder_.Path() / "errors.txt").string());
    ASSERT_TRUE(WaitUntil([] { return screen_->FindWindow("Glimmerline").has_value(); }, 5s));
    ASSERT_TRUE(WaitUntil([] { return screen_->Grab(kOwnWindow).Count(kGold) > 100; }, 5s));
    EXPECT_TRUE(hack.End(SIGTERM, 5s).has_value());
  }
  std::filesystem::path StateHome() const { return folder_.Path() / "state"; }

  static inline std::unique_ptr<Xvfb> server_;
  static inline std::unique_ptr<Screen> screen_;
  TemporaryFolder folder_;
};

// Its own text is a file like any other: a position is stored for it (the
// message that no file was chosen, also drawn in the text's colour, stores
// none). A file on the command line still wins.
TEST_F(OwnTextRun, WithoutAFileItShowsItsOwnTextAndAChosenFileStillWins) {
  const std::string ownText = EnvironmentPath("GLIMMERLINE_OWN_TEXT");
  ShowAndEnd({});
  EXPECT_TRUE(StoredPosition(StateHome(), ownText).has_value());

  const std::string lines = (folder_.Path() / "lines.txt").string();
  WriteFile(lines, "Glimmer one\nThe second line\n");
  std::filesystem::remove_all(StateHome());
  ShowAndEnd({"--file", lines});
  EXPECT_TRUE(StoredPosition(StateHome(), lines).has_value());
  EXPECT_FALSE(StoredPosition(StateHome(), ownText).has_value());
}

}  // namespace
}  // namespace x11::e2e
