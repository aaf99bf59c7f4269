// XScreenSaver itself (Debian's, as an ordinary user: it runs no hack as
// root) starts the program from the user's list of hacks, the screen shows
// the file's lines, and deactivating ends it with its position stored in
// the default place, ~/.local/state/glimmerline.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "x11/e2e/XSession.h"

namespace x11::e2e {
namespace {

constexpr uid_t kNobody = 65534;
constexpr std::uint32_t kAqua = 0x00FFFF;
const TRect kWhole = Bounds(0, 0, 1024, 768);

TEST(XScreenSaver, StartsTheHackFromItsListAndDeactivatingStoresThePosition) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs XScreenSaver as another user, which needs root";
  namespace fs = std::filesystem;
  const TemporaryFolder folder;
  const fs::path home = folder.Path() / "home";
  fs::create_directory(home);
  // The program, where the user can run it (the build may lie in /root).
  const fs::path program = folder.Path() / "glimmerline";
  fs::copy_file(ProgramPath(), program);
  const std::string lines = (home / "lines.txt").string();
  WriteFile(lines, "The first line shown by XScreenSaver\nThe second, a longer line than the first\nThird\n");
  WriteFile(home / ".xscreensaver",
            "mode: one\n"
            "selected: 0\n"
            "lock: False\n"
            "fade: False\n"
            "unfade: False\n"
            "splash: False\n"
            "programs: \"Glimmerline\" " + program.string() + " --root --color navy --line-delay 2 --fade-step 50"
            " --fade-delay 50 --file " + lines + " \\n\n");
  for (const auto& entry : fs::recursive_directory_iterator(home))
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) FAIL() << "cannot hand " << entry.path() << " over";
  ASSERT_EQ(::chown(home.c_str(), kNobody, kNobody), 0);

  const Xvfb server(1024, 768);
  const Screen screen(server.Name());
  const std::vector<std::string> user = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                         "--"};
  const std::vector<std::string> environment = {"HOME=" + home.string(), "DISPLAY=" + server.Name(),
                                                "XDG_STATE_HOME=", "PATH=/usr/bin:/bin"};
  const auto run = [&](std::vector<std::string> command) {
    command.insert(command.begin(), user.begin(), user.end());
    return command;
  };
  Process saver(run({"/usr/bin/xscreensaver", "-no-splash"}), environment,
                (folder.Path() / "xscreensaver.txt").string());
  // Activating works once XScreenSaver has come up.
  ASSERT_TRUE(WaitUntil([&] { return Process(run({"/usr/bin/xscreensaver-command", "-activate"}), environment)
                                         .End(0, 5s) == 0; },
                        10s));

  // The first line, then another: the hack runs and changes lines.
  Shot first;
  ASSERT_TRUE(WaitUntil(
      [&] {
        first = screen.Grab(kWhole);
        return first.Count(kAqua) > 100;
      },
      15s))
      << "XScreenSaver's screen never showed the line";
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Shot now = screen.Grab(kWhole);
        return now.Count(kAqua) > 100 && now.Inked(0x000080).columns.Length() != first.Inked(0x000080).columns.Length();
      },
      5s))
      << "no second line came";

  EXPECT_EQ(Process(run({"/usr/bin/xscreensaver-command", "-deactivate"}), environment).End(0, 5s), 0);
  // The hack stored the position as it ended: one before the line shown.
  const fs::path stateHome = home / ".local" / "state";
  EXPECT_TRUE(WaitUntil([&] { return StoredPosition(stateHome, lines).has_value(); }, 5s));
  EXPECT_EQ(StoredPosition(stateHome, lines), 0);

  Process(run({"/usr/bin/xscreensaver-command", "-exit"}), environment).End(0, 5s);
  saver.End(SIGTERM, 5s);
}

}  // namespace
}  // namespace x11::e2e
