// The saver mode of the real module on a 1024 x 768 screen: what it shows,
// when, where it resumes, and what ends it.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <thread>

#include "platform/ScopeExit.h"
#include "text/Unicode.h"
#include "text/WideText.h"
#include "tests/e2e/ModuleProcess.h"
#include "tests/e2e/SaverSetup.h"
#include "tests/e2e/ScreenShot.h"

namespace e2e {
namespace {

constexpr COLORREF kBackground = RGB(0x20, 0x40, 0x80);
constexpr COLORREF kInk = RGB(0xFF, 0xFF, 0x00);
const TRect kScreen{0, 0, 1024, 768};

std::vector<std::pair<std::string, RegValue>> Settings(const std::string& file, std::int32_t fadeStep,
                                                        std::int32_t lineDelay, std::int32_t lineIndex) {
  return {{"Filename", file},        {"Color", std::int32_t{kBackground}}, {"FontBold", 1},
          {"FontColor", std::int32_t{kInk}}, {"FontItalic", 0},      {"FontName", std::string("Liberation Sans")},
          {"FontSize", 14},          {"FadeDelay", 20},              {"FadeStep", fadeStep},
          {"LineDelay", lineDelay},  {"LineIndex", lineIndex}};
}

// Ten lines told apart by their number of rows of ink: line k has k + 1.
std::string TenLines() {
  std::string text;
  for (int k = 0; k < 10; ++k) text += RowsLine(k + 1) + "\r\n";
  return text;
}

class SaverTest : public testing::Test {
protected:
  void SetUp() override { ::SetCursorPos(500, 400); }

  // Starts the saver and waits for its window.
  HWND Start(ModuleProcess& saver) {
    HWND window = saver.WaitForWindow("TFormScrn", 10s);
    EXPECT_TRUE(window);
    return window;
  }
  // Waits until some line is on screen at rest, and returns how many rows it has.
  int ShownLineRows(std::chrono::milliseconds timeout) {
    int rows = 0;
    WaitUntil(
        [&] {
          ScreenShot shot;
          if (shot.Count(kScreen, kInk) == 0) return false;
          rows = InkBands(shot, kScreen, kBackground);
          return true;
        },
        timeout);
    return rows;
  }
};

TEST_F(SaverTest, CoversTheScreenInItsColourThenFadesTheFirstLineIn) {
  // One line far wider and taller than the screen: it is cut at the text
  // control's edges, which shows where the control lies.
  std::string huge;
  for (int row = 0; row < 60; ++row) huge += (row ? "\\n" : "") + std::string(400, '_');
  StoreSettings(Settings(WriteTempFile("huge.txt", huge + "\r\n"), 25, 3, -1));
  ModuleProcess saver("/s");
  HWND window = Start(saver);
  // The window shows, is activated, then covers the screen.
  EXPECT_TRUE(WaitUntil(
      [&] {
        RECT r{};
        ::GetWindowRect(window, &r);
        return r.left == 0 && r.top == 0 && r.right == kScreen.Right && r.bottom == kScreen.Bottom;
      },
      5s));

  // Nothing but the colour for one line delay (3 s; looked at within 2 s).
  const auto started = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(ScreenShot().All(kScreen, kBackground));
  std::this_thread::sleep_for(1500ms);
  if (std::chrono::steady_clock::now() - started < 2500ms) {
    EXPECT_TRUE(ScreenShot().All(kScreen, kBackground));
  }

  // Then the line, in the stored font colour, cut exactly at the control's
  // left and right edges and kept within its top and bottom.
  ASSERT_TRUE(WaitUntil([] { return ScreenShot().Count(kScreen, kInk) > 0; }, 10s));
  std::this_thread::sleep_for(500ms);  // let the fade finish
  ScreenShot shot;
  auto ink = shot.InkBounds(kScreen, kBackground);
  ASSERT_TRUE(ink);
  EXPECT_EQ(ink->Left, 41);
  EXPECT_EQ(ink->Right, 41 + 942);
  EXPECT_GE(ink->Top, 41);
  EXPECT_LE(ink->Bottom, 41 + 686);
  EXPECT_LT(ink->Top, 41 + 40);
  EXPECT_GT(ink->Bottom, 41 + 686 - 40);
}

// A file of one line, changing into itself every second: with Drift each
// change brings it to a place of its own, whole inside the text area; with
// Drift off (and without the value, as every earlier key) it never moves.
// A line at rest steps at the sequencer's wait, which the Linux program's
// test watches at its real length.
TEST_F(SaverTest, WithDriftAOneLineFileMovesAndWithoutItNeverDoes) {
  const std::string file = WriteTempFile("one.txt", "Stay here\r\n");
  const TRect area = Bounds(41, 41, 1024 - 82, 768 - 82);
  for (const std::optional<std::int32_t> drift : {std::optional<std::int32_t>(), std::optional<std::int32_t>(0),
                                                   std::optional<std::int32_t>(1)}) {
    SCOPED_TRACE(drift ? std::to_string(*drift) : "no value");
    auto settings = Settings(file, 100, 1, -1);
    if (drift) settings.push_back({"Drift", *drift});
    StoreSettings(settings);
    ModuleProcess saver("/s");
    Start(saver);
    ASSERT_TRUE(WaitUntil([] { return ScreenShot().Count(kScreen, kInk) > 0; }, 10s));
    std::set<std::pair<int, int>> places;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 6s && places.size() < 3) {
      ScreenShot shot;
      if (const auto ink = shot.InkBounds(kScreen, kBackground)) {
        EXPECT_TRUE(ink->Left >= area.Left && ink->Right <= area.Right && ink->Top >= area.Top &&
                    ink->Bottom <= area.Bottom)
            << ink->Left << ", " << ink->Top;
        places.insert({ink->Left, ink->Top});
      }
      std::this_thread::sleep_for(250ms);
    }
    if (drift == 1) {
      EXPECT_GE(places.size(), 3u) << "the line took no new places";
    } else {
      EXPECT_EQ(places.size(), 1u) << "the line moved";
    }
    PressKey(VK_SPACE);
    ASSERT_TRUE(saver.WaitForExit(10s));
  }
}

TEST_F(SaverTest, ResumesAfterTheStoredLineAndStoresTheLineOnScreen) {
  const std::string file = WriteTempFile("ten.txt", TenLines());
  {
    StoreSettings(Settings(file, 100, 3, 3));
    ModuleProcess saver("/s");
    Start(saver);
    EXPECT_EQ(ShownLineRows(10s), 5) << "stored 3: the line with index 4 comes first";
    PressKey(VK_SPACE);
    ASSERT_TRUE(saver.WaitForExit(10s));
    EXPECT_EQ(saver.ExitCode(), 0u);
    std::int32_t stored = 0;
    ASSERT_TRUE(ReadStoredInteger("LineIndex", stored));
    EXPECT_EQ(stored, 3) << "closing while line 4 is shown stores 3 again";
  }
  {
    StoreSettings(Settings(file, 100, 3, 50));
    ModuleProcess saver("/s");
    Start(saver);
    EXPECT_EQ(ShownLineRows(10s), 1) << "an index past the file starts from line 0";
  }
}

// Shuffled: the lines of a pass come each once, in an order of the pass's
// own; closed in the middle of the pass, the next run shows the line that
// was on screen and then the rest of the same pass.
TEST_F(SaverTest, ShuffledEveryLineShowsOnceAPassAndTheNextRunCarriesOnThePass) {
  std::string six;
  for (int k = 0; k < 6; ++k) six += RowsLine(k + 1) + "\r\n";
  const std::string file = WriteTempFile("six.txt", six);
  auto settings = Settings(file, 100, 2, -1);
  settings.push_back({"Order", std::int32_t{1}});
  StoreSettings(settings);
  // The lines shown one after another: each change is told by other rows.
  const auto nextLines = [&](int count, int shown) {
    std::vector<int> lines;
    while (static_cast<int>(lines.size()) < count) {
      int rows = 0;
      if (!WaitUntil(
              [&] {
                rows = ShownLineRows(5s);
                return rows > 0 && rows != shown;
              },
              10s))
        break;
      lines.push_back(shown = rows);
    }
    return lines;
  };
  std::vector<int> pass;
  {
    ModuleProcess saver("/s");
    Start(saver);
    pass = nextLines(3, 0);
    PressKey(VK_SPACE);
    ASSERT_TRUE(saver.WaitForExit(10s));
  }
  ASSERT_EQ(pass.size(), 3u);
  std::int32_t stored = 0;
  ASSERT_TRUE(ReadStoredInteger("LineIndex", stored));
  EXPECT_EQ(stored, 1) << "one before the third position of the pass";
  std::int32_t key = 0;
  EXPECT_TRUE(ReadStoredInteger("ShufflePass", key)) << "the pass is stored beside it";
  {
    ModuleProcess saver("/s");
    Start(saver);
    EXPECT_EQ(ShownLineRows(10s), pass.back()) << "the line on screen when the last run closed";
    const std::vector<int> rest = nextLines(3, pass.back());
    pass.insert(pass.end(), rest.begin(), rest.end());
    PressKey(VK_SPACE);
    ASSERT_TRUE(saver.WaitForExit(10s));
  }
  const std::set<int> lines(pass.begin(), pass.end());
  EXPECT_EQ(lines.size(), 6u) << "every line once in the pass";
  EXPECT_EQ(pass.size(), 6u);
}

// A file deep in folders, its path about 300 characters long, more than the
// 260 that programs unaware of long paths may open.
class DeepFile {
public:
  explicit DeepFile(const std::string& bytes) {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    std::wstring path = temp;
    while (path.size() < 280) {
      path += L"a folder deep down, " + std::to_wstring(folders_.size()) + L"\\";
      folders_.push_back(path);
      ::CreateDirectoryW(Unlimited(path).c_str(), nullptr);
    }
    path_ = path + L"the lines to show.txt";
    FileHandle file(::CreateFileW(Unlimited(path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  DeepFile(const DeepFile&) = delete;
  DeepFile& operator=(const DeepFile&) = delete;
  ~DeepFile() {
    ::DeleteFileW(Unlimited(path_).c_str());
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
      ::RemoveDirectoryW(Unlimited(*folder).c_str());
  }
  std::string Path() const { return Utf8FromWide(path_); }

private:
  // The form of a path that the test's own calls never cut at 260 characters.
  static std::wstring Unlimited(const std::wstring& path) { return L"\\\\?\\" + path; }

  std::vector<std::wstring> folders_;
  std::wstring path_;
};

TEST_F(SaverTest, ATextFileAtAPathLongerThanTwoHundredSixtyCharactersShows) {
  DeepFile file(RowsLine(2) + "\r\n");
  ASSERT_GE(file.Path().size(), 300u);
  StoreSettings(Settings(file.Path(), 100, 1, -1));
  ModuleProcess saver("/s");
  Start(saver);
  EXPECT_EQ(ShownLineRows(10s), 2) << "the file's line, not the request for a file";
  PressKey(VK_SPACE);
  ASSERT_TRUE(saver.WaitForExit(10s));
}

struct CloseCase {
  const char* name;
  std::function<void()> act;
  bool closes;
};

TEST_F(SaverTest, KeysLeftClicksAndMovesOfMoreThanFivePixelsEndIt) {
  const std::string file = WriteTempFile("ten.txt", TenLines());
  const std::vector<CloseCase> cases = {
      {"key", [] { PressKey(VK_SHIFT); }, true},
      {"left click", [] { MouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }, true},
      {"move 6 right", [] { MoveMouseTo(506, 400); }, true},
      {"move 6 up", [] { MoveMouseTo(500, 394); }, true},
      {"move 5 and 5", [] { MoveMouseTo(505, 405); }, false},
      {"right press", [] { MouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }, false},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    ::SetCursorPos(500, 400);
    StoreSettings(Settings(file, 100, 60, 6));
    ModuleProcess saver("/s");
    Start(saver);
    std::this_thread::sleep_for(500ms);
    c.act();
    if (c.closes) {
      ASSERT_TRUE(saver.WaitForExit(10s));
      EXPECT_EQ(saver.ExitCode(), 0u);
      std::int32_t stored = 0;
      ASSERT_TRUE(ReadStoredInteger("LineIndex", stored));
      EXPECT_EQ(stored, 6) << "closed before the first change: the stored index stays as it was";
    } else {
      EXPECT_FALSE(saver.WaitForExit(1500ms));
    }
  }
}

TEST_F(SaverTest, WithoutAFileItAsksForOneAndEnds) {
  for (const char* file : {"", "Z:\\no\\such\\file.txt"}) {
    SCOPED_TRACE(file);
    StoreSettings(Settings(file, 17, 2, -1));
    ModuleProcess saver("/s");
    HWND box = saver.WaitForWindow("#32770", 10s);
    ASSERT_TRUE(box);
    char caption[64] = {};
    ::GetWindowTextA(box, caption, sizeof caption);
    EXPECT_STREQ(caption, "Glimmerline Screen Saver");
    char text[128] = {};
    ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_STREQ(text, "Please select a file in Settings.");
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(saver.WaitForExit(10s));
    EXPECT_EQ(saver.ExitCode(), 0u);
  }
}

TEST_F(SaverTest, DelaysOfZeroMeanNoWaitNeverAStop) {
  const std::string file = WriteTempFile("ten.txt", TenLines());
  auto store = [&](std::int32_t fadeDelay, std::int32_t fadeStep, std::int32_t lineDelay) {
    auto values = Settings(file, fadeStep, lineDelay, -1);
    for (auto& [name, value] : values)
      if (name == "FadeDelay") value = fadeDelay;
    StoreSettings(values);
  };
  {
    // A fade delay of 0 runs the first transition to its end.
    store(0, 50, 1);
    ModuleProcess saver("/s");
    Start(saver);
    EXPECT_TRUE(WaitUntil([] { return ScreenShot().Count(kScreen, kInk) > 0; }, 10s))
        << "the first line comes fully in";
    PressKey(VK_SPACE);
    ASSERT_TRUE(saver.WaitForExit(10s));
  }
  {
    // A line delay of 0 shows line after line without a pause.
    store(0, 100, 0);
    ModuleProcess saver("/s");
    Start(saver);
    std::set<int> linesSeen;
    WaitUntil(
        [&] {
          ScreenShot shot;
          if (shot.Count(kScreen, kInk) > 0) linesSeen.insert(InkBands(shot, kScreen, kBackground));
          return linesSeen.size() >= 3;
        },
        15s);
    EXPECT_GE(linesSeen.size(), 3u);
    PressKey(VK_SPACE);
    ASSERT_TRUE(saver.WaitForExit(10s));
  }
}

TEST_F(SaverTest, ABadValueLeavesTheRestAsDesigned) {
  // FontColor stored as text stops the read: the colour before it is used,
  // the font colour and the line delay stay as designed (aqua, 2 s).
  StoreSettings({{"Filename", WriteTempFile("one.txt", "MMMM\r\n")},
                 {"Color", std::int32_t{kBackground}},
                 {"FontBold", 1},
                 {"FontColor", std::string("255")},
                 {"LineDelay", 30}});
  ModuleProcess saver("/s");
  Start(saver);
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(ScreenShot().All(kScreen, kBackground));
  const COLORREF aqua = RGB(0, 255, 255);
  EXPECT_TRUE(WaitUntil([&] { return ScreenShot().Count(kScreen, aqua) > 0; }, 10s))
      << "the designed 2 s line delay, not the stored 30 s";
}

// The text control's place on the screen.
const TRect kControl{41, 41, 41 + 942, 41 + 686};

using Pixels = std::vector<COLORREF>;

Pixels AreaOf(const ScreenShot& shot, const TRect& area) {
  Pixels pixels;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) pixels.push_back(shot.Pixel(x, y));
  return pixels;
}

// A bold font of the given face and size in points, as the saver makes it.
Font BoldFont(const std::string& face, int points) {
  WindowDC screen(nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -::MulDiv(points, ::GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = DEFAULT_CHARSET;
  WideFromUtf8(face).copy(lf.lfFaceName, LF_FACESIZE - 1);
  return Font(::CreateFontIndirectW(&lf));
}

// What the control should show at rest: the text drawn straight with GDI's
// wide call in that font and the ink colour over the background, centred
// and wrapped as the control does it.
Pixels DrawnWide(const std::string& text, const std::string& face, int points) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, kControl.Width(), -kControl.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  Bitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  MemoryDC dc(::CreateCompatibleDC(nullptr));
  SelectGuard selectBitmap(dc.get(), bitmap.get());
  Brush fill(::CreateSolidBrush(kBackground));
  RECT all{0, 0, kControl.Width(), kControl.Height()};
  ::FillRect(dc.get(), &all, fill.get());
  Font font = BoldFont(face, points);
  SelectGuard selectFont(dc.get(), font.get());
  ::SetTextColor(dc.get(), kInk);
  ::SetBkMode(dc.get(), TRANSPARENT);
  const std::wstring wide = WideFromUtf8(text);
  const UINT flags = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
  RECT r{0, 0, kControl.Width(), 0};
  ::DrawTextW(dc.get(), wide.c_str(), -1, &r, flags | DT_CALCRECT);
  const int top = (kControl.Height() - r.bottom) / 2;
  r = {0, top, kControl.Width(), top + r.bottom};
  ::DrawTextW(dc.get(), wide.c_str(), -1, &r, flags);
  ::GdiFlush();
  Pixels pixels;
  for (int i = 0; i < kControl.Width() * kControl.Height(); ++i) {
    const std::uint32_t bgrx = static_cast<const std::uint32_t*>(bits)[i];
    pixels.push_back(RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF));
  }
  return pixels;
}

// Whether the font has a glyph of its own for every character of the text:
// then the drawing shows them, not the boxes of missing ones.
bool FontHasEveryCharacter(const std::string& face, const std::string& text) {
  MemoryDC dc(::CreateCompatibleDC(nullptr));
  Font font = BoldFont(face, 20);
  SelectGuard select(dc.get(), font.get());
  const std::wstring wide = WideFromUtf8(text);
  std::vector<WORD> glyphs(wide.size());
  ::GetGlyphIndicesW(dc.get(), wide.c_str(), static_cast<int>(wide.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
  return std::find(glyphs.begin(), glyphs.end(), 0xFFFF) == glyphs.end();
}

std::size_t PixelsThatDiffer(const Pixels& a, const Pixels& b) {
  std::size_t differ = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) differ += a[i] != b[i];
  return differ;
}

// Shows one file's only line in the saver with the given font (bold), and
// returns what the control shows once the line is at rest.
Pixels ShownBySaver(const std::string& file, const std::string& face, int points) {
  auto values = Settings(file, 100, 1, -1);
  for (auto& [name, value] : values) {
    if (name == "FontName") value = face;
    if (name == "FontSize") value = points;
  }
  StoreSettings(values);
  ModuleProcess saver("/s");
  EXPECT_TRUE(saver.WaitForWindow("TFormScrn", 10s));
  // The single step of a fade of 100 percent puts the line at rest at once;
  // it then fades into itself every second, which changes no pixel.
  EXPECT_TRUE(WaitUntil([] { return ScreenShot().Count(kControl, kInk) > 0; }, 10s)) << file;
  const Pixels shown = AreaOf(ScreenShot(), kControl);
  PressKey(VK_SPACE);
  EXPECT_TRUE(saver.WaitForExit(10s));
  return shown;
}

// The text as the system's ANSI code page can hold it: a question mark for
// every character it lacks.
std::string AsTheCodePageHasIt(const std::string& text) {
  const std::wstring wide = WideFromUtf8(text);
  std::string bytes(wide.size() * 2, '\0');
  bytes.resize(static_cast<std::size_t>(::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                                              bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                                              nullptr)));
  return Utf8FromCodePage(bytes);
}

std::string Utf16File(const std::string& text, bool bigEndian) {
  const auto order = bigEndian ? unicode::ByteOrder::BigEndian : unicode::ByteOrder::LittleEndian;
  return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + unicode::Utf16BytesFromUtf8(text, order);
}

TEST_F(SaverTest, TextInGreekCyrillicAndJapaneseShowsAlikeInEveryUnicodeFileAsTheWideDrawingOfIt) {
  const std::string face = "WenQuanYi Micro Hei";
  const std::string line = "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u00b7 "
                           "\u0414\u043e\u0431\u0440\u044b\u0439 \u0434\u0435\u043d\u044c \u00b7 "
                           "\u3053\u3093\u306b\u3061\u306f\u4e16\u754c";
  const Pixels reference = DrawnWide(line, face, 20);
  // The reference shows the text itself: every character has its glyph,
  // and it is neither the code page's question marks nor the UTF-8 bytes
  // read as Latin-1 signs.
  ASSERT_TRUE(FontHasEveryCharacter(face, line)) << "install-deps.sh brings this font";
  EXPECT_NE(reference, DrawnWide(AsTheCodePageHasIt(line), face, 20));
  EXPECT_NE(reference, DrawnWide(Utf8FromCodePage(line), face, 20));

  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"utf-8-mark.txt", "\xEF\xBB\xBF" + line + "\r\n"},
      {"utf-8.txt", line + "\r\n"},
      {"utf-16le.txt", Utf16File(line + "\r\n", false)},
      {"utf-16be.txt", Utf16File(line + "\r\n", true)},
  };
  for (const auto& file : files)
    EXPECT_EQ(PixelsThatDiffer(ShownBySaver(WriteTempFile(file.name, file.bytes), face, 20), reference), 0u)
        << file.name;
}

TEST_F(SaverTest, AWindows1252FileShowsAsTheSameTextInUtf8) {
  const Pixels reference = DrawnWide("caf\u00e9 cr\u00e8me br\u00fbl\u00e9e \u20ac", "Liberation Sans", 20);
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"windows-1252.txt", "caf\xE9 cr\xE8" "me br\xFBl\xE9" "e \x80\r\n"},
      {"utf-8.txt", "caf\u00e9 cr\u00e8me br\u00fbl\u00e9e \u20ac\r\n"},
  };
  for (const auto& file : files)
    EXPECT_EQ(PixelsThatDiffer(ShownBySaver(WriteTempFile(file.name, file.bytes), "Liberation Sans", 20), reference),
              0u)
        << file.name;
}

TEST_F(SaverTest, AFiftyMegabyteFileOfAMillionLinesLoads) {
  std::string text;
  text.reserve(52'000'000);
  for (int i = 0; i < 1'000'000; ++i) {
    std::string line = "Line " + std::to_string(i) + " of a big file, padded to fifty bytes";
    line.resize(48, '.');
    text += line + "\r\n";
  }
  const std::string file = WriteTempFile("big.txt", text);
  StoreSettings(Settings(file, 100, 1, -1));
  const auto started = std::chrono::steady_clock::now();
  ModuleProcess saver("/s");
  Start(saver);
  ASSERT_TRUE(WaitUntil([] { return ScreenShot().Count(kScreen, kInk) > 0; }, 60s)) << "the first line shows";
  const auto shown = std::chrono::steady_clock::now() - started;

  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  ASSERT_TRUE(::GetProcessMemoryInfo(saver.Handle(), &memory, sizeof memory));
  std::printf("50 MB file: first line on screen %lld ms after the start (with a 1 s line delay); "
              "working set %llu MB, peak %llu MB\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(shown).count()),
              static_cast<unsigned long long>(memory.WorkingSetSize >> 20),
              static_cast<unsigned long long>(memory.PeakWorkingSetSize >> 20));
  EXPECT_LT(memory.PeakWorkingSetSize, 4 * text.size()) << "a small multiple of the file's size";
  PressKey(VK_SPACE);
  EXPECT_TRUE(saver.WaitForExit(10s));
}

// A file of one line of a megabyte without a break, as a minified file, a
// log or a book with a paragraph per line gives: the saver shows as much
// of it as the screen holds, with its fade step of 17 % in transition as
// the key comes, and closes as soon as with any other file.
TEST_F(SaverTest, ALineOfAMegabyteShowsAndAKeyClosesTheSaverInTheUsualTime) {
  std::string line;
  while (line.size() < (1u << 20)) line += "MMMM MM MMM ";
  StoreSettings(Settings(WriteTempFile("megabyte line.txt", line + "\r\n"), 17, 1, -1));
  ModuleProcess saver("/s");
  Start(saver);
  EXPECT_GT(ShownLineRows(15s), 10) << "the screen full of its words, not only the background";
  ::Sleep(1200);  // into the next transition of the line to itself
  const auto pressed = std::chrono::steady_clock::now();
  PressKey(VK_SPACE);
  ASSERT_TRUE(saver.WaitForExit(120s));
  const auto closed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
  std::printf("a line of a megabyte: closed %lld ms after the key\n", static_cast<long long>(closed.count()));
  // Under Wine hiding the window alone takes about 2 s.
  EXPECT_LT(closed, 10s);
}

// A text file on a share that stops answering (the stalling folder): the
// window covers the screen at once and answers throughout the stall; a key
// ends the saver within 2 seconds, before the read has returned; the line
// stored stays as it was, also once the read returns later.
TEST_F(SaverTest, DuringALongStallTheWindowAnswersAndAKeyEndsIt) {
  StallingFolder share;
  if (!share.Available()) GTEST_SKIP() << "no stalling folder";
  const std::string file = share.Write("stalled.txt", TenLines());
  share.Stall("stalled.txt", 60s);
  StoreSettings(Settings(file, 100, 1, 6));
  const auto started = std::chrono::steady_clock::now();
  ModuleProcess saver("/s");
  HWND window = Start(saver);
  ASSERT_TRUE(WaitUntil([] { return ScreenShot().All(kScreen, kBackground); }, 10s)) << "covered while it reads";
  const auto covered = std::chrono::steady_clock::now() - started;

  // Messages sent to the window are answered all through the stall, and
  // nothing but the colour shows.
  DWORD slowest = 0;
  for (int i = 0; i < 10; ++i) {
    const DWORD sent = ::GetTickCount();
    DWORD_PTR result = 0;
    EXPECT_NE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &result), 0) << i;
    slowest = std::max(slowest, ::GetTickCount() - sent);
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_TRUE(ScreenShot().All(kScreen, kBackground));
  EXPECT_FALSE(saver.FindWindowOfClass("#32770")) << "no message while it reads";

  const auto pressed = std::chrono::steady_clock::now();
  PressKey(VK_SPACE);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(window) || !::IsWindowVisible(window); }, 10s));
  const auto gone = std::chrono::steady_clock::now() - pressed;
  EXPECT_LT(gone, 2s);
  ASSERT_TRUE(saver.WaitForExit(10s));
  const auto ended = std::chrono::steady_clock::now() - pressed;
  EXPECT_EQ(saver.ExitCode(), 0u);
  std::int32_t stored = 0;
  ASSERT_TRUE(ReadStoredInteger("LineIndex", stored));
  EXPECT_EQ(stored, 6) << "closed before the lines came: the stored line stays";

  // The share answers the read the saver left behind: nothing is stored now.
  share.Stall("stalled.txt", 0ms);
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(ReadStoredInteger("LineIndex", stored));
  EXPECT_EQ(stored, 6);
  std::printf("a 60 s stall: screen covered %lld ms after the start; slowest answer %lu ms; "
              "window gone %lld ms and process ended %lld ms after the key\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(covered).count()),
              static_cast<unsigned long>(slowest),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(gone).count()),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(ended).count()));
}

// The share answers after some seconds: the lines come then, and the
// sequence starts as ever, one line delay later, after the stored line.
TEST_F(SaverTest, AReadThatAnswersAfterSomeSecondsBringsTheLines) {
  StallingFolder share;
  if (!share.Available()) GTEST_SKIP() << "no stalling folder";
  const std::string file = share.Write("late.txt", TenLines());
  share.Stall("late.txt", 2500ms);
  StoreSettings(Settings(file, 100, 1, 3));
  const auto started = std::chrono::steady_clock::now();
  ModuleProcess saver("/s");
  Start(saver);
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(ScreenShot().All(kScreen, kBackground)) << "still reading";
  EXPECT_EQ(ShownLineRows(15s), 5) << "stored 3: the line with index 4 comes first";
  const auto shown = std::chrono::steady_clock::now() - started;
  EXPECT_GE(shown, 3500ms) << "the stall, then one line delay";
  std::printf("a 2.5 s stall and a 1 s line delay: first line %lld ms after the start\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(shown).count()));
  PressKey(VK_SPACE);
  ASSERT_TRUE(saver.WaitForExit(10s));
}

// The file edited while the saver runs (looked at every 200 ms here, in
// place of 30 s): its new lines show. An edit that the share then stalls
// changes nothing: the lines go on, the window answers, and a key still
// ends the saver at once.
TEST_F(SaverTest, AFileEditedWhileTheSaverRunsShowsItsNewLines) {
  StallingFolder share;
  if (!share.Available()) GTEST_SKIP() << "no stalling folder";
  ::SetEnvironmentVariableA("GLIMMERLINE_FILE_CHECK_MS", "200");
  const ScopeExit usual([] { ::SetEnvironmentVariableA("GLIMMERLINE_FILE_CHECK_MS", nullptr); });
  const std::string file = share.Write("edited.txt", RowsLine(1) + "\r\n" + RowsLine(2) + "\r\n");
  StoreSettings(Settings(file, 100, 1, -1));
  ModuleProcess saver("/s");
  HWND window = Start(saver);
  ASSERT_GT(ShownLineRows(10s), 0);

  share.Write("edited.txt", RowsLine(7) + "\r\n" + RowsLine(8) + "\r\n" + RowsLine(9) + "\r\n");
  int rows = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        ScreenShot shot;
        rows = InkBands(shot, kScreen, kBackground);
        return rows >= 7;
      },
      10s))
      << "a line of the new text shows";

  share.Stall("edited.txt", 60s);
  share.Write("edited.txt", RowsLine(3) + "\r\n");
  std::set<int> seen;
  WaitUntil(
      [&] {
        DWORD_PTR result = 0;
        EXPECT_NE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &result), 0);
        ScreenShot shot;
        if (shot.Count(kScreen, kInk) > 0) seen.insert(InkBands(shot, kScreen, kBackground));
        return false;
      },
      2500ms);
  for (int band : seen) EXPECT_GE(band, 7) << "only the lines read last show";
  EXPECT_GE(seen.size(), 2u) << "and they go on changing";
  EXPECT_FALSE(saver.FindWindowOfClass("#32770")) << "no message mid-run";

  const auto pressed = std::chrono::steady_clock::now();
  PressKey(VK_SPACE);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(window) || !::IsWindowVisible(window); }, 10s));
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 2s);
  ASSERT_TRUE(saver.WaitForExit(10s));
}

}  // namespace
}  // namespace e2e
