// A form's paint handler and its canvas when painting nests: a transparent
// control that the handler refreshes has the form paint into the control's
// own picture before the handler goes on drawing. And a form laid out for
// one resolution after another.
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/StdCtrls.h"

namespace {

struct FreeComponent {
  void operator()(TComponent* c) const { TComponent::Free(c); }
};

constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// The colour at (x, y) as a TColor, whatever the bitmap's depth.
TColor ColourAt(TBitmap& bitmap, int x, int y) {
  const int bytes = bitmap.PixelFormat() == TPixelFormat::pf24bit ? 3 : 4;
  const std::uint8_t* p = bitmap.ScanLine(y) + x * bytes;  // blue, green, red
  return static_cast<TColor>(p[0] << 16 | p[1] << 8 | p[2]);
}

TEST(FormPaintTest, APaintInsideOnPaintGivesTheOuterPaintItsCanvasBack) {
  std::unique_ptr<TForm, FreeComponent> form{new TForm(nullptr, "TFormPaintTestForm")};
  TBitmap screen;   // stands in for the form's window
  TBitmap picture;  // the transparent control's picture
  screen.SetSize(2, 1);
  picture.SetSize(2, 1);
  bool nested = false;
  form->OnPaint = [&](TObject*) {
    TCanvas& canvas = form->Canvas();
    canvas.Brush().SetColor(kRed);
    canvas.FillRect(Bounds(0, 0, 1, 1));
    if (!nested) {
      nested = true;
      // What a refreshed transparent control does with its parent.
      TWinControl& parent = *form;
      parent.PaintWindow(picture.Canvas().Handle());
    }
    canvas.Brush().SetColor(kBlue);
    canvas.FillRect(Bounds(1, 0, 1, 1));
  };

  ASSERT_NO_THROW(form->Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(screen.Canvas().Handle()), PRF_CLIENT));
  ASSERT_TRUE(nested);
  for (TBitmap* painted : {&screen, &picture}) {
    EXPECT_EQ(ColourAt(*painted, 0, 0), kRed);
    EXPECT_EQ(ColourAt(*painted, 1, 0), kBlue) << "drawn after the inner paint, on the same context as before it";
  }
  EXPECT_FALSE(form->Canvas().HandleAllocated()) << "bound to nothing once the outermost paint is done";
}

// A form designed at 96 pixels per inch: a client area of 323 x 154, the
// form's own font of -11, and a panel of 2 x 2 at (2, 17) with its own
// font of -11 too.
struct DesignedForm {
  explicit DesignedForm(TFormBorderStyle border = TFormBorderStyle::bsDialog)
      : form(new TForm(nullptr, "TFormScalingTestForm")) {
    form->PixelsPerInch = 96;
    form->SetBorderStyle(border);
    form->SetClientSize(323, 154);
    form->Font().SetHeight(-11);
    panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(2, 17, 2, 2);
    panel->Font().SetHeight(-11);
  }
  std::unique_ptr<TForm, FreeComponent> form;
  TPanel* panel;
};

struct Layout {
  int clientWidth, clientHeight, formFont;
  TRect panel;
  int panelFont;
  friend bool operator==(const Layout&, const Layout&) = default;
};

void PrintTo(const Layout& l, std::ostream* os) {
  *os << "client " << l.clientWidth << " x " << l.clientHeight << ", font " << l.formFont << ", panel ("
      << l.panel.Left << ", " << l.panel.Top << ", " << l.panel.Right << ", " << l.panel.Bottom << ") font "
      << l.panelFont;
}

Layout LayoutOf(DesignedForm& d) {
  return {d.form->ClientWidth(), d.form->ClientHeight(), d.form->Font().Height(), d.panel->BoundsRect(),
          d.panel->Font().Height()};
}

// Scaled from what was shown, roundings added up: a length of 2 at 144,
// 120 and 144 became 3, 3 and 4, a font of -11 at 192, 144 and 192 became
// -22, -17 and -23. From the design, every route ends in the layout that
// opening at its last resolution gives.
TEST(FormScalingTest, AnyRouteThroughResolutionsEndsInTheLayoutOfOpeningAtTheLast) {
  const std::vector<std::vector<int>> routes = {{144, 120, 144}, {192, 144, 192}, {120, 192, 144, 96, 168}};
  for (const auto& route : routes) {
    SCOPED_TRACE(testing::PrintToString(route));
    DesignedForm travelled;
    for (int pixelsPerInch : route) travelled.form->ScaleForPixelsPerInch(pixelsPerInch);
    DesignedForm opened;
    opened.form->ScaleForPixelsPerInch(route.back());
    EXPECT_EQ(LayoutOf(travelled), LayoutOf(opened));
  }
  DesignedForm form;
  for (int pixelsPerInch : {144, 120, 144}) form.form->ScaleForPixelsPerInch(pixelsPerInch);
  EXPECT_EQ(form.panel->Width(), 3);
  for (int pixelsPerInch : {192, 144, 192}) form.form->ScaleForPixelsPerInch(pixelsPerInch);
  EXPECT_EQ(form.panel->Font().Height(), -22);
  EXPECT_EQ(form.form->Font().Height(), -22);
}

// The client area's size in the window itself.
SIZE WindowClientSize(HWND window) {
  RECT r{};
  ::GetClientRect(window, &r);
  return {r.right, r.bottom};
}

// Windows 8.1 to 10 version 1607 keep frames at the system's resolution: the
// rectangle they suggest on a move to another resolution is the old window
// in proportion, frame included, which gives the client area another size
// than the layout's. The form keeps the suggested place and takes the
// layout's client size; and so on the way back.
TEST(FormScalingTest, MovedToAnotherResolutionTheClientAreaGetsTheLayoutsSizeWhateverTheFrame) {
  for (TFormBorderStyle border : {TFormBorderStyle::bsDialog, TFormBorderStyle::bsSizeable}) {
    DesignedForm designed(border);
    HWND window = designed.form->Handle();
    RECT before{};
    ::GetWindowRect(window, &before);
    ASSERT_EQ(designed.form->CurrentPixelsPerInch(), 96) << "made at the design's resolution";
    const SIZE frame{(before.right - before.left) - 323, (before.bottom - before.top) - 154};
    ASSERT_GT(frame.cy, 0) << "a form with a frame";

    RECT suggested{500, 300, 500 + (before.right - before.left) * 3 / 2, 300 + (before.bottom - before.top) * 3 / 2};
    ::SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT after{};
    ::GetWindowRect(window, &after);
    EXPECT_EQ(after.left, 500);
    EXPECT_EQ(after.top, 300);
    const SIZE client = WindowClientSize(window);
    EXPECT_EQ(client.cx, 485);
    EXPECT_EQ(client.cy, 231);
    EXPECT_EQ(designed.form->ClientWidth(), 485);
    EXPECT_EQ(designed.form->ClientHeight(), 231);

    ::SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&before));
    EXPECT_EQ(WindowClientSize(window).cx, 323);
    EXPECT_EQ(WindowClientSize(window).cy, 154);
  }
}

}  // namespace
