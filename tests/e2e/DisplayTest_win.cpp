// The real module on today's displays: at other resolutions, and with the
// display switched off and on again. Wine takes its resolution for the
// whole screen, and for its one monitor, from LogPixels under
// HKEY_CURRENT_USER\Control Panel\Desktop when a program starts; it sends
// no display reports, so the test sends them to the saver's window as the
// system would.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Dpi.h"
#include "platform/Graphics.h"
#include "tests/e2e/ModuleProcess.h"
#include "tests/e2e/SaverSetup.h"
#include "tests/e2e/ScreenShot.h"

namespace e2e {
namespace {

// Programs started while it lives run at this resolution; the value that
// was there before comes back afterwards.
class ScreenResolution {
public:
  explicit ScreenResolution(DWORD pixelsPerInch) {
    HKEY raw = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw,
                      nullptr);
    key_.reset(raw);
    DWORD size = sizeof previous_;
    hadValue_ = ::RegQueryValueExA(raw, kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&previous_), &size) ==
                ERROR_SUCCESS;
    ::RegSetValueExA(raw, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&pixelsPerInch), sizeof pixelsPerInch);
  }
  ScreenResolution(const ScreenResolution&) = delete;
  ScreenResolution& operator=(const ScreenResolution&) = delete;
  ~ScreenResolution() {
    if (hadValue_)
      ::RegSetValueExA(key_.get(), kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previous_), sizeof previous_);
    else
      ::RegDeleteValueA(key_.get(), kValue);
  }

private:
  static constexpr char kValue[] = "LogPixels";
  RegKey key_;
  DWORD previous_ = 0;
  bool hadValue_ = false;
};

// The size a label sized to its text takes in "MS Sans Serif" of a height.
SIZE LabelSize(const char* caption, int fontHeight) {
  TFont font;
  font.SetName("MS Sans Serif");
  font.SetHeight(fontHeight);
  WindowDC screen(nullptr);
  SelectGuard selected(screen.get(), font.Handle());
  RECT r{};
  ::DrawTextA(screen.get(), caption, -1, &r, DT_CALCRECT | DT_EXPANDTABS);
  return {r.right - r.left, r.bottom - r.top};
}

RECT At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

void ExpectRect(const RECT& actual, const RECT& expected, const char* what) {
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.right, expected.right) << what;
  EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// The settings dialog and the About box of the real module, laid out for
// the resolution of the monitor they open on, and placed by the design's
// distances at that resolution.
TEST(DisplayTest, TheSettingsDialogAndTheAboutBoxAreLaidOutForTheMonitorsResolution) {
  struct Case {
    DWORD pixelsPerInch;
    POINT place;  // the designed place on the primary monitor
    SIZE client;
    RECT ok, panel, lineDelay;
    int font;
    POINT aboutOffset;
    SIZE aboutClient;
  };
  const Case cases[] = {
      {120, {234, 133}, {404, 373}, At(290, 20, 94, 31), At(121, 20, 161, 151), At(90, 106, 51, 28), -14, {21, 63},
       {373, 360}},
      {144, {281, 159}, {485, 447}, At(348, 24, 113, 38), At(146, 24, 194, 182), At(108, 128, 62, 33), -17, {26, 75},
       {447, 432}},
      {192, {374, 212}, {646, 596}, At(464, 32, 150, 50), At(194, 32, 258, 242), At(144, 170, 82, 44), -22,
       {34, 100}, {596, 576}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelsPerInch);
    ScreenResolution resolution(c.pixelsPerInch);
    ModuleProcess module("/c");
    HWND dialog = module.WaitForWindow("TFormCfg", 10s);
    ASSERT_TRUE(dialog);
    // Read in the dialog's own pixels, as the user sees them: this test
    // program is not aware of resolutions itself.
    WindowPixelsScope dialogsPixels(dialog);

    const RECT window = RectInParent(dialog);
    EXPECT_EQ(window.left, c.place.x);
    EXPECT_EQ(window.top, c.place.y);
    const SIZE client = ClientSize(dialog);
    EXPECT_EQ(client.cx, c.client.cx);
    EXPECT_EQ(client.cy, c.client.cy);
    ExpectRect(RectInParent(FindChild(dialog, "Button", "Ok")), c.ok, "Ok");
    HWND panel = FindChild(dialog, "TPanel", "");
    ExpectRect(RectInParent(panel), c.panel, "Panel1");
    const std::vector<HWND> edits = ChildWindows(panel, "Edit");
    ASSERT_EQ(edits.size(), 3u);
    ExpectRect(RectInParent(edits[2]), c.lineDelay, "SpinEditLineDelay");
    // Labels take the size of their text in the scaled font.
    const RECT label = RectInParent(FindChild(panel, "Static", "&Line Delay"));
    const SIZE text = LabelSize("&Line Delay", c.font);
    EXPECT_EQ(label.right - label.left, text.cx);
    EXPECT_EQ(label.bottom - label.top, text.cy);

    PostClick(FindChild(dialog, "Button", "Abo&ut"));
    HWND about = module.WaitForWindow("TAboutBox", 10s);
    ASSERT_TRUE(about);
    const RECT box = RectInParent(about);
    EXPECT_EQ(box.left, window.left + c.aboutOffset.x);
    EXPECT_EQ(box.top, window.top + c.aboutOffset.y);
    const SIZE aboutClient = ClientSize(about);
    EXPECT_EQ(aboutClient.cx, c.aboutClient.cx);
    EXPECT_EQ(aboutClient.cy, c.aboutClient.cy);
    ::PostMessageA(about, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(about); }, 10s));
    ::PostMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(module.WaitForExit(10s));
  }
}

constexpr COLORREF kBackground = RGB(0x20, 0x40, 0x80);
constexpr COLORREF kInk = RGB(0xFF, 0xFF, 0x00);
const TRect kScreen{0, 0, 1024, 768};

std::vector<std::pair<std::string, RegValue>> Settings(const std::string& file, std::int32_t points,
                                                        std::int32_t fadeStep, std::int32_t lineDelay,
                                                        std::int32_t lineIndex) {
  return {{"Filename", file},
          {"Color", std::int32_t{kBackground}},
          {"FontBold", 1},
          {"FontColor", std::int32_t{kInk}},
          {"FontItalic", 0},
          {"FontName", std::string("Liberation Sans")},
          {"FontSize", points},
          {"FadeDelay", 20},
          {"FadeStep", fadeStep},
          {"LineDelay", lineDelay},
          {"LineIndex", lineIndex}};
}

// The ink of the first line, once it is on screen and at rest.
std::optional<TRect> FirstLineInk(ModuleProcess& saver) {
  if (!saver.WaitForWindow("TFormScrn", 10s)) return std::nullopt;
  if (!WaitUntil([] { return ScreenShot().Count(kScreen, kInk) > 0; }, 10s)) return std::nullopt;
  std::this_thread::sleep_for(300ms);  // the fade ends
  return ScreenShot().InkBounds(kScreen, kBackground);
}

// The saver at 150 % covers the same pixels and keeps its text 41 pixels
// inside the monitor, while the text grows with the resolution, as it
// would in any other program there.
TEST(DisplayTest, TheSaversTextIsInPointsOfThePrimaryMonitorAndItsMarginInPixels) {
  // One line wider than the screen, cut at the text control's edges.
  StoreSettings(Settings(WriteTempFile("wide.txt", std::string(300, 'H') + "\r\n"), 28, 100, 1, -1));
  std::optional<TRect> at96;
  {
    ModuleProcess saver("/s");
    at96 = FirstLineInk(saver);
  }
  std::optional<TRect> at144;
  {
    ScreenResolution resolution(144);
    ModuleProcess saver("/s");
    at144 = FirstLineInk(saver);
  }
  ASSERT_TRUE(at96);
  ASSERT_TRUE(at144);
  for (const TRect& ink : {*at96, *at144}) {
    EXPECT_EQ(ink.Left, 41);
    EXPECT_EQ(ink.Right, 1024 - 41);
  }
  // 28 points: 37 pixels high at 96 pixels per inch, 56 at 144; capital
  // letters are about three quarters of that.
  EXPECT_NEAR(at144->Height(), at96->Height() * 3 / 2, 2);
  EXPECT_GT(at96->Height(), 37 / 2);
}

// The saver's window in the saver's process gets a display report as the
// system sends one: the report lies in the receiver's memory.
void SendDisplayState(ModuleProcess& saver, HWND window, DWORD state) {
  const std::size_t size = offsetof(POWERBROADCAST_SETTING, Data) + sizeof state;
  unsigned char report[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)] = {};
  POWERBROADCAST_SETTING header{};
  header.PowerSetting = GUID_CONSOLE_DISPLAY_STATE;
  header.DataLength = sizeof state;
  std::memcpy(report, &header, offsetof(POWERBROADCAST_SETTING, Data));
  std::memcpy(report + offsetof(POWERBROADCAST_SETTING, Data), &state, sizeof state);
  void* remote = ::VirtualAllocEx(saver.Handle(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_TRUE(remote);
  ASSERT_TRUE(::WriteProcessMemory(saver.Handle(), remote, report, size, nullptr));
  DWORD_PTR result = 0;
  EXPECT_TRUE(::SendMessageTimeoutA(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                                    reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000, &result));
  ::VirtualFreeEx(saver.Handle(), remote, 0, MEM_RELEASE);
}

// Ten lines told apart by their number of rows of ink: line k has k + 1.
std::string TenLines() {
  std::string text;
  for (int k = 0; k < 10; ++k) text += RowsLine(k + 1) + "\r\n";
  return text;
}

int LineOnScreen() {
  ScreenShot shot;
  return shot.Count(kScreen, kInk) > 0 ? InkBands(shot, kScreen, kBackground) - 1 : -1;
}

TEST(DisplayTest, WhileTheDisplayIsOffTheSaverDrawsNothingAndAfterwardsGoesOn) {
  // A new line every two seconds, each in one frame.
  StoreSettings(Settings(WriteTempFile("ten.txt", TenLines()), 14, 100, 2, -1));
  ModuleProcess saver("/s");
  HWND window = saver.WaitForWindow("TFormScrn", 10s);
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitUntil([] { return LineOnScreen() == 0; }, 10s));

  SendDisplayState(saver, window, 0);
  const int shown = LineOnScreen();
  std::this_thread::sleep_for(5s);
  EXPECT_EQ(LineOnScreen(), shown) << "no line change, and so no frame, for two and a half line delays";

  SendDisplayState(saver, window, 1);
  ASSERT_TRUE(WaitUntil([&] { return LineOnScreen() == shown + 1; }, 5s)) << "the next line follows";
  PressKey(VK_SPACE);
  ASSERT_TRUE(saver.WaitForExit(10s));
  std::int32_t stored = 0;
  ASSERT_TRUE(ReadStoredInteger("LineIndex", stored));
  EXPECT_EQ(stored, shown) << "the line before the one on screen at the close, as ever";
}

}  // namespace
}  // namespace e2e
