/*
 * Implements the form window, the one application object with its message loop, a guard that
 * disables the thread's other windows, and monitor enumeration. TForm builds its window styles
 * from its border and form style, rescales its layout when the resolution changes (after loading,
 * when its window is made and on WM_DPICHANGED), and routes window messages to handlers that fire
 * its events. The global Application keeps the list of forms and the active and main form: forms
 * add themselves when constructed and remove themselves when destroyed. Release only posts a
 * message; the application window frees the form when it handles it, if the form is still listed.
 * ShowModal runs its own message loop until modalResult_ changes, and failures in events reach
 * HandleException through ReportException.
 */
#include "platform/Forms.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Dpi.h"
#include "platform/ScopeExit.h"
#include "text/WideText.h"

// Set by the TApplication constructor and cleared by its destructor; while it is null, forms
// register nowhere and failures reported through ReportException are dropped.
TApplication* Application = nullptr;

namespace {

// Posted to the application window to free a released form.
constexpr UINT CM_RELEASE = WM_APP + 0x10;

}  // namespace

// Only valid inside a catch handler: HandleException rethrows the exception being handled to read
// its text.
void ReportException() {
  if (Application) Application->HandleException();
}

// ---- TForm ----

TForm::TForm(TComponent* owner, std::string className)
    : TWinControl(owner), className_(std::move(className)) {
  SetVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  SetParentBiDiMode(false);
  // Being in forms_ is what lets a posted CM_RELEASE free this form.
  if (Application) Application->forms_.push_back(this);
}

// Clearing activeForm_ and mainForm_ keeps the message boxes and Run from using a destroyed form.
TForm::~TForm() {
  if (!Application) return;
  std::erase(Application->forms_, this);
  if (Application->activeForm_ == this) Application->activeForm_ = nullptr;
  if (Application->mainForm_ == this) Application->mainForm_ = nullptr;
}

void TForm::AfterConstruction() {
  if (!OnCreate) return;
  // A failing OnCreate is shown to the user and construction goes on.
  try {
    OnCreate(this);
  } catch (...) {
    ReportException();
  }
}

void TForm::BeforeDestruction() {
  // The base class's part runs before OnDestroy; a failing OnDestroy is reported and destruction
  // goes on.
  TWinControl::BeforeDestruction();
  if (!OnDestroy) return;
  try {
    OnDestroy(this);
  } catch (...) {
    ReportException();
  }
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  ApplyStyles();
}

void TForm::SetFormStyle(TFormStyle style) {
  if (style == formStyle_) return;
  formStyle_ = style;
  ApplyStyles();
}

void TForm::ApplyStyles() {
  // Without a window there is nothing to update; CreateParams gives the new styles once the window
  // is made.
  if (!HandleAllocated()) return;
  TCreateParams p;
  CreateParams(p);
  HWND window = Handle();
  // CreateParams never sets WS_VISIBLE, so the window's current visibility is carried over instead
  // of hiding it.
  DWORD visible = ::GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE;
  ::SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(p.Style | visible));
  ::SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(p.ExStyle));
  ::SetWindowPos(window, formStyle_ == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0,
                 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WinClassName = className_;
  // The base class's styles are replaced, not extended; of its extended styles only
  // WS_EX_CONTROLPARENT is kept, which ProcessMessage needs to give the form dialog keys.
  params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  params.ExStyle &= WS_EX_CONTROLPARENT;
  switch (borderStyle_) {
    case TFormBorderStyle::bsNone:
      params.Style |= WS_POPUP;
      break;
    case TFormBorderStyle::bsSingle:
      params.Style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
      break;
    case TFormBorderStyle::bsSizeable:
      params.Style |= WS_OVERLAPPEDWINDOW;
      break;
    case TFormBorderStyle::bsDialog:
      params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
      params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  // Needed because the base style was dropped above.
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (formStyle_ == TFormStyle::fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  // Every form is owned by the hidden application window unless a modal form picks its opener
  // below.
  params.WndParent = Application ? Application->Handle() : nullptr;
  // A modal form belongs to the form it was opened from, so that it stays
  // above it even when that one stays on top.
  if (modal_ && Application) {
    TForm* from = Application->ActiveForm();
    if (from && from != this && from->HandleAllocated()) params.WndParent = from->Handle();
  }
}

void TForm::Loaded() {
  TWinControl::Loaded();
  // Not a pixel layout: the design resolution is scaled to that of the monitor under the form's
  // bounds.
  if (PixelsPerInch > 0) ScaleForPixelsPerInch(PixelsPerInchAt(BoundsRect()));
}

void TForm::CreateWnd() {
  if (PixelsPerInch <= 0) {
    TWinControl::CreateWnd();
    return;
  }
  // The window takes the resolution of the monitor it is made on, which
  // need not be the one the form was placed on when it was loaded.
  ScaleForPixelsPerInch(PixelsPerInchAt(BoundsRect()));
  // Measured at the layout's resolution before the window exists, so the frame the system adds
  // cannot change the client area.
  const int clientWidth = ClientWidth();
  const int clientHeight = ClientHeight();
  TWinControl::CreateWnd();
  // Windows 8.1 to 10 version 1607 keep frames at the system's resolution
  // on every monitor: the client area still gets the size of the layout.
  if (ClientWidth() != clientWidth || ClientHeight() != clientHeight) SetClientSize(clientWidth, clientHeight);
}

int TForm::CurrentPixelsPerInch() const {
  // Zero or less in PixelsPerInch means a layout in pixels, which follows the screen.
  if (PixelsPerInch <= 0) return ScreenPixelsPerInch();
  // Until loading ends the layout is the definition's own.
  return currentPixelsPerInch_ > 0 ? currentPixelsPerInch_ : PixelsPerInch;
}

void TForm::ScaleForPixelsPerInch(int pixelsPerInch) {
  const int from = CurrentPixelsPerInch();
  // Pixel layouts, invalid resolutions and the current one leave the layout untouched, so a
  // repeated call does nothing.
  if (PixelsPerInch <= 0 || pixelsPerInch <= 0 || pixelsPerInch == from) return;
  // The new resolution holds from here on: the client size set while
  // scaling gets a frame measured at it.
  currentPixelsPerInch_ = pixelsPerInch;
  // Each step carries the design resolution as well as the old and new one, and the test shows
  // every route of resolutions ending in the layout of scaling straight to the last.
  ChangeScale({PixelsPerInch, from, pixelsPerInch});
}

void TForm::ChangeScale(const Rescaling& step) {
  // Read first because it is derived from the current client size, which scaling the contents and
  // SetClientSize change; the test shows 323 x 154 designed at 96 becoming 485 x 231 at 144.
  const SIZE client = ScaledClientSize(step);
  ScaleContents(step);
  SetClientSize(client.cx, client.cy);
}

void TForm::ScaleContents(const Rescaling& step) {
  ScaleControls(step);
  ScaleFont(step);
}

SIZE TForm::ScaledClientSize(const Rescaling& step) {
  return {designClientWidth_.Rescale(ClientWidth(), step), designClientHeight_.Rescale(ClientHeight(), step)};
}

void TForm::Show() {
  // Raises the form to the top of the z-order without moving or resizing it.
  SetVisible(true);
  ::SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::VisibleChanged() {
  // Showing makes the window if need be; hiding does not make one just to hide it.
  if (Visible()) {
    ::ShowWindow(Handle(), SW_SHOWNORMAL);
  } else if (HandleAllocated()) {
    ::ShowWindow(Handle(), SW_HIDE);
  }
}

void TForm::Close() {
  // A modal form only ends its loop in ShowModal with mrCancel; OnClose is not called.
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  // Closing the main form ends the application whatever the action, unless OnClose chose caNone;
  // any action other than hiding or minimizing releases the form.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == TCloseAction::caHide) {
    Hide();
  } else if (action == TCloseAction::caMinimize) {
    ::ShowWindow(Handle(), SW_MINIMIZE);
  } else {
    Release();
  }
}

int TForm::ShowModal() {
  // Throws when the form is visible or disabled.
  if (Visible() || !Enabled()) throw std::logic_error("Cannot make a visible window modal");
  // Takes the mouse capture from whichever window holds it, so it cannot go on tracking the mouse
  // behind the modal form.
  if (HWND capture = ::GetCapture()) ::SendMessageA(capture, WM_CANCELMODE, 0, 0);
  ::ReleaseCapture();
  HWND activeBefore = ::GetActiveWindow();
  modal_ = true;
  modalResult_ = mrNone;
  {
    // Declared before others, so it runs after them: the disabled windows are enabled again before
    // the form hides, also when HandleMessage throws.
    ScopeExit endModal([this] {
      Hide();
      modal_ = false;
    });
    TaskWindowsDisabled others(Handle());
    Show();
    while (modalResult_ == mrNone) {
      Application->HandleMessage();
      // A WM_QUIT taken by this loop sets terminated_, so Run ends too once the modal loop gives
      // up with mrCancel.
      if (Application->Terminated()) modalResult_ = mrCancel;
    }
  }
  // The window active before is activated again if it still exists.
  if (activeBefore && ::IsWindow(activeBefore)) ::SetActiveWindow(activeBefore);
  return modalResult_;
}

void TForm::Release() {
  // Freeing is deferred until the application window handles the message, so a form can release
  // itself from its own event handlers; with no Application nothing happens.
  if (Application) ::PostMessageA(Application->Handle(), CM_RELEASE, 0, reinterpret_cast<LPARAM>(this));
}

void TForm::PaintWindow(HDC dc) {
  if (!OnPaint) return;
  // OnPaint may start another paint of the form (a transparent control it
  // refreshes copies the form's painting): the outer one gets its context
  // back and draws on.
  HDC previous = canvas_.BoundHandle();
  canvas_.SetHandle(dc);
  ScopeExit unbind([this, previous] { canvas_.SetHandle(previous); });
  OnPaint(this);
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      return WMActivate(LOWORD(wParam), HIWORD(wParam) != 0, reinterpret_cast<HWND>(lParam));
    case WM_CLOSE:
      return WMClose();
    case WM_DPICHANGED:
      // The high word of wParam is the vertical resolution.
      return WMDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
    case WM_POWERBROADCAST:
      return WMPowerBroadcast(static_cast<UINT>(wParam), reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam));
    case WM_DISPLAYCHANGE:
      return WMDisplayChange();
    case CM_LINESREAD:
      return CMLinesRead();
    case WM_NEXTDLGCTL:
      // A nonzero low word of lParam means wParam is the control to focus; otherwise wParam
      // chooses the previous tab stop instead of the next.
      return WMNextDlgCtl(LOWORD(lParam) != 0, reinterpret_cast<HWND>(wParam), wParam != 0);
    default:
      return TWinControl::WndProc(message, wParam, lParam);
  }
}

LRESULT TForm::WMNextDlgCtl(bool given, HWND control, bool previous) {
  // The dialog keys ask for this as a dialog box would be asked: the
  // accelerator of a label focuses the label, then the next tab stop.
  HWND target = given ? control : ::GetNextDlgTabItem(Handle(), ::GetFocus(), previous);
  // Only controls inside this form get the focus.
  if (target && ::IsChild(Handle(), target)) ::SetFocus(target);
  return 0;
}

LRESULT TForm::WMDpiChanged(int pixelsPerInch, const RECT* suggested) {
  // A form laid out in pixels (the saver over the whole desktop) keeps its
  // place and size; so does a layout made for this resolution already.
  const int from = CurrentPixelsPerInch();
  // Same test as ScaleForPixelsPerInch, so the message and an explicit call never scale twice.
  if (PixelsPerInch <= 0 || pixelsPerInch <= 0 || pixelsPerInch == from) return 0;
  currentPixelsPerInch_ = pixelsPerInch;
  const Rescaling step{PixelsPerInch, from, pixelsPerInch};
  // The client size is taken before the contents change and before the system's rectangle moves
  // the window.
  const SIZE client = ScaledClientSize(step);
  ScaleContents(step);
  // The system's rectangle keeps the window where the user put it, in
  // proportion on the new monitor.
  if (suggested)
    SetBounds(suggested->left, suggested->top, suggested->right - suggested->left, suggested->bottom - suggested->top);
  // Windows 8.1 to 10 version 1607 keep frames at the system's resolution,
  // so their rectangle, the old one in proportion, gives the client area
  // another size than the layout's.
  if (ClientWidth() != client.cx || ClientHeight() != client.cy) SetClientSize(client.cx, client.cy);
  // In the test, a rectangle 1.5 times the old window still leaves a client area of 485 x 231, the
  // layout's size at 144.
  return 0;
}

LRESULT TForm::WMPowerBroadcast(UINT event, const POWERBROADCAST_SETTING* setting) {
  if (const auto state = DisplayStateOf(event, setting); state && OnDisplayStateChange)
    OnDisplayStateChange(this, *state);
  // TRUE for every power event, whether or not it concerns the display.
  return TRUE;
}

LRESULT TForm::WMActivate(UINT state, bool minimized, HWND other) {
  // Default handling comes first, and deactivation needs nothing more.
  LRESULT result = DefaultHandler(WM_ACTIVATE, MAKEWPARAM(state, minimized ? 1 : 0), reinterpret_cast<LPARAM>(other));
  if (state == WA_INACTIVE) return result;
  if ((ControlStyle & csAcceptsControls) && !minimized) FocusControlInside();
  if (Application) Application->FormActivated(this);
  return result;
}

void TForm::FocusControlInside() {
  HWND window = Handle();
  HWND target = lastFocus_;
  // The last focused control is reused only while it is still a visible, enabled child; otherwise
  // the form's first tab stop gets the focus.
  if (!target || !::IsChild(window, target) || !::IsWindowVisible(target) || !::IsWindowEnabled(target))
    target = ::GetNextDlgTabItem(window, nullptr, FALSE);
  if (target) ::SetFocus(target);
}

LRESULT TForm::WMDisplayChange() {
  if (OnDisplayChange) OnDisplayChange(this);
  return 0;
}

LRESULT TForm::CMLinesRead() {
  if (OnLinesRead) OnLinesRead(this);
  return 0;
}

LRESULT TForm::WMClose() {
  Close();
  return 0;
}

// ---- TApplication ----

TApplication::TApplication() : TComponent(nullptr) {
  // Throws on a second application object.
  if (Application) throw std::logic_error("There is one application object per process");
  RegisterWindowClass("TApplication", &WindowProc);
  // Set before the window is made, so WindowProc sees it for messages sent during creation; undone
  // when creation fails.
  Application = this;
  window_.reset(::CreateWindowExA(0, "TApplication", "",
                                  WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                  0, 0, 0, 0, nullptr, nullptr, Instance(), nullptr));
  if (!window_) {
    Application = nullptr;
    throw std::runtime_error("Cannot create the application window");
  }
}

TApplication::~TApplication() {
  // Forms go first, while the application they report to still exists.
  while (!Components().empty()) Free(Components().back());
  Application = nullptr;
}

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&icc);
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  ::SetWindowTextA(window_.get(), title_.c_str());
}

void TApplication::Run() {
  // Without a main form there is no loop at all.
  if (!mainForm_) return;
  if (ShowMainForm) mainForm_->Show();
  do {
    try {
      // A failure in one message is reported and the loop goes on until WM_QUIT arrives.
      HandleMessage();
    } catch (...) {
      HandleException();
    }
  } while (!terminated_);
}

// terminated_ is set only when ProcessMessage takes the resulting WM_QUIT.
void TApplication::Terminate() { ::PostQuitMessage(0); }

bool TApplication::ProcessMessage(MSG& msg) {
  // False only when the queue is empty.
  if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  // Forms that hold controls get dialog keys: Tab, Enter, Escape, accelerators.
  HWND top = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  // Only top-level windows of this library with WS_EX_CONTROLPARENT get dialog keys; other
  // messages are translated and dispatched.
  if (top && (::GetWindowLongA(top, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) &&
      TWinControl::FromHandle(top) && ::IsDialogMessageA(top, &msg))
    return true;
  ::TranslateMessage(&msg);
  ::DispatchMessageA(&msg);
  return true;
}

void TApplication::HandleMessage() {
  MSG msg;
  // Blocks until a message arrives when none is waiting.
  if (!ProcessMessage(msg)) ::WaitMessage();
}

void TApplication::ProcessMessages() {
  MSG msg;
  // Drains the queue; a WM_QUIT sets terminated_ but does not stop the draining.
  while (ProcessMessage(msg)) {
  }
}

void TApplication::FormActivated(TForm* form) {
  // OnActivate fires only when the active form changes.
  if (activeForm_ == form) return;
  activeForm_ = form;
  if (form->OnActivate) form->OnActivate(form);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  TForm* above = activeForm_ ? activeForm_ : mainForm_;
  // The box is owned by the active form, else the main form, else the application window.
  HWND owner = above && above->HandleAllocated() ? above->Handle() : window_.get();
  HWND activeBefore = ::GetActiveWindow();
  int result;
  {
    TaskWindowsDisabled others;
    result = ::MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(), flags);
  }
  if (activeBefore && ::IsWindow(activeBefore)) ::SetActiveWindow(activeBefore);
  return result;
}

void TApplication::HandleException() {
  // A failure while a report is showing, whose box runs its own message loop, is dropped instead
  // of stacking boxes.
  if (reporting_) return;
  reporting_ = true;
  ScopeExit reported([this] { reporting_ = false; });
  std::string text = "An unexpected error occurred.";
  try {
    // Rethrows the exception being handled to read its text; any other kind keeps the general
    // text.
    throw;
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  TForm* above = activeForm_ ? activeForm_ : mainForm_;
  HWND owner = above && above->HandleAllocated() ? above->Handle() : window_.get();
  // Wide: a failure's text may name a file in any script.
  ::MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(title_).c_str(), MB_OK | MB_ICONSTOP);
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CM_RELEASE && Application) {
    auto* form = reinterpret_cast<TForm*>(lParam);
    const auto& forms = Application->forms_;
    // Only listed forms are freed, so a form released twice or destroyed meanwhile is not freed
    // again.
    if (std::find(forms.begin(), forms.end(), form) != forms.end()) {
      try {
        TComponent::Free(form);
      } catch (...) {
        ReportException();
      }
    }
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

// ---- TaskWindowsDisabled ----

namespace {

struct DisableContext {
  HWND except;
  std::vector<HWND>* disabled;
};

BOOL CALLBACK DisableWindow(HWND window, LPARAM data) {
  auto* c = reinterpret_cast<DisableContext*>(data);
  // Only visible, enabled windows are disabled and recorded, so the destructor enables exactly
  // those again.
  if (window != c->except && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
    ::EnableWindow(window, FALSE);
    c->disabled->push_back(window);
  }
  return TRUE;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // Monitors whose information cannot be read are left out; each entry holds left, top, width,
  // height and resolution.
  if (::GetMonitorInfoA(monitor, &info)) {
    const RECT& r = info.rcMonitor;
    reinterpret_cast<std::vector<TMonitor>*>(data)->push_back(
        {r.left, r.top, r.right - r.left, r.bottom - r.top, MonitorPixelsPerInch(monitor)});
  }
  return TRUE;
}

}  // namespace

TaskWindowsDisabled::TaskWindowsDisabled(HWND except) {
  DisableContext context{except, &disabled_};
  ::EnumThreadWindows(::GetCurrentThreadId(), &DisableWindow, reinterpret_cast<LPARAM>(&context));
}

TaskWindowsDisabled::~TaskWindowsDisabled() {
  // Windows destroyed while disabled are skipped.
  for (HWND window : disabled_)
    if (::IsWindow(window)) ::EnableWindow(window, TRUE);
}

// ---- TScreen ----

std::vector<TMonitor> TScreen::Monitors() {
  // One entry for each readable monitor, in the system's enumeration order.
  std::vector<TMonitor> monitors;
  ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}
