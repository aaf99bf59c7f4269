// The two form definitions of the settings mode on monitors of other
// resolutions: everything is laid out for 96 pixels per inch and scales
// together, positions, sizes and fonts, also when the dialog moves to a
// monitor of another resolution. And the About box's texts under a
// high-contrast theme.
#include "config/Cfg.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "config/About.h"
#include "platform/Dpi.h"

namespace {

struct FreeComponent {
  void operator()(TComponent* c) const { TComponent::Free(c); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeComponent>;

class ScalingTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&icc);
  }
};

// Laid out for each of the usual resolutions, from the 96 pixel-per-inch
// design: lengths and font heights scale with halves rounded away from
// zero, labels measure their text again, the place on the screen and the
// font that is a setting stay.
TEST_F(ScalingTest, TheSettingsDialogIsLaidOutForTheResolutionItIsOn) {
  struct Case {
    int pixelsPerInch;
    SIZE client;
    TRect ok, about, panel, lineDelay;
    int font;
    TPoint monitorsAt;  // the list of monitors: its place and width
    int monitorsWidth;
    int orderTop;  // the list of orders, in the same columns a row lower
  };
  const Case cases[] = {
      {96, {323, 298}, Bounds(232, 16, 75, 25), Bounds(16, 112, 75, 25), Bounds(97, 16, 129, 121),
       Bounds(72, 85, 41, 22), -11, {97, 146}, 210, 178},
      {120, {404, 373}, Bounds(290, 20, 94, 31), Bounds(20, 140, 94, 31), Bounds(121, 20, 161, 151),
       Bounds(90, 106, 51, 28), -14, {121, 183}, 263, 223},
      {144, {485, 447}, Bounds(348, 24, 113, 38), Bounds(24, 168, 113, 38), Bounds(146, 24, 194, 182),
       Bounds(108, 128, 62, 33), -17, {146, 219}, 315, 267},
      {192, {646, 596}, Bounds(464, 32, 150, 50), Bounds(32, 224, 150, 50), Bounds(194, 32, 258, 242),
       Bounds(144, 170, 82, 44), -22, {194, 292}, 420, 356},
  };
  Owned<TFormCfg> designed(new TFormCfg(nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelsPerInch);
    Owned<TFormCfg> form(new TFormCfg(nullptr));
    form->ScaleForPixelsPerInch(c.pixelsPerInch);
    EXPECT_EQ(form->CurrentPixelsPerInch(), c.pixelsPerInch);
    EXPECT_EQ(form->Left(), 187);
    EXPECT_EQ(form->Top(), 106);
    EXPECT_EQ(form->ClientWidth(), c.client.cx);
    EXPECT_EQ(form->ClientHeight(), c.client.cy);
    EXPECT_EQ(form->Font().Height(), c.font);
    EXPECT_EQ(form->ButtonOk->BoundsRect(), c.ok);
    EXPECT_EQ(form->ButtonAbout->BoundsRect(), c.about);
    EXPECT_EQ(form->Panel1->BoundsRect(), c.panel);
    EXPECT_EQ(form->SpinEditLineDelay->BoundsRect(), c.lineDelay);
    EXPECT_EQ(form->SpinEditLineDelay->Font().Height(), c.font) << "controls follow the form's font";
    EXPECT_EQ(form->ComboBoxMonitors->Left(), c.monitorsAt.X);
    EXPECT_EQ(form->ComboBoxMonitors->Top(), c.monitorsAt.Y);
    EXPECT_EQ(form->ComboBoxMonitors->Width(), c.monitorsWidth);
    EXPECT_EQ(form->ComboBoxMonitors->Font().Height(), c.font);
    EXPECT_EQ(form->LabelMonitors->Left(), form->ButtonAbout->Left()) << "in the left buttons' column";
    EXPECT_EQ(form->ComboBoxOrder->Left(), c.monitorsAt.X);
    EXPECT_EQ(form->ComboBoxOrder->Top(), c.orderTop);
    EXPECT_EQ(form->ComboBoxOrder->Width(), c.monitorsWidth);
    EXPECT_EQ(form->ComboBoxOrder->Font().Height(), c.font);
    EXPECT_EQ(form->LabelOrder->Left(), form->ButtonAbout->Left());
    if (c.pixelsPerInch > 96) {
      // A label sized to its text measures itself again in the larger font.
      EXPECT_GT(form->LabelLineDelay->Width(), designed->LabelLineDelay->Width());
      EXPECT_GT(form->LabelLineDelay->Height(), designed->LabelLineDelay->Height());
    }
    EXPECT_EQ(form->FontDialog1->Font().Height(), -32) << "the chosen font is a setting, not layout";

    // And back: the design again, to the pixel.
    form->ScaleForPixelsPerInch(96);
    EXPECT_EQ(form->ClientWidth(), 323);
    EXPECT_EQ(form->ClientHeight(), 298);
    EXPECT_EQ(form->ButtonOk->BoundsRect(), Bounds(232, 16, 75, 25));
    EXPECT_EQ(form->ComboBoxMonitors->BoundsRect(), designed->ComboBoxMonitors->BoundsRect());
    EXPECT_EQ(form->ComboBoxOrder->BoundsRect(), designed->ComboBoxOrder->BoundsRect());
    EXPECT_EQ(form->SpinEditLineDelay->BoundsRect(), Bounds(72, 85, 41, 22));
    EXPECT_EQ(form->LabelLineDelay->BoundsRect(), designed->LabelLineDelay->BoundsRect());
    EXPECT_EQ(form->Font().Height(), -11);
  }
}

TEST_F(ScalingTest, TheAboutBoxScalesItsLayoutAndEachOwnFont) {
  Owned<TAboutBox> box(new TAboutBox(nullptr));
  box->ScaleForPixelsPerInch(144);

  EXPECT_EQ(box->Left(), 419);
  EXPECT_EQ(box->Top(), 112);
  EXPECT_EQ(box->ClientWidth(), 447);
  EXPECT_EQ(box->ClientHeight(), 432);
  EXPECT_EQ(box->Font().Height(), -17);
  EXPECT_EQ(box->Panel1->BoundsRect(), Bounds(12, 12, 422, 242));
  EXPECT_EQ(box->Panel1->Font().Height(), -20);
  EXPECT_EQ(box->ProductName->Font().Height(), -20);
  EXPECT_EQ(box->WebLink->BoundsRect(), Bounds(3, 174, 416, 24));
  EXPECT_EQ(box->WebLink->Font().Height(), -20);
  EXPECT_EQ(box->Panel2->Font().Height(), -17);
  EXPECT_EQ(box->Button1->BoundsRect(), Bounds(168, 381, 113, 38));
  EXPECT_EQ(box->Version->BoundsRect(), Bounds(12, 60, 398, 48));
}

// A window's rectangle: on the screen for a form, in the parent's client
// area for a control.
TRect WindowBounds(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  if (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD)
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right, r.bottom};
}

// The character height of the font a window draws its text with.
int WindowFontHeight(HWND window) {
  auto font = reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0));
  LOGFONTA lf{};
  ::GetObjectA(font, sizeof lf, &lf);
  return lf.lfHeight;
}

LRESULT SendDpiChanged(HWND window, int pixelsPerInch, const TRect& suggested) {
  RECT r{suggested.Left, suggested.Top, suggested.Right, suggested.Bottom};
  return ::SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(pixelsPerInch, pixelsPerInch),
                        reinterpret_cast<LPARAM>(&r));
}

// The client area's size in the window.
SIZE WindowClientSize(HWND window) {
  RECT r{};
  ::GetClientRect(window, &r);
  return {r.right, r.bottom};
}

// What the system sends when the user drags the dialog onto a monitor of
// another resolution: everything inside is laid out again, fonts included,
// and the window takes the place the system suggests, its client area the
// layout's size.
TEST_F(ScalingTest, MovedToAMonitorOfAnotherResolutionTheDialogIsLaidOutAgain) {
  Owned<TFormCfg> form(new TFormCfg(nullptr));
  HWND window = form->Handle();
  const TRect designed = WindowBounds(window);
  const TRect designedLabel = WindowBounds(form->LabelLineDelay->Handle());

  const TRect suggested = Bounds(1100, 150, 500, 270);
  EXPECT_EQ(SendDpiChanged(window, 144, suggested), 0);
  EXPECT_EQ(form->CurrentPixelsPerInch(), 144);
  const TRect moved = WindowBounds(window);
  EXPECT_EQ(moved.Left, suggested.Left);
  EXPECT_EQ(moved.Top, suggested.Top);
  EXPECT_EQ(WindowClientSize(window).cx, 485);
  EXPECT_EQ(WindowClientSize(window).cy, 447);
  EXPECT_EQ(WindowBounds(form->ButtonOk->Handle()), Bounds(348, 24, 113, 38));
  EXPECT_EQ(WindowBounds(form->Panel1->Handle()), Bounds(146, 24, 194, 182));
  EXPECT_EQ(WindowBounds(form->SpinEditLineDelay->Handle()), Bounds(108, 128, 62, 33));
  EXPECT_EQ(WindowFontHeight(form->ButtonOk->Handle()), -17);
  EXPECT_EQ(WindowFontHeight(form->LabelLineDelay->Handle()), -17);
  EXPECT_GT(WindowBounds(form->LabelLineDelay->Handle()).Width(), designedLabel.Width());

  // The same resolution again changes nothing, whatever is suggested.
  SendDpiChanged(window, 144, Bounds(0, 0, 100, 100));
  EXPECT_EQ(WindowBounds(window), moved);
  EXPECT_EQ(WindowBounds(form->ButtonOk->Handle()), Bounds(348, 24, 113, 38));

  // Back on a monitor at 100 %: the design, to the pixel.
  SendDpiChanged(window, 96, designed);
  EXPECT_EQ(WindowBounds(window), designed);
  EXPECT_EQ(WindowBounds(form->ButtonOk->Handle()), Bounds(232, 16, 75, 25));
  EXPECT_EQ(WindowBounds(form->SpinEditLineDelay->Handle()), Bounds(72, 85, 41, 22));
  EXPECT_EQ(WindowBounds(form->LabelLineDelay->Handle()), designedLabel);
  EXPECT_EQ(WindowFontHeight(form->ButtonOk->Handle()), -11);
}

TEST_F(ScalingTest, TheAboutBoxOpensBesideTheDialogAtTheDialogsResolution) {
  TApplication application;
  auto* form = application.CreateForm<TFormCfg>();
  form->Show();
  SendDpiChanged(form->Handle(), 144, Bounds(300, 200, 500, 270));

  // Closes the box once it shows and notes where it opened and how large.
  std::atomic<bool> seen{false};
  RECT opened{};
  RECT client{};
  std::thread closer([&] {
    for (int i = 0; i < 1000 && !seen; ++i) {
      HWND box = ::FindWindowA("TAboutBox", nullptr);
      if (box && ::IsWindowVisible(box)) {
        ::GetWindowRect(box, &opened);
        ::GetClientRect(box, &client);
        seen = true;
        ::PostMessageA(box, WM_CLOSE, 0, 0);
      }
      ::Sleep(10);
    }
  });
  ::PostMessageA(form->ButtonAbout->Handle(), BM_CLICK, 0, 0);
  for (int i = 0; i < 2000 && !seen; ++i) {
    application.ProcessMessages();  // the click opens the box's modal loop in here
    ::Sleep(5);
  }
  application.ProcessMessages();
  closer.join();

  ASSERT_TRUE(seen);
  // 17 and 50 at 144 pixels per inch: 26 and 75.
  EXPECT_EQ(opened.left, 326);
  EXPECT_EQ(opened.top, 275);
  // The box itself is laid out for the monitor it opened on.
  const int monitor = PixelsPerInchAt(Bounds(opened.left, opened.top, 1, 1));
  EXPECT_EQ(client.right, ::MulDiv(298, monitor, 96));
  EXPECT_EQ(client.bottom, ::MulDiv(288, monitor, 96));
}

// The system's colours changed for as long as the object lives.
class SystemColours {
public:
  SystemColours(std::vector<int> elements, std::vector<COLORREF> colours) : elements_(std::move(elements)) {
    for (int element : elements_) saved_.push_back(::GetSysColor(element));
    ::SetSysColors(static_cast<int>(elements_.size()), elements_.data(), colours.data());
  }
  SystemColours(const SystemColours&) = delete;
  SystemColours& operator=(const SystemColours&) = delete;
  ~SystemColours() { ::SetSysColors(static_cast<int>(elements_.size()), elements_.data(), saved_.data()); }

private:
  std::vector<int> elements_;
  std::vector<COLORREF> saved_;
};

// How many pixels of a window's own painting have the given colour.
int PixelsOfColour(HWND window, COLORREF colour) {
  RECT r{};
  ::GetClientRect(window, &r);
  TBitmap painted;  // 32 bits a pixel: blue, green, red, unused
  painted.SetSize(r.right, r.bottom);
  ::SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(painted.Canvas().Handle()),
                 PRF_CLIENT | PRF_ERASEBKGND);
  ::GdiFlush();
  int count = 0;
  for (int y = 0; y < r.bottom; ++y) {
    const std::uint8_t* row = painted.ScanLine(y);
    for (int x = 0; x < r.right; ++x) count += RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]) == colour;
  }
  return count;
}

TEST(AboutBoxColourTest, TheTextsTakeTheSystemsButtonTextColour) {
  // A high-contrast theme: light text on a black button face.
  const COLORREF text = RGB(255, 255, 0);
  SystemColours contrast({COLOR_BTNFACE, COLOR_BTNTEXT}, {RGB(0, 0, 0), text});
  Owned<TAboutBox> box(new TAboutBox(nullptr));
  for (TLabel* label : {box->ProductName, box->Version, box->Copyright, box->Label1, box->Label2, box->Label3,
                        box->Label4})
    EXPECT_GT(PixelsOfColour(label->Handle(), text), 0) << label->Caption();
}

}  // namespace

// The dialog keys as the application's message loop hands them over: Alt
// with a label's accelerator focuses the label's control, when it has one.
TEST(DialogKeysTest, TheListsLabelsAcceleratorsFocusTheirListsAndTheOthersLeadNowhere) {
  TApplication application;
  auto* form = application.CreateForm<TFormCfg>();
  form->Show();
  const auto altKey = [&](char letter) {
    MSG msg{::GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(letter), 1 << 29, 0, {}};
    return ::IsDialogMessageA(form->Handle(), &msg) != FALSE;
  };
  form->SpinEditFadeStep->SetFocus();
  EXPECT_TRUE(altKey('d'));
  EXPECT_EQ(::GetFocus(), form->SpinEditFadeStep->Handle()) << "Fade &Delay has no focus control";
  EXPECT_TRUE(altKey('m'));
  EXPECT_EQ(::GetFocus(), form->ComboBoxMonitors->Handle());
  EXPECT_TRUE(altKey('o'));
  EXPECT_EQ(::GetFocus(), form->ComboBoxOrder->Handle());
  // The check box's own accelerator ticks it, as a click does.
  EXPECT_FALSE(form->CheckBoxDrift->Checked());
  EXPECT_TRUE(altKey('r'));
  EXPECT_TRUE(form->CheckBoxDrift->Checked());
  EXPECT_TRUE(form->ButtonApply->Enabled());
  form->Close();
}
