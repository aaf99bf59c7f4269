// A form's paint handler and its canvas when painting nests: a transparent
// control that the handler refreshes has the form paint into the control's
// own picture before the handler goes on drawing.
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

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

  ASSERT_NO_THROW(form->Perform(WM_PAINT, reinterpret_cast<WPARAM>(screen.Canvas().Handle()), 0));
  ASSERT_TRUE(nested);
  for (TBitmap* painted : {&screen, &picture}) {
    EXPECT_EQ(ColourAt(*painted, 0, 0), kRed);
    EXPECT_EQ(ColourAt(*painted, 1, 0), kBlue) << "drawn after the inner paint, on the same context as before it";
  }
  EXPECT_FALSE(form->Canvas().HandleAllocated()) << "bound to nothing once the outermost paint is done";
}

}  // namespace
