// The saver window in this process: what activation and closing do to the
// cursor, the system's saver flag, the control and the settings key.
#include "saver/Scrn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Registry.h"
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

void StoreSettings(const std::string& fileName, std::int32_t lineIndex) {
  settings::SaveAll(settings::KeyPath(),
                    {fileName, 0x000000, true, 0xFFFF00, false, "Liberation Sans", 20, 10, 17, 60});
  TRegistry reg;
  reg.OpenKey(settings::KeyPath(), true);
  reg.WriteInteger(settings::kLineIndex, lineIndex);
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
  TRegistry reg;
  reg.OpenKey(settings::KeyPath(), false);
  EXPECT_EQ(reg.ReadInteger(settings::kLineIndex), 3) << "closed before any line change: stored as it was read";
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
