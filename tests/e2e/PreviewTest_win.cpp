// Preview mode of the real module: it runs while the host window that the
// command line names is visible, answering what is sent to it, and ends
// once the host is hidden or gone; a command line without a usable host
// ends it at once and quietly. What it draws is checked in-process
// (preview/PrevTest_win.cpp): Wine drops drawing into another process's
// windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ModuleProcess.h"

namespace e2e {
namespace {

// Handles this thread's messages while waiting, as a host's owner would.
bool WaitPumping(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  return WaitUntil(
      [&] {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
        return condition();
      },
      timeout);
}

// A window of this process standing in for the preview area of the
// system's settings.
class TestHost {
public:
  explicit TestHost(bool visible) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "PreviewHost";
    ::RegisterClassA(&wc);
    window_.reset(::CreateWindowExA(WS_EX_TOOLWINDOW, "PreviewHost", "",
                                    WS_POPUP | (visible ? WS_VISIBLE : 0), 60, 60, 152, 112, nullptr, nullptr,
                                    wc.hInstance, nullptr));
  }
  HWND get() const { return window_.get(); }
  // The handle as the system writes it on the command line.
  std::string Number() const {
    return std::to_string(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(get())));
  }
  void Destroy() { window_.reset(); }

private:
  WindowHandle window_;
};

// The preview is still at work after a while, and shows no window of its own.
void ExpectRunningWithoutWindows(ModuleProcess& preview) {
  WaitPumping([] { return false; }, 1500ms);
  EXPECT_TRUE(preview.Running());
  EXPECT_FALSE(preview.FindWindowOfClass("TFormPrev", true));
}

void ExpectEndsSoon(ModuleProcess& preview) {
  // Hiding a window may keep this thread for about 2 s under Wine; the
  // preview sees it hidden at once.
  ASSERT_TRUE(WaitPumping([&] { return !preview.Running(); }, 5s));
  EXPECT_EQ(preview.ExitCode(), 0u);
}

TEST(PreviewTest, RunsWhileTheHostIsVisibleAndEndsOnceItIsHidden) {
  // The system's two arguments, and the one-argument form with a colon.
  for (const char* form : {"/p ", "/p:"}) {
    TestHost host(true);
    ASSERT_TRUE(host.get());
    ModuleProcess preview(form + host.Number());
    ExpectRunningWithoutWindows(preview);
    ::ShowWindow(host.get(), SW_HIDE);
    ExpectEndsSoon(preview);
  }
}

TEST(PreviewTest, WaitsForAHiddenHostThenPlaysUntilItIsHiddenAgain) {
  TestHost host(false);
  ASSERT_TRUE(host.get());
  ModuleProcess preview("/p " + host.Number());
  ExpectRunningWithoutWindows(preview);
  ::ShowWindow(host.get(), SW_SHOWNOACTIVATE);
  ExpectRunningWithoutWindows(preview);
  ::ShowWindow(host.get(), SW_HIDE);
  ExpectEndsSoon(preview);
}

TEST(PreviewTest, AnswersSentMessagesWhileThePicturesPlay) {
  TestHost host(true);
  ASSERT_TRUE(host.get());
  ModuleProcess preview("/p " + host.Number());
  ExpectRunningWithoutWindows(preview);  // playing by now
  HWND application = preview.FindWindowOfClass("TApplication", false);
  ASSERT_TRUE(application);

  // Over several steps of 712 ms, as a program that broadcasts would send:
  // each message is answered within a second.
  const auto end = std::chrono::steady_clock::now() + 3s;
  int answered = 0;
  while (std::chrono::steady_clock::now() < end) {
    DWORD_PTR result = 0;
    ASSERT_TRUE(::SendMessageTimeoutA(application, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result))
        << "not answered after " << answered << " answers";
    ++answered;
    WaitPumping([] { return false; }, 50ms);
  }
  EXPECT_TRUE(preview.Running());
  ::ShowWindow(host.get(), SW_HIDE);
  ExpectEndsSoon(preview);
}

TEST(PreviewTest, HostDestroyedWhileWaitingEndsThePreview) {
  TestHost host(false);
  ASSERT_TRUE(host.get());
  ModuleProcess preview("/p " + host.Number());
  ExpectRunningWithoutWindows(preview);
  host.Destroy();
  ExpectEndsSoon(preview);
}

TEST(PreviewTest, NoUsableHostEndsAtOnce) {
  TestHost gone(false);
  const std::string number = gone.Number();
  gone.Destroy();
  for (const std::string& arguments :
       std::vector<std::string>{"/p", "/p 0", "/p:", "/p:0", "/l", "/l 0", "/p " + number, "/p:" + number}) {
    ModuleProcess preview(arguments);
    ASSERT_TRUE(preview.WaitForExit(10s)) << arguments;
    EXPECT_EQ(preview.ExitCode(), 0u) << arguments;
  }
}

TEST(PreviewTest, HandleThatIsNoNumberEndsQuietly) {
  for (const char* arguments : {"/p abc", "/p 12x", "/p:12x"}) {
    ModuleProcess preview(arguments);
    bool messageShown = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
          messageShown = messageShown || preview.FindWindowOfClass("#32770", false);
          return !preview.Running();
        },
        10s))
        << arguments;
    EXPECT_FALSE(messageShown) << arguments;
    EXPECT_EQ(preview.ExitCode(), 0u) << arguments;
  }
}

}  // namespace
}  // namespace e2e
