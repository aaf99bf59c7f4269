// The saver window in this process: what activation and closing do to the
// cursor, the system's saver flag, the control and the settings key, and how
// the lines of the file come, and come again when it is edited.
#include "saver/Scrn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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

// 20 points, a fade delay of 10 ms, a fade step of 17 %, a line delay of
// 60 s and text on the primary monitor alone unless given.
void StoreSettings(const std::string& fileName, std::int32_t lineIndex, std::int32_t fadeDelay = 10,
                   std::int32_t lineDelay = 60,
                   settings::MonitorMode monitors = settings::MonitorMode::PrimaryOnly) {
  settings::SaveAll(settings::KeyPath(), {fileName, 0x000000, true, 0xFFFF00, false, "Liberation Sans", 20, fadeDelay,
                                          17, lineDelay, monitors});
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
  // Shows the window and handles its messages until the lines of the file
  // have come (the sequence runs then); says whether they came.
  static bool ShowUntilTheLinesCome(TApplication& application, TFormScrn& form) {
    form.Show();
    return RunMessages(application, 10000, [&] { return form.TextFader1->Active(); });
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

  // All of it before the lines have come, which is no sooner than the
  // window's queue is handled.
  EXPECT_EQ(form->BoundsRect(), Bounds(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_EQ(form->TextFader1->BoundsRect(), Bounds(41, 41, ::GetSystemMetrics(SM_CXSCREEN) - 82,
                                                   ::GetSystemMetrics(SM_CYSCREEN) - 82));
  EXPECT_EQ(form->TextFader1->Color(), clBlack) << "the control takes the window's colour";
  EXPECT_EQ(form->Font().Height(), FontHeightForPoints(20, PrimaryPixelsPerInch()))
      << "points in pixels of the primary monitor";
  EXPECT_EQ(CursorCount(), cursorBefore - 1);
  EXPECT_TRUE(SaverRunningFlag());
  EXPECT_EQ(form->TextFader1->Lines().Count(), 0);
  EXPECT_FALSE(form->TextFader1->Active()) << "the sequence waits for the lines";

  ASSERT_TRUE(RunMessages(application, 10000, [&] { return form->TextFader1->Active(); }));
  EXPECT_EQ(form->TextFader1->Lines().Count(), 10);
  EXPECT_EQ(form->TextFader1->LineIndex(), 3);

  // Activated again: every step runs again, but the cursor is hidden once.
  form->OnActivate(form);
  EXPECT_EQ(CursorCount(), cursorBefore - 1);
  ASSERT_TRUE(RunMessages(application, 10000, [&] { return form->TextFader1->Active(); }));
  EXPECT_EQ(form->TextFader1->Lines().Count(), 10);
  EXPECT_EQ(form->TextFader1->LineIndex(), 3);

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
  const std::string previous = fader.PreviousText();
  RunMessages(application, 1500);
  EXPECT_EQ(fader.Progress(), progress) << "no frame while the display is off";
  EXPECT_EQ(fader.PreviousText(), previous) << "no line change";
  EXPECT_EQ(fader.LineIndex(), 0);

  SendDisplayState(form->Handle(), kDisplayOn);
  EXPECT_FALSE(fader.Paused());
  EXPECT_TRUE(RunMessages(application, 2000, [&] { return fader.Progress() == 100; }));
  EXPECT_EQ(fader.LineIndex(), 0) << "the transition in progress finishes on its line";
  EXPECT_EQ(fader.PreviousText(), previous) << "no line change";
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

// No name, a file that is not there, and one that may not be read: a folder
// opened as a file gives the error (access denied) that a file on a share
// the user may not read gives, which Wine cannot make of a file.
TEST_F(ScrnTest, AFileThatCannotBeLoadedAsksForOneAndEndsWithTheCursorShown) {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(sizeof temp, temp);
  const std::string folder = std::string(temp).substr(0, std::strlen(temp) - 1);  // without its backslash
  for (const std::string& name : {std::string(), folder + "\\scrn-no-such-file.txt", folder}) {
    SCOPED_TRACE(name);
    StoreSettings(name, -1);
    TApplication application;
    auto* form = application.CreateForm<TFormScrn>();
    {
      MessageBoxAnswerer answer;
      form->Show();
      EXPECT_TRUE(SaverRunningFlag()) << "the screen is covered while the file is read";
      EXPECT_TRUE(RunMessages(application, 10000, [&] { return application.Terminated(); }));
      EXPECT_EQ(answer.message, "Please select a file in Settings.");
    }
    EXPECT_EQ(CursorCount(), cursorBefore);
    EXPECT_FALSE(SaverRunningFlag());
    EXPECT_EQ(form->TextFader1->Lines().Count(), 0);
    EXPECT_EQ(form->TextFader1->LineIndex(), -1);
  }
}

// Closed before the lines have come: a close before the first change, which
// leaves the stored line alone; lines that come after it are neither shown
// nor stored.
TEST_F(ScrnTest, ClosedBeforeTheLinesComeNothingStartsAndNothingIsStored) {
  StoreSettings(WriteFile("scrn-ten.txt", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"), 5, 10, 1);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  form->Show();
  form->Close();
  EXPECT_EQ(CursorCount(), cursorBefore);
  EXPECT_FALSE(SaverRunningFlag());
  RunMessages(application, 1500);
  EXPECT_FALSE(form->TextFader1->Active());
  EXPECT_EQ(form->TextFader1->Lines().Count(), 0);
  EXPECT_FALSE(form->TextFader1->Sequence().TakenSinceStart());
  form->Close();
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(StoredLineIndex(), 5);
}

// The file edited while the saver runs (looked at every 50 ms here): the
// line on screen stays until the next change, which shows the line after
// it in the new text; the text gone or unreadable changes nothing and shows
// no message.
TEST_F(ScrnTest, AnEditedFileShowsItsNewLinesFromTheNextChange) {
  const std::string file = WriteFile("scrn-edited.txt", "0\r\n1\r\n2\r\n3\r\n4\r\n");
  StoreSettings(file, 2, 10, 2);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  form->FileCheckPeriod = std::chrono::milliseconds(50);
  TTextFader& fader = *form->TextFader1;
  ASSERT_TRUE(ShowUntilTheLinesCome(application, *form));
  ASSERT_TRUE(RunMessages(application, 5000, [&] { return fader.LineIndex() == 3 && fader.Progress() == 100; }));

  WriteFile("scrn-edited.txt", "a\r\nb\r\n");
  ASSERT_TRUE(RunMessages(application, 5000, [&] { return fader.Lines().Count() == 2; }));
  EXPECT_EQ(fader.LineIndex(), 1) << "3 wrapped to two lines";
  EXPECT_EQ(fader.CurrentText(), "3") << "the line on screen stays";
  ASSERT_TRUE(RunMessages(application, 5000, [&] { return fader.CurrentText() == "a"; }));

  ::DeleteFileA(file.c_str());
  {
    MessageBoxAnswerer answer;
    RunMessages(application, 1000);
    EXPECT_EQ(answer.message, "") << "no message mid-run";
  }
  EXPECT_EQ(fader.Lines().Count(), 2) << "a file gone leaves the lines as they are";
  EXPECT_FALSE(application.Terminated());
  form->Close();
  EXPECT_TRUE(QuitPosted());
}

TEST_F(ScrnTest, ABinaryFileShowsWhatComesBeforeItsFirstNul) {
  StoreSettings(WriteFile("scrn-binary.txt", std::string("first\r\nsecond\0\x01\xFF\r\nthird", 22)), -1);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  ASSERT_TRUE(ShowUntilTheLinesCome(application, *form));
  ASSERT_EQ(form->TextFader1->Lines().Count(), 2);
  EXPECT_EQ(form->TextFader1->Lines()[1], "second");
  form->Close();
}

// Monitors of the test's own, as the saver reads them, and the desktop
// that holds them.
saver::Displays Displays(const std::vector<TMonitor>& monitors) {
  saver::Displays d{Bounds(monitors[0].Left, monitors[0].Top, monitors[0].Width, monitors[0].Height), monitors};
  for (const TMonitor& m : monitors) {
    d.desktop.Left = std::min(d.desktop.Left, m.Left);
    d.desktop.Top = std::min(d.desktop.Top, m.Top);
    d.desktop.Right = std::max(d.desktop.Right, m.Left + m.Width);
    d.desktop.Bottom = std::max(d.desktop.Bottom, m.Top + m.Height);
  }
  return d;
}

std::vector<TRect> AreaBounds(const TFormScrn& form) {
  std::vector<TRect> bounds;
  for (const TTextArea* area : form.TextFader1->TextAreas()) bounds.push_back(area->BoundsRect());
  return bounds;
}

// What each area shows now, the first area first.
std::vector<std::string> TextsNow(const TFormScrn& form) {
  std::vector<std::string> texts;
  for (const TTextArea* area : form.TextFader1->TextAreas()) texts.emplace_back(area->FrameNow().current);
  return texts;
}

// What each area shows, once the first area's transition to `line` has
// ended.
std::vector<std::string> TextsOnceAt(TApplication& application, TFormScrn& form, int line) {
  if (!RunMessages(application, 10000, [&] {
        return form.TextFader1->LineIndex() == line && form.TextFader1->Progress() == 100;
      }))
    return {};
  return TextsNow(form);
}

const char kTenLines[] = "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n";

// Wine gives every monitor the same resolution: monitors at 150 % and
// 125 % beside a primary at 100 % come from the test.
TEST_F(ScrnTest, EachMonitorHasAnAreaInReadingOrderWithAFontForItsResolution) {
  StoreSettings(WriteFile("scrn-ten.txt", kTenLines), 8, 10, 1, settings::MonitorMode::OwnLine);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  const saver::Displays displays =
      Displays({{0, 0, 800, 600, 96}, {-640, 40, 640, 480, 144}, {800, 256, 512, 384, 120}});
  form->ReadDisplays = [&] { return displays; };
  form->Show();

  EXPECT_EQ(form->BoundsRect(), Bounds(-640, 0, 1952, 640));
  EXPECT_EQ(AreaBounds(*form), (std::vector<TRect>{Bounds(41, 81, 558, 398), Bounds(681, 41, 718, 518),
                                                   Bounds(1481, 297, 430, 302)}));
  const std::vector<TTextArea*> areas = form->TextFader1->TextAreas();
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0], form->TextFader1) << "the first area in reading order runs the sequence";
  EXPECT_EQ(areas[0]->Font().Height(), FontHeightForPoints(20, 144));
  EXPECT_EQ(areas[1]->Font().Height(), FontHeightForPoints(20, 96));
  EXPECT_EQ(areas[2]->Font().Height(), FontHeightForPoints(20, 120));
  for (TTextArea* area : areas) {
    EXPECT_TRUE(area->Font().Style().Bold) << "the window's font but for its size";
    EXPECT_EQ(area->Font().Name(), "Liberation Sans");
  }

  // Lines of their own, wrapping at the end of the file; one timer.
  EXPECT_EQ(TextsOnceAt(application, *form, 9), (std::vector<std::string>{"9", "0", "1"}));
  EXPECT_EQ(TextsOnceAt(application, *form, 2), (std::vector<std::string>{"2", "3", "4"}));
  EXPECT_EQ(dynamic_cast<TTextFader*>(areas[1]), nullptr) << "no sequence and no timer of its own";
  form->Close();
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(StoredLineIndex(), 1) << "one before the first area's line";
}

TEST_F(ScrnTest, ADisplayChangeCoversTheNewDesktopAndTheLinesGoOnWithoutSkippingOrRepeating) {
  StoreSettings(WriteFile("scrn-ten.txt", kTenLines), -1, 10, 1, settings::MonitorMode::OwnLine);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  std::vector<TMonitor> monitors = {{0, 0, 800, 600, 96}, {800, 0, 640, 480, 96}};
  form->ReadDisplays = [&] { return Displays(monitors); };
  form->Show();
  ASSERT_EQ(TextsOnceAt(application, *form, 0), (std::vector<std::string>{"0", "1"}));

  // A projector plugged in left of the others: the window covers it at
  // once, and its area, the first now, takes the first line; the others
  // show the lines after it, the new one at the end at once.
  monitors.push_back({-512, 0, 512, 384, 96});
  ::SendMessageA(form->Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1952, 600));
  EXPECT_EQ(form->BoundsRect(), Bounds(-512, 0, 1952, 600));
  EXPECT_EQ(AreaBounds(*form), (std::vector<TRect>{Bounds(41, 41, 430, 302), Bounds(553, 41, 718, 518),
                                                   Bounds(1353, 41, 558, 398)}));
  EXPECT_EQ(TextsNow(*form), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(TextsOnceAt(application, *form, 3), (std::vector<std::string>{"3", "4", "5"}));

  // Unplugged again, and the other one too: 4 and 5 went with their
  // monitors and do not come again.
  monitors = {{0, 0, 1024, 768, 96}};
  ::SendMessageA(form->Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  EXPECT_EQ(form->BoundsRect(), Bounds(0, 0, 1024, 768));
  EXPECT_EQ(AreaBounds(*form), (std::vector<TRect>{Bounds(41, 41, 942, 686)}));
  EXPECT_EQ(TextsOnceAt(application, *form, 6), (std::vector<std::string>{"6"}));
  EXPECT_EQ(TextsOnceAt(application, *form, 7), (std::vector<std::string>{"7"}));
  form->Close();
  EXPECT_EQ(StoredLineIndex(), 6);
}

// Before the first line nothing is on screen: after a change of monitors
// the first area still starts with the line after the stored one.
TEST_F(ScrnTest, ADisplayChangeBeforeTheFirstLineKeepsTheStart) {
  StoreSettings(WriteFile("scrn-ten.txt", kTenLines), 4, 10, 1, settings::MonitorMode::OwnLine);
  TApplication application;
  auto* form = application.CreateForm<TFormScrn>();
  std::vector<TMonitor> monitors = {{0, 0, 800, 600, 96}};
  form->ReadDisplays = [&] { return Displays(monitors); };
  form->Show();
  monitors.push_back({800, 0, 800, 600, 96});
  monitors.push_back({1600, 0, 800, 600, 96});
  ::SendMessageA(form->Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(2400, 600));
  EXPECT_EQ(TextsOnceAt(application, *form, 5), (std::vector<std::string>{"5", "6", "7"}));
  EXPECT_EQ(TextsOnceAt(application, *form, 8), (std::vector<std::string>{"8", "9", "0"}));
  form->Close();
}

// Another monitor becomes the primary, at another resolution: the text,
// sized in points, takes the new primary's resolution in every mode, and
// the monitors at the old one get fonts of their own.
TEST_F(ScrnTest, ADisplayChangeSizesTheTextForTheNewPrimarysResolution) {
  for (const settings::MonitorMode mode :
       {settings::MonitorMode::PrimaryOnly, settings::MonitorMode::SameLine, settings::MonitorMode::OwnLine}) {
    SCOPED_TRACE(static_cast<int>(mode));
    StoreSettings(WriteFile("scrn-ten.txt", kTenLines), -1, 10, 1, mode);
    TApplication application;
    auto* form = application.CreateForm<TFormScrn>();
    std::vector<TMonitor> monitors = {{0, 0, 800, 600, 96}, {800, 0, 1200, 900, 144}};
    form->ReadDisplays = [&] { return Displays(monitors); };
    form->Show();
    EXPECT_EQ(form->TextFader1->Font().Height(), FontHeightForPoints(20, 96));

    // The monitor at 150 % is the primary now, left of the other.
    monitors = {{-800, 0, 800, 600, 96}, {0, 0, 1200, 900, 144}};
    ::SendMessageA(form->Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(2000, 900));
    EXPECT_EQ(form->Font().Height(), FontHeightForPoints(20, 144));
    const std::vector<TTextArea*> areas = form->TextFader1->TextAreas();
    const TTextArea* onPrimary = areas.size() == 1 ? areas[0] : areas[1];
    EXPECT_EQ(onPrimary->Font().Height(), FontHeightForPoints(20, 144)) << "-40, not the -27 of 96 DPI";
    if (areas.size() > 1) {
      EXPECT_EQ(areas[0]->Font().Height(), FontHeightForPoints(20, 96));
    }
    form->Close();
  }
}

// The same line everywhere, and with the primary monitor alone the text
// follows the primary as it changes.
TEST_F(ScrnTest, OtherModesFollowTheMonitorsToo) {
  StoreSettings(WriteFile("scrn-ten.txt", kTenLines), -1, 10, 1, settings::MonitorMode::SameLine);
  {
    TApplication application;
    auto* form = application.CreateForm<TFormScrn>();
    std::vector<TMonitor> monitors = {{0, 0, 800, 600, 96}, {-800, 0, 800, 600, 96}};
    form->ReadDisplays = [&] { return Displays(monitors); };
    form->Show();
    EXPECT_EQ(TextsOnceAt(application, *form, 0), (std::vector<std::string>{"0", "0"}));
    monitors.push_back({800, 0, 800, 600, 96});
    ::SendMessageA(form->Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(2400, 600));
    EXPECT_EQ(TextsOnceAt(application, *form, 1), (std::vector<std::string>{"1", "1", "1"}));
    form->Close();
  }
  StoreSettings(WriteFile("scrn-ten.txt", kTenLines), -1, 10, 1, settings::MonitorMode::PrimaryOnly);
  {
    TApplication application;
    auto* form = application.CreateForm<TFormScrn>();
    std::vector<TMonitor> monitors = {{-800, 0, 800, 600, 96}, {0, 0, 1024, 768, 96}};
    form->ReadDisplays = [&] { return Displays(monitors); };
    form->Show();
    EXPECT_EQ(AreaBounds(*form), (std::vector<TRect>{Bounds(841, 41, 942, 686)}));
    monitors[1] = {0, 0, 1280, 1024, 96};
    ::SendMessageA(form->Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(2080, 1024));
    EXPECT_EQ(form->BoundsRect(), Bounds(-800, 0, 2080, 1024));
    EXPECT_EQ(AreaBounds(*form), (std::vector<TRect>{Bounds(841, 41, 1198, 942)}));
    form->Close();
  }
}

}  // namespace
