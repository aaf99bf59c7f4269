// The two form definitions of the settings mode on a screen of another
// resolution: everything is laid out for 96 pixels per inch and scales
// together, positions, sizes and fonts; the screen positions do not. And
// the About box's texts under a high-contrast theme.
#include "config/Cfg.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "config/About.h"

namespace {

struct FreeComponent {
  void operator()(TComponent* c) const { TComponent::Free(c); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeComponent>;

RECT WindowRectInParent(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class ScalingTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&icc);
  }
};

// 96 to 144 pixels per inch: one and a half, halves rounded away from zero.
TEST_F(ScalingTest, TheSettingsDialogScalesItsLayoutAndFontsButNotItsPlaceOrItsSettings) {
  Owned<TFormCfg> designed(new TFormCfg(nullptr));
  Owned<TFormCfg> form(new TFormCfg(nullptr));
  form->ScaleBy(144, 96);

  EXPECT_EQ(form->Left(), 187);
  EXPECT_EQ(form->Top(), 106);
  EXPECT_EQ(form->ClientWidth(), 485);
  EXPECT_EQ(form->ClientHeight(), 231);
  EXPECT_EQ(form->Font().Height(), -17);
  EXPECT_EQ(form->ButtonOk->BoundsRect(), Bounds(348, 24, 113, 38));
  EXPECT_EQ(form->ButtonAbout->BoundsRect(), Bounds(24, 168, 113, 38));
  EXPECT_EQ(form->Panel1->BoundsRect(), Bounds(146, 24, 194, 182));
  EXPECT_EQ(form->SpinEditLineDelay->BoundsRect(), Bounds(108, 128, 62, 33));
  EXPECT_EQ(form->SpinEditLineDelay->Font().Height(), -17) << "controls follow the form's font";

  // A label sized to its text measures itself again in the larger font.
  EXPECT_EQ(form->LabelLineDelay->Left(), 12);
  EXPECT_EQ(form->LabelLineDelay->Top(), 134);
  EXPECT_GT(form->LabelLineDelay->Width(), designed->LabelLineDelay->Width());
  EXPECT_GT(form->LabelLineDelay->Height(), designed->LabelLineDelay->Height());

  EXPECT_EQ(form->FontDialog1->Font().Height(), -32) << "the chosen font is a setting, not layout";

  // The windows are made at the scaled sizes.
  HWND window = form->Handle();
  RECT client{};
  ::GetClientRect(window, &client);
  EXPECT_EQ(client.right, 485);
  EXPECT_EQ(client.bottom, 231);
  const RECT ok = WindowRectInParent(form->ButtonOk->Handle());
  EXPECT_EQ(ok.left, 348);
  EXPECT_EQ(ok.top, 24);
  EXPECT_EQ(ok.right - ok.left, 113);
  EXPECT_EQ(ok.bottom - ok.top, 38);
}

TEST_F(ScalingTest, TheAboutBoxScalesItsLayoutAndEachOwnFont) {
  Owned<TAboutBox> box(new TAboutBox(nullptr));
  box->ScaleBy(144, 96);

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
