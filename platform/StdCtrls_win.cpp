/*
 * Wraps the system's button, check box, static, combo box and edit windows as controls, and paints
 * a panel of its own. Each control keeps its state in fields, so the state can be set before the
 * window exists, and pushes it into the window once the handle is created. Check box, combo box
 * and edit read their state back when a CN_COMMAND notification arrives, and raise their events
 * only when not loading. Buttons share one rule for the default frame: a focus change posts
 * CM_DEFAULTFRAMES, which restyles every button of the form, and each button's BM_SETSTYLE
 * handling decides its own frame.
 */
#include "platform/StdCtrls.h"

#include "platform/Forms.h"

namespace {

// Posted to a button whose focus changed.
constexpr UINT CM_DEFAULTFRAMES = WM_APP + 0x11;

HMENU DialogId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// Asks every button that has a window, at any depth under the parent, for a plain push style.
// TButton::BMSetStyle ignores the requested kind and applies its own rule, so this call only makes
// each button decide its frame again.
void SettleDefaultFrames(TWinControl& parent) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* control = parent.Controls(i);
    // TButton is tested first because it is itself a TWinControl; in the other order, buttons
    // would be searched as containers and never restyled.
    if (auto* button = dynamic_cast<TButton*>(control)) {
      if (button->HandleAllocated()) ::SendMessageA(button->Handle(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    } else if (auto* holder = dynamic_cast<TWinControl*>(control)) {
      SettleDefaultFrames(*holder);
    }
  }
}

// BF_ADJUST shrinks rect to the inside of the edge it draws, so a second call draws within the
// first; bvNone leaves rect untouched.
void DrawBevel(HDC dc, RECT& rect, TPanelBevel bevel) {
  if (bevel == TPanelBevel::bvNone) return;
  ::DrawEdge(dc, &rect, bevel == TPanelBevel::bvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
}

}  // namespace

// ---- TButton ----

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  // The system's button reports every click itself; counting the mouse
  // here as well would click twice.
  ControlStyle &= ~(csClickEvents | csCaptureMouse);
  TabStop = true;
}

void TButton::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.SubclassOf = "BUTTON";
  params.Style |= Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  // When both Default and Cancel are set, the button takes IDOK.
  if (Default)
    params.Id = DialogId(IDOK);
  else if (Cancel)
    params.Id = DialogId(IDCANCEL);
}

LRESULT TButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CN_COMMAND:
      // The high word of wParam is the notification code, as in WM_COMMAND.
      return CNCommand(HIWORD(wParam));
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The frames follow the focus; settle them once the focus has moved.
      ::PostMessageA(Handle(), CM_DEFAULTFRAMES, 0, 0);
      return TWinControl::WndProc(message, wParam, lParam);
    case CM_DEFAULTFRAMES:
      return CMDefaultFrames();
    case BM_SETSTYLE:
      return BMSetStyle(static_cast<DWORD>(wParam), LOWORD(lParam) != 0);
    default:
      return TWinControl::WndProc(message, wParam, lParam);
  }
}

LRESULT TButton::CNCommand(WORD notification) {
  if (notification == BN_CLICKED) Click();
  return 0;
}

void TButton::Click() {
  // The form's modal result is set before the base Click runs, so the result is already in place
  // for whatever the click does.
  if (ModalResult != 0)
    if (TForm* form = ParentForm()) form->SetModalResult(ModalResult);
  TWinControl::Click();
}

// Example: on a form with a Default OK button and a Cancel button, focus on Cancel frames only
// Cancel, and focus on an edit frames only OK. A focused button on another form does not count.
bool TButton::ShowsDefaultFrame() const {
  auto* focused = dynamic_cast<TButton*>(FromHandle(::GetFocus()));
  if (focused && focused->ParentForm() == ParentForm()) return focused == this;
  return Default;
}

LRESULT TButton::BMSetStyle(DWORD style, bool redraw) {
  // Enter clicks the button with the default frame: the focused button, or
  // the default button while no button has the focus. The frame keeps to
  // that rule whoever asks for a style (the dialog keys do, too).
  const DWORD kind = ShowsDefaultFrame() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  // When the window is already of the wanted kind, nothing is forwarded, so settling the frames
  // again causes no redraw.
  if ((::GetWindowLongA(Handle(), GWL_STYLE) & BS_TYPEMASK) == kind) return 0;
  // The caller's other style bits are kept; only the type bits are replaced by the chosen kind.
  return DefaultHandler(BM_SETSTYLE, (style & ~static_cast<DWORD>(BS_TYPEMASK)) | kind, MAKELPARAM(redraw ? TRUE : FALSE, 0));
}

LRESULT TButton::CMDefaultFrames() {
  if (TForm* form = ParentForm()) SettleDefaultFrames(*form);
  return 0;
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  ControlStyle &= ~(csClickEvents | csCaptureMouse);
  TabStop = true;
}

void TCheckBox::SetChecked(bool value) {
  // Stored even without a window, so HandleCreated can apply it later.
  checked_ = value;
  if (HandleAllocated()) ::SendMessageA(Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.SubclassOf = "BUTTON";
  params.Style |= BS_AUTOCHECKBOX;
}

void TCheckBox::HandleCreated() {
  TWinControl::HandleCreated();
  ::SendMessageA(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

LRESULT TCheckBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CN_COMMAND) return CNCommand(HIWORD(wParam));
  return TWinControl::WndProc(message, wParam, lParam);
}

LRESULT TCheckBox::CNCommand(WORD notification) {
  if (notification == BN_CLICKED) {
    // The auto check box has already toggled itself, so the state is read back from the window
    // rather than flipped here.
    checked_ = ::SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (!Loading() && OnClick) OnClick(this);
  }
  return 0;
}

// ---- TLabel ----

TLabel::TLabel(TComponent* owner) : TWinControl(owner) {}

void TLabel::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.SubclassOf = "STATIC";
  switch (Alignment) {
    case TAlignment::taLeftJustify:
      // Only left alignment honours WordWrap; centred and right-aligned labels use the same style
      // either way.
      params.Style |= WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
      break;
    case TAlignment::taCenter:
      params.Style |= SS_CENTER;
      break;
    case TAlignment::taRightJustify:
      params.Style |= SS_RIGHT;
      break;
  }
  // A label that reacts to clicks takes the mouse; the others let it
  // through to what lies beneath, as labels do.
  if (OnClick) params.Style |= SS_NOTIFY;
}

LRESULT TLabel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // The dialog keys move the focus on from a label whose accelerator is
      // pressed; one without a focus control leads nowhere.
      if (FocusControl) return DefaultHandler(message, wParam, lParam);
      return DefaultHandler(message, wParam, lParam) & ~static_cast<LRESULT>(DLGC_STATIC);
    case WM_SETCURSOR:
      return WMSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
    default:
      return TWinControl::WndProc(message, wParam, lParam);
  }
}

LRESULT TLabel::WMSetCursor(HWND window, WORD hitTest, WORD mouseMessage) {
  // Returning TRUE keeps the default handling from setting the cursor again; outside the client
  // area the message goes on unchanged.
  if (Cursor == TCursor::crHandPoint && hitTest == HTCLIENT) {
    ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));  // IDC_HAND
    return TRUE;
  }
  return DefaultHandler(WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(hitTest, mouseMessage));
}

void TLabel::Loaded() {
  TWinControl::Loaded();
  if (AutoSize) AdjustBounds();
}

void TLabel::CaptionChanged() {
  TWinControl::CaptionChanged();
  // While loading, the size is left alone; Loaded adjusts it once at the end.
  if (AutoSize && !Loading()) AdjustBounds();
}

void TLabel::FontChanged() {
  TWinControl::FontChanged();
  if (AutoSize && !Loading()) AdjustBounds();
}

// Measures the caption with the label's font on a screen DC. With WordWrap the current width is
// kept and the height grows to fit the lines; without it the rectangle starts empty and takes the
// text's own extent. The position stays where it is.
void TLabel::AdjustBounds() {
  WindowDC screen(nullptr);
  SelectGuard font(screen.get(), Font().Handle());
  RECT r{0, 0, WordWrap ? Width() : 0, 0};
  const UINT flags = DT_CALCRECT | DT_EXPANDTABS | (WordWrap ? DT_WORDBREAK : 0u);
  ::DrawTextA(screen.get(), Caption().c_str(), -1, &r, flags);
  SetBounds(Left(), Top(), r.right - r.left, r.bottom - r.top);
}

// ---- TComboBox ----

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  ControlStyle &= ~(csClickEvents | csCaptureMouse);
  TabStop = true;
  SetColor(clWindow);
}

int TComboBox::ItemIndex() const { return itemIndex_; }

void TComboBox::SetItemIndex(int index) {
  itemIndex_ = index;
  if (HandleAllocated()) ::SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Room for the field, one row per item, and two more: a field of 21 with 4 items gives 21 * 5 + 2
// = 107.
int TComboBox::DroppedHeight(int fieldHeight) const {
  return fieldHeight * (static_cast<int>(Items.size()) + 1) + 2;
}

void TComboBox::SetBounds(int left, int top, int width, int height) {
  // The window's own height includes the dropped list; once it exists, the
  // system keeps the field at the font's height and reports only that.
  TWinControl::SetBounds(left, top, width, HandleAllocated() ? DroppedHeight(height) : height);
}

void TComboBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.SubclassOf = "COMBOBOX";
  params.Style |= CBS_DROPDOWNLIST | WS_VSCROLL;
  // Before the handle exists, SetBounds stores the plain field height, so it is enlarged here at
  // creation.
  params.Height = DroppedHeight(Height());
}

void TComboBox::HandleCreated() {
  TWinControl::HandleCreated();
  // Items are added before the selection is set, so the index refers to entries that exist.
  for (const std::string& item : Items)
    ::SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  ::SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

LRESULT TComboBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CN_COMMAND) return CNCommand(HIWORD(wParam));
  return TWinControl::WndProc(message, wParam, lParam);
}

LRESULT TComboBox::CNCommand(WORD notification) {
  if (notification == CBN_SELCHANGE) {
    itemIndex_ = static_cast<int>(::SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
    if (!Loading() && OnChange) OnChange(this);
  }
  return 0;
}

// ---- TEdit ----

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  ControlStyle &= ~(csClickEvents | csCaptureMouse);
  TabStop = true;
  SetColor(clWindow);
}

void TEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.SubclassOf = "EDIT";
  params.Style |= ES_AUTOHSCROLL;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

LRESULT TEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CN_COMMAND) return CNCommand(HIWORD(wParam));
  return TWinControl::WndProc(message, wParam, lParam);
}

LRESULT TEdit::CNCommand(WORD notification) {
  // setting_ is true while CaptionChanged writes the window, so the window's own EN_CHANGE is not
  // echoed back into the caption.
  if (notification == EN_CHANGE && !setting_) {
    // Keep the caption in step with what the window shows; it is the same
    // text now, so the window is not set again.
    SetCaption(WindowText());
    if (!Loading() && OnChange) OnChange(this);
  }
  return 0;
}

void TEdit::CaptionChanged() {
  if (!HandleAllocated() || WindowText() == Caption()) return;
  setting_ = true;
  ::SetWindowTextA(Handle(), Caption().c_str());
  setting_ = false;
}

std::string TEdit::WindowText() {
  // One extra byte holds the terminator; the string is then cut to the count GetWindowTextA
  // actually copied.
  std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(Handle())) + 1, '\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextA(Handle(), text.data(), static_cast<int>(text.size()))));
  return text;
}

// ---- TPanel ----

TPanel::TPanel(TComponent* owner) : TWinControl(owner) { ControlStyle |= csAcceptsControls; }

void TPanel::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WinClassName = "TPanel";
  params.Style |= WS_CLIPCHILDREN;
}

void TPanel::PaintWindow(HDC dc) {
  RECT r{0, 0, ClientWidth(), ClientHeight()};
  // The outer bevel is drawn first, then the inner one inside it, since each call shrinks r.
  DrawBevel(dc, r, BevelOuter);
  DrawBevel(dc, r, BevelInner);
}
