// A state folder that cannot be written, or that does not answer: the text
// shows all the same, and what could be read is taken up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "x11/StateFile.h"
#include "x11/UniqueFd.h"
#include "x11/e2e/XSession.h"

namespace x11::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kNavy = 0x000080;
constexpr std::uint32_t kGold = 0xFFD040;
const TRect kOwnWindow = Bounds(0, 0, 800, 600);
constexpr uid_t kNobody = 65534;

std::string Contents(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class StateFolder : public ::testing::Test {
protected:
  void SetUp() override {
    lines_ = (folder_.Path() / "lines.txt").string();
    // One wide line among narrow ones: the line shown is told by its width.
    WriteFile(lines_, "I\nI\nIIIIIIIIIIIIIIIIIIIIIIIIIIIIII\nI\n");
    fs::create_directories(Directory());
  }

  fs::path StateHome() const { return folder_.Path() / "state"; }
  fs::path Directory() const { return StateHome() / "glimmerline"; }
  fs::path Errors() const { return folder_.Path() / "errors.txt"; }

  std::unique_ptr<Process> Start(std::vector<std::string> before) {
    for (const char* o : {"--font", "Liberation Sans 28", "--color", "navy", "--font-color", "#ffd040",
                          "--fade-step", "100", "--line-delay", "1"})
      before.push_back(o);
    before.insert(before.end(), {"--file", lines_});
    return std::make_unique<Process>(before,
                                     std::vector<std::string>{"DISPLAY=" + server_.Name(),
                                                              "HOME=" + folder_.Path().string(),
                                                              "XDG_STATE_HOME=" + StateHome().string()},
                                     Errors().string());
  }

  // The width of the first line the window shows.
  std::optional<int> FirstLineWidth() const {
    std::optional<int> width;
    WaitUntil(
        [&] {
          const Shot shot = screen_.Grab(kOwnWindow);
          if (shot.Count(kGold) < 20) return false;
          width = shot.Inked(kNavy).columns.Length();
          return true;
        },
        15s);
    return width;
  }

  TemporaryFolder folder_;
  Xvfb server_{1024, 768};
  Screen screen_{server_.Name()};
  std::string lines_;
};

TEST_F(StateFolder, OneThatCannotBeWrittenStillShowsTheTextFromTheStoredPlace) {
  StoredState stored;
  stored.positions.push_back({lines_, Position{1, std::nullopt}});
  WriteFile(Directory() / "state", FormatState(stored));
  // The program runs as nobody, who may read everything here but write
  // nothing in the state folder (root would write it all the same).
  for (const auto& entry : fs::recursive_directory_iterator(folder_.Path()))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chown(folder_.Path().c_str(), kNobody, kNobody), 0);
  fs::permissions(Directory(), fs::perms::owner_read | fs::perms::owner_exec);
  auto hack = Start({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", ProgramPath()});

  // The line after the stored one: the wide one, not the first.
  const std::optional<int> width = FirstLineWidth();
  ASSERT_TRUE(width) << "no text showed";
  EXPECT_GT(*width, 200) << "it did not go on from the stored place";
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  const std::string errors = Contents(Errors());
  EXPECT_NE(errors.find("Cannot write"), std::string::npos) << errors;
  fs::permissions(Directory(), fs::perms::owner_all);
  EXPECT_EQ(Contents(Directory() / "state"), FormatState(stored));
}

TEST_F(StateFolder, OneWhoseLockIsHeldStillShowsTheTextAndStoresOnceItAnswers) {
  UniqueFd lock(::open((Directory() / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_TRUE(lock);
  ASSERT_EQ(::flock(lock.Get(), LOCK_EX), 0);
  auto hack = Start({ProgramPath()});
  ASSERT_TRUE(FirstLineWidth()) << "no text showed while another held the lock";
  const std::string errors = Contents(Errors());
  EXPECT_NE(errors.find("does not answer"), std::string::npos) << errors;

  // Let go, the folder answers: the end stores there, and SIGINT ends it
  // by that signal.
  lock.Reset();
  EXPECT_EQ(hack->End(SIGINT, 5s), 128 + SIGINT);
  EXPECT_TRUE(StoredPosition(StateHome(), lines_));
}

}  // namespace
}  // namespace x11::e2e
