/*
 * Checks the fading text control against frames drawn directly with GDI and blended by hand, on
 * one borderless host window that a global environment creates for the whole run. TestFader
 * exposes the timer and its tick, counts paints, and can pin a previous text, current text and
 * progress, so one frame can be painted without running the sequence. PaintedFrame paints the
 * control into an off-screen bitmap, and OnScreen copies what the parent window shows at the
 * control's place. DrawnDirectly and Blend build the expected pixels from the control's own
 * colour, font and size. Later groups cover transparency over the parent's painting and sibling
 * controls, and frames ticked one by one on screen while pictures, colours, sizes or texts change
 * mid-transition.
 */
#include "fader/TextFade.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "fader/TestPictures_win.h"
#include "platform/ScopeExit.h"
#include "text/Escapes.h"
#include "text/WideText.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The control with its protected parts opened: ticks by hand, its timer,
// a count of paints, and a chosen frame to paint instead of the sequence's.
class TestFader : public TTextFader {
public:
  using TTextFader::TTextFader;
  using TTextFader::TimerTick;
  // Returns the control's own timer, so tests can read Enabled and Interval or pass it as the
  // sender to TimerTick.
  TTimer* Timer() const { return FadeTimer; }
  // Paints `progress` percent of the way from `previous` to `current` until
  // the sequence's own frame is asked for again.
  void SetFrameState(int progress, std::string previous, std::string current) {
    // The int progress is narrowed to a byte, so callers keep it within 0 to 100. While it is set,
    // every paint uses these texts instead of the running sequence's.
    still_ = {std::move(previous), std::move(current), static_cast<std::uint8_t>(progress)};
  }
  void ShowTheSequence() { still_.reset(); }
  // FrameNow is where a paint reads its two texts and its progress, so overriding it lets any
  // single frame be painted without ticking.
  fader::FrameValue FrameNow() const override {
    if (!still_) return TTextFader::FrameNow();
    return {still_->previous, still_->current, still_->progress};
  }
  int paints = 0;

protected:
  // Counts every entry into Paint before the control draws, so a nested paint that returns at once
  // still counts.
  void Paint() override {
    ++paints;
    TTextFader::Paint();
  }

private:
  // The pinned frame: previous text, current text and progress in percent.
  struct Still {
    std::string previous;
    std::string current;
    std::uint8_t progress;
  };
  // Empty means the sequence's own frame is painted.
  std::optional<Still> still_;
};

// What the control paints, as its parent has it paint, into a bitmap of
// its size.
Pixels PaintedFrame(TTextFader& fader) {
  // The bitmap has the control's size, so the pixels compare one to one with DrawnDirectly and
  // Blend; PaintTo gets the bitmap's context, so nothing reaches the screen.
  TBitmap target;
  target.SetSize(fader.Width(), fader.Height());
  fader.PaintTo(target.Canvas().Handle());
  return Read(target);
}

// What the control's place in its parent window shows now.
Pixels OnScreen(TTextFader& fader) {
  TBitmap target;
  target.SetSize(fader.Width(), fader.Height());
  // Reads the parent's window DC at the control's Left and Top, so it sees what earlier paints
  // left there, including rows a later tick did not touch.
  WindowDC dc(fader.Parent()->Handle());
  ::BitBlt(target.Canvas().Handle(), 0, 0, fader.Width(), fader.Height(), dc.get(), fader.Left(), fader.Top(),
           SRCCOPY);
  return Read(target);
}

// How high a text is laid out in the control's width and font.
int LaidOutHeight(TTextFader& fader, const std::string& text, UINT flags) {
  // A 1 x 1 bitmap only supplies a device context that can hold the control's font.
  TBitmap measure;
  measure.SetSize(1, 1);
  HDC dc = measure.Canvas().Handle();
  SelectGuard font(dc, fader.Font().Handle());
  const std::wstring wide = WideFromUtf8(text);
  // The width is fixed at the control's and the height starts at 0; DT_CALCRECT grows bottom to
  // the laid-out height without drawing anything.
  RECT r{0, 0, fader.Width(), 0};
  ::DrawTextW(dc, wide.c_str(), -1, &r, flags | DT_CALCRECT);
  return r.bottom;
}

// A line drawn straight with GDI as the control should: colour fill, then
// the text in the control's font, measured, centred vertically with a
// truncating division (or from the top) and clipped to its rectangle.
Pixels DrawnDirectly(TTextFader& fader, const std::string& text, UINT flags, bool fromTop = false) {
  TBitmap target;
  target.SetSize(fader.Width(), fader.Height());
  HDC dc = target.Canvas().Handle();
  // The fill goes through ColorToRGB, as the control's colour may be a system colour such as
  // clBtnFace.
  Brush fill(::CreateSolidBrush(ColorToRGB(fader.Color())));
  RECT all{0, 0, fader.Width(), fader.Height()};
  ::FillRect(dc, &all, fill.get());
  SelectGuard font(dc, fader.Font().Handle());
  ::SetTextColor(dc, ColorToRGB(fader.Font().Color()));
  ::SetBkMode(dc, TRANSPARENT);
  const std::wstring wide = WideFromUtf8(text);
  RECT r{0, 0, fader.Width(), 0};
  ::DrawTextW(dc, wide.c_str(), -1, &r, flags | DT_CALCRECT);
  // For example, a control 61 high with a layout 24 high gives (61 - 24) / 2 = 18, the half pixel
  // dropped; fromTop places a text taller than the control at row 0 instead.
  const int top = fromTop ? 0 : (fader.Height() - r.bottom) / 2;
  // Without DT_NOCLIP, DrawTextW clips to this rectangle, which spans the control's width and the
  // measured height.
  r = {0, top, fader.Width(), top + r.bottom};
  ::DrawTextW(dc, wide.c_str(), -1, &r, flags);
  return Read(target);
}

// Every channel of the new frame weighted `progress` percent against the
// old one, as the blend must give it: (p x new + (100 - p) x old) div 100.
Pixels Blend(const Pixels& newer, const Pixels& older, int progress) {
  // The size comes from newer; older must have the same pixel count, as both come from one
  // control.
  Pixels blended{newer.width, newer.height, {}};
  for (std::size_t i = 0; i < newer.rgb.size(); ++i) {
    std::uint32_t pixel = 0;
    // Blue, green and red bytes in turn; the top byte stays zero.
    for (int shift : {0, 8, 16}) {
      const unsigned n = (newer.rgb[i] >> shift) & 255;
      const unsigned o = (older.rgb[i] >> shift) & 255;
      // At 25 %, a new 200 and an old 100 give (25 x 200 + 75 x 100) / 100 = 125. At 0 this is old
      // exactly and at 100 new exactly, and unsigned division drops the fraction.
      pixel |= ((progress * n + (100 - progress) * o) / 100) << shift;
    }
    blended.rgb.push_back(pixel);
  }
  return blended;
}

// Where two pictures first differ, for a failure message.
std::string FirstDifference(const Pixels& shown, const Pixels& expected) {
  // Pixels are compared only when both pictures have the same size.
  if (shown.width != expected.width || shown.height != expected.height) return "sizes differ";
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      if (shown.At(x, y) != expected.At(x, y)) {
        char text[96];
        // 96 bytes hold two coordinates and two six-digit hex values with the wording.
        std::snprintf(text, sizeof text, "first at %d,%d: %06X instead of %06X", x, y, shown.At(x, y),
                      expected.At(x, y));
        return text;
      }
  return "none";
}

// Dispatches every queued message until the span has passed, so timers and paints run as they do
// in the application; Sleep(1) keeps the wait from spinning.
void PumpFor(std::chrono::milliseconds span) {
  const auto end = Clock::now() + span;
  while (Clock::now() < end) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    ::Sleep(1);
  }
}

// A borderless window at the screen's corner, shared by all the tests (a
// shown window takes a while to go away under Wine).
class HostWindow : public testing::Environment {
public:
  void SetUp() override {
    // Created without an owner and freed in TearDown, once for the whole run.
    form = new TForm(nullptr, "TFaderTestHost");
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetColor(clBlack);
    // 400 x 200 at the origin holds every place the tests give the control, the farthest ending at
    // 10 + 320 = 330 and 10 + 170 = 180.
    form->SetBounds(0, 0, 400, 200);
    form->Show();
  }
  void TearDown() override { TComponent::Free(form); }
  static inline TForm* form = nullptr;
};

// Registering at static initialisation makes gtest call SetUp before the first test and TearDown
// after the last; gtest takes ownership of the environment.
const testing::Environment* const hostWindow = testing::AddGlobalTestEnvironment(new HostWindow);

// A fresh control on the shared window for each test, with a colour and
// font of its own.
class FaderTest : public testing::Test {
protected:
  void SetUp() override {
    form = HostWindow::form;
    // The form owns the control and is its parent, so the control is drawn as part of the host
    // window.
    fader = new TestFader(form);
    fader->SetParent(form);
    fader->SetBounds(20, 30, 203, 61);
    // Fill and text colours that differ from the host's black, so both the fill and the text show
    // in the pixels.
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
    // FALSE reads the pending rectangle without erasing; a zero return means no repaint is
    // pending.
    if (!::GetUpdateRect(form->Handle(), &r, FALSE)) return false;
    EXPECT_EQ(r.left, fader->Left());
    EXPECT_EQ(r.top, fader->Top());
    EXPECT_EQ(r.right, fader->Left() + fader->Width());
    EXPECT_EQ(r.bottom, fader->Top() + fader->Height());
    ::ValidateRect(form->Handle(), nullptr);
    return true;
  }

  TForm* form = nullptr;
  TestFader* fader = nullptr;
};

// The control's default centred, wrapped layout; DT_NOPREFIX keeps an ampersand as a character
// instead of an underline marker.
constexpr UINT kCentred = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

// Checks every default at once, including a disabled timer owned by the control and an unstored
// banner.
TEST_F(FaderTest, NewControlHasItsDefaults) {
  // Built with no owner or parent, apart from the fixture's control, so it holds only what the
  // constructor set.
  TestFader fresh(nullptr);
  EXPECT_EQ(fresh.Lines().Text(), DefaultBannerText);
  EXPECT_GE(fresh.Lines().Count(), 2);
  EXPECT_EQ(fresh.LineIndex(), -1);
  EXPECT_FALSE(fresh.Active());
  EXPECT_EQ(fresh.LineDelay(), 2000);
  EXPECT_EQ(fresh.FadeDelay(), 30);
  // FadeStep is a byte; the cast prints it as a number on failure.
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
  // An empty list is not the banner, so it must be written.
  fader->Lines().Clear();
  EXPECT_TRUE(fader->LinesStored()) << "an empty list is written";
  // A single blank line, as the saver's form definition holds, also differs from the banner.
  fader->Lines().Add(" ");
  EXPECT_TRUE(fader->LinesStored());
  fader->Lines().SetText(DefaultBannerText);
  EXPECT_FALSE(fader->LinesStored());
  fader->Lines().Add("more");
  EXPECT_TRUE(fader->LinesStored());
}

TEST_F(FaderTest, VisualSettersInvalidateOnlyForNewValues) {
  ::ValidateRect(form->Handle(), nullptr);
  // Each setter's false value is the control's default, so setting it changes nothing; true picks
  // another value.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> setters{
      {"Alignment", [this](bool change) { fader->SetAlignment(change ? TAlignment::taLeftJustify : TAlignment::taCenter); }},
      {"WordWrap", [this](bool change) { fader->SetWordWrap(!change); }},
      {"Transparent", [this](bool change) { fader->SetTransparent(change); }},
      {"BackgroundMode", [this](bool change) {
         fader->SetBackgroundMode(change ? TBackgroundMode::bmCentered : TBackgroundMode::bmTiled);
       }}};
  for (const auto& [name, set] : setters) {
    set(false);
    // An unchanged value must leave no pending repaint.
    EXPECT_FALSE(ControlInvalidated()) << name << " set to its value";
    set(true);
    // A new value must invalidate exactly the control's rectangle, which ControlInvalidated
    // checks.
    EXPECT_TRUE(ControlInvalidated()) << name << " changed";
    set(false);
    ::ValidateRect(form->Handle(), nullptr);
  }
  // No messages were pumped, so the setters may only invalidate.
  EXPECT_EQ(fader->paints, 0) << "setters never paint at once";
  TPicture picture;
  picture.Bitmap().SetSize(4, 4);
  // Assigning a picture where there was none counts as a change.
  fader->SetBackground(picture);
  EXPECT_TRUE(ControlInvalidated()) << "a new picture";
  // Resizing the bitmap the control holds, not a copy handed in, must invalidate too.
  fader->Background().Bitmap().SetSize(8, 8);
  EXPECT_TRUE(ControlInvalidated()) << "a change inside the held picture";
}

TEST_F(FaderTest, PicturesAndListsAreCopiedNeverAdopted) {
  // The picture is resized and deleted after assignment; the control's 5 x 7 must survive both.
  auto* picture = new TPicture;
  picture->Bitmap().SetSize(5, 7);
  fader->SetBackground(*picture);
  picture->Bitmap().SetSize(9, 9);
  delete picture;
  EXPECT_EQ(fader->Background().Width(), 5);
  EXPECT_EQ(fader->Background().Height(), 7);

  // The same for lines: a later Add and the delete leave the control's three lines, which read
  // back with CRLF endings.
  auto* lines = new TStringList;
  lines->SetText("a\nb\nc");
  fader->SetLines(*lines);
  lines->Add("d");
  delete lines;
  EXPECT_EQ(fader->Lines().Text(), "a\r\nb\r\nc\r\n");
}

TEST_F(FaderTest, ShorterListClampsTheIndexAtOnceWithoutRepainting) {
  // Nine lines with index 7, then three lines: the index must become 3 - 1 = 2 at once.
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
  // At progress 100 the previous text no longer shows at all.
  fader->SetFrameState(100, "The line before", "The line now");
  const Pixels frame = PaintedFrame(*fader);
  EXPECT_EQ(frame, DrawnDirectly(*fader, "The line now", kCentred));
  // Guards against both sides drawing nothing.
  EXPECT_NE(frame, Filled(fader->Width(), fader->Height(), fader->Color())) << "the text is visible";
}

// One layout: the control's alignment and wrap, the text, and the DrawTextW flags that must give
// the same pixels.
struct LayoutCase {
  const char* name;
  TAlignment alignment;
  bool wordWrap;
  std::string text;
  UINT flags;
};

// Names each parameter value in gtest's output by its case name.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class FaderLayoutTest : public FaderTest, public testing::WithParamInterface<LayoutCase> {};

// Sets alignment and wrap on the control and compares with GDI drawing the same wide text under
// the matching flags.
TEST_P(FaderLayoutTest, LineIsLaidOutAsGdiDrawsIt) {
  const LayoutCase& c = GetParam();
  fader->SetAlignment(c.alignment);
  fader->SetWordWrap(c.wordWrap);
  // An empty previous text at progress 100 leaves only c.text.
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
        LayoutCase{"tab and ampersand", TAlignment::taLeftJustify, false, "A&B\tC&&D",
                   DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX},
        // Text beyond the code page is measured, wrapped and placed as GDI
        // does it with the same wide text.
        LayoutCase{"Greek and Cyrillic wrapped", TAlignment::taCenter, true,
                   "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5, "
                   "\u0434\u043e\u0431\u0440\u044b\u0439 \u0434\u0435\u043d\u044c",
                   kCentred},
        LayoutCase{"Japanese right", TAlignment::taRightJustify, false, "\u65e5\u672c\u8a9e\u306e\u884c",
                   DT_RIGHT | DT_EXPANDTABS | DT_NOPREFIX}),
    [](const testing::TestParamInfo<LayoutCase>& param) {
      // gtest parameter names take only letters, digits and underscores, so spaces become
      // underscores; the case names have no other characters.
      std::string name = param.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// A text taller than the control shows its start from the first row, as
// many rows as fit whole, the last one ending in the cut mark.
TEST_F(FaderTest, ATextTallerThanTheControlShowsFromItsFirstRowEndingInTheCutMark) {
  // Finds the expected picture by trying the first 4 rows, then 3, 2 and 1, each ending in the cut
  // mark, and keeping the first whose laid-out height fits the control; for two rows the candidate
  // is "1\r\n2" followed by the mark.
  const std::vector<std::string> rows{"1", "2", "3", "4", "5"};
  std::string shown;
  for (std::size_t count = rows.size() - 1; count > 0 && shown.empty(); --count) {
    std::string start;
    for (std::size_t i = 0; i < count; ++i) start += (i ? "\r\n" : "") + rows[i];
    start += "\u2026";
    if (LaidOutHeight(*fader, start, kCentred) <= fader->Height()) shown = start;
  }
  // Fails if not even one row with the mark fits.
  ASSERT_FALSE(shown.empty());
  fader->SetFrameState(100, "", "1\r\n2\r\n3\r\n4\r\n5");
  // Drawn from row 0, not centred, because the text is cut.
  EXPECT_EQ(PaintedFrame(*fader), DrawnDirectly(*fader, shown, kCentred, true)) << shown;
}

TEST_F(FaderTest, TransitionFramesBlendTheTwoRestingFramesExactly) {
  // Each text painted alone at rest is one side of the blend.
  fader->SetFrameState(100, "", "Incoming text");
  const Pixels newer = PaintedFrame(*fader);
  fader->SetFrameState(100, "", "Outgoing");
  const Pixels older = PaintedFrame(*fader);
  for (int progress : {0, 1, 25, 50, 99}) {
    fader->SetFrameState(progress, "Outgoing", "Incoming text");
    const Pixels frame = PaintedFrame(*fader);
    // At 0 the formula gives older exactly, checked on its own as well.
    if (progress == 0) {
      EXPECT_EQ(frame, older) << "at 0 percent: background and the previous line";
    }
    const Pixels expected = Blend(newer, older, progress);
    // ASSERT stops at the first progress that differs and names its first differing pixel.
    ASSERT_EQ(frame, expected) << "progress " << progress << ": " << FirstDifference(frame, expected);
  }
}

TEST_F(FaderTest, BothTextsEmptyGiveTheBackgroundExactly) {
  // With no text on either side every progress must give the plain fill.
  for (int progress : {0, 40, 100}) {
    fader->SetFrameState(progress, "", "");
    EXPECT_EQ(PaintedFrame(*fader), Filled(fader->Width(), fader->Height(), fader->Color())) << progress;
  }
}

TEST_F(FaderTest, FrameFollowsTheControlsSize) {
  // A mid-transition frame is painted first at 203 x 61; the resting frame after shrinking to 57 x
  // 23 must still match a fresh drawing at the new size.
  fader->SetFrameState(30, "Before", "After");
  PaintedFrame(*fader);
  fader->SetBounds(10, 10, 57, 23);
  fader->SetFrameState(100, "", "Small");
  EXPECT_EQ(PaintedFrame(*fader), DrawnDirectly(*fader, "Small", kCentred));
}

TEST_F(FaderTest, TickRepaintsSynchronouslyOnScreen) {
  fader->Lines().SetText("First line\nSecond line");
  // A step of 100 completes the fade from the empty text to the first line in a single tick.
  fader->FadeStep = 100;
  fader->SetActive(true);
  // Calls the timer handler directly; the paint must happen inside this call, with no messages
  // pumped.
  fader->TimerTick(fader->Timer());
  EXPECT_EQ(fader->paints, 1) << "painted within the tick, without the message loop";
  // The window itself, not an off-screen paint, must show the first line at rest.
  EXPECT_EQ(OnScreen(*fader), DrawnDirectly(*fader, "First line", kCentred));

  // At 40 % per tick the next tick starts the second line at 40.
  fader->FadeStep = 40;
  ::Sleep(1);
  fader->TimerTick(fader->Timer());
  EXPECT_EQ(fader->paints, 2);
  EXPECT_EQ(fader->Progress(), 40);
  // Mid-transition, the screen must equal a full off-screen paint of the same state.
  EXPECT_EQ(OnScreen(*fader), PaintedFrame(*fader));
}

TEST_F(FaderTest, HiddenControlOrWindowlessParentIsNotPainted) {
  fader->Lines().SetText("a\nb");
  // Hidden: neither the tick nor the pumped messages may paint.
  fader->SetVisible(false);
  ::ValidateRect(form->Handle(), nullptr);
  fader->TimerTick(fader->Timer());
  PumpFor(50ms);
  EXPECT_EQ(fader->paints, 0);

  // Under windowless, and then with no parent at all, a tick must paint nothing.
  TWinControl windowless(nullptr);
  fader->SetVisible(true);
  fader->SetParent(&windowless);
  fader->TimerTick(fader->Timer());
  EXPECT_EQ(fader->paints, 0);
  fader->SetParent(nullptr);
  fader->TimerTick(fader->Timer());
  EXPECT_EQ(fader->paints, 0);
  // Set back on the host so TearDown frees it from there.
  fader->SetParent(form);
}

TEST_F(FaderTest, RealTimerRunsThroughTheLinesAndStops) {
  struct Completion {
    Clock::time_point at;
    bool active;
    std::string text;
  };
  std::vector<Completion> completions;
  // Records time, state and text at each completion; the sender must be the control.
  fader->OnComplete = [&](TObject* sender) {
    EXPECT_EQ(sender, fader);
    completions.push_back({Clock::now(), fader->Active(), fader->CurrentText()});
  };
  // "two\\nlines" holds a backslash and n, which the control expands into a CRLF break, as the
  // second completion shows.
  fader->Lines().SetText("one\ntwo\\nlines\nthree");
  fader->SetLineDelay(150);
  fader->SetFadeDelay(15);
  // 34, 68, then past 100 on the third tick: three frames per transition.
  fader->FadeStep = 34;
  // A repeat count of 1 ends the run; the fourth completion comes with the control inactive and
  // still on "three".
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

// The control must disable its timer before the components it owns are destroyed.
TEST_F(FaderTest, DestroyingAnActiveControlStopsItsTimerFirst) {
  int ticks = 0;
  fader->Lines().SetText("a");
  fader->FadeStep = 100;
  fader->OnComplete = [&](TObject*) { ++ticks; };
  // Runs the real timer until at least one completion proves it ticks.
  fader->SetActive(true);
  PumpFor(100ms);
  ASSERT_GE(ticks, 1);
  TTimer* timer = fader->Timer();
  bool enabledWhenFreed = true;
  // Any tick from now on, including after the control is freed, fails the test.
  timer->SetOnTimer([&](TObject*) { ADD_FAILURE() << "tick after destruction"; });
  fader->OnComplete = nullptr;
  // Owned by the control, so it is destroyed while the control is freed and notes whether the
  // timer was still enabled then.
  struct Watch : TComponent {
    Watch(TComponent* owner, bool& seen, TTimer* t) : TComponent(owner), seen_(seen), timer_(t) {}
    ~Watch() override { seen_ = timer_->Enabled(); }
    bool& seen_;
    TTimer* timer_;
  };
  // Ownership passes to the control, whose Free deletes it.
  new Watch(fader, enabledWhenFreed, timer);
  TComponent::Free(fader);
  fader = nullptr;
  EXPECT_FALSE(enabledWhenFreed);
  // Gives a late tick the chance to arrive and reach the handler above.
  PumpFor(100ms);
}

TEST_F(FaderTest, CompletionHandlerMayFreeTheControl) {
  fader->Lines().SetText("only");
  fader->FadeStep = 100;
  int completions = 0;
  // The handler goes on using what it captured after freeing its owner.
  fader->OnComplete = [this, &completions](TObject*) {
    TComponent::Free(fader);
    fader = nullptr;
    ++completions;
  };
  fader->SetActive(true);
  // Kept because fader turns null inside the tick, while the tick is still running in the freed
  // control.
  TestFader* ticked = fader;
  ticked->TimerTick(ticked->Timer());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(fader, nullptr);
}

TEST(FaderLoadingTest, SaverFormDefinitionAndActivation) {
  // Its own form rather than the shared host, freed by the ScopeExit on every way out.
  auto* form = new TForm(nullptr, "TFaderTestHost");
  ScopeExit freeForm([form] { TComponent::Free(form); });
  TestFader* fader = nullptr;
  int clicks = 0;
  int moves = 0;
  // Runs the lambda as a form definition being loaded; the control starts its timer only once
  // loading ends, as the checks inside and after show.
  form->LoadDefinition([&] {
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetColor(clBlack);
    form->SetBounds(0, 0, 265, 217);
    fader = new TestFader(form);
    fader->Name = "TextFader1";
    fader->SetParent(form);
    fader->SetBounds(41, 41, 183, 135);
    // Activated while loading, before its delays, step and lines are set.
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
  // After loading, a fade delay of 1 ms leaves the timer running at 5 ms with progress at 100.
  EXPECT_TRUE(fader->Timer()->Enabled());
  EXPECT_EQ(fader->Timer()->Interval(), 5u);
  EXPECT_EQ(fader->Progress(), 100);
  EXPECT_TRUE(fader->LinesStored());
  EXPECT_EQ(fader->Color(), clGreen);

  // Activation, as the saver window does it.
  fader->SetParentColor(true);
  EXPECT_EQ(fader->Color(), clBlack);
  fader->SetFadeDelay(20);
  // Narrowing 256 to a byte gives 0, and the control holds 1 instead.
  fader->FadeStep = static_cast<std::uint8_t>(256);
  EXPECT_EQ(static_cast<int>(fader->FadeStep), 1) << "a stored 256 keeps its low byte, 0, which is clamped";
  // 66000 narrowed to 16 bits is 66000 - 65536 = 464.
  fader->SetLineDelay(static_cast<std::uint16_t>(66 * 1000));
  EXPECT_EQ(fader->LineDelay(), 464);
  fader->Lines().Clear();
  char path[MAX_PATH];
  char dir[MAX_PATH];
  ::GetTempPathA(MAX_PATH, dir);
  ::GetTempFileNameA(dir, "gl", 0, path);
  ScopeExit removeFile([&] { ::DeleteFileA(path); });
  if (FILE* f = std::fopen(path, "wb")) {
    // Five lines, each ending in CRLF, that replace the cleared list.
    std::fputs("l0\r\nl1\r\nl2\r\nl3\r\nl4\r\n", f);
    std::fclose(f);
  }
  fader->Lines().LoadFromFile(path);
  // Index 3 of the five loaded lines.
  fader->SetLineIndex(3);
  EXPECT_EQ(fader->LineIndex(), 3);
  EXPECT_EQ(fader->Timer()->Interval(), 464u) << "the first change waits a line delay";

  // 10 pixels inside the control's top-left corner at 41,41 of the form's client area.
  const LPARAM inside = MAKELPARAM(41 + 10, 41 + 10);
  ::SendMessageA(form->Handle(), WM_MOUSEMOVE, 0, inside);
  ::SendMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, inside);
  ::SendMessageA(form->Handle(), WM_LBUTTONUP, 0, inside);
  // Messages sent to the form must reach the control's handlers: one move and one click from a
  // down and an up.
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(FaderTest, TextIsDrawnOverThePicture) {
  // The control's default size, 200 x 16, which the loop below covers.
  fader->SetBounds(20, 30, 200, 16);
  fader->SetFrameState(100, "", "Over the picture");
  // Tiled from 64 x 64, so each pixel's picture colour is PicturePixel(x % 64, y % 64).
  fader->SetBackground(*MarkedPicture(64, 64));
  fader->SetBackgroundMode(TBackgroundMode::bmTiled);
  const Pixels frame = PaintedFrame(*fader);
  int text = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 200; ++x) text += frame.At(x, y) != PicturePixel(x % 64, y % 64);
  // More than 20 pixels differing from the picture show that text was drawn over it.
  EXPECT_GT(text, 20);
}

// ---- Transparency ----

// A graphic control that fills itself with one colour and notes how it
// was asked to paint.
class Swatch : public TGraphicControl {
public:
  // Parents itself on the form at once and takes its size from the rectangle.
  Swatch(TForm* form, TRect bounds, TColor color) : TGraphicControl(form) {
    SetParent(form);
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    SetColor(color);
  }
  int paints = 0;
  bool copyFlagged = false;
  bool parentCopyFlagged = false;

protected:
  // Notes whether csPaintCopy was set on the swatch and on its parent during this paint, then
  // fills with its colour.
  void Paint() override {
    ++paints;
    copyFlagged = (ControlState & csPaintCopy) != 0;
    parentCopyFlagged = (Parent()->ControlState & csPaintCopy) != 0;
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect({0, 0, Width(), Height()});
  }
};

// The parent's own painting behind the control: a pattern of 7 x 5 cells.
std::uint32_t PatternPixel(int x, int y) {
  // Cells 7 wide and 5 high; red steps by 30 per column of cells and green by 40 per row, both mod
  // 256, with blue fixed at 0x33. At 20,30 that is red 2 x 30 = 60 and green 6 x 40 = 240.
  return (static_cast<std::uint32_t>((x / 7) * 30 % 256) << 16) |
         (static_cast<std::uint32_t>((y / 5) * 40 % 256) << 8) | 0x33;
}

// The form's paint handler that paints the pattern.
void PaintPattern(TObject* sender) {
  auto* f = static_cast<TForm*>(sender);
  // Cells start at the origin, so their edges line up with PatternPixel's divisions.
  for (int y = 0; y < f->ClientHeight(); y += 5) {
    for (int x = 0; x < f->ClientWidth(); x += 7) {
      const std::uint32_t rgb = PatternPixel(x, y);
      // rgb is 0xRRGGBB; RGB rebuilds the Windows colour from its three bytes.
      f->Canvas().Brush().SetColor(static_cast<TColor>(RGB(rgb >> 16, (rgb >> 8) & 255, rgb & 255)));
      f->Canvas().FillRect({x, y, x + 7, y + 5});
    }
  }
}

class TransparentTest : public FaderTest {
protected:
  void SetUp() override {
    // Set before FaderTest::SetUp, so its UpdateWindow already paints the pattern.
    HostWindow::form->OnPaint = PaintPattern;
    FaderTest::SetUp();
    fader->SetTransparent(true);
  }
  void TearDown() override {
    // The control is freed first, then the handler is removed and the whole window invalidated, so
    // later tests repaint without the pattern.
    FaderTest::TearDown();
    form->OnPaint = nullptr;
    ::InvalidateRect(form->Handle(), nullptr, TRUE);
  }
  Pixels Pattern() const {
    // The pattern at the control's window coordinates: what a transparent control must show where
    // no text is.
    Pixels p{fader->Width(), fader->Height(), {}};
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) p.rgb.push_back(PatternPixel(fader->Left() + x, fader->Top() + y));
    return p;
  }
};

TEST_F(TransparentTest, ParentsPaintingShowsUnderTheTextThroughATransition) {
  // No text at 40 %: the pattern alone.
  fader->SetFrameState(40, "", "");
  EXPECT_EQ(PaintedFrame(*fader), Pattern()) << "no text: exactly what the parent paints there";

  fader->SetFrameState(100, "", "Floating text");
  const Pixels newer = PaintedFrame(*fader);
  fader->SetFrameState(100, "", "Old");
  const Pixels older = PaintedFrame(*fader);
  EXPECT_NE(newer, Pattern());
  for (int progress : {0, 37, 90}) {
    fader->SetFrameState(progress, "Old", "Floating text");
    const Pixels frame = PaintedFrame(*fader);
    const Pixels pattern = Pattern();
    for (std::size_t i = 0; i < frame.rgb.size(); ++i) {
      // Where neither resting frame differs from the pattern, any blend of them must be the
      // pattern itself.
      if (newer.rgb[i] == pattern.rgb[i] && older.rgb[i] == pattern.rgb[i]) {
        ASSERT_EQ(frame.rgb[i], pattern.rgb[i]) << "the pattern stays as it is, progress " << progress;
      }
    }
    const Pixels expected = Blend(newer, older, progress);
    ASSERT_EQ(frame, expected) << "progress " << progress << ": " << FirstDifference(frame, expected);
  }
}

TEST_F(TransparentTest, EveryFrameHandsTheParentAContextInItsDefaultState) {
  // A parent that relies on the default modes: text on an opaque
  // background, and a hatch whose gaps take the background colour.
  const TNotifyEvent pattern = form->OnPaint;
  // Puts the pattern handler back for TearDown and later tests.
  ScopeExit restore([&] { form->OnPaint = pattern; });
  // Relies on the context as handed over: default text colour, an opaque background and the
  // default background colour, which fill the hatch gaps and the text cells.
  form->OnPaint = [](TObject* sender) {
    auto* f = static_cast<TForm*>(sender);
    HDC dc = f->Canvas().Handle();
    Brush hatch(::CreateHatchBrush(HS_DIAGCROSS, RGB(200, 30, 60)));
    RECT all{0, 0, f->ClientWidth(), f->ClientHeight()};
    ::FillRect(dc, &all, hatch.get());
    for (int y = 30; y < 100; y += 12) ::TextOutA(dc, 15, y, "Behind the fading text", 22);
  };
  // The form's own erase and paint into a bitmap of its client area give the parent's look without
  // the control.
  TBitmap whole;
  whole.SetSize(form->ClientWidth(), form->ClientHeight());
  HDC wholeDC = whole.Canvas().Handle();
  // Erase first, then paint, as a window paints itself.
  form->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(wholeDC), 0);
  static_cast<TWinControl*>(form)->PaintWindow(wholeDC);
  const Pixels parent = Read(whole);
  Pixels expected{fader->Width(), fader->Height(), {}};
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x) expected.rgb.push_back(parent.At(fader->Left() + x, fader->Top() + y));

  for (int frame = 1; frame <= 3; ++frame) {
    // Frames at 100, 50 and 100 in turn: each must hand the parent a default context, whatever the
    // frame before did to it.
    fader->SetFrameState(frame == 2 ? 50 : 100, "", "");  // no text: the parent alone
    EXPECT_EQ(PaintedFrame(*fader), expected) << "frame " << frame;
  }
}

TEST_F(TransparentTest, ColourAndPictureChangeNothing) {
  fader->SetFrameState(100, "", "Text");
  const Pixels before = PaintedFrame(*fader);
  // While transparent, neither a colour, nor a picture in any of three modes may change the frame.
  fader->SetColor(clTeal);
  fader->SetBackground(*MarkedPicture(30, 30));
  for (auto mode : {TBackgroundMode::bmTiled, TBackgroundMode::bmStretched, TBackgroundMode::bmCentered}) {
    fader->SetBackgroundMode(mode);
    EXPECT_EQ(PaintedFrame(*fader), before);
  }
}

TEST_F(TransparentTest, OnlyVisibleGraphicControlsBelowThatReachIntoItAreCopied) {
  // Removed and set back once the other controls exist, so it lies above them; only "above" is
  // created after it.
  fader->SetParent(nullptr);  // to be put on top of the controls below
  // Overlaps the control at 20,30 over x 20 to 50 and y 35 to 55, control coordinates 0 to 30 and
  // 5 to 25.
  auto* below = new Swatch(form, Bounds(10, 35, 40, 20), 0x0000FF);     // reaches 10 pixels in
  // Inside the control's area, but hidden.
  auto* hidden = new Swatch(form, Bounds(100, 40, 20, 20), 0x00FF00);
  hidden->SetVisible(false);
  // At 300,150, beyond the control's right edge at 20 + 203 = 223.
  auto* apart = new Swatch(form, Bounds(300, 150, 20, 20), 0xFF0000);
  // A windowed control, not a graphic one, inside the area.
  auto* window = new TWinControl(form);
  window->SetParent(form);
  window->SetBounds(150, 40, 30, 30);
  window->SetColor(0x00FFFF);
  fader->SetParent(form);
  auto* above = new Swatch(form, Bounds(60, 40, 20, 20), 0xFF00FF);
  ScopeExit removeThem([=] {
    for (TControl* c : std::initializer_list<TControl*>{below, hidden, apart, window, above}) TComponent::Free(c);
  });
  // Counts from the swatches' first paints are reset.
  for (Swatch* s : {below, hidden, apart, above}) s->paints = 0;

  const Pixels frame = PaintedFrame(*fader);
  EXPECT_EQ(below->paints, 1);
  EXPECT_TRUE(below->copyFlagged);
  // During the copy, csPaintCopy is set on the swatch and on the form.
  EXPECT_TRUE(below->parentCopyFlagged);
  EXPECT_EQ(below->ControlState & csPaintCopy, 0u) << "cleared afterwards";
  EXPECT_EQ(form->ControlState & csPaintCopy, 0u);
  EXPECT_EQ(hidden->paints, 0);
  EXPECT_EQ(apart->paints, 0);
  EXPECT_EQ(above->paints, 0) << "a control above is never copied";

  Pixels expected = Pattern();
  // The lower swatch's TColor 0x0000FF is red, 0xFF0000 as the pixels hold it, over control rows 5
  // to 24 and columns 0 to 29.
  for (int y = 5; y < 25; ++y)
    for (int x = 0; x < 30; ++x) expected.rgb[static_cast<std::size_t>(y * expected.width + x)] = 0xFF0000;
  EXPECT_EQ(frame, expected) << "the parent's pattern with the lower swatch on it, nothing else";
}

TEST_F(TransparentTest, WithoutAParentNothingIsCopied) {
  fader->SetParent(nullptr);
  // With no parent to copy from, the frame is plain black.
  EXPECT_EQ(PaintedFrame(*fader), Filled(fader->Width(), fader->Height(), clBlack));
  fader->SetParent(form);
}

TEST_F(TransparentTest, APaintStartedWithinAPaintDrawsNothing) {
  std::vector<bool> paintingSeen;
  const TNotifyEvent pattern = form->OnPaint;
  ScopeExit restore([&] { form->OnPaint = pattern; });
  // The parent's paint asks for the control again while the control is painting through the
  // parent.
  form->OnPaint = [&](TObject* sender) {
    pattern(sender);
    fader->Refresh();  // the parent's painting asks for the control again
    paintingSeen.push_back(fader->Painting());
  };
  fader->SetFrameState(100, "", "Text");
  const Pixels frame = PaintedFrame(*fader);
  ASSERT_FALSE(paintingSeen.empty());
  // The flag seen inside the nested call is still the outer paint's.
  EXPECT_TRUE(paintingSeen[0]) << "the running paint keeps its flag";
  EXPECT_FALSE(fader->Painting());
  // The outer paint plus the nested one, which returned at once.
  EXPECT_EQ(fader->paints, 2) << "the inner paint returned at once";
  // The pattern alone, to paint a reference frame without the nested call.
  form->OnPaint = pattern;
  EXPECT_EQ(frame, PaintedFrame(*fader)) << "the outer paint drew its whole frame";
}

// ---- Frames on screen, tick by tick ----

// A larger control ticked by hand, each frame checked where it counts: on
// the parent window, where the rows a tick does not paint keep what the
// frames before put there.
class ScreenFramesTest : public FaderTest {
protected:
  void SetUp() override {
    FaderTest::SetUp();
    // 300 x 150 at 20,20 leaves room for texts of five rows.
    fader->SetBounds(20, 20, 300, 150);
  }
  void TearDown() override {
    FaderTest::TearDown();
    // Removes any pattern a case installed and repaints at once, so the next test starts from a
    // plain window.
    form->OnPaint = nullptr;
    ::InvalidateRect(form->Handle(), nullptr, TRUE);
    ::UpdateWindow(form->Handle());
  }

  // Each entry of Lines, and the empty text, at rest: whole frames painted
  // off screen. The state of the sequence is kept.
  std::map<std::string, Pixels> RestingFrames() {
    std::map<std::string, Pixels> frames;
    // The empty text first, as the first line fades in from it.
    std::vector<std::string> texts{""};
    // Entries are expanded as the control shows them, so keys match CurrentText and PreviousText.
    for (int i = 0; i < fader->Lines().Count(); ++i) texts.push_back(text::ExpandEscapes(fader->Lines()[i]));
    for (const std::string& text : texts) {
      fader->SetFrameState(100, "", text);
      frames[text] = PaintedFrame(*fader);
    }
    // Lifts the pin, so the next tick runs the real sequence.
    fader->ShowTheSequence();
    return frames;
  }

  // Runs `ticks` ticks; after each one the control's place in the window
  // shows exactly the blend of the two texts' resting frames.
  void TickAndCompare(int ticks) {
    // Resting frames are retaken on each call, so a change made before it is in them.
    const std::map<std::string, Pixels> rest = RestingFrames();
    for (int i = 0; i < ticks; ++i) {
      // Each tick paints on screen within the call, so the window can be read at once.
      fader->TimerTick(fader->Timer());
      const Pixels shown = OnScreen(*fader);
      // at throws for a text missing from the map, which fails the test.
      const Pixels expected = Blend(rest.at(fader->CurrentText()), rest.at(fader->PreviousText()), fader->Progress());
      ASSERT_EQ(shown, expected) << "tick " << i << ", " << static_cast<int>(fader->Progress()) << " % from \""
                                 << fader->PreviousText() << "\" to \"" << fader->CurrentText()
                                 << "\": " << FirstDifference(shown, expected);
    }
  }
};

struct ScreenCase {
  const char* name;
  std::string lines;  // as the text file holds them, escapes and all
  int fadeStep;
  int ticks;
  // Optional; runs before the lines are set.
  std::function<void(TestFader&)> setUp;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenFramesCaseTest : public ScreenFramesTest, public testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenFramesCaseTest, EveryFrameOnScreenIsTheBlendOfTheRestingFrames) {
  const ScreenCase& c = GetParam();
  // Runs before activation, so the resting frames taken in TickAndCompare already use it.
  if (c.setUp) c.setUp(*fader);
  fader->Lines().SetText(c.lines);
  fader->FadeStep = c.fadeStep;
  fader->SetActive(true);
  // The first line fades in over the empty text, then the lines follow
  // one another, the last one back to the first.
  TickAndCompare(c.ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScreenFramesCaseTest,
    testing::Values(
        ScreenCase{"tall then short", "A tall text\\nof five lines\\nthat fills\\nmost of\\nthe control\nShort", 25,
                   12, {}},
        ScreenCase{"growing", "One\nOne\\nand two\nOne\\nand two\\nand three", 34, 12, {}},
        ScreenCase{"italic accents",
                   "\u00c9l\u00e8ve \u00e0 l'\u00eele, \u00c7a \u00dcber fj\u00ff\\nQ\u00d1\u00c5\u00c2gy\nplain", 20, 15,
                   [](TestFader& f) {
                     // A larger bold italic font.
                     f.Font().SetHeight(-31);
                     f.Font().SetStyle({.Bold = true, .Italic = true});
                   }},
        ScreenCase{"background picture", "Over a picture\nAnother line\\nin two rows", 20, 15,
                   [](TestFader& f) {
                     // A 37 x 23 picture, tiled.
                     f.SetBackground(*MarkedPicture(37, 23));
                     f.SetBackgroundMode(TBackgroundMode::bmTiled);
                   }},
        ScreenCase{"stretched picture", "Stretched under\nthe text", 50, 6,
                   [](TestFader& f) {
                     // A 9 x 13 picture stretched over 300 x 150; a step of 50 gives two ticks per
                     // transition.
                     f.SetBackground(*MarkedPicture(9, 13));
                     f.SetBackgroundMode(TBackgroundMode::bmStretched);
                   }},
        ScreenCase{"transparent", "Floating\nAnd another\\nfloating line", 25, 12,
                   [](TestFader& f) {
                     // The pattern is installed and painted now, so the resting frames and the
                     // screen share the parent's look.
                     HostWindow::form->OnPaint = PaintPattern;
                     ::InvalidateRect(HostWindow::form->Handle(), nullptr, TRUE);
                     ::UpdateWindow(HostWindow::form->Handle());
                     f.SetTransparent(true);
                   }}),
    [](const testing::TestParamInfo<ScreenCase>& param) {
      std::string name = param.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(ScreenFramesTest, ASizeChangeMidTransitionRepaintsTheWholeControl) {
  // A step of 10: ten ticks per transition, so 14 ticks finish the first line and reach 40 % into
  // the second.
  fader->Lines().SetText("Before the change\nAfter the change,\\nin two lines");
  fader->FadeStep = 10;
  fader->SetActive(true);
  TickAndCompare(14);  // the first line in, and a few frames into the second
  // Moved and shrunk mid-transition; the next TickAndCompare retakes the resting frames at the new
  // size.
  fader->SetBounds(60, 30, 240, 90);
  TickAndCompare(12);
  fader->SetBounds(10, 10, 320, 170);
  TickAndCompare(10);
}

TEST_F(ScreenFramesTest, ATickCopiesOnlyWhatTheTextsInkUnlessTheControlChanged) {
  fader->Lines().SetText("One line\nAnother line");
  fader->FadeStep = 10;
  fader->SetActive(true);
  fader->TimerTick(fader->Timer());  // the first frame paints the whole control
  // Marks on the control's top row, and in the rows of the texts at their
  // left, where no text reaches.
  const std::vector<TPoint> marks{{150, 0}, {2, 75}};
  // Paints the marks straight onto the window and confirms they are there; ASSERT inside the
  // lambda returns only from it.
  auto mark = [&] {
    WindowDC dc(form->Handle());
    for (TPoint at : marks) ::SetPixelV(dc.get(), fader->Left() + at.X, fader->Top() + at.Y, RGB(255, 0, 0));
    for (TPoint at : marks) ASSERT_EQ(OnScreen(*fader).At(at.X, at.Y), 0xFF0000u);
  };
  auto marked = [&] {
    const Pixels shown = OnScreen(*fader);
    return shown.At(marks[0].X, marks[0].Y) == 0xFF0000 || shown.At(marks[1].X, marks[1].Y) == 0xFF0000;
  };
  mark();
  // One tick is done, so nine more bring the first line to rest and the last three reach 30 % into
  // the next.
  for (int i = 0; i < 12; ++i) fader->TimerTick(fader->Timer());  // 30 % into the next line's transition
  for (TPoint at : marks)
    EXPECT_EQ(OnScreen(*fader).At(at.X, at.Y), 0xFF0000u) << "ticks leave what no text reaches as it is";

  // A repaint the system asks for: Invalidate, then UpdateWindow sends the paint now.
  fader->Invalidate();
  ::UpdateWindow(form->Handle());
  EXPECT_FALSE(marked()) << "a repaint that the system asks for paints the whole control";
  // And it matches a full off-screen paint of the same state.
  EXPECT_EQ(OnScreen(*fader), PaintedFrame(*fader));

  // Changes whose repaint has not come yet when the next tick does, all
  // within one transition: that tick paints the whole control as it looks
  // now.
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"a new colour", [this] { fader->SetColor(0x205080); }},
      {"hidden and shown", [this] {
         fader->SetVisible(false);
         fader->TimerTick(fader->Timer());  // hidden: draws nothing
         fader->SetVisible(true);
       }},
      {"another font", [this] { fader->Font().SetHeight(-26); }}};
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    // Fresh marks, then a change whose repaint is not let run before the tick.
    mark();
    change();
    // That one tick must paint the whole control, wiping the marks.
    TickAndCompare(1);
    EXPECT_FALSE(marked());
    // Still within the transition.
    EXPECT_LT(fader->Progress(), 100);
    ::ValidateRect(form->Handle(), nullptr);
  }
}

// ---- What the frames keep must follow what they show ----

// A background picture drawn on in place, through its scan lines or its
// canvas, tells the control nothing: the next tick must still show the
// picture as it is now, over the whole control and under the old text.
TEST_F(ScreenFramesTest, APictureChangedInPlaceMidTransitionShowsWhole) {
  // A 37 x 23 picture, tiled.
  fader->SetBackground(*MarkedPicture(37, 23));
  fader->SetBackgroundMode(TBackgroundMode::bmTiled);
  fader->Lines().SetText("Over a picture\nAnother line\\nin two rows");
  fader->FadeStep = 10;
  fader->SetActive(true);
  TickAndCompare(13);  // the first line in, and a few frames into the second
  // A reference to the bitmap the control holds, so the writes below reach it directly.
  TBitmap& picture = fader->Background().Bitmap();
  for (int y = 0; y < picture.Height(); ++y)
    std::memset(picture.ScanLine(y), 0x30 + 4 * y, static_cast<std::size_t>(picture.Width()) * 4);
  // Resting frames retaken from the changed picture must match the next two ticks.
  TickAndCompare(2);
  picture.Canvas().Brush().SetColor(static_cast<TColor>(RGB(200, 40, 90)));
  // Then drawn on through its canvas.
  picture.Canvas().FillRect({5, 5, 30, 20});
  TickAndCompare(2);
  EXPECT_LT(fader->Progress(), 100) << "all within the transition";
}

// The default colours are system colours: a switch of theme in the middle
// of a transition must show in its next frame, in the fill and in the
// picture of the old text alike.
TEST_F(ScreenFramesTest, ASystemColourSwitchMidTransitionShowsInTheNextFrame) {
  // System colours for fill and text, so a change in the system's values alters both.
  fader->SetColor(clBtnFace);
  fader->Font().SetColor(clBtnText);
  fader->Lines().SetText("Before the switch\nAfter it,\\nin two lines");
  fader->FadeStep = 10;
  fader->SetActive(true);
  TickAndCompare(13);

  const int elements[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
  const COLORREF before[] = {::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNTEXT)};
  // Restores the system colours on any way out; SetSysColors changes them for the whole session.
  ScopeExit restore([&] { ::SetSysColors(2, elements, before); });
  const COLORREF after[] = {RGB(30, 90, 60), RGB(250, 200, 40)};
  // Without the switch the rest proves nothing, so failure stops here.
  ASSERT_TRUE(::SetSysColors(2, elements, after));
  // TickAndCompare retakes the resting frames in the new colours, so the next frames must already
  // use them.
  TickAndCompare(2);
  EXPECT_LT(fader->Progress(), 100) << "all within the transition";
  // DrawnDirectly resolves the same system colours, so the resting frame must show the new ones.
  fader->SetFrameState(100, "", "Before the switch");
  EXPECT_EQ(PaintedFrame(*fader), DrawnDirectly(*fader, "Before the switch", kCentred))
      << "a resting frame in the new colours";
}

// An area may get other texts in the middle of a transition (when the
// monitors change, say): the next frame shows the texts it is given,
// though they take the same place as the ones before.
TEST_F(ScreenFramesTest, OtherTextsMidTransitionShowInTheNextFrame) {
  fader->Lines().SetText("New line\nNow line\nOld line");
  const std::map<std::string, Pixels> rest = RestingFrames();
  // Text pairs that change from frame to frame, one keeping its previous text with another current
  // one, each at a higher progress.
  const struct {
    int progress;
    const char* previous;
    const char* current;
  } frames[] = {{30, "Old line", "New line"}, {40, "Old line", "Now line"}, {50, "New line", "Now line"},
                {60, "Old line", "New line"}};
  for (const auto& f : frames) {
    fader->SetFrameState(f.progress, f.previous, f.current);
    // Refresh paints at once, so the window shows the new state before it is read.
    fader->Refresh();
    const Pixels shown = OnScreen(*fader);
    const Pixels expected = Blend(rest.at(f.current), rest.at(f.previous), f.progress);
    EXPECT_EQ(shown, expected) << f.progress << " % from \"" << f.previous << "\" to \"" << f.current
                               << "\": " << FirstDifference(shown, expected);
  }
}

}  // namespace
