// Controls: windowless graphic controls that their parent paints, and
// windowed controls with a window of their own that hold other controls.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Handles.h"
#include "platform/Scaling.h"
#include "values/Types.h"

class TWinControl;
class TForm;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

struct TShiftState {
  bool Shift = false;
  bool Alt = false;
  bool Ctrl = false;
  bool Left = false;
  bool Right = false;
  bool Middle = false;
};

using TMouseEvent = std::function<void(TObject* sender, TMouseButton, TShiftState, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState)>;

// Control style flags (what kind of control it is).
enum : unsigned {
  csOpaque = 1u << 0,       // paints every pixel of its rectangle
  csClickEvents = 1u << 1,  // a left press and release over it is a click
  csCaptureMouse = 1u << 2, // keeps the mouse while a button is down
  csAcceptsControls = 1u << 3,  // holds windowed controls the keyboard moves between
};
// Control state flags (what is happening to it now).
enum : unsigned {
  csPaintCopy = 1u << 0,  // painting a copy of itself into another control's picture
  csClicked = 1u << 1,    // the left button went down over it
};

// Messages that a parent reflects back to the child control they concern.
inline constexpr UINT CN_BASE = 0xBC00;
inline constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
inline constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
inline constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
inline constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
inline constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;

TShiftState KeysToShiftState(WPARAM keys);
TShiftState KeyboardShiftState();

// Registers a window class of this module once, with the module's icon and
// the arrow cursor; later calls find it registered.
void RegisterWindowClass(const std::string& name, WNDPROC proc);

// Inside a catch block: hands the exception to the application's report.
// Window procedures call it, since nothing may unwind through Windows.
void ReportException();

class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  virtual TRect ClientRect() const { return {0, 0, width_, height_}; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool parentColor);

  // Changing the font makes it the control's own (ParentFont false).
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool parentFont);

  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode mode);
  bool ParentBiDiMode() const { return parentBiDiMode_; }
  void SetParentBiDiMode(bool parentBiDiMode);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  unsigned ControlStyle = csClickEvents | csCaptureMouse;
  unsigned ControlState = 0;

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // A deferred repaint of the control's rectangle.
  virtual void Invalidate();
  // Paints the control now: an opaque graphic control is painted straight
  // into its parent's context, any other control is invalidated and updated.
  virtual void Repaint();
  void Refresh() { Repaint(); }

  // Paints the control into a context whose origin is its top-left corner
  // and whose clip lies within it, as its parent has it paint. Only a
  // control without a window of its own paints this way.
  virtual void PaintTo(HDC) {}

  // The form the control sits on, if any.
  TForm* ParentForm() const;

protected:
  // Lays the control out for another resolution from its design: position,
  // size and the control's own font (one taken from the parent follows the
  // parent).
  virtual void ChangeScale(const Rescaling& step);
  // The control's own font alone.
  void ScaleFont(const Rescaling& step);

  virtual void Click();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

  virtual void BoundsChanged() {}
  virtual void VisibleChanged();
  virtual void EnabledChanged() {}
  virtual void ColorChanged();
  virtual void FontChanged();
  virtual void BiDiModeChanged() { Invalidate(); }
  virtual void CaptionChanged() { Invalidate(); }
  // The system asks for the control's place in its parent's window to be
  // painted again: whatever the control left there may be gone (a window
  // lay over it, or it was invalidated). The paint follows at once.
  virtual void Exposed() {}

  // The parent's value changed; take it when following the parent.
  void ParentColorChanged();
  void ParentFontChanged();
  void ParentBiDiModeChanged();

  void SetBoundsFields(int left, int top, int width, int height);

  // Mouse messages of a control with no window, relayed by its parent:
  // the message, the keys and buttons held, the point in the control.
  void MouseMessage(UINT message, TShiftState shift, TPoint at);

private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clWindow;
  bool parentColor_ = true;
  TFont font_;
  bool parentFont_ = true;
  bool takingParentFont_ = false;
  TBiDiMode biDiMode_ = TBiDiMode::bdLeftToRight;
  bool parentBiDiMode_ = true;
  std::string caption_;
  DesignLength designLeft_, designTop_, designWidth_, designHeight_, designFontHeight_;
};

// A canvas for a graphic control, bound to a context only while it paints.
class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;

  TCanvas& Canvas() { return *canvas_; }
  void PaintTo(HDC dc) override;

protected:
  // Draws the control on Canvas(), whose origin is the control's top-left
  // corner and whose clip is the control's rectangle.
  virtual void Paint() {}

private:
  std::unique_ptr<TCanvas> canvas_;
};

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  HWND Handle();
  bool HandleAllocated() const { return static_cast<bool>(handle_); }
  void HandleNeeded() { Handle(); }

  // Non-windowed controls first, bottom to top, then windowed controls.
  int ControlCount() const { return static_cast<int>(controls_.size() + winControls_.size()); }
  TControl* Controls(int index) const;

  // Paints the visible graphic controls from `first` upward (all when null)
  // into a context of this control's client area, each with its origin
  // moved to its corner and its clip narrowed to its size.
  void PaintControls(HDC dc, TControl* first);
  // Paints what this control shows at the place of `control`, one of its
  // graphic controls, without it, into a context whose origin is that
  // control's top-left corner: the erased background and the window's own
  // painting, then the visible graphic controls below it that reach into
  // its rectangle, lowest first. All of them are told that they paint a
  // copy while they do.
  void PaintBeneath(HDC dc, TControl* control);
  // The window's own painting, below its graphic controls; a transparent
  // graphic control also has it paint into its own picture.
  virtual void PaintWindow(HDC dc);
  // The topmost visible, enabled graphic control under a client point.
  TControl* ControlAtPos(TPoint point) const;

  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  void SetClientSize(int width, int height);
  TRect ClientRect() const override { return {0, 0, clientWidth_, clientHeight_}; }

  bool TabStop = false;
  TKeyEvent OnKeyDown;

  void SetFocus();
  bool Focused() const;

  void Invalidate() override;
  void Repaint() override;
  // Hands a message to the control's message handling at once.
  LRESULT Perform(UINT message, WPARAM wParam, LPARAM lParam);
  void SetBounds(int left, int top, int width, int height) override;

  // The control whose window this is, if the window is one of ours.
  static TWinControl* FromHandle(HWND window);

protected:
  struct TCreateParams {
    std::string WinClassName;   // a class of our own, registered on demand
    std::string SubclassOf;     // or a system class (BUTTON, EDIT, ...) taken over
    DWORD Style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    HMENU Id = nullptr;
  };
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  // After the window exists: set its font and the like.
  virtual void HandleCreated() {}

  // The message handling of the control: one handler per message.
  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);

  virtual bool DoKeyDown(WORD& key, TShiftState shift);
  virtual void KeyDown(WORD& key, TShiftState shift);

  void VisibleChanged() override;
  void EnabledChanged() override;
  void ColorChanged() override;
  void FontChanged() override;
  void BiDiModeChanged() override;
  void CaptionChanged() override;
  void BoundsChanged() override;
  // The children first, so that a label sized to its text measures itself
  // again in the scaled font once the parent's font has changed.
  void ChangeScale(const Rescaling& step) override;
  void ScaleControls(const Rescaling& step);

  // The brush of the control's colour, for WM_CTLCOLOR* and erasing.
  HBRUSH ColorBrush() const;

  // Destroys the window, and those of the windowed children, now rather
  // than when the control is freed.
  void DestroyHandle();
  // Rectangle of the window in its parent's client area (or on the screen).
  void UpdateBoundsFromWindow();
  // How much wider and higher the window is than its client area: measured
  // on the window once it exists, else worked out for its styles at the
  // resolution it will have.
  SIZE FrameExtent();

private:
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void CreateChildHandles();
  void HandFocusOn();
  void NotifyChildrenColor();
  void NotifyChildrenFont();
  void NotifyChildrenBiDiMode();
  // Paints one graphic control into a context of this control's client
  // area: origin moved to its corner, clip narrowed to its size, and
  // flagged as painting a copy while this control is.
  void PaintControl(HDC dc, TControl* control);

  // The one paint path: the system's WM_PAINT (no context given), and a
  // paint into a given context (WM_PAINT with one, WM_PRINTCLIENT).
  LRESULT WMPaint(HDC given);
  LRESULT WMPrintClient(HDC dc, UINT flags);
  LRESULT WMEraseBkgnd(HDC dc);
  // `keys` are the MK_ flags of the message, `at` its client point.
  LRESULT WMMouse(UINT message, UINT keys, TPoint at);
  // `keyData` holds the repeat count, scan code and state bits.
  LRESULT WMKey(UINT message, WORD key, UINT keyData);
  LRESULT WMSetFocus(HWND previous);
  LRESULT WMWindowPosChanged(const WINDOWPOS* position);
  LRESULT WMNcDestroy();

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::vector<TControl*> controls_;     // graphic controls, bottom to top
  std::vector<TControl*> winControls_;  // windowed controls, in tab order
  WindowHandle handle_;
  WNDPROC defaultProc_ = nullptr;
  TControl* captureControl_ = nullptr;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  mutable TBrush colorBrush_;
};
