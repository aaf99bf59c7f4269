// Settings mode of the real module under a user's hands: what the dialog
// loads and saves, Apply's state, placement, the common dialogs, the About
// box, the Test button, the keyboard, mnemonics and accessible names, the
// layout of both forms, and settings the organization manages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <oleacc.h>

#include "platform/Registry.h"
#include "text/WideText.h"
#include "settings/Settings.h"
#include "tests/e2e/ModuleProcess.h"
#include "tests/e2e/ScreenShot.h"

namespace e2e {
namespace {

// The real key of the test prefix, as the module reads and writes it.
const char kKey[] = "Software\\Brindlewood\\Glimmerline\\";

// One registry value as the tests compare it: text has meaning only for REG_SZ and number only for
// REG_DWORD, and other types keep only their type, so the defaulted == compares like with like.
struct StoredValue {
  DWORD type = REG_NONE;
  std::string text;
  std::int32_t number = 0;
  friend bool operator==(const StoredValue&, const StoredValue&) = default;
};
using StoredKey = std::map<std::string, StoredValue>;

// These build values exactly as ReadKey does (text leaves number 0, number leaves text empty), so
// expected and read keys compare equal.
StoredValue Text(const std::string& text) { return {REG_SZ, text, 0}; }
StoredValue Number(std::int32_t number) { return {REG_DWORD, {}, number}; }

// gtest calls this to print mismatching values; a REG_DWORD prints as "type 4" followed by its
// number.
void PrintTo(const StoredValue& v, std::ostream* os) {
  if (v.type == REG_SZ)
    *os << "REG_SZ \"" << v.text << '"';
  else
    *os << "type " << v.type << ' ' << v.number;
}

// Tells an absent key from an empty one, which ReadKey cannot, since it returns an empty map for
// both.
bool KeyExists() {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

// Enumerates the key's values by index until RegEnumValueA fails, which happens at the end of the
// list or at a value too big for the buffers. A missing key yields an empty map.
StoredKey ReadKey() {
  StoredKey values;
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  RegKey owned(key);
  for (DWORD i = 0;; ++i) {
    char name[256];
    // Both sizes are in/out parameters that the call overwrites, so they are reset on every pass.
    DWORD nameLength = sizeof name;
    BYTE data[1024] = {};
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    if (::RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    StoredValue v{type, {}, 0};
    // The zeroed buffer ends the string, which is read up to its first NUL.
    if (type == REG_SZ) v.text = reinterpret_cast<const char*>(data);
    // memcpy reads the four bytes without any alignment requirement on the BYTE buffer.
    if (type == REG_DWORD) std::memcpy(&v.number, data, sizeof v.number);
    values[name] = v;
  }
  return values;
}

// A complete key as Ok would leave it, with values that differ from every
// start value of the dialog. The face comes with fonts-liberation, which
// scripts/install-deps.sh installs, so that the font dialog finds and keeps
// it on any machine the script has prepared.
StoredKey CompleteKey(const std::string& fileName = "C:\\lines.txt") {
  return {
      {settings::kFilename, Text(fileName)},  {settings::kColor, Number(0x123456)},
      {settings::kFontBold, Number(1)},       {settings::kFontColor, Number(0x00FF00)},
      {settings::kFontItalic, Number(1)},     {settings::kFontName, Text("Liberation Sans")},
      {settings::kFontSize, Number(13)},      {settings::kFadeDelay, Number(70000)},
      {settings::kFadeStep, Number(-3)},      {settings::kLineDelay, Number(66)},
      {settings::kLineIndex, Number(-1)},     {settings::kMonitors, Number(2)},
      {settings::kOrder, Number(1)},          {settings::kDrift, Number(1)},
  };
}

// Deletes the key first so that no value of an earlier case survives. A failed open ends only this
// helper, not the calling test.
void WriteKey(const StoredKey& values) {
  TRegistry reg;
  reg.DeleteKey(kKey);
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  for (const auto& [name, v] : values) {
    if (v.type == REG_SZ)
      reg.WriteString(name, v.text);
    else
      reg.WriteInteger(name, v.number);
  }
}

// The dialog of a module started in settings mode.
class SettingsDialog {
public:
  // module_ is declared before window_, so the process is started before its window is awaited;
  // swapping the fields would wait on a process that has not been started yet.
  explicit SettingsDialog(const std::string& arguments = "/c", const std::string& module = ModulePath())
      : module_(module, arguments), window_(module_.WaitForWindow("TFormCfg", 10s)) {}

  ModuleProcess& Module() { return module_; }
  HWND Window() const { return window_; }
  // The caption must include the ampersand exactly as it appears in the window text, e.g.
  // "&Apply".
  HWND Button(const char* caption) const { return FindChild(window_, "Button", caption); }
  // The timings' edits, inside the panel.
  std::vector<HWND> SpinEdits() const {
    // Drops the edits whose parent is the dialog itself (the source edit) and keeps those inside
    // the panel. The tests take them in ChildWindows' order: Fade Delay, Fade Step, Line Delay.
    std::vector<HWND> edits = ChildWindows(window_, "Edit");
    edits.erase(std::remove_if(edits.begin(), edits.end(), [this](HWND e) { return ::GetParent(e) == window_; }),
                edits.end());
    return edits;
  }
  // The edit of where the text comes from, on the dialog itself, and the
  // line under it that says which kind is in use.
  HWND SourceEdit() const {
    // Returns the first edit parented directly by the dialog, or nullptr when there is none.
    for (HWND edit : ChildWindows(window_, "Edit"))
      if (::GetParent(edit) == window_) return edit;
    return nullptr;
  }
  HWND SourceKind() const { return ::GetWindow(SourceEdit(), GW_HWNDNEXT); }
  // The lists below the timings, in the order of the windows: Monitors, then Order.
  HWND List(std::size_t row) const {
    // Returns nullptr unless exactly two combo boxes exist, so a changed form fails the test
    // instead of reading the wrong list.
    const std::vector<HWND> lists = ChildWindows(window_, "ComboBox");
    return lists.size() == 2 ? lists.at(row) : nullptr;
  }
  HWND Monitors() const { return List(0); }
  HWND Order() const { return List(1); }
  // The item a list shows, -1 for none.
  static int Choice(HWND list) { return static_cast<int>(::SendMessageA(list, CB_GETCURSEL, 0, 0)); }
  int MonitorsChoice() const { return Choice(Monitors()); }
  std::vector<std::string> SpinTexts() const {
    std::vector<std::string> texts;
    for (HWND edit : SpinEdits()) texts.push_back(WindowText(edit));
    return texts;
  }
  // Without a button named "&Apply", IsWindowEnabled gets nullptr and the result is false.
  bool ApplyEnabled() const { return ::IsWindowEnabled(Button("&Apply")) != FALSE; }

  // Apply and wait until the dialog has saved (it disables Apply then).
  bool Apply() {
    // The click is posted, so the test polls. If Apply is already off, the wait ends at once and
    // true says nothing about a save.
    PostClick(Button("&Apply"));
    return WaitUntil([this] { return !ApplyEnabled(); }, 10s);
  }

  // A common dialog the module shows, once it is there.
  HWND WaitForCommonDialog() { return module_.WaitForWindow("#32770", 10s); }

private:
  ModuleProcess module_;
  HWND window_;
};

class SettingsDialogTest : public testing::Test {
protected:
  // Each test starts without the key and leaves none behind, so no test sees values stored by
  // another.
  void SetUp() override { TRegistry().DeleteKey(kKey); }
  void TearDown() override { TRegistry().DeleteKey(kKey); }
};

// With no key, the spin edits show the start values 10, 50 and 3. Opening the dialog creates the
// key but writes no value into it.
TEST_F(SettingsDialogTest, WithoutAKeyShowsTheStartValuesWithApplyOnAndLeavesAnEmptyKey) {
  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());
  EXPECT_EQ(dialog.SpinTexts(), (std::vector<std::string>{"10", "50", "3"}));
  EXPECT_TRUE(dialog.ApplyEnabled()) << "the load stops at Color";
  EXPECT_TRUE(KeyExists());
  EXPECT_TRUE(ReadKey().empty());

  // What Apply stores shows the start values of the three common dialogs.
  ASSERT_TRUE(dialog.Apply());
  // All 14 values are stored; FontColor 0xFFFF00 is the COLORREF of RGB(0, 255, 255).
  EXPECT_EQ(ReadKey(), (StoredKey{
                           {settings::kFilename, Text("")},          {settings::kColor, Number(0)},
                           {settings::kFontBold, Number(0)},         {settings::kFontColor, Number(0xFFFF00)},
                           {settings::kFontItalic, Number(0)},       {settings::kFontName, Text("MS Sans Serif")},
                           {settings::kFontSize, Number(24)},        {settings::kFadeDelay, Number(10)},
                           {settings::kFadeStep, Number(50)},        {settings::kLineDelay, Number(3)},
                           {settings::kLineIndex, Number(-1)},       {settings::kMonitors, Number(0)},
                           {settings::kOrder, Number(0)},            {settings::kDrift, Number(0)},
                       }));
  // Apply saves without closing the dialog.
  EXPECT_TRUE(dialog.Module().Running());
}

// LineIndex is stored as 7 and then expected back as -1, so Ok writes -1 over it instead of
// keeping the loaded value.
TEST_F(SettingsDialogTest, ACompleteKeyFillsEveryHolderAndOkStoresItAgainWithApplyOff) {
  StoredKey stored = CompleteKey();
  stored[settings::kLineIndex] = Number(7);
  WriteKey(stored);

  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());
  EXPECT_EQ(dialog.SpinTexts(), (std::vector<std::string>{"70000", "-3", "66"}));
  EXPECT_FALSE(dialog.ApplyEnabled()) << "setting the spin edits must not leave Apply on";

  // Ok saves although Apply is off, and ends the program.
  PostClick(dialog.Button("Ok"));
  // Ok ends the module with exit code 0.
  ASSERT_TRUE(dialog.Module().WaitForExit(10s));
  EXPECT_EQ(dialog.Module().ExitCode(), 0u);
  EXPECT_EQ(ReadKey(), CompleteKey()) << "every holder had the stored value; LineIndex is -1 again";
}

// Only FadeStep is missing: FadeDelay keeps its stored 70000, while FadeStep and LineDelay show
// the start values 50 and 3 even though LineDelay is stored as 66. The load stops at the first
// missing value and turns Apply on.
TEST_F(SettingsDialogTest, ALoadThatStopsKeepsTheStartValuesAfterItAndTurnsApplyOn) {
  StoredKey stored = CompleteKey();
  stored.erase(settings::kFadeStep);
  WriteKey(stored);

  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());
  EXPECT_EQ(dialog.SpinTexts(), (std::vector<std::string>{"70000", "50", "3"}));
  EXPECT_TRUE(dialog.ApplyEnabled());
}

TEST_F(SettingsDialogTest, TypingTurnsApplyOnAndTheEditTakesOnlyNumberCharacters) {
  WriteKey(CompleteKey());
  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());
  ASSERT_FALSE(dialog.ApplyEnabled());

  HWND edit = dialog.SpinEdits().at(0);
  ::PostMessageA(edit, EM_SETSEL, 0, -1);
  // The lParam of 1 is a repeat count of one. 'x' and 'a' are refused, '\r' is swallowed, and '-'
  // and '8' are kept.
  for (char c : std::string("x7a-.\r8")) ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
  const char separator = [] {
    char s[8] = {};
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, s, sizeof s);
    return s[0];
  }();
  // The '.' is kept only when it is the user's decimal separator: "7-.8" with '.', "7-8" with ','.
  const std::string expected = std::string("7-") + (separator == '.' ? "." : "") + "8";
  EXPECT_TRUE(WaitUntil([&] { return WindowText(edit) == expected; }, 10s)) << WindowText(edit);
  EXPECT_TRUE(dialog.ApplyEnabled());
  EXPECT_TRUE(dialog.Module().Running()) << "Enter typed into the edit does not close the dialog";
}

// Each row sets all three texts, applies, and checks what is stored. "1.5", "-", "", "1e3" and
// "99999999999" (beyond the 32-bit range) store 0; "+12" stores 12; both int32 limits are kept
// exactly.
TEST_F(SettingsDialogTest, ApplyStoresSpinTextAsTypedAndTextThatIsNoNumberAsZero) {
  WriteKey(CompleteKey());
  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());

  const struct {
    const char* fadeDelay;
    const char* fadeStep;
    const char* lineDelay;
    std::int32_t stored[3];
  } cases[] = {
      {"", "-", "-5", {0, 0, -5}},
      {"1.5", "+12", "2147483647", {0, 12, 2147483647}},
      {"-2147483648", "99999999999", "1e3", {INT32_MIN, 0, 0}},
  };
  for (const auto& c : cases) {
    const std::vector<HWND> edits = dialog.SpinEdits();
    // Asserting the count each time guards the index into the three texts.
    ASSERT_EQ(edits.size(), 3u);
    const char* texts[] = {c.fadeDelay, c.fadeStep, c.lineDelay};
    for (int i = 0; i < 3; ++i)
      ::SendMessageA(edits[i], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(texts[i]));
    EXPECT_TRUE(dialog.ApplyEnabled()) << "any change of the text turns Apply on";
    ASSERT_TRUE(dialog.Apply());
    const StoredKey key = ReadKey();
    // All 14 settings are written on every Apply, not only the changed ones.
    EXPECT_EQ(key.size(), 14u);
    EXPECT_EQ(key.at(settings::kFadeDelay), Number(c.stored[0])) << c.fadeDelay;
    EXPECT_EQ(key.at(settings::kFadeStep), Number(c.stored[1])) << c.fadeStep;
    EXPECT_EQ(key.at(settings::kLineDelay), Number(c.stored[2])) << c.lineDelay;
    EXPECT_EQ(key.at(settings::kLineIndex), Number(-1));
    EXPECT_EQ(dialog.SpinTexts(), (std::vector<std::string>{c.fadeDelay, c.fadeStep, c.lineDelay}))
        << "nothing is clamped or rewritten";
  }
}

TEST_F(SettingsDialogTest, CancelAndTheCloseBoxStoreNothing) {
  for (bool closeBox : {false, true}) {
    // A key holding only this unrelated value: any save by Cancel or the close box would add
    // settings to it, and the map would no longer match.
    WriteKey({{"Marker", Text("unchanged")}});
    SettingsDialog dialog;
    ASSERT_TRUE(dialog.Window());
    ::SendMessageA(dialog.SpinEdits().at(1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("42"));
    ASSERT_TRUE(dialog.ApplyEnabled());
    if (closeBox)
      ::PostMessageA(dialog.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    else
      PostClick(dialog.Button("Cancel"));
    ASSERT_TRUE(dialog.Module().WaitForExit(10s)) << closeBox;
    EXPECT_EQ(dialog.Module().ExitCode(), 0u);
    EXPECT_EQ(ReadKey(), (StoredKey{{"Marker", Text("unchanged")}})) << closeBox;
  }
}

// A visible top-level window of the test, standing for the window that asks
// for the dialog or for the system's display settings.
WindowHandle MakeWindow(const char* title, int left, int top, bool visible = true) {
  return WindowHandle(::CreateWindowExA(0, "STATIC", title, WS_POPUP | (visible ? WS_VISIBLE : 0), left, top,
                                        200, 120, nullptr, nullptr, nullptr, nullptr));
}

// Writes the handle as a signed 32-bit decimal number, the form "/c:" takes; handle 0xA01F2 gives
// "655858".
std::string HandleText(const WindowHandle& window) {
  return std::to_string(static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(window.get())));
}

// A visible host window places the dialog at the host's corner (300, 250), whether the switch is
// "/c" or "/C". A hidden host, a missing handle, a non-numeric handle or no arguments at all fall
// back to a visible Display Properties window at (100, 200), which puts the dialog at (117, 250).
// Without such a window, or with handle 0, the dialog opens at (187, 106).
TEST_F(SettingsDialogTest, OpensAtTheHostWindowElseBesideDisplayPropertiesElseWhereDesigned) {
  WindowHandle host = MakeWindow("Host", 300, 250);
  WindowHandle hidden = MakeWindow("Hidden host", 400, 300, false);
  const struct {
    std::string arguments;
    bool displayProperties;
    bool displayPropertiesVisible;
    POINT expected;
  } cases[] = {
      {"/c:" + HandleText(host), true, true, {300, 250}},
      {"/C:" + HandleText(host), false, false, {300, 250}},
      {"/c:" + HandleText(hidden), true, true, {117, 250}},
      {"/c", true, true, {117, 250}},
      {"/c:abc", true, true, {117, 250}},
      {"", true, true, {117, 250}},
      {"/c", false, false, {187, 106}},
      {"/c", true, false, {187, 106}},
      {"/c:0", false, false, {187, 106}},
  };
  for (const auto& c : cases) {
    WindowHandle display;
    // A hidden Display Properties window counts as none, as the sixth-from-last and
    // second-from-last cases show.
    if (c.displayProperties) display = MakeWindow("Display Properties", 100, 200, c.displayPropertiesVisible);
    SettingsDialog dialog(c.arguments);
    ASSERT_TRUE(dialog.Window()) << c.arguments;
    RECT r{};
    ::GetWindowRect(dialog.Window(), &r);
    EXPECT_EQ(r.left, c.expected.x) << '"' << c.arguments << "\" " << c.displayProperties;
    EXPECT_EQ(r.top, c.expected.y) << '"' << c.arguments << "\" " << c.displayProperties;
  }
}

// Runs twice, closing by Ok and then by the close box, so the second pass needs a newly created
// box found by its class.
TEST_F(SettingsDialogTest, AboutOpensModallyBelowTheDialogAndANewBoxEachTime) {
  WindowHandle host = MakeWindow("Host", 300, 200);
  SettingsDialog dialog("/c:" + HandleText(host));
  ASSERT_TRUE(dialog.Window());

  for (bool closeBox : {false, true}) {
    PostClick(dialog.Button("Abo&ut"));
    HWND about = dialog.Module().WaitForWindow("TAboutBox", 10s);
    ASSERT_TRUE(about);
    RECT r{};
    ::GetWindowRect(about, &r);
    // The dialog sits at the host's (300, 200), and the box appears 17 to the right and 50 below
    // it.
    EXPECT_EQ(r.left, 317);
    EXPECT_EQ(r.top, 250);
    EXPECT_EQ(WindowText(about), "About Glimmerline Screen Saver");
    EXPECT_FALSE(::IsWindowEnabled(dialog.Window())) << "the dialog waits while the box is open";
    EXPECT_EQ(::GetWindow(about, GW_OWNER), dialog.Window()) << "so it stays above the dialog";

    if (closeBox)
      ::PostMessageA(about, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
      PostClick(FindChild(about, "Button", "Ok"));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(about); }, 10s)) << "the box is freed once closed";
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(dialog.Window()) != FALSE; }, 10s));
    EXPECT_TRUE(dialog.Module().Running());
  }
}

// Stands a recorder in for the shell's web browser: the address the shell
// hands over lands in a registry value of the test, and nothing is opened.
class ShellBrowserRecorder {
public:
  static constexpr char kCommand[] = "http\\shell\\open\\command";
  static constexpr char kRecordKey[] = "Software\\GlimmerlineTests\\ShellRecorder";

  ShellBrowserRecorder() {
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_CLASSES_ROOT, kCommand, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    command_.reset(key);
    char previous[1024] = {};
    DWORD size = sizeof previous;
    if (::RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(previous), &size) ==
        ERROR_SUCCESS)
      previous_ = previous;
    // The shell replaces %1 with the address it opens; /f lets reg.exe overwrite the value without
    // prompting.
    const std::string recorder = std::string("C:\\windows\\system32\\reg.exe add HKCU\\") + kRecordKey +
                                 " /v Address /d \"%1\" /f";
    ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(recorder.c_str()),
                     static_cast<DWORD>(recorder.size() + 1));
    // Removes a record left by an earlier run, so that only a new click can fill it.
    Clear();
  }
  ~ShellBrowserRecorder() {
    ::RegSetValueExA(command_.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(previous_.c_str()),
                     static_cast<DWORD>(previous_.size() + 1));
    TRegistry().DeleteKey(kRecordKey);
  }
  void Clear() { TRegistry().DeleteKey(kRecordKey); }
  // Returns empty when the record key cannot be opened; otherwise returns the Address value
  // written by reg.exe.
  std::string Recorded() const {
    TRegistry reg;
    if (!reg.OpenKey(kRecordKey, true)) return {};
    return reg.ReadString("Address");
  }

private:
  // Holds the command key open so the destructor can restore the value through it.
  RegKey command_;
  std::string previous_;
};

TEST_F(SettingsDialogTest, TheWebLinkHandsTheMakersHostToTheShellAndTheBoxStaysOpen) {
  ShellBrowserRecorder browser;
  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());
  PostClick(dialog.Button("Abo&ut"));
  HWND about = dialog.Module().WaitForWindow("TAboutBox", 10s);
  ASSERT_TRUE(about);
  HWND link = FindChild(about, "Static", "http://www.brindlewood.example/");
  ASSERT_TRUE(link);

  // Two clicks show that the link keeps working and never closes the box or releases the dialog.
  for (int click = 0; click < 2; ++click) {
    // Clearing first keeps the first click's record from satisfying the second click's wait.
    browser.Clear();
    ::PostMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    ::PostMessageA(link, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    // The shell turns the bare host name into a web address for the browser.
    EXPECT_TRUE(WaitUntil([&] { return browser.Recorded() == "http://www.brindlewood.example"; }, 15s))
        << "click " << click << ": " << browser.Recorded();
    EXPECT_TRUE(::IsWindowVisible(about));
    EXPECT_FALSE(::IsWindowEnabled(dialog.Window()));
  }
  PostClick(FindChild(about, "Button", "Ok"));
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(about); }, 10s));
}

// Writes a two-line file and stores a key that names it, then leaves an unsaved FadeDelay of 5
// before clicking Test.
TEST_F(SettingsDialogTest, TestStartsTheSaverInAProcessOfItsOwnWithoutSavingAndTheDialogStaysOpen) {
  char folder[MAX_PATH] = {};
  ::GetTempPathA(sizeof folder, folder);
  const std::string lines = std::string(folder) + "glimmerline-test-lines.txt";
  std::ofstream(lines) << "First line\nSecond line\n";
  WriteKey(CompleteKey(lines));

  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());
  // An unsaved change stays unsaved: the test run shows what is stored.
  ::SendMessageA(dialog.SpinEdits().at(0), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("5"));
  PostClick(dialog.Button("&Test"));
  HWND saver = nullptr;
  // Only a saver window belonging to a process other than the dialog's counts, which proves Test
  // started a separate process.
  EXPECT_TRUE(WaitUntil(
      [&] { return (saver = FindWindowOfOtherProcess("TFormScrn", dialog.Module().Id())) != nullptr; }, 15s));
  if (saver) {
    DWORD id = 0;
    ::GetWindowThreadProcessId(saver, &id);
    // SYNCHRONIZE allows the wait, and PROCESS_TERMINATE allows ending the run if WM_CLOSE does
    // not.
    KernelHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id));
    ::PostMessageA(saver, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the test run did not close";
      ::TerminateProcess(process.get(), 1);
    }
  }
  EXPECT_TRUE(dialog.Module().Running());
  EXPECT_TRUE(::IsWindowVisible(dialog.Window()));
  StoredKey key = ReadKey();
  key.erase(settings::kLineIndex);  // the test run stores where it stopped
  StoredKey stored = CompleteKey(lines);
  stored.erase(settings::kLineIndex);
  // Apart from LineIndex, the key is unchanged, so the unsaved 5 was neither saved nor required by
  // Test.
  EXPECT_EQ(key, stored);
  ::DeleteFileA(lines.c_str());
}

// Dismisses the common dialog that the module shows with its OK or Cancel
// button and says whether the dialog was modal and went away.
bool AnswerCommonDialog(SettingsDialog& dialog, int button) {
  // Returns false when no common dialog appears within 10 s.
  HWND common = dialog.WaitForCommonDialog();
  if (!common) return false;
  // The system shows a dialog box before it disables the owner.
  const bool modal = WaitUntil([&] { return !::IsWindowEnabled(dialog.Window()); }, 5s);
  PostClick(::GetDlgItem(common, button));
  // True only if the box is gone or hidden within 10 s and the owner had been disabled.
  return WaitUntil([&] { return !::IsWindow(common) || !::IsWindowVisible(common); }, 10s) && modal;
}

// Opens the file dialog from the File button, types a name (UTF-8) into its
// name box and confirms it; says whether the dialog took it and went away.
bool ChooseFile(SettingsDialog& dialog, const std::string& file) {
  PostClick(dialog.Button("&File"));
  HWND common = dialog.WaitForCommonDialog();
  if (!common) return false;
  // Either control id may hold the file name box, so the second one is tried when the first is
  // missing.
  HWND name = ::GetDlgItem(common, 0x47C);  // the file name box
  if (!name) name = ::GetDlgItem(common, 0x480);
  if (!name) return false;
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(WideFromUtf8(file).c_str()));
  PostClick(::GetDlgItem(common, IDOK));
  // Unlike AnswerCommonDialog, only a destroyed box counts, and modality is not checked.
  return WaitUntil([&] { return !::IsWindow(common); }, 10s);
}

TEST_F(SettingsDialogTest, ConfirmingACommonDialogTurnsApplyOnAndCancellingChangesNothing) {
  WriteKey(CompleteKey());
  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());

  // For Font, Background and File in turn, Cancel leaves Apply off, while OK turns it on even with
  // nothing changed. Because each box opens on the stored value, applying afterwards stores the
  // same key.
  for (const char* caption : {"Fo&nt", "&Background", "&File"}) {
    ASSERT_FALSE(dialog.ApplyEnabled());
    PostClick(dialog.Button(caption));
    EXPECT_TRUE(AnswerCommonDialog(dialog, IDCANCEL)) << caption;
    EXPECT_FALSE(dialog.ApplyEnabled()) << caption;

    PostClick(dialog.Button(caption));
    EXPECT_TRUE(AnswerCommonDialog(dialog, IDOK)) << caption;
    EXPECT_TRUE(WaitUntil([&] { return dialog.ApplyEnabled(); }, 10s)) << caption;
    ASSERT_TRUE(dialog.Apply());
    EXPECT_EQ(ReadKey(), CompleteKey()) << caption << ": confirmed without a change";
  }
}

// No key is written first, so the dialog starts with an empty file name; the name chosen names no
// existing file.
TEST_F(SettingsDialogTest, TheFileDialogTakesAFileThatDoesNotExist) {
  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());
  ASSERT_TRUE(ChooseFile(dialog, "C:\\no such file.txt"));
  ASSERT_TRUE(dialog.Apply());
  EXPECT_EQ(ReadKey().at(settings::kFilename), Text("C:\\no such file.txt"));
}

// A folder of the temporary folder named in Cyrillic and Japanese, as a
// user's folders may be, removed with what was put in it.
class ForeignFolder {
public:
  ForeignFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    path_ = Utf8FromWide(temp) + "\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b \u65e5\u672c\u8a9e";
    ::CreateDirectoryW(WideFromUtf8(path_).c_str(), nullptr);
  }
  ForeignFolder(const ForeignFolder&) = delete;
  ForeignFolder& operator=(const ForeignFolder&) = delete;
  ~ForeignFolder() {
    for (const std::string& file : files_) ::DeleteFileW(WideFromUtf8(file).c_str());
    ::RemoveDirectoryW(WideFromUtf8(path_).c_str());
  }
  // CREATE_ALWAYS replaces a file of the same name; the path is recorded before the file is
  // created, so it is deleted even if writing fails.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string file = Add(name);
    FileHandle handle(::CreateFileW(WideFromUtf8(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ::WriteFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return file;
  }
  // The final FALSE lets the copy overwrite an existing file of that name.
  std::string Copy(const std::string& source, const std::string& name) {
    const std::string file = Add(name);
    ::CopyFileW(WideFromUtf8(source).c_str(), WideFromUtf8(file).c_str(), FALSE);
    return file;
  }

private:
  // Each file goes directly into the folder, which is the only place the destructor deletes from.
  std::string Add(const std::string& name) {
    files_.push_back(path_ + "\\" + name);
    return files_.back();
  }
  std::string path_;
  std::vector<std::string> files_;
};

// A text value of the key as the module reads it.
std::string StoredText(const char* name) {
  TRegistry reg;
  if (!reg.OpenKey(kKey, false)) return {};
  return reg.ReadString(name);
}

// Where the text comes from is typed as well as picked: Alt+X, or a
// click, puts the keyboard in the edit; the line under it says which kind
// is in use; Apply stores what was typed, and a file picked later takes its
// place.
TEST_F(SettingsDialogTest, AWebAddressIsTypedByKeyboardOrMouseShownForWhatItIsAndStored) {
  WriteKey(CompleteKey());
  SettingsDialog dialog;
  HWND window = dialog.Window();
  ASSERT_TRUE(window);
  HWND edit = dialog.SourceEdit();
  ASSERT_TRUE(edit);
  EXPECT_EQ(WindowText(edit), "C:\\lines.txt");
  EXPECT_EQ(WindowText(dialog.SourceKind()), "A file");
  ::SetForegroundWindow(window);
  // The dialog gives the first focus to Ok; waiting for that keeps the keystrokes from landing
  // elsewhere.
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(window) == dialog.Button("Ok"); }, 10s));
  PressKeyWith(VK_MENU, 'X');
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(window) == edit; }, 5s)) << "Alt+X leads to the edit";
  ::PostMessageA(edit, EM_SETSEL, 0, -1);
  const std::string address = "https://127.0.0.1/news.xml";
  for (char c : address) ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(edit) == address; }, 10s)) << WindowText(edit);
  // The line under the edit follows the typed text, changing from "A file" to this wording without
  // any save.
  EXPECT_EQ(WindowText(dialog.SourceKind()), "A web address, kept for offline runs");
  EXPECT_TRUE(dialog.ApplyEnabled());
  ASSERT_TRUE(dialog.Apply());
  EXPECT_EQ(StoredText(settings::kFilename), address);

  // By the mouse: a click puts the keyboard there again; emptied, it says
  // nothing is chosen.
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(window) != edit; }, 5s)) << "Apply handed the focus on";
  RECT r{};
  ::GetWindowRect(edit, &r);
  MoveMouseTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  MouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(window) == edit; }, 5s)) << "a click leads to the edit";
  ::PostMessageA(edit, EM_SETSEL, 0, -1);
  ::PostMessageA(edit, WM_CHAR, VK_BACK, 1);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(edit).empty(); }, 10s)) << WindowText(edit);
  EXPECT_EQ(WindowText(dialog.SourceKind()), "None yet: pick a file or type an address");

  // A file picked takes the address's place.
  ASSERT_TRUE(ChooseFile(dialog, "C:\\picked.txt"));
  EXPECT_EQ(WindowText(edit), "C:\\picked.txt");
  EXPECT_EQ(WindowText(dialog.SourceKind()), "A file");
  ASSERT_TRUE(dialog.Apply());
  EXPECT_EQ(StoredText(settings::kFilename), "C:\\picked.txt");
}

// No key is written, so the FontColor that Ok stores is the start value 0xFFFF00, which is RGB(0,
// 255, 255): the aqua the saver's line is drawn in.
TEST_F(SettingsDialogTest, AFileInAFolderNamedInCyrillicAndJapaneseIsChosenStoredAndShown) {
  ForeignFolder folder;
  const std::string file = folder.Write("\u0441\u0442\u0440\u043e\u043a\u0438.txt", "Shown from any folder\r\n");
  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());
  ASSERT_TRUE(ChooseFile(dialog, file));
  PostClick(dialog.Button("Ok"));
  ASSERT_TRUE(dialog.Module().WaitForExit(10s));
  EXPECT_EQ(StoredText(settings::kFilename), file);

  // The saver finds the file: its line comes in the stored aqua, and no
  // message asks for a file.
  ModuleProcess saver("/s");
  ASSERT_TRUE(saver.WaitForWindow("TFormScrn", 10s));
  // A new ScreenShot is taken on every poll. The area from (0, 0) to (1024, 768) must lie inside
  // the desktop, or Count throws.
  EXPECT_TRUE(WaitUntil([] { return ScreenShot().Count({0, 0, 1024, 768}, RGB(0, 255, 255)) > 0; }, 10s));
  // A #32770 window of the saver would be the message asking for a file.
  EXPECT_FALSE(saver.FindWindowOfClass("#32770"));
}

TEST_F(SettingsDialogTest, TestStartsTheModuleFromAFolderNamedInCyrillicAndJapanese) {
  ForeignFolder folder;
  // A copy of the module in the foreign folder runs the dialog, so Test must start the saver from
  // a path that is not ANSI.
  const std::string module = folder.Copy(ModulePath(), "glimmerline.scr");
  SettingsDialog dialog("/c", module);
  ASSERT_TRUE(dialog.Window());
  PostClick(dialog.Button("&Test"));
  HWND saver = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] { return (saver = FindWindowOfOtherProcess("TFormScrn", dialog.Module().Id())) != nullptr; }, 15s));
  DWORD id = 0;
  ::GetWindowThreadProcessId(saver, &id);
  KernelHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  wchar_t image[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  ::QueryFullProcessImageNameW(process.get(), 0, image, &length);
  // The comparison ignores case, as Windows paths do.
  EXPECT_EQ(::lstrcmpiW(image, WideFromUtf8(module).c_str()), 0) << Utf8FromWide(image) << " is not the copy";
  ::PostMessageA(saver, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the test run did not close";
    ::TerminateProcess(process.get(), 1);
  }
}

// The face is expected among the installed fonts; the test fails at the search when it is not
// there.
TEST_F(SettingsDialogTest, AFontNamedInCyrillicAndJapaneseIsChosenAndStored) {
  const std::string face = "\u0413\u043b\u0438\u043c\u043c\u0435\u0440 \u7b49\u5e45";  // the harness's
  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());
  PostClick(dialog.Button("Fo&nt"));
  HWND common = dialog.WaitForCommonDialog();
  ASSERT_TRUE(common);
  HWND faces = ::GetDlgItem(common, 0x470);  // the face name box
  ASSERT_TRUE(faces);
  const std::wstring wide = WideFromUtf8(face);
  // A start index of -1 searches the whole list from its beginning.
  const LRESULT index = ::SendMessageW(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(wide.c_str()));
  ASSERT_NE(index, CB_ERR) << "the font dialog lists the font";
  ::SendMessageW(faces, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageW(common, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELCHANGE), reinterpret_cast<LPARAM>(faces));
  PostClick(::GetDlgItem(common, IDOK));
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(common); }, 10s));
  ASSERT_TRUE(dialog.Apply());
  EXPECT_EQ(StoredText(settings::kFontName), face);
}

TEST_F(SettingsDialogTest, TheKeyboardMovesInTabOrderAndEnterAndEscapeWork) {
  SettingsDialog dialog;
  HWND window = dialog.Window();
  ASSERT_TRUE(window);
  ::SetForegroundWindow(window);
  HWND ok = dialog.Button("Ok");
  // Ok is the first tab stop, so it has the focus at the start.
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(window) == ok; }, 10s)) << "the first tab stop has the focus";

  const std::vector<HWND> edits = dialog.SpinEdits();
  // One Tab from Ok per entry, ending on Ok again after the check box.
  const std::vector<HWND> order = {dialog.Button("Cancel"), dialog.Button("&Test"),  dialog.Button("Fo&nt"),
                                   dialog.Button("&Background"), dialog.Button("&File"), dialog.Button("&Apply"),
                                   dialog.Button("Abo&ut"), edits.at(0), edits.at(1), edits.at(2),
                                   dialog.Monitors(), dialog.Order(), dialog.SourceEdit(), dialog.Button("D&rift against burn-in"), ok};
  for (HWND next : order) {
    PressKey(VK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return FocusOfThread(window) == next; }, 5s)) << WindowText(next);
    // Enter clicks the focused button, or Ok when no button has the focus:
    // that one alone shows the default frame.
    const bool isButton = std::find(edits.begin(), edits.end(), next) == edits.end() && next != dialog.Monitors() &&
                          next != dialog.Order() && next != dialog.SourceEdit() && next != dialog.Button("D&rift against burn-in");
    const HWND framed = isButton ? next : ok;
    const auto framedButtons = [&] {
      std::vector<HWND> found;
      for (HWND button : ChildWindows(window, "Button"))
        if ((::GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) found.push_back(button);
      return found;
    };
    EXPECT_TRUE(WaitUntil([&] { return framedButtons() == std::vector<HWND>{framed}; }, 5s))
        << "focus on " << WindowText(next) << ", framed: " << framedButtons().size() << " buttons";
  }

  // In a spin edit: the Up and Down keys step; a label's accelerator leads nowhere.
  for (int i = 0; i < 5; ++i) PressKeyWith(VK_SHIFT, VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(window) == edits.at(2); }, 5s));
  PressKey(VK_UP);
  PressKey(VK_UP);
  // Line Delay starts at 3, and two Ups give 5.
  EXPECT_TRUE(WaitUntil([&] { return WindowText(edits.at(2)) == "5"; }, 5s)) << WindowText(edits.at(2));
  PressKeyWith(VK_MENU, 'D');
  PressKey(VK_DOWN);
  // Alt+D belongs to the Fade Delay label. The focus stays put, so Down steps Line Delay from 5 to
  // 4.
  EXPECT_TRUE(WaitUntil([&] { return WindowText(edits.at(2)) == "4"; }, 5s)) << WindowText(edits.at(2));
  EXPECT_EQ(FocusOfThread(window), edits.at(2)) << "Alt+D moved the focus";

  // A button's accelerator clicks it: Alt+N opens the font dialog, whose
  // Escape cancels it; Escape on the dialog is Cancel.
  PressKeyWith(VK_MENU, 'N');
  HWND font = dialog.WaitForCommonDialog();
  ASSERT_TRUE(font);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(font); }, 10s));
  EXPECT_TRUE(WaitUntil([&] { return ::IsChild(window, FocusOfThread(window)) != FALSE; }, 5s))
      << "the focus comes back to the dialog's controls";
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(dialog.Module().WaitForExit(10s));
  // The Line Delay change was never saved: the key the dialog created is still empty.
  EXPECT_TRUE(ReadKey().empty()) << "Escape is Cancel";

  // Space on Apply saves; Apply goes off and hands the focus on. Enter in a
  // spin edit clicks the default button, Ok.
  SettingsDialog again;
  ASSERT_TRUE(again.Window());
  ::SetForegroundWindow(again.Window());
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(again.Window()) == again.Button("Ok"); }, 10s));
  // Six Tabs from Ok pass Cancel, Test, Font, Background and File and reach Apply.
  for (int i = 0; i < 6; ++i) PressKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(again.Window()) == again.Button("&Apply"); }, 5s));
  PressKey(VK_SPACE);
  ASSERT_TRUE(WaitUntil([&] { return !again.ApplyEnabled(); }, 5s));
  // All 14 values, since Space saved the start values.
  EXPECT_EQ(ReadKey().size(), 14u);
  EXPECT_TRUE(WaitUntil([&] { return FocusOfThread(again.Window()) == again.Button("Abo&ut"); }, 5s));
  HWND edit = again.SpinEdits().at(0);
  PressKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(again.Window()) == edit; }, 5s));
  // Fade Delay starts at 10 with no stored value, so Down gives 9, and Enter's Ok stores it.
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_TRUE(again.Module().WaitForExit(10s));
  EXPECT_EQ(ReadKey().at(settings::kFadeDelay), Number(9));
}

// The lists below the timings: each shows its stored choice, its label's
// accelerator leads to it, and its choice is saved like every other setting.
TEST_F(SettingsDialogTest, TheListsShowTheStoredChoiceAndTheirChoiceIsSavedLikeEveryOther) {
  // What is stored for each list and the item it shows: anything that
  // names no item shows the first, and Apply stays off.
  struct Case {
    std::optional<StoredValue> monitors;
    int monitorsShown;
    std::optional<StoredValue> order;
    int orderShown;
  };
  for (const Case& c : {
           Case{std::nullopt, 0, std::nullopt, 0},  // a key of the first version
           Case{Number(2), 2, std::nullopt, 0},     // a key of the version before Order
           Case{Number(0), 0, Number(2), 0},
           Case{Number(1), 1, Number(1), 1},
           Case{Number(3), 0, Number(-1), 0},
           Case{Number(-1), 0, Text("1"), 0},
           Case{Text("2"), 0, Number(0), 0},
       }) {
    StoredKey stored = CompleteKey();
    stored.erase(settings::kMonitors);
    stored.erase(settings::kOrder);
    if (c.monitors) stored[settings::kMonitors] = *c.monitors;
    if (c.order) stored[settings::kOrder] = *c.order;
    WriteKey(stored);
    SettingsDialog dialog;
    ASSERT_TRUE(dialog.Window());
    EXPECT_EQ(dialog.MonitorsChoice(), c.monitorsShown);
    EXPECT_EQ(SettingsDialog::Choice(dialog.Order()), c.orderShown);
    EXPECT_FALSE(dialog.ApplyEnabled()) << "neither value decides Apply's state";
  }

  // A choice by the keyboard, and the item it leads to.
  struct Step {
    WORD key;
    int choice;
  };
  struct Row {
    const char* value;
    std::size_t list;
    WORD accelerator;
    std::vector<std::string> items;
    int stored;  // CompleteKey's choice
    // From CompleteKey's choice: one that Apply stores, one that Cancel
    // forgets, and one that Ok stores in a new dialog.
    Step applied, cancelled, ok;
  };
  // Monitors starts on 2: Up applies 1, Down (cancelled) moves to 2, and a new dialog opens on 1
  // where Up gives Ok's 0. Order starts on 1: Up applies 0, Down (cancelled) gives 1, and the new
  // dialog opens on 0 where Down gives Ok's 1.
  const Row rows[] = {
      {settings::kMonitors,
       0,
       'M',
       {"Primary monitor only", "Same line on every monitor", "A line of its own on each monitor"},
       2,
       {VK_UP, 1},
       {VK_DOWN, 2},
       {VK_UP, 0}},
      {settings::kOrder,
       1,
       'O',
       {"In file order", "Shuffled"},
       1,
       {VK_UP, 0},
       {VK_DOWN, 1},
       {VK_DOWN, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    WriteKey(CompleteKey());
    SettingsDialog dialog;
    ASSERT_TRUE(dialog.Window());
    HWND list = dialog.List(row.list);
    EXPECT_EQ(SettingsDialog::Choice(list), row.stored);
    std::vector<std::string> items;
    for (int i = 0; i < ::SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) {
      // Wide: Wine hands another process's list item to the ANSI call wide.
      wchar_t text[128] = {};
      ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(Utf8FromWide(text));
    }
    EXPECT_EQ(items, row.items);

    // The label's accelerator leads to the list; a choice by the keyboard
    // turns Apply on, and Apply stores it.
    const auto choose = [&row](SettingsDialog& d, const Step& step) {
      HWND l = d.List(row.list);
      PressKeyWith(VK_MENU, row.accelerator);
      ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(d.Window()) == l; }, 5s));
      PressKey(step.key);
      ASSERT_TRUE(WaitUntil([&] { return SettingsDialog::Choice(l) == step.choice; }, 5s));
    };
    ::SetForegroundWindow(dialog.Window());
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(dialog.Window()) == dialog.Button("Ok"); }, 10s));
    choose(dialog, row.applied);
    EXPECT_TRUE(WaitUntil([&] { return dialog.ApplyEnabled(); }, 5s));
    ASSERT_TRUE(dialog.Apply());
    StoredKey expected = CompleteKey();
    expected[row.value] = Number(row.applied.choice);
    EXPECT_EQ(ReadKey(), expected);

    // Cancel forgets a choice; Ok stores one.
    choose(dialog, row.cancelled);
    PostClick(dialog.Button("Cancel"));
    ASSERT_TRUE(dialog.Module().WaitForExit(10s));
    // The key still holds the applied choice, not the cancelled one.
    EXPECT_EQ(ReadKey(), expected);

    SettingsDialog again;
    ASSERT_TRUE(again.Window());
    // The new dialog opens on what Apply stored, so Ok's step starts from there.
    EXPECT_EQ(SettingsDialog::Choice(again.List(row.list)), row.applied.choice);
    ::SetForegroundWindow(again.Window());
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(again.Window()) == again.Button("Ok"); }, 10s));
    choose(again, row.ok);
    PostClick(again.Button("Ok"));
    ASSERT_TRUE(again.Module().WaitForExit(10s));
    expected[row.value] = Number(row.ok.choice);
    EXPECT_EQ(ReadKey(), expected);
  }
}

// One expected child window. bounds is in the parent's client coordinates; when sizedToText is
// set, only left and top are checked, because the size depends on how the font measures the text.
struct Placed {
  const char* className;
  std::string text;
  RECT bounds;  // left, top, right, bottom in the parent's client area
  bool sizedToText;
};

// Finds each child by class and text, then compares its rectangle. A missing child ends the helper
// through ASSERT_TRUE.
void ExpectLayout(HWND parent, const std::vector<Placed>& expected) {
  for (const Placed& p : expected) {
    HWND child = FindChild(parent, p.className, p.text);
    ASSERT_TRUE(child) << p.className << " \"" << p.text << '"';
    const RECT r = RectInParent(child);
    EXPECT_EQ(r.left, p.bounds.left) << p.text;
    EXPECT_EQ(r.top, p.bounds.top) << p.text;
    if (p.sizedToText) continue;
    EXPECT_EQ(r.right, p.bounds.right) << p.text;
    EXPECT_EQ(r.bottom, p.bounds.bottom) << p.text;
  }
}

// Turns a size into a far corner, e.g. At(232, 16, 75, 25) gives {232, 16, 307, 41}.
RECT At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

TEST_F(SettingsDialogTest, TheDialogIsLaidOutAsDesigned) {
  SettingsDialog dialog;
  HWND window = dialog.Window();
  ASSERT_TRUE(window);
  EXPECT_EQ(WindowText(window), "Glimmerline Screen Saver");
  const SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, 323);
  EXPECT_EQ(client.cy, 298) << "four rows and a line more than the first design";
  EXPECT_EQ(RectInParent(dialog.SourceEdit()).left, 97);
  EXPECT_EQ(RectInParent(dialog.SourceEdit()).top, 210);
  // 307 is Ok's right edge, 232 plus 75.
  EXPECT_EQ(RectInParent(dialog.SourceEdit()).right, 307) << "across the panel's and the right buttons' columns";
  // The window just before the edit is its label.
  EXPECT_EQ(RectInParent(::GetWindow(dialog.SourceEdit(), GW_HWNDPREV)).left, 16) << "its label in the left column";
  const LONG style = ::GetWindowLongA(window, GWL_STYLE);
  EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU));
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << "a fixed dialog frame";
  const LONG exStyle = ::GetWindowLongA(window, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);

  ExpectLayout(window, {
                           {"Button", "Ok", At(232, 16, 75, 25), false},
                           {"Button", "Cancel", At(232, 48, 75, 25), false},
                           {"Button", "&Test", At(232, 112, 75, 25), false},
                           {"Button", "Fo&nt", At(16, 16, 75, 25), false},
                           {"Button", "&Background", At(16, 48, 75, 25), false},
                           {"Button", "&File", At(16, 80, 75, 25), false},
                           {"Button", "&Apply", At(232, 80, 75, 25), false},
                           {"Button", "Abo&ut", At(16, 112, 75, 25), false},
                           {"TPanel", "", At(97, 16, 129, 121), false},
                           {"Static", "&Monitors", At(16, 150, 0, 0), true},
                           {"Static", "&Order", At(16, 182, 0, 0), true},
                           {"Button", "D&rift against burn-in", At(97, 258, 210, 17), false},
                       });
  // Each list across the panel's and the right buttons' columns, on the
  // line of its row's centre, as high as its font makes it.
  const struct {
    HWND list;
    int top;
    const char* label;
  } lists[] = {{dialog.Monitors(), 146, "&Monitors"}, {dialog.Order(), 178, "&Order"}};
  for (const auto& l : lists) {
    ASSERT_TRUE(l.list) << l.label;
    const RECT list = RectInParent(l.list);
    EXPECT_EQ(list.left, 97) << l.label;
    EXPECT_EQ(list.right, 307) << l.label;
    // A list's height follows its font, so only the centre is checked. For Monitors, top plus
    // bottom must lie within 313 ± 1, a centre near 156.5.
    EXPECT_NEAR(list.top + list.bottom, 2 * l.top + 21, 1) << l.label;
    EXPECT_EQ(WindowText(::GetWindow(l.list, GW_HWNDPREV)), l.label) << "the name screen readers give it";
  }
  HWND panel = FindChild(window, "TPanel", "");
  ExpectLayout(panel, {
                          {"Static", "Fade &Delay", At(8, 21, 54, 13), true},
                          {"Static", "Fade &Step", At(8, 55, 49, 13), true},
                          {"Static", "&Line Delay", At(8, 89, 50, 13), true},
                      });
  const std::vector<HWND> edits = dialog.SpinEdits();
  ASSERT_EQ(edits.size(), 3u);
  const int tops[] = {17, 51, 85};
  const char* const labels[] = {"Fade &Delay", "Fade &Step", "&Line Delay"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(::GetParent(edits[i]), panel);
    // Screen readers name an edit after the static window just before it.
    EXPECT_EQ(WindowText(::GetWindow(edits[i], GW_HWNDPREV)), labels[i]);
    const RECT r = RectInParent(edits[i]);
    EXPECT_EQ(r.left, 72);
    EXPECT_EQ(r.top, tops[i]);
    EXPECT_EQ(r.right - r.left, 41);
    EXPECT_EQ(r.bottom - r.top, 22);
    // One up-down control is a child of each edit.
    EXPECT_EQ(ChildWindows(edits[i], "msctls_updown32").size(), 1u) << "arrows inside the edit";
  }

  // The tab order is the order of the windows; Ok and Cancel are the
  // dialog's default and cancel buttons.
  std::vector<std::string> tabStops;
  // ChildWindows lists the windows in their order, so the WS_TABSTOP windows listed this way give
  // the tab order.
  for (HWND child : ChildWindows(window))
    if (::GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP) tabStops.push_back(WindowText(child));
  // Edits and lists contribute their shown text: the start values and the first items. The source
  // edit is empty because no key exists.
  EXPECT_EQ(tabStops, (std::vector<std::string>{"Ok", "Cancel", "&Test", "Fo&nt", "&Background", "&File", "&Apply",
                                                 "Abo&ut", "10", "50", "3", "Primary monitor only",
                                                 "In file order", "", "D&rift against burn-in"}))
      << "the source's edit, empty without a key, then drift last";
  EXPECT_EQ(::GetDlgCtrlID(dialog.Button("Ok")), IDOK);
  EXPECT_EQ(::GetDlgCtrlID(dialog.Button("Cancel")), IDCANCEL);
  // Ok carries the default push button style.
  EXPECT_EQ(::GetWindowLongA(dialog.Button("Ok"), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

TEST_F(SettingsDialogTest, TheAboutBoxIsLaidOutAsDesigned) {
  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());
  PostClick(dialog.Button("Abo&ut"));
  HWND about = dialog.Module().WaitForWindow("TAboutBox", 10s);
  ASSERT_TRUE(about);
  const SIZE client = ClientSize(about);
  EXPECT_EQ(client.cx, 298);
  EXPECT_EQ(client.cy, 288);
  EXPECT_FALSE(::GetWindowLongA(about, GWL_STYLE) & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

  // ChildWindows' order picks the panels: index 0 is the upper one, with the title lines, and
  // index 1 the lower one, with the help lines.
  std::vector<HWND> panels = ChildWindows(about, "TPanel");
  ASSERT_EQ(panels.size(), 2u);
  ExpectLayout(about, {
                          {"TPanel", "", At(8, 8, 281, 161), false},
                          {"Button", "Ok", At(112, 254, 75, 25), false},
                      });
  const RECT panel2 = RectInParent(panels[1]);
  EXPECT_EQ(panel2.left, 8);
  EXPECT_EQ(panel2.top, 176);
  EXPECT_EQ(panel2.right, 8 + 281);
  // 176 plus 64 makes the lower panel end at 240, above Ok at 254.
  EXPECT_EQ(panel2.bottom, 176 + 64);
  ExpectLayout(panels[0], {
                              {"Static", "Glimmerline Screen Saver", At(8, 16, 265, 16), false},
                              {"Static", "Version 1.0", At(8, 40, 265, 32), false},
                              {"Static", "Copyright (C) 2026", At(2, 72, 277, 16), false},
                              {"Static", "Brindlewood Software", At(2, 88, 277, 16), false},
                              {"Static", "http://www.brindlewood.example/", At(2, 116, 277, 16), false},
                          });
  ExpectLayout(panels[1], {
                              {"Static", "Fade Delay:  Time between transition frames (ms).", At(24, 8, 234, 13), true},
                              {"Static", "Fade Step:  Percent of the transition per frame.", At(24, 24, 220, 13), true},
                              {"Static", "Line Delay:  Time between line changes (seconds).", At(24, 40, 241, 13), true},
                          });
  HWND ok = FindChild(about, "Button", "Ok");
  EXPECT_EQ(::GetDlgCtrlID(ok), IDOK);
  EXPECT_EQ(::GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);

  // Enter closes the box.
  ::SetForegroundWindow(about);
  // Ok, the default button, gets the first focus, so Enter acts on it.
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(about) == ok; }, 10s));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(about); }, 10s));
}

// Every mnemonic of the dialog is its only one, so that the dialog manager
// clicks a button by its letter rather than only moving the focus between
// the controls that share it.
TEST_F(SettingsDialogTest, EveryMnemonicIsUniqueAndEachButtonsLetterClicksIt) {
  SettingsDialog dialog;
  HWND window = dialog.Window();
  ASSERT_TRUE(window);
  std::map<char, std::vector<std::string>> owners;
  for (HWND child : ChildWindows(window)) {
    const std::string text = WindowText(child);
    // A letter after a single '&' is a mnemonic, taken in lower case: "&Background" gives 'b'. A
    // pair "&&" is skipped as a whole.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != '&') continue;
      if (text[i + 1] != '&') owners[static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])))].push_back(text);
      ++i;  // "&&" is an ampersand shown
    }
  }
  // At least 11 distinct letters are expected, and every letter must have exactly one owner.
  EXPECT_GE(owners.size(), 11u) << "every button but Ok and Cancel, and every label";
  for (const auto& [letter, texts] : owners) EXPECT_EQ(texts.size(), 1u) << "Alt+" << letter << " is shared";

  ::SetForegroundWindow(window);
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(window) == dialog.Button("Ok"); }, 10s));
  // The check box's letter ticks it and turns Apply on; Apply stores it.
  HWND drift = dialog.Button("D&rift against burn-in");
  const auto ticked = [&] { return ::SendMessageA(drift, BM_GETCHECK, 0, 0) == BST_CHECKED; };
  PressKeyWith(VK_MENU, 'R');
  ASSERT_TRUE(WaitUntil([&] { return ticked() && dialog.ApplyEnabled(); }, 5s));
  ASSERT_TRUE(dialog.Apply());
  // operator[] adds a REG_NONE entry when Drift is missing, so a missing value fails the
  // comparison.
  EXPECT_EQ(ReadKey()[settings::kDrift], Number(1));
  // The same letter toggles the box back, and Apply stores 0.
  PressKeyWith(VK_MENU, 'R');
  ASSERT_TRUE(WaitUntil([&] { return !ticked(); }, 5s));
  ASSERT_TRUE(dialog.Apply());
  EXPECT_EQ(ReadKey()[settings::kDrift], Number(0));

  PressKeyWith(VK_MENU, 'B');
  HWND colour = dialog.WaitForCommonDialog();
  ASSERT_TRUE(colour) << "Alt+B opens the colour dialog";
  // Escape cancels the colour dialog, so the About box's Alt+U reaches the settings dialog.
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(colour); }, 10s));
  PressKeyWith(VK_MENU, 'U');
  HWND about = dialog.Module().WaitForWindow("TAboutBox", 10s);
  ASSERT_TRUE(about) << "Alt+U opens the About box";
  ::PostMessageA(about, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// IAccessible's identifier, written out: MinGW's import library has given
// a wrong one.
const IID kIID_IAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// Asks for the window's client accessible object and the name it reports for itself
// (CHILDID_SELF). On failure it returns a marker text instead of throwing, so a failed check
// prints the reason.
std::string AccessibleName(HWND window) {
  IAccessible* accessible = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
    return "(no accessible object)";
  VARIANT self;
  ::VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::string result = "(no name)";
  if (accessible->get_accName(self, &name) == S_OK && name) {
    result = Utf8FromWide(name);
    ::SysFreeString(name);
  }
  accessible->Release();
  return result;
}

// A screen reader names each edit after its label, the static window just
// before it. A list is named the same way on Windows; Wine names a list
// after the item it shows, so for lists the test checks the label's place.
TEST_F(SettingsDialogTest, EveryEditAndListTakesItsAccessibleNameFromItsLabel) {
  ::CoInitialize(nullptr);
  SettingsDialog dialog;
  ASSERT_TRUE(dialog.Window());
  const std::vector<HWND> edits = dialog.SpinEdits();
  ASSERT_EQ(edits.size(), 3u);
  const char* const names[] = {"Fade Delay", "Fade Step", "Line Delay"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AccessibleName(edits[i]), names[i]);
  // The label's '&' does not appear in the accessible name.
  EXPECT_EQ(AccessibleName(dialog.SourceEdit()), "Text from");
  for (auto [list, label] : {std::pair{dialog.Monitors(), "&Monitors"}, std::pair{dialog.Order(), "&Order"}}) {
    ASSERT_TRUE(list);
    EXPECT_EQ(WindowText(::GetWindow(list, GW_HWNDPREV)), label);
  }
  ::CoUninitialize();
}

// The policy keys of the test prefix, as an administrator's Group Policy
// writes them.
const char kPolicy[] = "Software\\Policies\\Brindlewood\\Glimmerline";

// Creates the key with any missing parent keys and writes one REG_DWORD. A failed create ends only
// this helper.
void PutPolicyNumber(HKEY root, const std::string& key, const char* name, DWORD value) {
  HKEY k = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr), ERROR_SUCCESS);
  ::RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  ::RegCloseKey(k);
}

// As PutPolicyNumber, but writes REG_SZ; the size counts the terminating NUL.
void PutPolicyText(HKEY root, const std::string& key, const char* name, const std::string& text) {
  HKEY k = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr), ERROR_SUCCESS);
  ::RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
  ::RegCloseKey(k);
}

class ManagedSettingsDialogTest : public SettingsDialogTest {
protected:
  // The base SetUp runs first so that the settings key is cleared too, and TearDown undoes things
  // in the reverse order.
  void SetUp() override {
    SettingsDialogTest::SetUp();
    ClearPolicies();
  }
  void TearDown() override {
    ClearPolicies();
    SettingsDialogTest::TearDown();
  }
  static void ClearPolicies() {
    // Both the machine's and the user's policy keys are removed, so no policy from another test
    // remains in force.
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(kPolicy);
    TRegistry(HKEY_CURRENT_USER).DeleteKey(kPolicy);
  }
  static HWND ManagedLine(HWND window) {
    return FindChild(window, "Static", "Some settings are managed by your organization.");
  }
};

TEST_F(ManagedSettingsDialogTest, AManagedSettingShowsTheValueInForceDisabledAndOkStoresNothingManaged) {
  WriteKey(CompleteKey());
  // Machine and user both set FadeStep: the dialog shows the machine's 80, not the user's 20.
  PutPolicyNumber(HKEY_LOCAL_MACHINE, kPolicy, settings::kFadeStep, 80);
  PutPolicyNumber(HKEY_CURRENT_USER, kPolicy, settings::kFadeStep, 20);  // the machine's counts
  PutPolicyNumber(HKEY_CURRENT_USER, kPolicy, settings::kOrder, 0);
  // A value under Recommended does not override the user's own setting: LineDelay still shows 66,
  // not 9.
  PutPolicyNumber(HKEY_LOCAL_MACHINE, std::string(kPolicy) + "\\Recommended", settings::kLineDelay, 9);

  SettingsDialog dialog;
  HWND window = dialog.Window();
  ASSERT_TRUE(window);
  // FadeDelay is unmanaged and keeps its stored 70000.
  EXPECT_EQ(dialog.SpinTexts(), (std::vector<std::string>{"70000", "80", "66"})) << "the user's own LineDelay counts";
  const std::vector<HWND> edits = dialog.SpinEdits();
  EXPECT_TRUE(::IsWindowEnabled(edits.at(0)));
  EXPECT_FALSE(::IsWindowEnabled(edits.at(1)));
  EXPECT_TRUE(::IsWindowEnabled(edits.at(2)));
  EXPECT_EQ(SettingsDialog::Choice(dialog.Order()), 0);
  EXPECT_FALSE(::IsWindowEnabled(dialog.Order()));
  EXPECT_TRUE(::IsWindowEnabled(dialog.Monitors()));
  // The label of a managed list is disabled along with the list.
  EXPECT_FALSE(::IsWindowEnabled(FindChild(window, "Static", "&Order")));
  HWND line = ManagedLine(window);
  ASSERT_TRUE(line);
  EXPECT_TRUE(::IsWindowVisible(line));
  EXPECT_EQ(RectInParent(line).left, 16);
  EXPECT_EQ(RectInParent(line).top, 294);
  // 330 is 298 plus 32 for the managed line's row.
  EXPECT_EQ(ClientSize(window).cy, 330) << "a row more for the line";
  EXPECT_FALSE(dialog.ApplyEnabled());

  // Something of the user's changes: Apply comes on, and Ok stores it and
  // nothing managed.
  ::SendMessageA(edits.at(0), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("15"));
  EXPECT_TRUE(WaitUntil([&] { return dialog.ApplyEnabled(); }, 5s));
  PostClick(dialog.Button("Ok"));
  ASSERT_TRUE(dialog.Module().WaitForExit(10s));
  StoredKey expected = CompleteKey();
  expected[settings::kFadeDelay] = Number(15);
  // Only FadeDelay changes, to 15. FadeStep stays -3 and Order stays 1, the user's stored values,
  // not the policy's.
  EXPECT_EQ(ReadKey(), expected) << "FadeStep and Order stay the user's own";
}

TEST_F(ManagedSettingsDialogTest, WithEverySettingManagedTheDialogOpensShowsThemAndOkClosesIt) {
  WriteKey(CompleteKey());
  const std::string key = kPolicy;
  // Colours are given as "#RRGGBB" text.
  PutPolicyText(HKEY_LOCAL_MACHINE, key, settings::kFilename, "\\\\server\\share\\lines.txt");
  PutPolicyText(HKEY_LOCAL_MACHINE, key, settings::kColor, "#000080");
  PutPolicyText(HKEY_LOCAL_MACHINE, key, settings::kFontName, "Liberation Serif");
  PutPolicyNumber(HKEY_LOCAL_MACHINE, key, settings::kFontBold, 0);
  PutPolicyText(HKEY_LOCAL_MACHINE, key, settings::kFontColor, "#FFFFFF");
  PutPolicyNumber(HKEY_LOCAL_MACHINE, key, settings::kFontItalic, 0);
  PutPolicyNumber(HKEY_LOCAL_MACHINE, key, settings::kFontSize, 30);
  PutPolicyNumber(HKEY_CURRENT_USER, key, settings::kFadeDelay, 20);
  PutPolicyNumber(HKEY_CURRENT_USER, key, settings::kFadeStep, 10);
  PutPolicyNumber(HKEY_CURRENT_USER, key, settings::kLineDelay, 5);
  PutPolicyNumber(HKEY_CURRENT_USER, key, settings::kMonitors, 1);
  PutPolicyNumber(HKEY_CURRENT_USER, key, settings::kOrder, 1);

  SettingsDialog dialog;
  HWND window = dialog.Window();
  ASSERT_TRUE(window);
  EXPECT_EQ(dialog.SpinTexts(), (std::vector<std::string>{"20", "10", "5"}));
  EXPECT_EQ(dialog.MonitorsChoice(), 1);
  EXPECT_EQ(SettingsDialog::Choice(dialog.Order()), 1);
  // Every managed control is disabled, and so is Apply, since nothing is left for the user to
  // change.
  for (const char* caption : {"Fo&nt", "&Background", "&File", "&Apply"})
    EXPECT_FALSE(::IsWindowEnabled(dialog.Button(caption))) << caption;
  for (HWND edit : dialog.SpinEdits()) EXPECT_FALSE(::IsWindowEnabled(edit));
  for (const char* caption : {"Ok", "Cancel", "&Test", "Abo&ut"})
    EXPECT_TRUE(::IsWindowEnabled(dialog.Button(caption))) << caption;
  EXPECT_TRUE(ManagedLine(window));
  PostClick(dialog.Button("Ok"));
  ASSERT_TRUE(dialog.Module().WaitForExit(10s));
  // Ok still closes the dialog, but the user's stored values are not replaced by the policies'.
  EXPECT_EQ(ReadKey(), CompleteKey()) << "nothing of the user's to store";
}

}  // namespace
}  // namespace e2e
