// The saver window in this process: what activation and closing do to the
// cursor, the system's saver flag, the control and the settings key.
#include "saver/Scrn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/Dpi.h"
#include "platform/Registry.h"
#include "platform/Scaling.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

namespace {

// The cursor's display count; the cursor shows while it is 0 or more.
int CursorCount() {
  const int count = ::ShowCursor(TRUE);
  ::ShowCursor(FALSE);
  return count - 1;
}

bool SaverRunningFlag() {
  BOOL running = FALSE;
  ::SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
  return running != FALSE;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  char folder[MAX_PATH];
  ::GetTempPathA(sizeof folder, folder);
  const std::string path = std::string(folder) + name;
  FileHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return path;
}

// 20 points, a fade delay of 10 ms, a fade step of 17 % and a line delay
// of 60 s unless given.
void StoreSettings(const std::string& fileName, std::int32_t lineIndex, std::int32_t fadeDelay = 10,
                   std::int32_t lineDelay = 60) {
  settings::SaveAll(settings::KeyPath(),
                    {fileName, 0x000000, true, 0xFFFF00, false, "Liberation Sans", 20, fadeDelay, 17, lineDelay});
  TRegistry reg;
  reg.OpenKey(settings::KeyPath(), true);
  reg.WriteInteger(settings::kLineIndex, lineIndex);
}

std::int32_t StoredLineIndex() {
  TRegistry reg;
  reg.OpenKey(settings::KeyPath(), false);
  return reg.ReadInteger(settings::kLineIndex);
}

// The console display's state as the system reports it to a registered
// window: off 0, on 1, dimmed 2.
LRESULT SendDisplayState(HWND window, DWORD state) {
  alignas(POWERBROADCAST_SETTING) unsigned char report[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)] = {};
  auto* setting = reinterpret_cast<POWERBROADCAST_SETTING*>(report);
  setting->PowerSetting = GUID_CONSOLE_DISPLAY_STATE;
  setting->DataLength = sizeof state;
  std::memcpy(report + offsetof(POWERBROADCAST_SETTING, Data), &state, sizeof state);
  return ::SendMessageA(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(report));
}
constexpr DWORD kDisplayOff = 0;
constexpr DWORD kDisplayOn = 1;
constexpr DWORD kDisplayDimmed = 2;

// Handles the thread's messages (the fader's ticks among them) for a while,
// or until the condition holds; says whether it held.
bool RunMessages(TApplication& application, int milliseconds, const std::function<bool()>& until = {}) {
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
    application.ProcessMessages();
    if (until && until()) return true;
    ::Sleep(1);
  }
  return false;
}

// Answers the message box of this process with OK once it shows.
class MessageBoxAnswerer {
public:
  MessageBoxAnswerer()
      : thread_([this] {
          const DWORD process = ::GetCurrentProcessId();
          for (int i = 0; i < 1000 && !done_; ++i) {
            HWND box = ::FindWindowA("#32770", "Glimmerline Screen Saver");
            DWORD owner = 0;
            if (box) ::GetWindowThreadProcessId(box, &owner);
            if (box && owner == process) {
              char text[128] = {};
              ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
              message = text;
              ::PostMessageA(box, WM_COMMAND, IDOK, 0);
              return;
            }
            ::Sleep(10);
          }
        }) {}
  ~MessageBoxAnswerer() {
    done_ = true;
    thread_.join();
  }
  std::string message;

private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

class ScrnTest : public testing::Test {
protected:
  void SetUp() override {
    cursorBefore = CursorCount();
    BOOL previous = FALSE;
    ::SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, &previous, 0);
  }
  // Whether the application has been told to end.
  static bool QuitPosted() {
    MSG msg;
    return ::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  }
  int cursorBefore = 0;
};

TEST_F(ScrnTest, ActivationCoversTheScreenHidesTheCursorAndClosingUndoesIt) {
  StoreSettings(WriteFile("scrn-ten.txt", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"), 3);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  form->Show();

  EXPECT_EQ(form->BoundsRect(), Bounds(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_EQ(form->TextFader1->BoundsRect(), Bounds(41, 41, ::GetSystemMetrics(SM_CXSCREEN) - 82,
                                                   ::GetSystemMetrics(SM_CYSCREEN) - 82));
  EXPECT_EQ(form->TextFader1->Lines().Count(), 10);
  EXPECT_EQ(form->TextFader1->LineIndex(), 3);
  EXPECT_EQ(form->TextFader1->Color(), clBlack) << "the control takes the window's colour";
  EXPECT_EQ(form->Font().Height(), FontHeightForPoints(20, PrimaryPixelsPerInch()))
      << "points in pixels of the primary monitor";
  EXPECT_EQ(CursorCount(), cursorBefore - 1);
  EXPECT_TRUE(SaverRunningFlag());

  // Activated again: every step runs again, but the cursor is hidden once.
  form->OnActivate(form);
  EXPECT_EQ(CursorCount(), cursorBefore - 1);

  form->Close();
  form->Close();  // a second trigger before the program ends
  EXPECT_EQ(CursorCount(), cursorBefore);
  EXPECT_FALSE(SaverRunningFlag());
  EXPECT_TRUE(QuitPosted()) << "closing the main form ends the program";
  EXPECT_EQ(StoredLineIndex(), 3) << "closed before any line change: stored as it was read";
}

TEST_F(ScrnTest, TheWindowStaysOverTheWholeDesktopWhenItsResolutionChanges) {
  StoreSettings(WriteFile("scrn-one.txt", "one\r\n"), -1);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  form->Show();
  const TRect window = form->BoundsRect();
  const TRect control = form->TextFader1->BoundsRect();
  const int font = form->Font().Height();

  RECT smaller{100, 100, 400, 300};
  ::SendMessageA(form->Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&smaller));
  EXPECT_EQ(form->BoundsRect(), window);
  EXPECT_EQ(form->TextFader1->BoundsRect(), control);
  EXPECT_EQ(form->Font().Height(), font);
  form->Close();
  EXPECT_TRUE(QuitPosted());
}

// The display switched off in the middle of a transition: no frame and no
// line change while it is off; switched on, the transition finishes and the
// lines go on; closing stores the index by the usual rule.
TEST_F(ScrnTest, WhileTheDisplayIsOffTheLinesRestAndGoOnWhenItIsOnAgain) {
  // Ten lines, 1 s at rest, six frames 40 ms apart.
  StoreSettings(WriteFile("scrn-ten.txt", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"), -1, 40, 1);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  form->Show();
  TTextFader& fader = *form->TextFader1;
  ASSERT_TRUE(RunMessages(application, 5000, [&] { return fader.Progress() < 100; })) << "the first line comes";
  ASSERT_EQ(fader.LineIndex(), 0);

  EXPECT_EQ(SendDisplayState(form->Handle(), kDisplayOff), TRUE);
  EXPECT_TRUE(fader.Paused());
  const int progress = fader.Progress();
  const std::uint32_t changes = fader.LineChanges();
  RunMessages(application, 1500);
  EXPECT_EQ(fader.Progress(), progress) << "no frame while the display is off";
  EXPECT_EQ(fader.LineChanges(), changes);
  EXPECT_EQ(fader.LineIndex(), 0);

  SendDisplayState(form->Handle(), kDisplayOn);
  EXPECT_FALSE(fader.Paused());
  EXPECT_TRUE(RunMessages(application, 2000, [&] { return fader.Progress() == 100; }));
  EXPECT_EQ(fader.LineIndex(), 0) << "the transition in progress finishes on its line";
  EXPECT_EQ(fader.LineChanges(), changes);
  EXPECT_TRUE(RunMessages(application, 5000, [&] { return fader.LineIndex() == 1; })) << "then the lines go on";

  form->Close();
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(StoredLineIndex(), 0) << "the line before the one on screen, as ever";
}

TEST_F(ScrnTest, ADimmedDisplayStillShowsTheLines) {
  StoreSettings(WriteFile("scrn-ten.txt", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"), -1, 40, 1);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  form->Show();
  SendDisplayState(form->Handle(), kDisplayDimmed);
  EXPECT_FALSE(form->TextFader1->Paused());
  EXPECT_TRUE(RunMessages(application, 5000, [&] { return form->TextFader1->LineIndex() == 1; }));
  form->Close();
  EXPECT_TRUE(QuitPosted());
}

TEST_F(ScrnTest, SwitchedOffBeforeTheFirstLineTheStoredIndexStaysAsItWasRead) {
  StoreSettings(WriteFile("scrn-ten.txt", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"), 3, 40, 1);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  form->Show();
  SendDisplayState(form->Handle(), kDisplayOff);
  RunMessages(application, 2000);
  EXPECT_EQ(form->TextFader1->LineIndex(), 3) << "no line is taken while the display is off";
  form->Close();
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(StoredLineIndex(), 3);
}

TEST_F(ScrnTest, AFileThatCannotBeLoadedAsksForOneAndEndsWithTheCursorShown) {
  StoreSettings("", -1);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  {
    MessageBoxAnswerer answer;
    form->Show();
    EXPECT_EQ(answer.message, "Please select a file in Settings.");
  }
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(CursorCount(), cursorBefore);
  EXPECT_FALSE(SaverRunningFlag());
  EXPECT_EQ(form->TextFader1->Lines().Count(), 0);
  EXPECT_EQ(form->TextFader1->LineIndex(), -1);
}

TEST_F(ScrnTest, ABinaryFileShowsWhatComesBeforeItsFirstNul) {
  StoreSettings(WriteFile("scrn-binary.txt", std::string("first\r\nsecond\0\x01\xFF\r\nthird", 22)), -1);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  form->Show();
  ASSERT_EQ(form->TextFader1->Lines().Count(), 2);
  EXPECT_EQ(form->TextFader1->Lines()[1], "second");
  form->Close();
}

}  // namespace
