// XScreenSaver itself (Debian's, as an ordinary user: it runs no hack as
// root) starts the program from the user's list of hacks: the screen shows
// the file's lines, deactivating ends it with its position stored in the
// default place, ~/.local/state/glimmerline, and values its settings
// wrapped inside their quotes are taken as meant. Its settings' preview
// pane shows the program too, and leaves the stored position alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "x11/e2e/XSession.h"

namespace x11::e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr std::uint32_t kAqua = 0x00FFFF;
constexpr std::uint32_t kDarkSlateBlue = 0x483D8B;
const TRect kWhole = Bounds(0, 0, 1024, 768);

// The processes running `program`, whoever started them.
std::vector<pid_t> ProcessesOf(const fs::path& program) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    if (fs::read_symlink(entry.path() / "exe", error) == program) found.push_back(std::stoi(name));
  }
  return found;
}

class XScreenSaver : public ::testing::Test {
protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "runs XScreenSaver as another user, which needs root";
    fs::create_directory(home_);
    // The program, where the user can run it (the build may lie in /root),
    // and under the sanitizers the leak suppressions it is run with, where
    // the user can read them: the sanitizer fails a program whose
    // suppressions it cannot read as it ends.
    fs::copy_file(ProgramPath(), program_);
    const char* leakOptions = std::getenv("LSAN_OPTIONS");
    const std::string_view suppressions = "suppressions=";
    if (leakOptions && std::string_view(leakOptions).starts_with(suppressions)) {
      fs::copy_file(std::string_view(leakOptions).substr(suppressions.size()), leakSuppressions_);
      leakOptions_ = "LSAN_OPTIONS=suppressions=" + leakSuppressions_.string();
    }
    // A hack that XScreenSaver's settings leave behind (their window gone)
    // becomes the test's child, which the test can wait for.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
  void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

  // ~/.xscreensaver with one hack, `command`, as the text after the
  // program's path on its line of the list; everything made the user's.
  void WriteSettings(const std::string& command) {
    WriteFile(home_ / ".xscreensaver",
              "mode: one\n"
              "selected: 0\n"
              "lock: False\n"
              "fade: False\n"
              "unfade: False\n"
              "splash: False\n"
              "programs: \"Glimmerline\" " + program_.string() + " " + command + " \\n\n");
    for (const auto& entry : fs::recursive_directory_iterator(home_))
      ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << "cannot hand " << entry.path() << " over";
    ASSERT_EQ(::chown(home_.c_str(), kNobody, kNobody), 0);
  }

  // `command` run as the user, in the user's environment.
  std::vector<std::string> AsUser(std::vector<std::string> command) const {
    const std::vector<std::string> user = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                           "--"};
    command.insert(command.begin(), user.begin(), user.end());
    return command;
  }
  std::vector<std::string> Environment() const {
    std::vector<std::string> environment = {"HOME=" + home_.string(), "DISPLAY=" + server_.Name(), "XDG_STATE_HOME=",
                                            "PATH=/usr/bin:/bin"};
    if (!leakOptions_.empty()) environment.push_back(leakOptions_);
    return environment;
  }
  std::unique_ptr<Process> StartDaemon() const {
    return std::make_unique<Process>(AsUser({"/usr/bin/xscreensaver", "-no-splash"}), Environment(),
                                     (folder_.Path() / "xscreensaver.txt").string());
  }
  // Tells the daemon, once it has come up.
  bool Command(const std::string& what) const {
    return WaitUntil(
        [&] { return Process(AsUser({"/usr/bin/xscreensaver-command", what}), Environment()).End(0, 5s) == 0; },
        10s);
  }
  void EndDaemon(Process& daemon) const {
    Process(AsUser({"/usr/bin/xscreensaver-command", "-exit"}), Environment()).End(0, 5s);
    daemon.End(SIGTERM, 5s);
  }
  fs::path StateHome() const { return home_ / ".local" / "state"; }

  TemporaryFolder folder_;
  const fs::path home_ = folder_.Path() / "home";
  const fs::path program_ = folder_.Path() / "glimmerline";
  const fs::path leakSuppressions_ = folder_.Path() / "lsan.supp";
  std::string leakOptions_;
  const Xvfb server_{1024, 768};
  const Screen screen_{server_.Name()};
};

TEST_F(XScreenSaver, StartsTheHackFromItsListAndDeactivatingStoresThePosition) {
  const std::string lines = (home_ / "lines.txt").string();
  WriteFile(lines, "The first line shown by XScreenSaver\nThe second, a longer line than the first\nThird\n");
  WriteSettings("--root --color navy --line-delay 2 --fade-step 50 --fade-delay 50 --file " + lines);
  auto daemon = StartDaemon();
  ASSERT_TRUE(Command("-activate"));

  // The first line, then another: the hack runs and changes lines.
  Shot first;
  ASSERT_TRUE(WaitUntil(
      [&] {
        first = screen_.Grab(kWhole);
        return first.Count(kAqua) > 100;
      },
      15s))
      << "XScreenSaver's screen never showed the line";
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Shot now = screen_.Grab(kWhole);
        return now.Count(kAqua) > 100 && now.Inked(0x000080).columns.Length() != first.Inked(0x000080).columns.Length();
      },
      5s))
      << "no second line came";

  EXPECT_TRUE(Command("-deactivate"));
  // The hack stored the position as it ended: one before the line shown.
  EXPECT_TRUE(WaitUntil([&] { return StoredPosition(StateHome(), lines).has_value(); }, 5s));
  EXPECT_EQ(StoredPosition(StateHome(), lines), 0);
  EndDaemon(*daemon);
}

// xscreensaver-settings, its settings changed, writes the list with long
// lines wrapped inside a quoted value where a space was: the whitespace that
// pads the line to its backslash, and the next line's indent. The daemon
// hands the program the value with that whitespace where the space was.
TEST_F(XScreenSaver, ValuesWrappedByItsSettingsAreTakenAsMeant) {
  const fs::path texts = home_ / "My Texts";
  fs::create_directory(texts);
  const std::string lines = (texts / "lines.txt").string();
  WriteFile(lines, "A line from a folder with a space\nAnother\n");
  const std::string wrap = "\t      \\\n\t\t\t\t  ";
  const std::string folderWrapped = (home_ / ("My" + wrap + "Texts")).string();
  WriteSettings("--root --color \"dark" + wrap + "slate blue\" --line-delay 2 --file \"" + folderWrapped +
                "/lines.txt\"");
  auto daemon = StartDaemon();
  ASSERT_TRUE(Command("-activate"));

  // The file's line in aqua on dark slate blue: neither value was refused.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Shot shot = screen_.Grab(kWhole);
        return shot.Count(kAqua) > 100 && shot.Count(kDarkSlateBlue) > shot.pixels.size() / 2;
      },
      15s))
      << "XScreenSaver's screen never showed the line on dark slate blue";
  EXPECT_TRUE(Command("-deactivate"));
  // Kept under the path meant.
  EXPECT_TRUE(WaitUntil([&] { return StoredPosition(StateHome(), lines).has_value(); }, 5s));
  EndDaemon(*daemon);
}

// The settings run the selected hack in their preview pane, in a window of
// theirs (with --window-id, and $XSCREENSAVER_WINDOW naming it). It shows
// the lines, and nothing is stored when the settings go and it ends.
TEST_F(XScreenSaver, ThePreviewOfItsSettingsStoresNoPosition) {
  const std::string lines = (home_ / "lines.txt").string();
  WriteFile(lines, "One\nThe second, a longer line than the first\nThird\n");
  WriteSettings("--root --color navy --line-delay 1 --fade-step 100 --file " + lines);
  Process settings(AsUser({"/usr/bin/xscreensaver-settings"}), Environment(),
                   (folder_.Path() / "settings.txt").string());

  Shot first;
  ASSERT_TRUE(WaitUntil(
      [&] {
        first = screen_.Grab(kWhole);
        return first.Count(kAqua) > 20;
      },
      20s))
      << "the preview never showed a line";
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Shot now = screen_.Grab(kWhole);
        return now.Count(kAqua) > 20 && now.Count(kAqua) != first.Count(kAqua);
      },
      5s))
      << "no second line came";
  const std::vector<pid_t> previews = ProcessesOf(program_);
  ASSERT_EQ(previews.size(), 1u);
  std::ifstream commandLine("/proc/" + std::to_string(previews[0]) + "/cmdline");
  std::string arguments;
  std::getline(commandLine, arguments);
  EXPECT_NE(arguments.find(std::string("--window-id\0", 12)), std::string::npos) << "not run in a pane of theirs";

  // The settings go; the preview ends with its window.
  EXPECT_TRUE(settings.End(SIGTERM, 5s));
  Process preview(previews[0]);
  EXPECT_EQ(preview.End(0, 5s), 0);
  EXPECT_FALSE(StoredPosition(StateHome(), lines));
  EXPECT_FALSE(fs::exists(StateHome() / "glimmerline")) << "the preview kept a state";
}

}  // namespace
}  // namespace x11::e2e
