/*
 * Implements the control tree on Win32. Graphic controls have no window: their windowed parent
 * keeps them in a list, paints them and passes them its mouse input. Windowed controls make their
 * window on demand, either from a class of their own or by subclassing a system class, and every
 * message goes through one static window procedure to the virtual WndProc. A window finds its
 * control through a window property, set at WM_NCCREATE or just after a system control is created
 * and removed at WM_NCDESTROY. Colour, font and bidi mode pass from a parent to each child that
 * follows it, and a windowed child passes them on to its own children.
 */
#include "platform/Controls.h"

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Dpi.h"
#include "platform/Forms.h"
#include "platform/ScopeExit.h"

namespace {

// Name of the window property that holds the TWinControl pointer; CreateWnd and WindowProc set it,
// FromHandle and WindowProc read it, and WMNcDestroy removes it.
const char kControlProp[] = "Glimmerline.Control";

// Covers WM_MOUSEMOVE up to the middle-button double click, the client mouse messages that WMMouse
// handles; the wheel messages lie above this range and go to the default handling.
bool IsMouseMessage(UINT message) {
  return message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK;
}

// Double clicks count as presses, so a double click starts a capture and, for the left button,
// arms a click just as a single press does.
bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

bool IsButtonUp(UINT message) {
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

}  // namespace

void RegisterWindowClass(const std::string& name, WNDPROC proc) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (::GetClassInfoExA(instance, name.c_str(), &wc)) return;
  // GetClassInfoEx may have written into the structure, so it is cleared again before being filled
  // in for registration.
  wc = WNDCLASSEXA{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.hIcon = ::LoadIconA(instance, "MAINICON");
  wc.lpszClassName = name.c_str();
  // The failure propagates as an exception out of CreateWnd, which calls this before it creates a
  // window.
  if (!::RegisterClassExA(&wc)) throw std::runtime_error("Cannot register the window class " + name);
}

// A mouse message's key flags hold Shift, Ctrl and the buttons but not Alt, so Alt comes from the
// keyboard state; a negative GetKeyState means the key is down.
TShiftState KeysToShiftState(WPARAM keys) {
  TShiftState s;
  s.Shift = (keys & MK_SHIFT) != 0;
  s.Ctrl = (keys & MK_CONTROL) != 0;
  s.Left = (keys & MK_LBUTTON) != 0;
  s.Right = (keys & MK_RBUTTON) != 0;
  s.Middle = (keys & MK_MBUTTON) != 0;
  s.Alt = ::GetKeyState(VK_MENU) < 0;
  return s;
}

// For keyboard messages only the modifiers are filled in; the button fields stay false.
TShiftState KeyboardShiftState() {
  TShiftState s;
  s.Shift = ::GetKeyState(VK_SHIFT) < 0;
  s.Ctrl = ::GetKeyState(VK_CONTROL) < 0;
  s.Alt = ::GetKeyState(VK_MENU) < 0;
  return s;
}

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // Every change to the font, whether made by the user of the control or taken from the parent,
  // arrives at FontChanged, which uses takingParentFont_ to decide whether the font is still
  // inherited.
  font_.OnChange = [this](TObject*) { FontChanged(); };
}

// Leaving the parent drops the control from its lists and from its mouse capture; for a windowed
// control its own destructor has already run by now, and RemoveControl allows for that.
TControl::~TControl() { SetParent(nullptr); }

// Only InsertControl and RemoveControl set parent_, so a move goes through removal from the old
// parent and insertion into the new one, which destroys or creates windows and takes the inherited
// values.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

// Climbs to the topmost parent and returns it if it is a form, so a form returns itself, and a
// control whose top is not a form returns null.
TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

// Stores the bounds without repainting or notifying; the window paths use it to record the bounds
// the system reports.
void TControl::SetBoundsFields(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

// Invalidates the old rectangle before the change and the new one after it, so both the place the
// control left and the place it now covers are repainted. Equal bounds return early and
// BoundsChanged is not called.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  Invalidate();
  SetBoundsFields(left, top, width, height);
  Invalidate();
  BoundsChanged();
}

void TControl::ChangeScale(const Rescaling& step) {
  SetBounds(designLeft_.Rescale(left_, step), designTop_.Rescale(top_, step), designWidth_.Rescale(width_, step),
            designHeight_.Rescale(height_, step));
  // Position and size change first through SetBounds, which repaints and notifies as for any move.
  ScaleFont(step);
}

void TControl::ScaleFont(const Rescaling& step) {
  // A font that follows the parent is left alone; it changes when the parent's font changes and is
  // passed down.
  if (!parentFont_) font_.SetHeight(designFontHeight_.Rescale(font_.Height(), step));
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  // Hiding invalidates while visible_ is still true, because Invalidate does nothing for a hidden
  // control; showing invalidates afterwards, through VisibleChanged.
  if (!visible) Invalidate();
  visible_ = visible;
  VisibleChanged();
}

void TControl::VisibleChanged() { Invalidate(); }

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  EnabledChanged();
}

// Setting a new colour stops following the parent; setting the current value returns early and
// leaves ParentColor as it was.
void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  parentColor_ = false;
  ColorChanged();
}

// Turning following back on takes the parent's colour at once; without a parent, the colour is
// taken when the control is inserted.
void TControl::SetParentColor(bool parentColor) {
  if (parentColor == parentColor_) return;
  parentColor_ = parentColor;
  if (parent_) ParentColorChanged();
}

// Runs on insertion and whenever the parent's colour changes; ColorChanged, and through it a
// windowed child's own children, runs only if the value really differs.
void TControl::ParentColorChanged() {
  if (!parentColor_ || !parent_) return;
  if (parent_->Color() != color_) {
    color_ = parent_->Color();
    ColorChanged();
  }
}

void TControl::ColorChanged() { Invalidate(); }

void TControl::SetParentFont(bool parentFont) {
  if (parentFont == parentFont_) return;
  parentFont_ = parentFont;
  if (parent_) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  // The flag is set around Assign so that FontChanged, reached through the font's OnChange, keeps
  // ParentFont true for this change.
  takingParentFont_ = true;
  font_.Assign(parent_->Font());
  takingParentFont_ = false;
}

// A font change that is not taken from the parent makes the font the control's own, which is how
// editing Font() turns ParentFont off.
void TControl::FontChanged() {
  if (!takingParentFont_) parentFont_ = false;
  Invalidate();
}

void TControl::SetBiDiMode(TBiDiMode mode) {
  if (mode == biDiMode_) return;
  biDiMode_ = mode;
  // As with the colour, setting a mode explicitly stops following the parent.
  parentBiDiMode_ = false;
  BiDiModeChanged();
}

void TControl::SetParentBiDiMode(bool parentBiDiMode) {
  if (parentBiDiMode == parentBiDiMode_) return;
  parentBiDiMode_ = parentBiDiMode;
  if (parent_) ParentBiDiModeChanged();
}

// Runs on insertion and when the parent's mode changes; BiDiModeChanged runs only when the value
// really differs.
void TControl::ParentBiDiModeChanged() {
  if (!parentBiDiMode_ || !parent_) return;
  if (parent_->BiDiMode() != biDiMode_) {
    biDiMode_ = parent_->BiDiMode();
    BiDiModeChanged();
  }
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  CaptionChanged();
}

void TControl::Invalidate() {
  // A graphic control has no window, so its rectangle is invalidated in the parent's window, with
  // the background erased unless the control is opaque. Nothing happens before the parent has a
  // window.
  if (!visible_ || !parent_ || !parent_->HandleAllocated()) return;
  const RECT r = ToRECT(BoundsRect());
  ::InvalidateRect(parent_->Handle(), &r, (ControlStyle & csOpaque) ? FALSE : TRUE);
}

void TControl::Repaint() {
  if (!visible_ || !parent_ || !parent_->HandleAllocated()) return;
  // An opaque control repaints itself, and every graphic control above it, straight into a window
  // context of the parent clipped to its rectangle, with no erase and no WM_PAINT. For example, a
  // control at (10, 20) sized 30×40 clips to (10, 20)-(40, 60).
  if (ControlStyle & csOpaque) {
    WindowDC dc(parent_->Handle());
    const RECT r = ToRECT(BoundsRect());
    ::IntersectClipRect(dc.get(), r.left, r.top, r.right, r.bottom);
    parent_->PaintControls(dc.get(), this);
  } else {
    // A control that is not opaque needs its background drawn again, so it waits for a full
    // WM_PAINT of the parent, forced at once by UpdateWindow.
    Invalidate();
    ::UpdateWindow(parent_->Handle());
  }
}

// Arrives with the point already in the control's coordinates. A left press on a control with
// csClickEvents arms csClicked, and the matching release fires Click before MouseUp, but only if
// the point is still inside ClientRect.
void TControl::MouseMessage(UINT message, TShiftState shift, TPoint at) {
  const int x = at.X;
  const int y = at.Y;
  switch (message) {
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (ControlStyle & csClickEvents) ControlState |= csClicked;
      MouseDown(TMouseButton::mbLeft, shift, x, y);
      break;
    case WM_LBUTTONUP:
      if (ControlState & csClicked) {
        ControlState &= ~csClicked;
        const TRect r = ClientRect();
        // Right and bottom edges are exclusive: on a control 50 wide, a release at x = 50 gives no
        // click.
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) Click();
      }
      MouseUp(TMouseButton::mbLeft, shift, x, y);
      break;
    // Right and middle buttons never produce a click.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      MouseDown(TMouseButton::mbRight, shift, x, y);
      break;
    case WM_RBUTTONUP:
      MouseUp(TMouseButton::mbRight, shift, x, y);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      MouseDown(TMouseButton::mbMiddle, shift, x, y);
      break;
    case WM_MBUTTONUP:
      MouseUp(TMouseButton::mbMiddle, shift, x, y);
      break;
    default:
      break;
  }
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::PaintTo(HDC dc) {
  // A null context paints nothing.
  if (!dc) return;
  // A paint may start inside a paint of the same control (its parent's
  // painting asking for it again): the outer one gets its context back.
  HDC previous = canvas_->BoundHandle();
  canvas_->SetHandle(dc);
  // The previous context is restored even when Paint throws.
  ScopeExit unbind([this, previous] { canvas_->SetHandle(previous); });
  Paint();
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// The windows go first, this control's and those of its windowed children. Each child is then
// removed before it is freed, so its own destructor finds no parent; windowed children go before
// graphic ones, last first.
TWinControl::~TWinControl() {
  DestroyHandle();
  // Children go with their parent, whoever owns them.
  while (!controls_.empty() || !winControls_.empty()) {
    TControl* child = !winControls_.empty() ? winControls_.back() : controls_.back();
    RemoveControl(child);
    TComponent::Free(child);
  }
}

TWinControl* TWinControl::FromHandle(HWND window) {
  if (!window) return nullptr;
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  // A window of another process is never treated as one of ours. For a window of this process with
  // no such property, the result is null.
  if (process != ::GetCurrentProcessId()) return nullptr;
  return static_cast<TWinControl*>(::GetPropA(window, kControlProp));
}

TControl* TWinControl::Controls(int index) const {
  const auto graphic = static_cast<int>(controls_.size());
  // Indexes below the graphic count name graphic controls and the rest name windowed ones: with 2
  // graphic and 3 windowed, index 3 is winControls_[1]. An index out of range, negative ones
  // included after the size_t conversion, throws from at().
  if (index < graphic) return controls_.at(static_cast<std::size_t>(index));
  return winControls_.at(static_cast<std::size_t>(index - graphic));
}

void TWinControl::InsertControl(TControl* control) {
  control->parent_ = this;
  if (dynamic_cast<TWinControl*>(control))
    winControls_.push_back(control);
  else
    controls_.push_back(control);
  // The inherited colour, font and bidi mode are taken before any window is made, so the window is
  // created with them.
  control->ParentColorChanged();
  control->ParentFontChanged();
  control->ParentBiDiModeChanged();
  // A windowed child gets its window at once if this control already has one; a graphic child is
  // invalidated in its new place.
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    if (HandleAllocated()) win->HandleNeeded();
  } else {
    control->Invalidate();
  }
}

void TWinControl::RemoveControl(TControl* control) {
  // A windowed child loses its window and those of its children; a graphic one invalidates its
  // place while parent_ still points here, since Invalidate needs it.
  if (auto* win = dynamic_cast<TWinControl*>(control))
    win->DestroyHandle();
  else
    control->Invalidate();
  // A windowed control freed on its own leaves from TControl's destructor,
  // where it no longer is a TWinControl: look in both lists.
  std::erase(controls_, control);
  std::erase(winControls_, control);
  // A captured child that leaves must not keep receiving this window's mouse messages.
  if (captureControl_ == control) captureControl_ = nullptr;
  control->parent_ = nullptr;
}

HWND TWinControl::Handle() {
  if (!handle_) {
    // The parent's window is made first, so there is one to create this one in. The parent's
    // CreateWnd also makes windows for its windowed children, which may include this one, hence
    // the second check.
    if (Parent() && !Parent()->HandleAllocated()) Parent()->HandleNeeded();
    if (!handle_) CreateWnd();
  }
  return handle_.get();
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.WinClassName = "TWinControl";
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (Visible()) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (TabStop) params.Style |= WS_TABSTOP;
  // WS_EX_CONTROLPARENT lets dialog keyboard navigation go into this window's children.
  if (ControlStyle & csAcceptsControls) params.ExStyle |= WS_EX_CONTROLPARENT;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  // Handle() makes the parent's window first; working out the styles alone
  // (for a client size, say) must not make any window.
  params.WndParent = Parent() ? Parent()->handle_.get() : nullptr;
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  HWND window;
  // A system class is created and then subclassed; its original procedure is kept in defaultProc_
  // for DefaultHandler. Messages sent while the system control is being created reach only its own
  // procedure.
  if (!p.SubclassOf.empty()) {
    window = ::CreateWindowExA(p.ExStyle, p.SubclassOf.c_str(), Caption().c_str(), p.Style, p.X, p.Y,
                               p.Width, p.Height, p.WndParent, p.Id, instance, nullptr);
    if (!window) throw std::runtime_error("Cannot create a " + p.SubclassOf + " control");
    handle_.reset(window);
    ::SetPropA(window, kControlProp, this);
    defaultProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
  } else {
    // A class of our own gets WindowProc at registration and receives the control as the create
    // parameter, which WindowProc attaches at WM_NCCREATE.
    RegisterWindowClass(p.WinClassName, &WindowProc);
    window = ::CreateWindowExA(p.ExStyle, p.WinClassName.c_str(), Caption().c_str(), p.Style, p.X, p.Y,
                               p.Width, p.Height, p.WndParent, p.Id, instance, this);
    if (!window) throw std::runtime_error("Cannot create the window " + p.WinClassName);
  }
  ::SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
  // Reads back the bounds and client size the system gave the window, which may differ from those
  // asked for.
  UpdateBoundsFromWindow();
  HandleCreated();
  CreateChildHandles();
}

void TWinControl::CreateChildHandles() {
  // Copy: making a child's window runs its handlers, which could change the list.
  for (TControl* child : std::vector<TControl*>(winControls_))
    static_cast<TWinControl*>(child)->HandleNeeded();
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  // Children first, and through recursion their children before them.
  for (TControl* child : winControls_) static_cast<TWinControl*>(child)->DestroyHandle();
  // The handle stays set while the window is being destroyed, so that its
  // last messages still reach the default handling; WM_NCDESTROY lets it go.
  ::DestroyWindow(handle_.get());
  handle_.release();
}

// The window rectangle is in screen coordinates, so a child maps it into its parent's client area:
// a window at screen (300, 200) in a parent whose client origin is at screen (250, 150) gets Left
// 50 and Top 50. A top-level window keeps screen coordinates. The client size is the client
// rectangle's right and bottom, because its origin is (0, 0).
void TWinControl::UpdateBoundsFromWindow() {
  if (!handle_) return;
  RECT window{};
  ::GetWindowRect(handle_.get(), &window);
  HWND parentWindow = ::GetAncestor(handle_.get(), GA_PARENT);
  if ((::GetWindowLongA(handle_.get(), GWL_STYLE) & WS_CHILD) && parentWindow)
    ::MapWindowPoints(HWND_DESKTOP, parentWindow, reinterpret_cast<POINT*>(&window), 2);
  SetBoundsFields(window.left, window.top, window.right - window.left, window.bottom - window.top);
  RECT client{};
  ::GetClientRect(handle_.get(), &client);
  clientWidth_ = client.right;
  clientHeight_ = client.bottom;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // With a window, the system carries out the move and the stored bounds are read back from it.
  if (handle_) {
    ::SetWindowPos(handle_.get(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateBoundsFromWindow();
  } else {
    SetBoundsFields(left, top, width, height);
    // Without a window, the client size is estimated from the frame the styles will give, floored
    // at zero: 200 wide with a 16-pixel frame gives a client width of 184.
    const SIZE frame = FrameExtent();
    clientWidth_ = std::max(0, width - static_cast<int>(frame.cx));
    clientHeight_ = std::max(0, height - static_cast<int>(frame.cy));
  }
  BoundsChanged();
}

void TWinControl::BoundsChanged() {}

void TWinControl::ChangeScale(const Rescaling& step) {
  ScaleControls(step);
  TControl::ChangeScale(step);
}

void TWinControl::ScaleControls(const Rescaling& step) {
  // Graphic children before windowed ones, each loop over a copy of its list.
  for (TControl* c : std::vector<TControl*>(controls_)) c->ChangeScale(step);
  for (TControl* c : std::vector<TControl*>(winControls_)) c->ChangeScale(step);
}

void TWinControl::SetClientSize(int width, int height) {
  const SIZE frame = FrameExtent();
  // A client size of 300×200 with a 16×39 frame asks for bounds of 316×239.
  SetBounds(Left(), Top(), width + frame.cx, height + frame.cy);
}

SIZE TWinControl::FrameExtent() {
  if (handle_) {
    // The frame as the system draws it, at whatever resolution it does.
    RECT window{};
    RECT client{};
    ::GetWindowRect(handle_.get(), &window);
    ::GetClientRect(handle_.get(), &client);
    // Frame is window size minus client size: a window 316 wide with a client 300 wide gives 16.
    return {(window.right - window.left) - client.right, (window.bottom - window.top) - client.bottom};
  }
  TCreateParams p;
  // CreateParams reads the parent's handle_ without creating it, so no window is made here. The
  // resolution is the form's current one, or the screen's for a control not on a form.
  CreateParams(p);
  const TForm* form = ParentForm();
  RECT r{0, 0, 0, 0};
  AdjustWindowRectForPixelsPerInch(r, p.Style, p.ExStyle, form ? form->CurrentPixelsPerInch() : ScreenPixelsPerInch());
  return {r.right - r.left, r.bottom - r.top};
}

void TWinControl::SetFocus() {
  // Handle() makes the window if needed, so focusing a control that has no window creates one.
  if (Handle()) ::SetFocus(handle_.get());
}

bool TWinControl::Focused() const { return handle_ && ::GetFocus() == handle_.get(); }

void TWinControl::Invalidate() {
  // A windowed control invalidates and erases its whole client area, not a rectangle in its
  // parent.
  if (handle_) ::InvalidateRect(handle_.get(), nullptr, TRUE);
}

void TWinControl::Repaint() {
  Invalidate();
  if (handle_) ::UpdateWindow(handle_.get());
}

void TWinControl::VisibleChanged() {
  // Without a window the change is only kept in visible_; CreateParams adds WS_VISIBLE when the
  // window is made.
  if (!handle_) return;
  ::ShowWindow(handle_.get(), Visible() ? SW_SHOW : SW_HIDE);
}

void TWinControl::EnabledChanged() {
  if (!handle_) return;
  // The focus is handed on before EnableWindow disables the window.
  if (!Enabled()) HandFocusOn();
  ::EnableWindow(handle_.get(), Enabled() ? TRUE : FALSE);
}

void TWinControl::HandFocusOn() {
  // A control switched off while it has the focus (Apply after it saved)
  // hands the focus to the next control, so that the keyboard still works.
  HWND focus = ::GetFocus();
  // Acts only when the focus is in this window or inside it, and not for the form itself;
  // GetNextDlgTabItem finds the form's next tab stop after this window.
  if (!focus || (focus != handle_.get() && !::IsChild(handle_.get(), focus))) return;
  TForm* form = ParentForm();
  if (!form || form == this || !form->HandleAllocated()) return;
  HWND next = ::GetNextDlgTabItem(form->Handle(), handle_.get(), FALSE);
  if (next && next != handle_.get()) ::SetFocus(next);
}

HBRUSH TWinControl::ColorBrush() const {
  // The one brush is recoloured to the current colour on each call; colorBrush_ keeps ownership of
  // the handle it returns.
  colorBrush_.SetColor(Color());
  return colorBrush_.Handle();
}

void TWinControl::ColorChanged() {
  Invalidate();
  // Invalidate first, then pass the colour to each child that follows it.
  NotifyChildrenColor();
}

void TWinControl::NotifyChildrenColor() {
  for (TControl* c : controls_) c->ParentColorChanged();
  for (TControl* c : winControls_) c->ParentColorChanged();
}

void TWinControl::FontChanged() {
  // The base decides about ParentFont and invalidates; then the window gets the font and redraws,
  // and each child that follows the parent takes it.
  TControl::FontChanged();
  if (handle_) ::SendMessageA(handle_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
  NotifyChildrenFont();
}

void TWinControl::NotifyChildrenFont() {
  for (TControl* c : controls_) c->ParentFontChanged();
  for (TControl* c : winControls_) c->ParentFontChanged();
}

void TWinControl::BiDiModeChanged() {
  Invalidate();
  NotifyChildrenBiDiMode();
}

void TWinControl::NotifyChildrenBiDiMode() {
  for (TControl* c : controls_) c->ParentBiDiModeChanged();
  for (TControl* c : winControls_) c->ParentBiDiModeChanged();
}

void TWinControl::CaptionChanged() {
  // Only the window's text changes; there is no explicit invalidate.
  if (handle_) ::SetWindowTextA(handle_.get(), Caption().c_str());
}

TControl* TWinControl::ControlAtPos(TPoint point) const {
  // Searches graphic children from top to bottom, so the topmost one over the point wins; right
  // and bottom edges are excluded. Windowed children are not searched, because their own windows
  // get their mouse messages.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() || !c->Enabled()) continue;
    const TRect r = c->BoundsRect();
    if (point.X >= r.Left && point.X < r.Right && point.Y >= r.Top && point.Y < r.Bottom) return c;
  }
  return nullptr;
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
  auto it = controls_.begin();
  // Starting at `first` paints it and every control above it, which is how Repaint of an opaque
  // control covers the controls on top of it. A `first` that is not in the list paints nothing.
  if (first) {
    it = std::find(controls_.begin(), controls_.end(), first);
    if (it == controls_.end()) return;
  }
  // Copy: painting may not change the list, but a handler might.
  const std::vector<TControl*> toPaint(it, controls_.end());
  for (TControl* c : toPaint) {
    if (!c->Visible()) continue;
    const RECT bounds = ToRECT(c->BoundsRect());
    // Skips a control that lies wholly outside the context's clip, for example outside the update
    // region of a WM_PAINT.
    if (!::RectVisible(dc, &bounds)) continue;
    PaintControl(dc, c);
  }
}

void TWinControl::PaintControl(HDC dc, TControl* control) {
  // The flag passes to the child only while this control is itself painting a copy, inside
  // PaintBeneath.
  if (ControlState & csPaintCopy) control->ControlState |= csPaintCopy;
  ScopeExit clearCopy([control] { control->ControlState &= ~csPaintCopy; });
  // SavedDC restores the origin and clip after the child paints, so the next child starts from
  // this control's state.
  SavedDC saved(dc);
  POINT origin{};
  ::GetWindowOrgEx(dc, &origin);
  ::SetWindowOrgEx(dc, origin.x - control->Left(), origin.y - control->Top(), nullptr);
  ::IntersectClipRect(dc, 0, 0, control->Width(), control->Height());
  // With the window origin moved by the child's corner, the child's (0, 0) lands on the parent's
  // point (Left, Top): a child at (10, 20) draws its corner at parent (10, 20).
  control->PaintTo(dc);
}

void TWinControl::PaintBeneath(HDC dc, TControl* control) {
  ControlState |= csPaintCopy;
  ScopeExit clearCopy([this] { ControlState &= ~csPaintCopy; });
  // This control's client point at the control's corner falls on the
  // context's (0, 0). Brush patterns (hatches) line up with this window,
  // as they do when it paints there.
  const int x = -control->Left();
  const int y = -control->Top();
  SavedDC saved(dc);
  ::SetViewportOrgEx(dc, x, y, nullptr);
  ::SetBrushOrgEx(dc, x, y, nullptr);
  {
    SavedDC clipped(dc);
    ::IntersectClipRect(dc, 0, 0, ClientWidth(), ClientHeight());
    // Perform runs this control's own erase handling, including a subclassed control's; the clip
    // keeps the erase and the window painting inside the client area.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    PaintWindow(dc);
  }
  // Graphic controls come first in the list, lowest first, so the loop
  // meets only those below this one, and a higher one covers a lower.
  const RECT place = ToRECT(control->BoundsRect());
  // The graphic controls before `control` in the list; if `control` is not in the list, this is
  // all of them.
  const std::vector<TControl*> below(controls_.begin(), std::find(controls_.begin(), controls_.end(), control));
  for (TControl* c : below) {
    const RECT bounds = ToRECT(c->BoundsRect());
    RECT common;
    // Skips a control that shares no pixel with `control`, and a hidden one.
    if (!::IntersectRect(&common, &bounds, &place) || !c->Visible()) continue;
    PaintControl(dc, c);
  }
}

void TWinControl::PaintWindow(HDC) {}

LRESULT TWinControl::Perform(UINT message, WPARAM wParam, LPARAM lParam) {
  // Calls WndProc directly, bypassing the queue and the window procedure, so it also works without
  // a window; DefaultHandler then answers 0.
  return WndProc(message, wParam, lParam);
}

LRESULT TWinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a window there is nothing to hand the message to, so it answers 0.
  if (!handle_) return 0;
  // A subclassed system control goes to its original procedure; our own classes go to the default
  // procedure.
  if (defaultProc_) return ::CallWindowProcA(defaultProc_, handle_.get(), message, wParam, lParam);
  return ::DefWindowProcA(handle_.get(), message, wParam, lParam);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      return WMPaint(reinterpret_cast<HDC>(wParam));
    case WM_PRINTCLIENT:
      return WMPrintClient(reinterpret_cast<HDC>(wParam), static_cast<UINT>(lParam));
    case WM_ERASEBKGND:
      return WMEraseBkgnd(reinterpret_cast<HDC>(wParam));
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return WMKey(message, static_cast<WORD>(wParam), static_cast<UINT>(lParam));
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_VSCROLL:
    case WM_NOTIFY: {
      // A message about a child control goes back to that control, which
      // handles it as a CN_ message.
      const HWND child = message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : reinterpret_cast<HWND>(lParam);
      // WM_NOTIFY names the sender in its header, the others carry the child's window in lParam; a
      // menu WM_COMMAND has a null lParam, so FromHandle gives null and the message gets the
      // default handling.
      TWinControl* control = FromHandle(child);
      if (control && control != this) return control->Perform(CN_BASE + message, wParam, lParam);
      return DefaultHandler(message, wParam, lParam);
    }
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLOREDIT: {
      // Reflected from the parent: the child answers with its font colour, its own colour as the
      // background and its brush, which the system uses to draw it.
      auto dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, ColorToRGB(Font().Color()));
      ::SetBkColor(dc, ColorToRGB(Color()));
      return reinterpret_cast<LRESULT>(ColorBrush());
    }
    case WM_SETFOCUS:
      return WMSetFocus(reinterpret_cast<HWND>(wParam));
    case WM_WINDOWPOSCHANGED:
      return WMWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_NCDESTROY:
      return WMNcDestroy();
    default:
      if (IsMouseMessage(message))
        return WMMouse(message, static_cast<UINT>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // Reflected messages that a control does not handle are answered with 0 and never reach the
      // default handling.
      if (message >= CN_BASE && message < CN_BASE + 0x400) return 0;
      return DefaultHandler(message, wParam, lParam);
  }
}

LRESULT TWinControl::WMPaint(HDC given) {
  // A subclassed system control paints itself.
  if (defaultProc_) return DefaultHandler(WM_PAINT, reinterpret_cast<WPARAM>(given), 0);
  // A given context (WM_PRINTCLIENT, or WM_PAINT with a context) is painted whole, with no update
  // region.
  if (given) {
    PaintWindow(given);
    PaintControls(given, nullptr);
    return 0;
  }
  PaintDC dc(handle_.get());
  if (!dc) return 0;
  // Each graphic control in the update region, visible or not, hears Exposed before any painting
  // starts.
  for (TControl* c : controls_) {
    const RECT bounds = ToRECT(c->BoundsRect());
    RECT common;
    if (::IntersectRect(&common, &bounds, &dc.rect())) c->Exposed();
  }
  {
    // Opaque controls paint all of their rectangle: leave it to them.
    SavedDC saved(dc.get());
    for (TControl* c : controls_) {
      // Visible opaque controls are cut out of the window's own painting, since they cover their
      // rectangles themselves.
      if (!c->Visible() || !(c->ControlStyle & csOpaque)) continue;
      const RECT bounds = ToRECT(c->BoundsRect());
      ::ExcludeClipRect(dc.get(), bounds.left, bounds.top, bounds.right, bounds.bottom);
    }
    PaintWindow(dc.get());
  }
  // Outside the SavedDC scope, so the graphic controls paint with the clip as BeginPaint gave it.
  PaintControls(dc.get(), nullptr);
  return 0;
}

LRESULT TWinControl::WMPrintClient(HDC dc, UINT flags) {
  if (defaultProc_) return DefaultHandler(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
  // Erases first when asked, then paints as WM_PAINT does with a context.
  if (flags & PRF_ERASEBKGND) WMEraseBkgnd(dc);
  return WMPaint(dc);
}

LRESULT TWinControl::WMEraseBkgnd(HDC dc) {
  if (defaultProc_) return DefaultHandler(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  // Fills the client area with the control's colour and returns nonzero, so the system treats the
  // background as erased.
  RECT r{0, 0, clientWidth_, clientHeight_};
  ::FillRect(dc, &r, ColorBrush());
  return 1;
}

LRESULT TWinControl::WMMouse(UINT message, UINT keys, TPoint point) {
  const TShiftState shift = KeysToShiftState(keys);
  // The captured child, if any, otherwise the graphic child under the point, gets the message in
  // its own coordinates: a press at client (50, 40) on a child at (30, 20) arrives at (20, 20).
  TControl* target = captureControl_ ? captureControl_ : ControlAtPos(point);
  if (target) {
    // A press on a child with csCaptureMouse captures the mouse, so moves and the release outside
    // the child still reach it.
    if (IsButtonDown(message) && (target->ControlStyle & csCaptureMouse)) {
      captureControl_ = target;
      ::SetCapture(handle_.get());
    }
    target->MouseMessage(message, shift, {point.X - target->Left(), point.Y - target->Top()});
    // Any button's release ends the capture.
    if (IsButtonUp(message) && captureControl_) {
      captureControl_ = nullptr;
      if (::GetCapture() == handle_.get()) ::ReleaseCapture();
    }
    return 0;
  }
  // With no graphic child hit, a control with csCaptureMouse keeps the mouse in its own window
  // while a button is down; a subclassed system control is left to handle capture itself.
  if (!defaultProc_ && (ControlStyle & csCaptureMouse)) {
    if (IsButtonDown(message)) ::SetCapture(handle_.get());
    if (IsButtonUp(message) && ::GetCapture() == handle_.get()) ::ReleaseCapture();
  }
  MouseMessage(message, shift, point);
  // The control's own mouse events run first, then the message goes on to the default handling.
  return DefaultHandler(message, keys, MAKELPARAM(point.X, point.Y));
}

bool TWinControl::DoKeyDown(WORD& key, TShiftState shift) {
  TForm* form = ParentForm();
  // A form with KeyPreview sees the key first. A key is handled once the form or OnKeyDown sets it
  // to 0; otherwise a key the handler changed goes on in its new form.
  if (form && form != this && form->KeyPreview &&
      static_cast<TWinControl*>(form)->DoKeyDown(key, shift))
    return true;
  KeyDown(key, shift);
  return key == 0;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

LRESULT TWinControl::WMKey(UINT message, WORD key, UINT keyData) {
  if (DoKeyDown(key, KeyboardShiftState())) return 0;
  // key may have been changed by a handler; the changed value is what goes on.
  return DefaultHandler(message, key, static_cast<LPARAM>(keyData));
}

LRESULT TWinControl::WMSetFocus(HWND previous) {
  // The default handling first, then the form is told which window holds the focus.
  LRESULT result = DefaultHandler(WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  TForm* form = ParentForm();
  if (form && form != this) form->ControlFocused(handle_.get());
  return result;
}

LRESULT TWinControl::WMWindowPosChanged(const WINDOWPOS* position) {
  // Keeps the stored bounds and client size in step with moves made by the system or the user, not
  // only those made through SetBounds.
  LRESULT result = DefaultHandler(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(position));
  UpdateBoundsFromWindow();
  return result;
}

LRESULT TWinControl::WMNcDestroy() {
  LRESULT result = DefaultHandler(WM_NCDESTROY, 0, 0);
  // The last message a window gets: handle_ lets go without destroying, the property goes so
  // FromHandle no longer finds this control, and a subclassed window gets its original procedure
  // back.
  HWND window = handle_.release();
  ::RemovePropA(window, kControlProp);
  if (defaultProc_) ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(defaultProc_));
  defaultProc_ = nullptr;
  return result;
}

LRESULT CALLBACK TWinControl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that come before WM_NCCREATE find no control and go to the default procedure.
  auto* control = static_cast<TWinControl*>(::GetPropA(window, kControlProp));
  if (!control && message == WM_NCCREATE) {
    // The control passed to CreateWindowEx as the create parameter is attached here, before any of
    // its handlers run.
    control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    control->handle_.reset(window);
    ::SetPropA(window, kControlProp, control);
  }
  if (!control) return ::DefWindowProcA(window, message, wParam, lParam);
  try {
    return control->WndProc(message, wParam, lParam);
  } catch (...) {
    ReportException();
    return 0;
  }
}
