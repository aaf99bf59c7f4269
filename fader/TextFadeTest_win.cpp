#include "fader/TextFade.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/ScopeExit.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The control with its protected parts opened: ticks by hand, a chosen
// frame state, and a count of paints.
class TestFader : public TTextFader {
public:
  using TTextFader::TTextFader;
  using TTextFader::TimerTick;
  TTimer* Timer() const { return FadeTimer; }
  void SetFrameState(int progress, std::string previous, std::string current) {
    progress_ = static_cast<std::uint8_t>(progress);
    previousText_ = std::move(previous);
    currentText_ = std::move(current);
  }
  int paints = 0;

protected:
  void Paint() override {
    ++paints;
    TTextFader::Paint();
  }
};

// The RGB values of a picture, row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  friend bool operator==(const Pixels&, const Pixels&) = default;
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

Pixels Read(TBitmap& bitmap) {
  Pixels p{bitmap.Width(), bitmap.Height(), {}};
  for (int y = 0; y < p.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < p.width; ++x) p.rgb.push_back(row[x] & 0xFFFFFF);
  }
  return p;
}

// What the control paints, through the same message its parent sends, into
// a bitmap of its size.
Pixels PaintedFrame(TTextFader& fader) {
  TBitmap target;
  target.SetSize(fader.Width(), fader.Height());
  fader.Perform(WM_PAINT, reinterpret_cast<WPARAM>(target.Canvas().Handle()), 0);
  return Read(target);
}

// What the control's place in its parent window shows now.
Pixels OnScreen(TTextFader& fader) {
  TBitmap target;
  target.SetSize(fader.Width(), fader.Height());
  WindowDC dc(fader.Parent()->Handle());
  ::BitBlt(target.Canvas().Handle(), 0, 0, fader.Width(), fader.Height(), dc.get(), fader.Left(), fader.Top(),
           SRCCOPY);
  return Read(target);
}

// A line drawn straight with GDI as the control should: colour fill, then
// the text in the control's font, measured, centred vertically with a
// truncating division and clipped to its rectangle.
Pixels DrawnDirectly(TTextFader& fader, const std::string& text, UINT flags) {
  TBitmap target;
  target.SetSize(fader.Width(), fader.Height());
  HDC dc = target.Canvas().Handle();
  Brush fill(::CreateSolidBrush(ColorToRGB(fader.Color())));
  RECT all{0, 0, fader.Width(), fader.Height()};
  ::FillRect(dc, &all, fill.get());
  SelectGuard font(dc, fader.Font().Handle());
  ::SetTextColor(dc, ColorToRGB(fader.Font().Color()));
  ::SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, fader.Width(), 0};
  ::DrawTextA(dc, text.c_str(), -1, &r, flags | DT_CALCRECT);
  const int top = (fader.Height() - r.bottom) / 2;
  r = {0, top, fader.Width(), top + r.bottom};
  ::DrawTextA(dc, text.c_str(), -1, &r, flags);
  return Read(target);
}

Pixels Filled(int width, int height, TColor color) {
  const COLORREF c = ColorToRGB(color);
  const std::uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), rgb)};
}

void PumpFor(std::chrono::milliseconds span) {
  const auto end = Clock::now() + span;
  while (Clock::now() < end) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    ::Sleep(1);
  }
}

// A borderless window at the screen's corner, shared by the tests (a
// window takes a while to go away under Wine), and a fresh control on it
// for each test, with a colour and font of its own.
class FaderTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    host = new TForm(nullptr, "TFaderTestHost");
    host->SetBorderStyle(TFormBorderStyle::bsNone);
    host->SetColor(clBlack);
    host->SetBounds(0, 0, 400, 200);
    host->Show();
  }
  static void TearDownTestSuite() { TComponent::Free(host); }

  void SetUp() override {
    form = host;
    fader = new TestFader(form);
    fader->SetParent(form);
    fader->SetBounds(20, 30, 203, 61);
    fader->SetColor(0x304050);
    fader->Font().SetName("Tahoma");
    fader->Font().SetHeight(-20);
    fader->Font().SetColor(0x80F0FF);
    ::UpdateWindow(form->Handle());
    fader->paints = 0;
  }
  void TearDown() override { TComponent::Free(fader); }

  // Whether the form has a pending repaint covering exactly the control.
  bool ControlInvalidated() {
    RECT r{};
    if (!::GetUpdateRect(form->Handle(), &r, FALSE)) return false;
    EXPECT_EQ(r.left, fader->Left());
    EXPECT_EQ(r.top, fader->Top());
    EXPECT_EQ(r.right, fader->Left() + fader->Width());
    EXPECT_EQ(r.bottom, fader->Top() + fader->Height());
    ::ValidateRect(form->Handle(), nullptr);
    return true;
  }

  static inline TForm* host = nullptr;
  TForm* form = nullptr;
  TestFader* fader = nullptr;
};

constexpr UINT kCentred = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

TEST_F(FaderTest, NewControlHasItsDefaults) {
  TestFader fresh(nullptr);
  EXPECT_EQ(fresh.Lines().Text(), DefaultBannerText);
  EXPECT_GE(fresh.Lines().Count(), 2);
  EXPECT_EQ(fresh.LineIndex(), -1);
  EXPECT_FALSE(fresh.Active());
  EXPECT_EQ(fresh.LineDelay(), 2000);
  EXPECT_EQ(fresh.FadeDelay(), 30);
  EXPECT_EQ(static_cast<int>(fresh.FadeStep), 4);
  EXPECT_TRUE(fresh.WordWrap());
  EXPECT_EQ(fresh.Alignment(), TAlignment::taCenter);
  EXPECT_EQ(fresh.BackgroundMode(), TBackgroundMode::bmTiled);
  EXPECT_FALSE(fresh.Transparent());
  EXPECT_EQ(fresh.RepeatCount, 0);
  EXPECT_EQ(fresh.Progress(), 0);
  EXPECT_EQ(fresh.Width(), 200);
  EXPECT_EQ(fresh.Height(), 16);
  EXPECT_TRUE(fresh.ParentColor());
  EXPECT_TRUE(fresh.ParentFont());
  EXPECT_TRUE(fresh.ControlStyle & csOpaque);
  EXPECT_EQ(fresh.Background().Graphic(), nullptr);
  ASSERT_NE(fresh.Timer(), nullptr);
  EXPECT_FALSE(fresh.Timer()->Enabled());
  EXPECT_EQ(fresh.Timer()->Interval(), 1000u);
  EXPECT_EQ(fresh.Timer()->Owner(), &fresh);
  EXPECT_FALSE(fresh.LinesStored());
}

TEST_F(FaderTest, LinesAreStoredOnlyWhenTheyDifferFromTheBanner) {
  fader->Lines().Clear();
  EXPECT_TRUE(fader->LinesStored()) << "an empty list is written";
  fader->Lines().Add(" ");
  EXPECT_TRUE(fader->LinesStored());
  fader->Lines().SetText(DefaultBannerText);
  EXPECT_FALSE(fader->LinesStored());
  fader->Lines().Add("more");
  EXPECT_TRUE(fader->LinesStored());
}

TEST_F(FaderTest, VisualSettersInvalidateOnlyForNewValues) {
  ::ValidateRect(form->Handle(), nullptr);
  const std::vector<std::pair<const char*, std::function<void(bool)>>> setters{
      {"Alignment", [this](bool change) { fader->SetAlignment(change ? TAlignment::taLeftJustify : TAlignment::taCenter); }},
      {"WordWrap", [this](bool change) { fader->SetWordWrap(!change); }},
      {"Transparent", [this](bool change) { fader->SetTransparent(change); }},
      {"BackgroundMode", [this](bool change) {
         fader->SetBackgroundMode(change ? TBackgroundMode::bmCentered : TBackgroundMode::bmTiled);
       }}};
  for (const auto& [name, set] : setters) {
    set(false);
    EXPECT_FALSE(ControlInvalidated()) << name << " set to its value";
    set(true);
    EXPECT_TRUE(ControlInvalidated()) << name << " changed";
    set(false);
    ::ValidateRect(form->Handle(), nullptr);
  }
  EXPECT_EQ(fader->paints, 0) << "setters never paint at once";
  TPicture picture;
  picture.Bitmap().SetSize(4, 4);
  fader->SetBackground(picture);
  EXPECT_TRUE(ControlInvalidated()) << "a new picture";
  fader->Background().Bitmap().SetSize(8, 8);
  EXPECT_TRUE(ControlInvalidated()) << "a change inside the held picture";
}

TEST_F(FaderTest, PicturesAndListsAreCopiedNeverAdopted) {
  auto* picture = new TPicture;
  picture->Bitmap().SetSize(5, 7);
  fader->SetBackground(*picture);
  picture->Bitmap().SetSize(9, 9);
  delete picture;
  EXPECT_EQ(fader->Background().Width(), 5);
  EXPECT_EQ(fader->Background().Height(), 7);

  auto* lines = new TStringList;
  lines->SetText("a\nb\nc");
  fader->SetLines(*lines);
  lines->Add("d");
  delete lines;
  EXPECT_EQ(fader->Lines().Text(), "a\r\nb\r\nc\r\n");
}

TEST_F(FaderTest, ShorterListClampsTheIndexAtOnceWithoutRepainting) {
  fader->Lines().SetText("0\n1\n2\n3\n4\n5\n6\n7\n8");
  fader->SetLineIndex(7);
  ::ValidateRect(form->Handle(), nullptr);
  TStringList three;
  three.SetText("x\ny\nz");
  fader->SetLines(three);
  EXPECT_EQ(fader->LineIndex(), 2);
  EXPECT_FALSE(ControlInvalidated());
  EXPECT_EQ(fader->paints, 0);
}

TEST_F(FaderTest, FrameAtRestShowsOnlyTheCurrentLine) {
  fader->SetFrameState(100, "The line before", "The line now");
  const Pixels frame = PaintedFrame(*fader);
  EXPECT_EQ(frame, DrawnDirectly(*fader, "The line now", kCentred));
  EXPECT_NE(frame, Filled(fader->Width(), fader->Height(), fader->Color())) << "the text is visible";
}

struct LayoutCase {
  const char* name;
  TAlignment alignment;
  bool wordWrap;
  std::string text;
  UINT flags;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class FaderLayoutTest : public FaderTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(FaderLayoutTest, LineIsLaidOutAsGdiDrawsIt) {
  const LayoutCase& c = GetParam();
  fader->SetAlignment(c.alignment);
  fader->SetWordWrap(c.wordWrap);
  fader->SetFrameState(100, "", c.text);
  EXPECT_EQ(PaintedFrame(*fader), DrawnDirectly(*fader, c.text, c.flags));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FaderLayoutTest,
    testing::Values(
        LayoutCase{"left", TAlignment::taLeftJustify, true, "Left", DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX},
        LayoutCase{"right", TAlignment::taRightJustify, true, "Right", DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX},
        LayoutCase{"unwrapped", TAlignment::taCenter, false, "A line far too wide for a control this narrow",
                   DT_CENTER | DT_EXPANDTABS | DT_NOPREFIX},
        LayoutCase{"wrapped", TAlignment::taCenter, true, "A line far too wide for a control this narrow", kCentred},
        LayoutCase{"two lines", TAlignment::taRightJustify, true, "one\r\ntwo lines",
                   DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX},
        LayoutCase{"taller than the control", TAlignment::taCenter, true, "1\r\n2\r\n3\r\n4\r\n5", kCentred},
        LayoutCase{"tab and ampersand", TAlignment::taLeftJustify, false, "A&B\tC&&D",
                   DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX}),
    [](const testing::TestParamInfo<LayoutCase>& param) {
      std::string name = param.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(FaderTest, TransitionFramesBlendTheTwoRestingFramesExactly) {
  fader->SetFrameState(100, "", "Incoming text");
  const Pixels newer = PaintedFrame(*fader);
  fader->SetFrameState(100, "", "Outgoing");
  const Pixels older = PaintedFrame(*fader);
  for (int progress : {0, 1, 25, 50, 99}) {
    fader->SetFrameState(progress, "Outgoing", "Incoming text");
    const Pixels frame = PaintedFrame(*fader);
    if (progress == 0) {
      EXPECT_EQ(frame, older) << "at 0 percent: background and the previous line";
    }
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        std::uint32_t expected = 0;
        for (int shift : {0, 8, 16}) {
          const unsigned n = (newer.At(x, y) >> shift) & 255;
          const unsigned o = (older.At(x, y) >> shift) & 255;
          expected |= ((progress * n + (100 - progress) * o) / 100) << shift;
        }
        ASSERT_EQ(frame.At(x, y), expected) << "progress " << progress << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(FaderTest, BothTextsEmptyGiveTheBackgroundExactly) {
  for (int progress : {0, 40, 100}) {
    fader->SetFrameState(progress, "", "");
    EXPECT_EQ(PaintedFrame(*fader), Filled(fader->Width(), fader->Height(), fader->Color())) << progress;
  }
}

TEST_F(FaderTest, FrameFollowsTheControlsSize) {
  fader->SetFrameState(30, "Before", "After");
  PaintedFrame(*fader);
  fader->SetBounds(10, 10, 57, 23);
  fader->SetFrameState(100, "", "Small");
  EXPECT_EQ(PaintedFrame(*fader), DrawnDirectly(*fader, "Small", kCentred));
}

TEST_F(FaderTest, TickRepaintsSynchronouslyOnScreen) {
  fader->Lines().SetText("First line\nSecond line");
  fader->FadeStep = 100;
  fader->SetActive(true);
  fader->TimerTick(fader->Timer());
  EXPECT_EQ(fader->paints, 1) << "painted within the tick, without the message loop";
  EXPECT_EQ(OnScreen(*fader), DrawnDirectly(*fader, "First line", kCentred));

  fader->FadeStep = 40;
  ::Sleep(1);
  fader->TimerTick(fader->Timer());
  EXPECT_EQ(fader->paints, 2);
  EXPECT_EQ(fader->Progress(), 40);
  EXPECT_EQ(OnScreen(*fader), PaintedFrame(*fader));
}

TEST_F(FaderTest, HiddenControlOrWindowlessParentIsNotPainted) {
  fader->Lines().SetText("a\nb");
  fader->SetVisible(false);
  ::ValidateRect(form->Handle(), nullptr);
  fader->TimerTick(fader->Timer());
  PumpFor(50ms);
  EXPECT_EQ(fader->paints, 0);

  TWinControl windowless(nullptr);
  fader->SetVisible(true);
  fader->SetParent(&windowless);
  fader->TimerTick(fader->Timer());
  EXPECT_EQ(fader->paints, 0);
  fader->SetParent(nullptr);
  fader->TimerTick(fader->Timer());
  EXPECT_EQ(fader->paints, 0);
  fader->SetParent(form);
}

TEST_F(FaderTest, RealTimerRunsThroughTheLinesAndStops) {
  struct Completion {
    Clock::time_point at;
    bool active;
    std::string text;
  };
  std::vector<Completion> completions;
  fader->OnComplete = [&](TObject* sender) {
    EXPECT_EQ(sender, fader);
    completions.push_back({Clock::now(), fader->Active(), fader->CurrentText()});
  };
  fader->Lines().SetText("one\ntwo\\nlines\nthree");
  fader->SetLineDelay(150);
  fader->SetFadeDelay(15);
  fader->FadeStep = 34;
  fader->RepeatCount = 1;
  const auto start = Clock::now();
  fader->SetActive(true);
  while (fader->Active() && Clock::now() - start < 20s) PumpFor(10ms);
  ASSERT_FALSE(fader->Active()) << "the repeat count ends the run";
  ASSERT_EQ(completions.size(), 4u);
  EXPECT_EQ(completions[0].text, "one");
  EXPECT_EQ(completions[1].text, "two\r\nlines");
  EXPECT_EQ(completions[2].text, "three");
  EXPECT_EQ(completions[3].text, "three");
  EXPECT_FALSE(completions[3].active);
  EXPECT_FALSE(fader->Timer()->Enabled());
  // Three frames 15 ms apart, then 150 ms at rest before the next line.
  for (std::size_t i = 1; i < completions.size(); ++i)
    EXPECT_GE(completions[i].at - completions[i - 1].at, 140ms) << i;
  EXPECT_GE(fader->paints, 10) << "four frames per transition and the stop";
}

TEST_F(FaderTest, DestroyingAnActiveControlStopsItsTimerFirst) {
  int ticks = 0;
  fader->Lines().SetText("a");
  fader->FadeStep = 100;
  fader->OnComplete = [&](TObject*) { ++ticks; };
  fader->SetActive(true);
  PumpFor(100ms);
  ASSERT_GE(ticks, 1);
  TTimer* timer = fader->Timer();
  bool enabledWhenFreed = true;
  timer->SetOnTimer([&](TObject*) { ADD_FAILURE() << "tick after destruction"; });
  fader->OnComplete = nullptr;
  struct Watch : TComponent {
    Watch(TComponent* owner, bool& seen, TTimer* t) : TComponent(owner), seen_(seen), timer_(t) {}
    ~Watch() override { seen_ = timer_->Enabled(); }
    bool& seen_;
    TTimer* timer_;
  };
  new Watch(fader, enabledWhenFreed, timer);
  TComponent::Free(fader);
  fader = nullptr;
  EXPECT_FALSE(enabledWhenFreed);
  PumpFor(100ms);
}

TEST(FaderLoadingTest, SaverFormDefinitionAndActivation) {
  auto* form = new TForm(nullptr, "TFaderTestHost");
  ScopeExit freeForm([form] { TComponent::Free(form); });
  TestFader* fader = nullptr;
  int clicks = 0;
  int moves = 0;
  form->LoadDefinition([&] {
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetColor(clBlack);
    form->SetBounds(0, 0, 265, 217);
    fader = new TestFader(form);
    fader->Name = "TextFader1";
    fader->SetParent(form);
    fader->SetBounds(41, 41, 183, 135);
    fader->SetActive(true);
    EXPECT_FALSE(fader->Timer()->Enabled()) << "loading: the timer waits";
    fader->SetBackgroundMode(TBackgroundMode::bmNone);
    fader->SetColor(clGreen);
    fader->SetParentColor(false);
    fader->SetFadeDelay(1);
    fader->FadeStep = 17;
    TStringList blank;
    blank.Add(" ");
    fader->SetLines(blank);
    fader->OnClick = [&](TObject*) { ++clicks; };
    fader->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
  });
  EXPECT_TRUE(fader->Timer()->Enabled());
  EXPECT_EQ(fader->Timer()->Interval(), 5u);
  EXPECT_EQ(fader->Progress(), 100);
  EXPECT_TRUE(fader->LinesStored());
  EXPECT_EQ(fader->Color(), clGreen);

  // Activation, as the saver window does it.
  form->Show();
  fader->SetParentColor(true);
  EXPECT_EQ(fader->Color(), clBlack);
  fader->SetFadeDelay(20);
  fader->FadeStep = static_cast<std::uint8_t>(256);
  EXPECT_EQ(static_cast<int>(fader->FadeStep), 1) << "a stored 256 keeps its low byte, 0, which is clamped";
  fader->SetLineDelay(static_cast<std::uint16_t>(66 * 1000));
  EXPECT_EQ(fader->LineDelay(), 464);
  fader->Lines().Clear();
  char path[MAX_PATH];
  char dir[MAX_PATH];
  ::GetTempPathA(MAX_PATH, dir);
  ::GetTempFileNameA(dir, "gl", 0, path);
  ScopeExit removeFile([&] { ::DeleteFileA(path); });
  if (FILE* f = std::fopen(path, "wb")) {
    std::fputs("l0\r\nl1\r\nl2\r\nl3\r\nl4\r\n", f);
    std::fclose(f);
  }
  fader->Lines().LoadFromFile(path);
  fader->SetLineIndex(3);
  EXPECT_EQ(fader->LineIndex(), 3);
  EXPECT_EQ(fader->Timer()->Interval(), 464u) << "the first change waits a line delay";

  const LPARAM inside = MAKELPARAM(41 + 10, 41 + 10);
  ::SendMessageA(form->Handle(), WM_MOUSEMOVE, 0, inside);
  ::SendMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, inside);
  ::SendMessageA(form->Handle(), WM_LBUTTONUP, 0, inside);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(clicks, 1);
}

TEST(CrossFadeBitmapsTest, TwentyFourBitRowsKeepTheirPadding) {
  TBitmap newer;
  TBitmap older;
  for (TBitmap* b : {&newer, &older}) {
    b->SetPixelFormat(TPixelFormat::pf24bit);
    b->SetSize(5, 3);  // 15 bytes of pixels, one byte of padding per row
    ASSERT_EQ(b->BytesPerRow(), 16);
  }
  for (int y = 0; y < 3; ++y) {
    for (int i = 0; i < 16; ++i) {
      newer.ScanLine(y)[i] = static_cast<std::uint8_t>(200 + y + i);
      older.ScanLine(y)[i] = static_cast<std::uint8_t>(40 + 3 * i);
    }
  }
  CrossFadeBitmaps(newer, older, 75);
  for (int y = 0; y < 3; ++y) {
    for (int i = 0; i < 15; ++i)
      EXPECT_EQ(newer.ScanLine(y)[i], (25u * (200 + y + i) + 75u * (40 + 3 * i)) / 100) << y << "," << i;
    EXPECT_EQ(newer.ScanLine(y)[15], 200 + y + 15) << "padding untouched";
  }
  TBitmap other;
  other.SetSize(5, 4);
  EXPECT_THROW(CrossFadeBitmaps(newer, other, 50), std::invalid_argument);
}

}  // namespace
