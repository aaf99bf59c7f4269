// The setup program and its uninstaller, run as a package manager (silently)
// or a user (through their pages) would run them, in a Wine prefix of their
// own: the module in system32, the Add/Remove Programs entry, the current
// user's screen saver and settings, upgrades; and the Windows Installer
// package beside them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "tests/e2e/ModuleProcess.h"
#include "tests/e2e/SaverSetup.h"

namespace release {
namespace {

using namespace std::chrono_literals;
using e2e::ModuleProcess;
using e2e::WaitUntil;

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char kEntryKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Glimmerline";
constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kSaverValue[] = "SCRNSAVE.EXE";
constexpr char kActiveValue[] = "ScreenSaveActive";
constexpr char kProduct[] = "Glimmerline Screen Saver";
constexpr char kOtherSaver[] = "C:\\windows\\system32\\ribbons.scr";
constexpr char kFinishCheckbox[] = "Make Glimmerline the screen saver and open the screen-saver settings";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

std::string SystemFolder() {
  char folder[MAX_PATH] = {};
  ::GetSystemDirectoryA(folder, sizeof folder);
  return folder;
}

std::string InstalledModule() { return SystemFolder() + "\\glimmerline.scr"; }

// Where the rundll32 stand-in writes the command line it was given and, on
// a second line, the program that started it.
std::string RundllCallFile() {
  char folder[MAX_PATH] = {};
  ::GetTempPathA(sizeof folder, folder);
  return std::string(folder) + "rundll32-call.txt";
}

bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ProgramFiles() {
  char folder[MAX_PATH] = {};
  ::ExpandEnvironmentStringsA("%ProgramFiles%", folder, sizeof folder);
  return folder;
}

// A command as the uninstall entry stores it: the program in quotes, then
// its arguments.
struct Command {
  std::string program;
  std::string arguments;
};

std::optional<Command> SplitCommand(const std::string& command) {
  const size_t close = command.find('"', 1);
  if (command.rfind('"', 0) != 0 || close == std::string::npos) return std::nullopt;
  const size_t start = command.find_first_not_of(' ', close + 1);
  return Command{command.substr(1, close - 1), start == std::string::npos ? "" : command.substr(start)};
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compared as a whole, but reported by name: a module is a megabyte.
bool SameBytes(const std::string& path, const std::string& expected) {
  return FileBytes(path) == FileBytes(expected);
}

std::optional<std::string> ReadText(HKEY root, const char* key, const char* value) {
  char data[1024] = {};
  DWORD size = sizeof data;
  if (::RegGetValueA(root, key, value, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) return std::nullopt;
  return std::string(data);
}

std::optional<DWORD> ReadNumber(HKEY root, const char* key, const char* value) {
  DWORD data = 0;
  DWORD size = sizeof data;
  if (::RegGetValueA(root, key, value, RRF_RT_REG_DWORD, nullptr, &data, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return data;
}

// Sets the current user's desktop value, or removes it for nothing.
void SetDesktopValue(const char* value, const std::optional<std::string>& text) {
  HKEY raw = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw, nullptr),
            ERROR_SUCCESS);
  RegKey key(raw);
  if (text)
    ::RegSetValueExA(raw, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                     static_cast<DWORD>(text->size() + 1));
  else
    ::RegDeleteValueA(raw, value);
}

// The uninstall entries that name this product, by their key names.
std::vector<std::string> ProductEntries() {
  HKEY raw = nullptr;
  std::vector<std::string> found;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &raw) != ERROR_SUCCESS) return found;
  RegKey uninstall(raw);
  char name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    if (::RegEnumKeyExA(raw, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (ReadText(HKEY_LOCAL_MACHINE, (std::string(kUninstallKey) + "\\" + name).c_str(), "DisplayName") == kProduct)
      found.push_back(name);
  }
  return found;
}

// A string of the module's version resource, in its one language.
std::string VersionString(const std::string& module, const char* name) {
  DWORD ignored = 0;
  std::vector<char> info(::GetFileVersionInfoSizeA(module.c_str(), &ignored));
  if (info.empty() || !::GetFileVersionInfoA(module.c_str(), 0, static_cast<DWORD>(info.size()), info.data()))
    return "";
  char* text = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
  if (!::VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length)) return "";
  return text;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// A top-level dialog whose title starts with the given text: the setup's
// pages add their own captions after it.
HWND FindDialog(const std::string& title) {
  for (HWND window : TopLevelWindows()) {
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770" && e2e::WindowText(window).rfind(title, 0) == 0) return window;
  }
  return nullptr;
}

class SetupTest : public ::testing::Test {
protected:
  void SetUp() override {
    Uninstall();
    ASSERT_TRUE(ProductEntries().empty());
    // The system's rundll32 is replaced by a stand-in that notes how it was
    // started, and by whom: the setup has the shell install the screen saver
    // through it. Wine runs its own rundll32.exe in place of the file unless
    // told otherwise.
    const std::string rundll = SystemFolder() + "\\rundll32.exe";
    ASSERT_TRUE(::CopyFileA(Env("GLIMMERLINE_COMMAND_STUB").c_str(), rundll.c_str(), FALSE));
    ASSERT_EQ(
        ::RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", "rundll32.exe", REG_SZ, "native", 7),
        ERROR_SUCCESS);
    ::DeleteFileA(RundllCallFile().c_str());
    SetDesktopValue(kSaverValue, kOtherSaver);
    SetDesktopValue(kActiveValue, "0");
  }

  // A setup or uninstaller left on screen by a failed check would hold the
  // test run open: end it.
  void TearDown() override {
    for (const char* title : {"Glimmerline Screen Saver Setup", "Glimmerline Screen Saver Uninstall"}) {
      while (HWND window = FindDialog(title)) {
        DWORD id = 0;
        ::GetWindowThreadProcessId(window, &id);
        KernelHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
        if (!process) break;
        ::TerminateProcess(process.get(), 1);
        ::WaitForSingleObject(process.get(), 5000);
      }
    }
  }

  static void InstallSilently(const std::string& setup) {
    ModuleProcess process(setup, "/S");
    ASSERT_TRUE(process.WaitForExit(60s));
    ASSERT_EQ(process.ExitCode(), 0u);
  }

  // Runs the entry's quiet uninstall command, as a package manager does, and
  // gives its exit code once it has returned (none without an entry).
  static std::optional<DWORD> RunQuietUninstall() {
    const auto quiet = ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "QuietUninstallString");
    const auto command = quiet ? SplitCommand(*quiet) : std::nullopt;
    if (!command) return std::nullopt;
    ModuleProcess process(command->program, command->arguments);
    if (!process.WaitForExit(60s)) return STILL_ACTIVE;
    return process.ExitCode();
  }

  // The quiet uninstall, as a step towards what a test looks at: done once
  // the install folder is gone, whenever the command returns (which
  // SilentUninstallIsDoneWhenItReturns checks).
  static void Uninstall() {
    const auto folder = ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "InstallLocation");
    const auto exitCode = RunQuietUninstall();
    if (!folder) return;
    ASSERT_EQ(exitCode, 0u);
    ASSERT_TRUE(WaitUntil([&] { return !FileExists(*folder); }, 60s)) << *folder << " is still there";
  }
};

TEST_F(SetupTest, SilentInstallPutsTheModuleIntoSystem32AndRegistersItsUninstaller) {
  InstallSilently(Env("GLIMMERLINE_SETUP"));

  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_PACKED_SCR")));
  EXPECT_EQ(VersionString(InstalledModule(), "ProductVersion"), Env("GLIMMERLINE_VERSION"));

  const std::vector<std::pair<const char*, std::string>> fields = {
      {"DisplayName", kProduct},
      {"DisplayVersion", Env("GLIMMERLINE_VERSION")},
      {"Publisher", "Brindlewood Software"},
      {"DisplayIcon", InstalledModule() + ",0"},
  };
  for (const auto& [name, expected] : fields)
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kEntryKey, name), expected) << name;

  // Both commands run the uninstaller in place (_?=), so that they return
  // only when it has finished.
  const auto folder = ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "InstallLocation");
  ASSERT_TRUE(folder);
  const std::string uninstaller = *folder + "\\uninstall.exe";
  EXPECT_TRUE(FileExists(uninstaller));
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "UninstallString"), "\"" + uninstaller + "\" _?=" + *folder);
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "QuietUninstallString"),
            "\"" + uninstaller + "\" /S _?=" + *folder);
  EXPECT_EQ(FileBytes(*folder + "\\LICENSE.txt"), FileBytes(Env("GLIMMERLINE_LICENSE")));

  // In KB, at least the module, and not much more than module and folder.
  const auto size = ReadNumber(HKEY_LOCAL_MACHINE, kEntryKey, "EstimatedSize");
  ASSERT_TRUE(size);
  const DWORD moduleKB = static_cast<DWORD>(FileBytes(InstalledModule()).size() / 1024);
  EXPECT_GE(*size, moduleKB);
  EXPECT_LE(*size, moduleKB + 512);

  // A silent install leaves the user's screen saver alone and opens nothing.
  EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kDesktopKey, kSaverValue), kOtherSaver);
  EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kDesktopKey, kActiveValue), "0");
  EXPECT_FALSE(FileExists(RundllCallFile()));
}

TEST_F(SetupTest, InstalledModuleRunsAsTheScreenSaver) {
  InstallSilently(Env("GLIMMERLINE_SETUP"));
  ModuleProcess saver(InstalledModule(), "/s");
  HWND window = saver.WaitForWindow("TFormScrn", 10s);
  ASSERT_TRUE(window);
  ::PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(saver.WaitForExit(10s));
  EXPECT_EQ(saver.ExitCode(), 0u);
}

TEST_F(SetupTest, SilentUninstallRemovesModuleAndEntryAndKeepsTheSettings) {
  struct Case {
    const char* what;
    std::optional<std::string> saverBefore;
    std::optional<std::string> saverAfter;
  };
  const std::string ours = InstalledModule();
  std::string upper = ours;
  for (char& c : upper) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
  const std::vector<Case> cases = {
      {"our module", ours, std::nullopt},
      {"our module in capitals", upper, std::nullopt},
      {"our module by its short name", "", std::nullopt},
      {"another saver", kOtherSaver, kOtherSaver},
      {"no saver", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallSilently(Env("GLIMMERLINE_SETUP"));
    std::string saver = c.saverBefore.value_or("");
    if (c.saverBefore && saver.empty()) {
      char shortName[MAX_PATH] = {};
      ASSERT_TRUE(::GetShortPathNameA(ours.c_str(), shortName, sizeof shortName));
      ASSERT_NE(std::string(shortName), ours);
      saver = shortName;
    }
    SetDesktopValue(kSaverValue, c.saverBefore ? std::optional<std::string>(saver) : std::nullopt);
    e2e::StoreSettings({{"Filename", std::string("C:\\notes.txt")}, {"FadeStep", 7}});

    Uninstall();

    EXPECT_FALSE(FileExists(ours));
    EXPECT_TRUE(ProductEntries().empty());
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kDesktopKey, kSaverValue), c.saverAfter);
    std::int32_t fadeStep = 0;
    EXPECT_TRUE(e2e::ReadStoredInteger("FadeStep", fadeStep));
    EXPECT_EQ(fadeStep, 7);
  }
}

// The entry's quiet uninstall command says it is done only when it is: the
// module, the entry and every file but the uninstaller are gone when it
// returns, with exit code 0, as winget, Chocolatey and scripts take it. The
// running uninstaller cannot delete its own file: a copy of it does so, and
// removes the folder, as soon as it has ended.
TEST_F(SetupTest, SilentUninstallIsDoneWhenItReturns) {
  InstallSilently(Env("GLIMMERLINE_SETUP"));
  const auto folder = ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "InstallLocation");
  ASSERT_TRUE(folder);
  EXPECT_EQ(RunQuietUninstall(), 0u);
  EXPECT_FALSE(FileExists(InstalledModule())) << "the module is still there when the uninstall command returns";
  EXPECT_TRUE(ProductEntries().empty());
  EXPECT_FALSE(FileExists(*folder + "\\LICENSE.txt"));
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(*folder); }, 10s)) << *folder;
}

TEST_F(SetupTest, UpgradeReplacesTheModuleInPlaceWithOneEntry) {
  InstallSilently(Env("GLIMMERLINE_OLDER_SETUP"));
  ASSERT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_OLDER_SCR")));
  ASSERT_EQ(ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "DisplayVersion"), Env("GLIMMERLINE_OLDER_VERSION"));

  InstallSilently(Env("GLIMMERLINE_SETUP"));
  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_PACKED_SCR")));
  EXPECT_EQ(ProductEntries(), std::vector<std::string>{"Glimmerline"});
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "DisplayVersion"), Env("GLIMMERLINE_VERSION"));
}

// Modules that an upgrade moved aside, in system32.
std::vector<std::string> ModulesMovedAside() {
  std::vector<std::string> found;
  WIN32_FIND_DATAA entry{};
  const std::string pattern = InstalledModule() + ".old*";
  HANDLE search = ::FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return found;
  do found.push_back(SystemFolder() + "\\" + entry.cFileName);
  while (::FindNextFileA(search, &entry));
  ::FindClose(search);
  return found;
}

// Whether Windows is to delete the file when it next starts.
bool DeletedAtNextStart(const std::string& path) {
  std::vector<char> data(65536);
  DWORD size = static_cast<DWORD>(data.size());
  if (::RegGetValueA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                     "PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, data.data(), &size) != ERROR_SUCCESS)
    return false;
  // Pairs of names, each ended by a NUL: a file, then where it goes, empty
  // for a deletion. The file is named as "\\??\\C:\\...".
  size_t at = 0;
  const auto next = [&] {
    std::string name(data.data() + at);
    at += name.size() + 1;
    return name;
  };
  while (at < size) {
    const std::string file = next();
    if (file.empty() || at >= size) break;
    const std::string target = next();
    if (target.empty() && file.size() >= path.size() &&
        ::lstrcmpiA(file.c_str() + file.size() - path.size(), path.c_str()) == 0)
      return true;
  }
  return false;
}

// Once nothing holds them, the modules an upgrade moved aside are gone, or
// are to go when Windows next starts; says which.
void ExpectModulesMovedAsideToGo(const char* when) {
  bool gone = WaitUntil([] { return ModulesMovedAside().empty(); }, 5s);
  for (const std::string& aside : ModulesMovedAside()) EXPECT_TRUE(DeletedAtNextStart(aside)) << aside;
  std::printf("note: %s, the old module moved aside %s\n", when,
              gone ? "was gone" : "was to be deleted at the next start");
}

// The old module is held open as a running program is on Windows, where it
// can be read, renamed and deleted but not written; or, more tightly, so
// that it cannot be renamed either. The upgrade either installs the new
// module or fails loudly with the old version left whole.
TEST_F(SetupTest, UpgradeOverAModuleHeldOpen) {
  struct Case {
    const char* what;
    DWORD share;
    bool installs;
  };
  for (const Case& c : {Case{"shared for reading and deleting", FILE_SHARE_READ | FILE_SHARE_DELETE, true},
                        Case{"shared for reading only", FILE_SHARE_READ, false}}) {
    SCOPED_TRACE(c.what);
    Uninstall();
    InstallSilently(Env("GLIMMERLINE_OLDER_SETUP"));
    FileHandle held(::CreateFileA(InstalledModule().c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);

    ModuleProcess setup(Env("GLIMMERLINE_SETUP"), "/S");
    ASSERT_TRUE(setup.WaitForExit(60s));
    if (c.installs) {
      EXPECT_EQ(setup.ExitCode(), 0u);
      EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_PACKED_SCR")));
      EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "DisplayVersion"), Env("GLIMMERLINE_VERSION"));
      std::printf("note: while the handle was open, %zu old module(s) were still aside\n", ModulesMovedAside().size());
      held.reset();
      ExpectModulesMovedAsideToGo("with the handle closed");
    } else {
      EXPECT_EQ(setup.ExitCode(), 3u);
      EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_OLDER_SCR")));
      EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "DisplayVersion"), Env("GLIMMERLINE_OLDER_VERSION"));
      EXPECT_TRUE(ModulesMovedAside().empty());
    }
    held.reset();
  }
}

// A message box of the process, other than its main dialog, whose text
// holds the given words.
HWND FindMessage(DWORD process, HWND except, const std::string& words) {
  for (HWND window : TopLevelWindows()) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != process || window == except || !::IsWindowVisible(window)) continue;
    for (HWND text : e2e::ChildWindows(window, "Static"))
      if (e2e::WindowText(text).find(words) != std::string::npos) return window;
  }
  return nullptr;
}

// Through its pages, a setup that cannot replace the module says so, with no
// question of the installer's own (abort, retry or skip the file) before it,
// ends with exit code 3 and leaves the old version installed.
TEST_F(SetupTest, UpgradeThatCannotReplaceTheModuleSaysSo) {
  InstallSilently(Env("GLIMMERLINE_OLDER_SETUP"));
  FileHandle held(::CreateFileA(InstalledModule().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held);
  ModuleProcess setup(Env("GLIMMERLINE_SETUP"), "");
  HWND dialog = setup.WaitForWindow("#32770", 10s);
  ASSERT_TRUE(dialog);
  e2e::PostClick(::GetDlgItem(dialog, IDOK));

  HWND message = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (message = FindMessage(setup.Id(), dialog, "glimmerline.scr")) != nullptr; }, 30s));
  std::string told;
  for (HWND text : e2e::ChildWindows(message, "Static")) told += e2e::WindowText(text);
  EXPECT_NE(told.find("could not be replaced"), std::string::npos) << told;
  EXPECT_NE(told.find("is not installed"), std::string::npos) << told;
  EXPECT_FALSE(::GetDlgItem(message, IDIGNORE)) << "the installer asked first: " << told;
  EXPECT_FALSE(::GetDlgItem(message, IDABORT)) << "the installer asked first: " << told;
  e2e::PostClick(::GetDlgItem(message, IDOK));
  // The last page reports the failure; closing it ends the setup.
  if (!setup.WaitForExit(5s)) {
    HWND close = ::GetDlgItem(dialog, IDCANCEL);
    if (!close || !::IsWindowEnabled(close)) close = ::GetDlgItem(dialog, IDOK);
    e2e::PostClick(close);
  }
  ASSERT_TRUE(setup.WaitForExit(10s));
  EXPECT_EQ(setup.ExitCode(), 3u);

  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_OLDER_SCR")));
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "DisplayVersion"), Env("GLIMMERLINE_OLDER_VERSION"));
  EXPECT_TRUE(ModulesMovedAside().empty());
}

// The installed module runs as the saver while the upgrade replaces it.
TEST_F(SetupTest, UpgradeWhileTheSaverRuns) {
  InstallSilently(Env("GLIMMERLINE_OLDER_SETUP"));
  ModuleProcess saver(InstalledModule(), "/s");
  HWND window = saver.WaitForWindow("TFormScrn", 10s);
  ASSERT_TRUE(window);

  InstallSilently(Env("GLIMMERLINE_SETUP"));
  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_PACKED_SCR")));
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "DisplayVersion"), Env("GLIMMERLINE_VERSION"));
  EXPECT_TRUE(saver.Running());
  std::printf("note: while the saver ran, %zu old module(s) were still aside\n", ModulesMovedAside().size());

  ::PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(saver.WaitForExit(10s));
  EXPECT_EQ(saver.ExitCode(), 0u);
  ExpectModulesMovedAsideToGo("with the saver ended");
}

// Deletions Windows is to carry out at its next start, of files and folders
// anywhere, forgotten: as after a restart.
void ForgetDeletionsAtNextStart() {
  ::RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                       "PendingFileRenameOperations");
}

// Uninstalled while the saver runs, then installed again before a restart:
// the new module must not be what Windows deletes at its next start. Only
// the old module, moved aside, waits for it.
TEST_F(SetupTest, UninstallWhileTheSaverRunsThenInstallAgain) {
  ForgetDeletionsAtNextStart();
  InstallSilently(Env("GLIMMERLINE_SETUP"));
  ModuleProcess saver(InstalledModule(), "/s");
  HWND window = saver.WaitForWindow("TFormScrn", 10s);
  ASSERT_TRUE(window);

  Uninstall();
  EXPECT_TRUE(saver.Running());
  InstallSilently(Env("GLIMMERLINE_SETUP"));
  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_PACKED_SCR")));
  EXPECT_FALSE(DeletedAtNextStart(InstalledModule())) << "the new module goes at the next start";
  for (const std::string& aside : ModulesMovedAside()) EXPECT_TRUE(DeletedAtNextStart(aside)) << aside;

  ::PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(saver.WaitForExit(10s));
}

// A module held so that it can be neither moved aside nor deleted: the quiet
// uninstall removes nothing and ends with exit code 3; once it is free, the
// uninstall removes everything.
TEST_F(SetupTest, UninstallOfAModuleThatCannotBeRemovedRemovesNothing) {
  InstallSilently(Env("GLIMMERLINE_SETUP"));
  const auto folder = ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "InstallLocation");
  ASSERT_TRUE(folder);
  FileHandle held(::CreateFileA(InstalledModule().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held);
  EXPECT_EQ(RunQuietUninstall(), 3u);
  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_PACKED_SCR")));
  EXPECT_EQ(ProductEntries(), std::vector<std::string>{"Glimmerline"});
  EXPECT_TRUE(FileExists(*folder + "\\uninstall.exe"));
  held.reset();
  Uninstall();
}

// The uninstaller removes the folders the setup made for the install folder
// when they are empty, and none that was there before.
TEST_F(SetupTest, UninstallRemovesOnlyTheFoldersTheSetupMade) {
  struct Case {
    const char* what;
    std::string folderBefore;  // made before the install, empty
    const char* older;         // installed first, if any
    std::string installArguments;
    std::vector<std::string> gone;
    std::vector<std::string> kept;
  };
  const std::string vendor = ProgramFiles() + "\\Brindlewood";
  const std::vector<Case> cases = {
      {"a new vendor folder", "", nullptr, "/S", {vendor + "\\Glimmerline", vendor}, {ProgramFiles()}},
      {"the vendor folder there before", vendor, nullptr, "/S", {vendor + "\\Glimmerline"}, {vendor}},
      {"an upgrade", "", "GLIMMERLINE_OLDER_SETUP", "/S", {vendor + "\\Glimmerline", vendor}, {ProgramFiles()}},
      {"a folder of the user's choice", "C:\\Tools", nullptr, "/S /D=C:\\Tools\\Glimmerline",
       {"C:\\Tools\\Glimmerline"}, {"C:\\Tools"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::RemoveDirectoryA(vendor.c_str());
    ASSERT_FALSE(FileExists(vendor));
    if (!c.folderBefore.empty()) {
      ASSERT_TRUE(::CreateDirectoryA(c.folderBefore.c_str(), nullptr));
    }
    if (c.older) InstallSilently(Env(c.older));
    ModuleProcess setup(Env("GLIMMERLINE_SETUP"), c.installArguments);
    ASSERT_TRUE(setup.WaitForExit(60s));
    ASSERT_EQ(setup.ExitCode(), 0u);
    ASSERT_EQ(ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "InstallLocation"), c.gone.front());

    Uninstall();
    // The uninstaller's copy removes them once the uninstaller has ended.
    for (const std::string& folder : c.gone) EXPECT_TRUE(WaitUntil([&] { return !FileExists(folder); }, 10s)) << folder;
    for (const std::string& folder : c.kept) EXPECT_TRUE(FileExists(folder)) << folder;
    if (!c.folderBefore.empty()) ::RemoveDirectoryA(c.folderBefore.c_str());
  }
}

// The setup's pages as a user goes through them: Install on the first page,
// then Finish with the checkbox left as it is offered, or cleared.
TEST_F(SetupTest, FinishPageOffersToMakeGlimmerlineTheScreenSaver) {
  for (const bool keepChecked : {true, false}) {
    SCOPED_TRACE(keepChecked ? "checkbox kept" : "checkbox cleared");
    Uninstall();
    SetDesktopValue(kSaverValue, kOtherSaver);
    SetDesktopValue(kActiveValue, "0");
    ::DeleteFileA(RundllCallFile().c_str());

    ModuleProcess setup(Env("GLIMMERLINE_SETUP"), "");
    HWND dialog = setup.WaitForWindow("#32770", 10s);
    ASSERT_TRUE(dialog);
    e2e::PostClick(::GetDlgItem(dialog, IDOK));

    HWND checkbox = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] { return (checkbox = e2e::FindChild(dialog, "Button", kFinishCheckbox)) && ::IsWindowVisible(checkbox); },
        30s));
    EXPECT_EQ(::SendMessageA(checkbox, BM_GETCHECK, 0, 0), BST_CHECKED);
    if (!keepChecked) ::SendMessageA(checkbox, BM_CLICK, 0, 0);
    e2e::PostClick(::GetDlgItem(dialog, IDOK));
    ASSERT_TRUE(setup.WaitForExit(30s));
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(FileExists(InstalledModule()));

    // The setup, which may run as another account than the user's, sets
    // nothing itself: the shell starts the system's install of a screen
    // saver for the user whose desktop it is.
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kDesktopKey, kSaverValue), kOtherSaver);
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kDesktopKey, kActiveValue), "0");
    if (keepChecked) {
      ASSERT_TRUE(WaitUntil([] { return FileExists(RundllCallFile()); }, 10s));
      EXPECT_EQ(FileBytes(RundllCallFile()), "desk.cpl,InstallScreenSaver " + InstalledModule() + "\nexplorer.exe");
    } else {
      // Whatever the setup started has had time to show itself.
      ::Sleep(1000);
      EXPECT_FALSE(FileExists(RundllCallFile()));
    }
  }
}

// The uninstaller's first page tells what it does for the accounts of the
// computer: that the settings stay, and where.
// The entry's command is the uninstaller itself, which returns only when the
// removal is finished.
TEST_F(SetupTest, UninstallerSaysWhatItDoesForTheAccounts) {
  InstallSilently(Env("GLIMMERLINE_SETUP"));
  const auto folder = ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "InstallLocation");
  const auto uninstall = ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "UninstallString");
  ASSERT_TRUE(folder && uninstall);
  const auto command = SplitCommand(*uninstall);
  ASSERT_TRUE(command) << *uninstall;
  ModuleProcess uninstaller(command->program, command->arguments);

  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (dialog = FindDialog("Glimmerline Screen Saver Uninstall")); }, 10s));
  DWORD owner = 0;
  ::GetWindowThreadProcessId(dialog, &owner);
  EXPECT_EQ(owner, uninstaller.Id()) << "the uninstaller handed its pages to another process";
  std::string told;
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (HWND text : e2e::ChildWindows(dialog, "Static"))
          if (e2e::WindowText(text).find("not signed in") != std::string::npos) told = e2e::WindowText(text);
        return !told.empty();
      },
      10s));
  EXPECT_NE(told.find("HKEY_CURRENT_USER\\Software\\Brindlewood\\Glimmerline"), std::string::npos) << told;
  // Next, then Uninstall.
  for (int page = 0; page < 2; ++page) {
    HWND next = ::GetDlgItem(dialog, IDOK);
    const std::string caption = e2e::WindowText(next);
    e2e::PostClick(next);
    ASSERT_TRUE(WaitUntil([&] { return e2e::WindowText(next) != caption || ProductEntries().empty(); }, 10s));
  }
  ASSERT_TRUE(WaitUntil([] { return ProductEntries().empty(); }, 30s));
  // The last page waits for Close.
  HWND close = ::GetDlgItem(dialog, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return e2e::WindowText(close) == "&Close" && ::IsWindowEnabled(close); }, 30s));
  e2e::PostClick(close);
  ASSERT_TRUE(uninstaller.WaitForExit(10s));
  EXPECT_EQ(uninstaller.ExitCode(), 0u);
  EXPECT_FALSE(FileExists(InstalledModule()));
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(*folder); }, 10s)) << *folder;
}

// The Windows Installer packages, run by Wine's msiexec as a deployment tool
// runs them: quietly, per machine. Wine's installer is its own, not Windows
// Installer: what these show is the package's tables at work (where the
// module goes, the entry, the upgrade and its conditions), not Windows
// Installer's handling of files in use.
class MsiTest : public SetupTest {
protected:
  void SetUp() override {
    RemovePackages();
    SetupTest::SetUp();
  }

  void TearDown() override {
    SetupTest::TearDown();
    RemovePackages();
  }

  // Runs msiexec with the arguments and gives its exit code.
  static DWORD Msiexec(const std::string& arguments) {
    ModuleProcess process(SystemFolder() + "\\msiexec.exe", arguments);
    if (!process.WaitForExit(120s)) return STILL_ACTIVE;
    return process.ExitCode();
  }

  static DWORD Install(const std::string& package) { return Msiexec("/i \"" + package + "\" /qn"); }

  // The entries of installed packages are named by their product codes.
  static std::vector<std::string> PackageEntries() {
    std::vector<std::string> packages;
    for (const std::string& entry : ProductEntries())
      if (entry.rfind('{', 0) == 0) packages.push_back(entry);
    return packages;
  }

  static void RemovePackages() {
    for (const std::string& product : PackageEntries()) EXPECT_EQ(Msiexec("/x " + product + " /qn"), 0u) << product;
  }

  static std::string EntryKey(const std::string& product) { return std::string(kUninstallKey) + "\\" + product; }

  static std::string InstalledLicence() { return ProgramFiles() + "\\Brindlewood\\Glimmerline\\LICENSE.txt"; }
};

// Installed, the module runs as the saver; the entry names what the setup's
// does; removed, nothing of it is left but the user's settings.
TEST_F(MsiTest, QuietInstallRunsAsTheSaverAndQuietUninstallRemovesIt) {
  ASSERT_EQ(Install(Env("GLIMMERLINE_MSI")), 0u);
  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_PACKED_SCR")));
  EXPECT_EQ(FileBytes(InstalledLicence()), FileBytes(Env("GLIMMERLINE_LICENSE")));
  const std::vector<std::string> packages = PackageEntries();
  ASSERT_EQ(packages.size(), 1u);
  EXPECT_EQ(ProductEntries(), packages) << "the package left the setup's entry or made a second one";
  const std::string key = EntryKey(packages[0]);
  const std::vector<std::pair<const char*, std::string>> fields = {
      {"DisplayName", kProduct},
      {"DisplayVersion", Env("GLIMMERLINE_VERSION")},
      {"Publisher", "Brindlewood Software"},
  };
  for (const auto& [name, expected] : fields) EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, key.c_str(), name), expected) << name;
  EXPECT_EQ(ReadNumber(HKEY_LOCAL_MACHINE, key.c_str(), "NoModify"), 1u);
  e2e::StoreSettings({{"FadeStep", 7}});

  {
    ModuleProcess saver(InstalledModule(), "/s");
    HWND window = saver.WaitForWindow("TFormScrn", 10s);
    ASSERT_TRUE(window);
    ::PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(saver.WaitForExit(10s));
    EXPECT_EQ(saver.ExitCode(), 0u);
  }

  EXPECT_EQ(Msiexec("/x \"" + Env("GLIMMERLINE_MSI") + "\" /qn"), 0u);
  EXPECT_FALSE(FileExists(InstalledModule()));
  EXPECT_FALSE(FileExists(InstalledLicence()));
  EXPECT_TRUE(ProductEntries().empty());
  std::int32_t fadeStep = 0;
  EXPECT_TRUE(e2e::ReadStoredInteger("FadeStep", fadeStep));
  EXPECT_EQ(fadeStep, 7);
}

// A later version replaces an earlier one, with one entry; an earlier one is
// refused over a later (exit code 1603) and changes nothing.
TEST_F(MsiTest, UpgradeReplacesAnOlderVersionAndADowngradeIsRefused) {
  ASSERT_EQ(Install(Env("GLIMMERLINE_OLDER_MSI")), 0u);
  ASSERT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_OLDER_SCR")));

  EXPECT_EQ(Install(Env("GLIMMERLINE_MSI")), 0u);
  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_PACKED_SCR")));
  std::vector<std::string> packages = PackageEntries();
  ASSERT_EQ(packages.size(), 1u);
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, EntryKey(packages[0]).c_str(), "DisplayVersion"), Env("GLIMMERLINE_VERSION"));

  EXPECT_EQ(Install(Env("GLIMMERLINE_OLDER_MSI")), 1603u);
  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_PACKED_SCR")));
  EXPECT_EQ(PackageEntries(), packages);
}

// The package and the setup never both own the module: each refuses to
// install over the other, changes nothing, and the one installed is whole.
TEST_F(MsiTest, PackageAndSetupRefuseToInstallOverEachOther) {
  InstallSilently(Env("GLIMMERLINE_OLDER_SETUP"));
  EXPECT_EQ(Install(Env("GLIMMERLINE_MSI")), 1603u);
  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_OLDER_SCR")));
  EXPECT_EQ(ProductEntries(), std::vector<std::string>{"Glimmerline"});
  Uninstall();
  ASSERT_TRUE(ProductEntries().empty());

  ASSERT_EQ(Install(Env("GLIMMERLINE_OLDER_MSI")), 0u);
  {
    ModuleProcess setup(Env("GLIMMERLINE_SETUP"), "/S");
    ASSERT_TRUE(setup.WaitForExit(60s));
    EXPECT_EQ(setup.ExitCode(), 4u);
  }
  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_OLDER_SCR")));
  const std::vector<std::string> packages = PackageEntries();
  EXPECT_EQ(ProductEntries(), packages);
  EXPECT_EQ(packages.size(), 1u);
  EXPECT_FALSE(ReadText(HKEY_LOCAL_MACHINE, kEntryKey, "DisplayName"));

  // Once the package is removed, the setup installs.
  RemovePackages();
  InstallSilently(Env("GLIMMERLINE_SETUP"));
  EXPECT_TRUE(SameBytes(InstalledModule(), Env("GLIMMERLINE_PACKED_SCR")));
}

// Whether Windows is to put a file in place of `path` when it next starts.
bool ReplacedAtNextStart(const std::string& path) {
  std::vector<char> data(65536);
  DWORD size = static_cast<DWORD>(data.size());
  if (::RegGetValueA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                     "PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, data.data(), &size) != ERROR_SUCCESS)
    return false;
  for (size_t at = 0; at < size;) {
    const std::string file(data.data() + at);
    at += file.size() + 1;
    if (file.empty() || at >= size) break;
    const std::string target(data.data() + at);
    at += target.size() + 1;
    if (target.size() >= path.size() && ::lstrcmpiA(target.c_str() + target.size() - path.size(), path.c_str()) == 0)
      return true;
  }
  return false;
}

// An upgrade while the saver runs from the installed module, which cannot be
// written while it runs: the new module is in place, or waits to replace the
// old one when Windows next starts; never the old module left for good.
// Windows Installer ends the second case with 3010 (a restart is needed);
// Wine's installer schedules the same replacement and ends with 0, which
// the note shows.
TEST_F(MsiTest, UpgradeWhileTheSaverRunsReplacesTheModuleNowOrAtTheNextStart) {
  ForgetDeletionsAtNextStart();
  ASSERT_EQ(Install(Env("GLIMMERLINE_OLDER_MSI")), 0u);
  ModuleProcess saver(InstalledModule(), "/s");
  HWND window = saver.WaitForWindow("TFormScrn", 10s);
  ASSERT_TRUE(window);

  const DWORD exitCode = Install(Env("GLIMMERLINE_MSI"));
  const bool replaced = SameBytes(InstalledModule(), Env("GLIMMERLINE_PACKED_SCR"));
  const bool waiting = ReplacedAtNextStart(InstalledModule());
  std::printf("note: the upgrade while the saver ran ended with %lu, the new module %s\n",
              static_cast<unsigned long>(exitCode),
              replaced ? "in place" : waiting ? "waiting for the next start" : "nowhere");
  EXPECT_TRUE(exitCode == 0 || exitCode == 3010) << exitCode;
  EXPECT_TRUE(replaced || waiting) << "the old module is left for good";
  EXPECT_TRUE(saver.Running());
  ::PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(saver.WaitForExit(10s));
  ForgetDeletionsAtNextStart();
}

}  // namespace
}  // namespace release
