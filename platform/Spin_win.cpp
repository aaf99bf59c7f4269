#include "platform/Spin.h"

#include <commctrl.h>

#include "platform/Dpi.h"
#include "platform/Forms.h"
#include "platform/SpinText.h"

namespace {

char DecimalSeparator() {
  char separator[8] = {};
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 1) return separator[0];
  return '.';
}

}  // namespace

// The arrows: the system's up-down control without a buddy, inside the
// edit. It never moves its own position; each arrow press becomes one step
// of the edit's value, so no range of the control limits the value.
class TSpinEdit::TSpinButton : public TWinControl {
public:
  TSpinButton(TSpinEdit& edit) : TWinControl(&edit), edit_(edit) {
    ControlStyle &= ~(csClickEvents | csCaptureMouse);
  }

protected:
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    params.SubclassOf = UPDOWN_CLASSA;
  }

  void HandleCreated() override {
    // Room for a step either way, so that every press is reported.
    ::SendMessageA(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(-1), 1);
    ::SendMessageA(Handle(), UDM_SETPOS32, 0, 0);
    // The system's arrows may take a width of their own when they are made.
    edit_.LayoutButton();
  }

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CN_NOTIFY) return CNNotify(reinterpret_cast<NMHDR*>(lParam));
    return TWinControl::WndProc(message, wParam, lParam);
  }

private:
  LRESULT CNNotify(NMHDR* header) {
    if (header->code != static_cast<UINT>(UDN_DELTAPOS)) return 0;
    const auto* change = reinterpret_cast<NMUPDOWN*>(header);
    if (!edit_.Focused()) edit_.SetFocus();
    edit_.Step(change->iDelta > 0 ? 1 : -1);
    return 1;  // the control keeps its position
  }

  TSpinEdit& edit_;
};

TSpinEdit::TSpinEdit(TComponent* owner) : TWinControl(owner), button_(new TSpinButton(*this)) {
  ControlStyle &= ~(csClickEvents | csCaptureMouse);
  TabStop = true;
  SetColor(clWindow);
  button_->SetParent(this);
  SetText("0");
}

std::int32_t TSpinEdit::Value() const { return SpinTextValue(Text()); }

void TSpinEdit::SetValue(std::int32_t value) { SetText(std::to_string(value)); }

void TSpinEdit::Step(int delta) { SetValue(SpinStep(Value(), delta)); }

void TSpinEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.SubclassOf = "EDIT";
  params.Style |= ES_AUTOHSCROLL | WS_CLIPCHILDREN;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

LRESULT TSpinEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CN_COMMAND:
      return CNCommand(HIWORD(wParam));
    case WM_CHAR:
      return WMChar(static_cast<unsigned>(wParam), static_cast<UINT>(lParam));
    default:
      return TWinControl::WndProc(message, wParam, lParam);
  }
}

LRESULT TSpinEdit::WMChar(unsigned code, UINT keyData) {
  if (!SpinAcceptsChar(static_cast<char>(code), DecimalSeparator())) return 0;
  return DefaultHandler(WM_CHAR, code, static_cast<LPARAM>(keyData));
}

LRESULT TSpinEdit::CNCommand(WORD notification) {
  if (notification == EN_CHANGE) {
    // Keep the caption in step with what the window shows; it is the
    // same text now, so the window is not set again.
    SetCaption(WindowText());
    Change();
  }
  return 0;
}

void TSpinEdit::KeyDown(WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == VK_UP || key == VK_DOWN) {
    Step(key == VK_UP ? 1 : -1);
    key = 0;
  }
}

void TSpinEdit::CaptionChanged() {
  // With a window, the edit's own change notice reports the new text.
  if (!HandleAllocated()) {
    Change();
  } else if (WindowText() != Caption()) {
    ::SetWindowTextA(Handle(), Caption().c_str());
  }
}

void TSpinEdit::Change() {
  if (!Loading() && OnChange) OnChange(this);
}

std::string TSpinEdit::WindowText() {
  std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(Handle())) + 1, '\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextA(Handle(), text.data(), static_cast<int>(text.size()))));
  return text;
}

void TSpinEdit::HandleCreated() {
  TWinControl::HandleCreated();
  LayoutButton();
}

void TSpinEdit::BoundsChanged() {
  TWinControl::BoundsChanged();
  LayoutButton();
}

void TSpinEdit::FontChanged() {
  TWinControl::FontChanged();
  LayoutButton();
}

void TSpinEdit::LayoutButton() {
  // The arrows as wide as a scroll bar at the resolution of the form.
  const TForm* form = ParentForm();
  const int width =
      SystemMetricForPixelsPerInch(SM_CXVSCROLL, form ? form->CurrentPixelsPerInch() : ScreenPixelsPerInch());
  button_->SetBounds(ClientWidth() - width, 0, width, ClientHeight());
  // A new font resets the margins: the text must stay clear of the arrows.
  if (HandleAllocated()) ::SendMessageA(Handle(), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width));
}
