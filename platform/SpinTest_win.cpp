// The spin edit in a form of the test: its change notices with and without
// a window, stepping by its arrows and keys, and the arrows' place.
#include "platform/Spin.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <climits>
#include <memory>

#include "platform/Forms.h"

namespace {

// Lets unique_ptr free the form through TComponent::Free instead of delete.
struct FreeComponent {
  void operator()(TComponent* c) const { TComponent::Free(c); }
};

class SpinEditTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    // Runs once for the suite, registering the standard and up-down window classes before any edit
    // makes its arrows.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&icc);
  }
  void SetUp() override {
    // The form is the owner; the test never frees the edit itself.
    edit = new TSpinEdit(form.get());
    edit->SetBounds(10, 10, 60, 22);
    edit->SetParent(form.get());
    // Counts every notice and checks that each comes from the edit under test.
    edit->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, edit);
      ++changes;
    };
  }
  // The arrows are the edit's first child window; this is null until HandleNeeded has made the
  // windows.
  HWND Arrows() { return ::GetWindow(edit->Handle(), GW_CHILD); }
  // A press and release of one arrow, as the mouse gives it.
  void PressArrow(bool up) {
    RECT r{};
    ::GetClientRect(Arrows(), &r);
    // Centred across, a quarter down for the up arrow or three quarters for the down one; a client
    // of 17 by 18 gives x 8 with y 4 or 13.
    const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
    ::SendMessageA(Arrows(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(Arrows(), WM_LBUTTONUP, 0, at);
  }
  std::string WindowText() {
    // This reads the window itself, not the caption; 64 characters hold any 32-bit number.
    char text[64] = {};
    ::GetWindowTextA(edit->Handle(), text, sizeof text);
    return text;
  }

  std::unique_ptr<TForm, FreeComponent> form{new TForm(nullptr, "TSpinEditTestForm")};
  TSpinEdit* edit = nullptr;
  int changes = 0;
};

TEST_F(SpinEditTest, EveryTextChangeIsNoticedOnceWithOrWithoutAWindow) {
  // Without a window the notice comes from the caption change alone.
  edit->SetValue(5);
  EXPECT_EQ(changes, 1) << "no window yet";
  edit->SetValue(5);
  EXPECT_EQ(changes, 1) << "the same value again is no change";

  // The window is made from the caption and shows "5" without another notice.
  edit->HandleNeeded();
  EXPECT_EQ(WindowText(), "5");
  EXPECT_EQ(changes, 1) << "making the window changes nothing";
  edit->SetValue(-6);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(WindowText(), "-6");

  // Text that reaches the window another way (pasted, typed) is the value.
  ::SendMessageA(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1.5"));
  // WM_SETTEXT makes the edit send its change notice, which brings the caption in line.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(edit->Text(), "1.5");
  // "1.5" is no whole number, so it reads as 0.
  EXPECT_EQ(edit->Value(), 0);
  edit->SetValue(7);
  EXPECT_EQ(WindowText(), "7");
  EXPECT_EQ(changes, 4);
}

TEST_F(SpinEditTest, NoNoticeWhileTheFormDefinitionIsRead) {
  TSpinEdit* loaded = nullptr;
  int loadedChanges = 0;
  // Nothing set while the definition is read is reported; the first SetValue after it is.
  form->LoadDefinition([&] {
    loaded = new TSpinEdit(form.get());
    loaded->OnChange = [&](TObject*) { ++loadedChanges; };
    loaded->SetValue(10);
    loaded->SetParent(form.get());
  });
  EXPECT_EQ(loadedChanges, 0);
  loaded->SetValue(11);
  EXPECT_EQ(loadedChanges, 1);
}

TEST_F(SpinEditTest, ArrowsAndUpDownKeysStepByOneWithoutBounds) {
  edit->SetValue(-1);
  edit->HandleNeeded();
  ASSERT_TRUE(Arrows());
  // From -1 one step down gives -2, then three up cross zero to 1.
  PressArrow(false);
  EXPECT_EQ(edit->Value(), -2);
  PressArrow(true);
  PressArrow(true);
  PressArrow(true);
  EXPECT_EQ(edit->Value(), 1);
  // The arrows' own position stays 0 after every press.
  EXPECT_EQ(::SendMessageA(Arrows(), UDM_GETPOS32, 0, 0), 0) << "the arrows keep no value of their own";

  ::SendMessageA(edit->Handle(), WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(edit->Value(), 2);
  ::SendMessageA(edit->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  ::SendMessageA(edit->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(edit->Value(), 0);

  edit->SetText("abc");
  // "abc" counts as 0, so one step up writes "1".
  PressArrow(true);
  EXPECT_EQ(edit->Text(), "1") << "text that is no number counts as 0";
  edit->SetValue(1000000);
  PressArrow(true);
  EXPECT_EQ(edit->Value(), 1000001);
  edit->SetValue(INT_MAX);
  // At INT_MAX another step stays put rather than wrapping.
  PressArrow(true);
  EXPECT_EQ(edit->Value(), INT_MAX);
}

TEST_F(SpinEditTest, TheArrowsSitInsideTheRightEdgeAndTheTextStaysClearOfThem) {
  edit->HandleNeeded();
  RECT client{};
  ::GetClientRect(edit->Handle(), &client);
  RECT arrows{};
  ::GetWindowRect(Arrows(), &arrows);
  ::MapWindowPoints(HWND_DESKTOP, edit->Handle(), reinterpret_cast<POINT*>(&arrows), 2);
  EXPECT_EQ(arrows.right, client.right);
  EXPECT_EQ(arrows.top, 0);
  EXPECT_EQ(arrows.bottom, client.bottom);
  EXPECT_GT(arrows.right - arrows.left, 0);
  const LRESULT margins = ::SendMessageA(edit->Handle(), EM_GETMARGINS, 0, 0);
  // The right margin is at least the arrows' width, so the text stops short of them.
  EXPECT_GE(HIWORD(margins), arrows.right - arrows.left);

  // The new size lays the arrows out again.
  edit->SetBounds(10, 10, 90, 30);
  ::GetClientRect(edit->Handle(), &client);
  ::GetWindowRect(Arrows(), &arrows);
  ::MapWindowPoints(HWND_DESKTOP, edit->Handle(), reinterpret_cast<POINT*>(&arrows), 2);
  EXPECT_EQ(arrows.right, client.right) << "the arrows follow a new size";
  EXPECT_EQ(arrows.bottom, client.bottom);
}

}  // namespace
