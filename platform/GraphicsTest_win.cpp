#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScopeExit.h"
#include "text/WideText.h"

namespace {

// A file in the temporary folder, named partly in Cyrillic and Japanese (a
// picture may lie anywhere), removed with the object.
class TempFile {
public:
  explicit TempFile(const std::vector<unsigned char>& bytes, const char* extension) {
    wchar_t dir[MAX_PATH];
    wchar_t name[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    ::GetTempFileNameW(dir, L"gl", 0, name);
    ::DeleteFileW(name);
    path_ = Utf8FromWide(name) + "-\u0440\u0438\u0441\u0443\u043d\u043e\u043a-\u7d75" + extension;
    FileHandle file(::CreateFileW(WideFromUtf8(path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { ::DeleteFileW(WideFromUtf8(path_).c_str()); }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

// Red, green, blue over white, black, (10, 20, 30): the pixels of both files.
const std::uint32_t kPixels[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x000000, 0x0A141E}};

// A 3 x 2 Windows bitmap, 24 bits, rows stored bottom up.
std::vector<unsigned char> BmpFile() {
  std::vector<unsigned char> bytes;
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  const int rowBytes = 12;  // 9 bytes of pixels padded to 4
  put('B' | ('M' << 8), 2);
  put(54 + 2 * rowBytes, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(3, 4);
  put(2, 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(2 * rowBytes, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int y = 1; y >= 0; --y) {
    for (int x = 0; x < 3; ++x) put(kPixels[y][x], 3);  // blue, green, red
    put(0, 3);
  }
  return bytes;
}

// The same pixels as a PNG file.
const std::vector<unsigned char> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xf1,
    0x4d, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0,
    0x00, 0xc1, 0xff, 0xff, 0x83, 0x68, 0x2e, 0x11, 0x39, 0x00, 0x45, 0x33, 0x06, 0x37, 0x63, 0xe2,
    0xcd, 0x3b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::uint32_t PixelOf(TBitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.ScanLine(y) + x * (bitmap.PixelFormat() == TPixelFormat::pf24bit ? 3 : 4);
  return (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
}

void ExpectThePixels(TPicture& picture) {
  ASSERT_EQ(picture.Width(), 3);
  ASSERT_EQ(picture.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(picture.Bitmap(), x, y), kPixels[y][x]) << x << "," << y;
}

TEST(FontTest, AFaceNamedInAnyScriptReachesTheSystemAndComesBack) {
  const std::string name = "\u0413\u043b\u0438\u043c\u043c\u0435\u0440 \u7b49\u5e45";
  TFont font;
  font.SetName(name);
  font.SetHeight(-20);
  MemoryDC dc(::CreateCompatibleDC(nullptr));
  SelectGuard select(dc.get(), font.Handle());
  wchar_t face[LF_FACESIZE] = {};
  ::GetTextFaceW(dc.get(), LF_FACESIZE, face);
  EXPECT_EQ(Utf8FromWide(face), name) << "the test harness gives Wine a font of this name";
  TFont chosen;
  chosen.SetLogFont(font.LogFont());
  EXPECT_EQ(chosen.Name(), name);
}

TEST(PictureTest, LoadsWindowsBitmapsAndPng) {
  for (const auto& [bytes, extension] :
       {std::pair{BmpFile(), ".bmp"}, std::pair{kPng, ".png"}, std::pair{kPng, ".bmp"}}) {
    TempFile file(bytes, extension);
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.LoadFromFile(file.Path());
    EXPECT_EQ(changes, 1);
    ExpectThePixels(picture);
  }
}

TEST(PictureTest, UnreadableFileLeavesThePictureAsItWas) {
  TempFile garbage({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}, ".png");
  TPicture picture;
  picture.Bitmap().SetSize(4, 5);
  EXPECT_THROW(picture.LoadFromFile(garbage.Path()), std::runtime_error);
  EXPECT_THROW(picture.LoadFromFile(garbage.Path() + ".missing"), std::runtime_error);
  EXPECT_EQ(picture.Width(), 4);
  EXPECT_EQ(picture.Height(), 5);
}

// A font replaced while the context has saved states that record it
// selected: the restores must find it alive, and once no state is saved it
// must go. Each change of a frame's font used to either leave a font that
// could never be deleted or have a restore select a deleted one.
TEST(CanvasTest, AFontReplacedWhileStatesAreSavedLivesUntilTheyAreRestored) {
  MemoryDC dc(::CreateCompatibleDC(nullptr));
  const HGDIOBJ own = ::GetCurrentObject(dc.get(), OBJ_FONT);
  TCanvas canvas;
  canvas.SetHandle(dc.get());
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    canvas.Handle();
    const HFONT before = canvas.Font().Handle();
    ASSERT_EQ(::GetCurrentObject(dc.get(), OBJ_FONT), before);
    {
      SavedDC outer(dc.get());
      SavedDC inner(dc.get());
      canvas.Font().SetHeight(-12 - change);
      canvas.Handle();
      EXPECT_EQ(::GetObjectType(before), static_cast<DWORD>(OBJ_FONT)) << "recorded in saved states: alive";
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_FONT), before) << "the restores select the font they recorded";
    canvas.Handle();
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_FONT), canvas.Font().Handle());
    EXPECT_EQ(::GetObjectType(before), 0u) << "no state saved any more: the replaced font is deleted";
  }
  canvas.SetHandle(nullptr);
  EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_FONT), own) << "the context gets its own font back";
}

// A brush of a system colour follows the colour's value.
TEST(BrushTest, ASystemColourBrushFollowsTheThemesValue) {
  const int element = COLOR_BTNFACE;
  const COLORREF was = ::GetSysColor(element);
  ScopeExit restore([&] { ::SetSysColors(1, &element, &was); });
  TBrush brush;
  brush.SetColor(clBtnFace);
  LOGBRUSH made{};
  ::GetObjectA(brush.Handle(), sizeof made, &made);
  EXPECT_EQ(made.lbColor, was);
  const COLORREF now = was ^ 0x00FF00;
  ASSERT_TRUE(::SetSysColors(1, &element, &now));
  ::GetObjectA(brush.Handle(), sizeof made, &made);
  EXPECT_EQ(made.lbColor, now);
}

}  // namespace
