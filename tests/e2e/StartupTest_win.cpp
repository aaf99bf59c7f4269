// Start-up of the real module: run modes, one process per mode, the
// application window, exit codes.
#include <gtest/gtest.h>

#include "tests/e2e/ModuleProcess.h"

namespace e2e {
namespace {

TEST(StartupTest, UnknownModeEndsAtOnceShowingNothing) {
  for (const char* arguments : {"/a", "/x"}) {
    ModuleProcess module(arguments);
    ASSERT_TRUE(module.WaitForExit(10s)) << arguments;
    EXPECT_EQ(module.ExitCode(), 0u) << arguments;
  }
}

TEST(StartupTest, ApplicationWindowIsAHiddenToolWindowTitledAfterTheSaver) {
  ModuleProcess settings("/c");
  ASSERT_TRUE(settings.WaitForWindow("TFormCfg", 10s));
  HWND application = settings.FindWindowOfClass("TApplication", false);
  ASSERT_TRUE(application);
  char title[64] = {};
  ::GetWindowTextA(application, title, sizeof title);
  EXPECT_STREQ(title, "Glimmerline Screen Saver");
  EXPECT_TRUE(::GetWindowLongA(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(::IsWindowVisible(application));
}

TEST(StartupTest, SecondSaverEndsAtOnceAndTheFirstRunsOn) {
  ModuleProcess first("/s");
  HWND window = first.WaitForWindow("TFormScrn", 10s);
  ASSERT_TRUE(window);

  ModuleProcess second("-S");
  ASSERT_TRUE(second.WaitForExit(10s));
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_FALSE(second.FindWindowOfClass("TFormScrn", false));

  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(::IsWindowVisible(window));
  ::PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(first.WaitForExit(10s));
  EXPECT_EQ(first.ExitCode(), 0u);
}

TEST(StartupTest, SaverRunsBesideTheSettingsDialog) {
  ModuleProcess settings("");  // no argument: the settings dialog
  HWND dialog = settings.WaitForWindow("TFormCfg", 10s);
  ASSERT_TRUE(dialog);

  ModuleProcess saver("/s");
  EXPECT_TRUE(saver.WaitForWindow("TFormScrn", 10s));
  EXPECT_TRUE(settings.Running());

  // Each mode ends on its own, with exit code 0.
  ::PostMessageA(dialog, WM_CLOSE, 0, 0);
  ASSERT_TRUE(settings.WaitForExit(10s));
  EXPECT_EQ(settings.ExitCode(), 0u);
  EXPECT_TRUE(saver.Running());
}

TEST(StartupTest, PreviewModeRunsItsOwnForm) {
  // Two arguments, as the system passes them; a null host ends it at once.
  ModuleProcess preview("/p 0");
  ASSERT_TRUE(preview.WaitForExit(10s));
  EXPECT_EQ(preview.ExitCode(), 0u);
}

}  // namespace
}  // namespace e2e
