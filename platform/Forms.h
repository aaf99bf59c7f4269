// Forms (top-level windows made from a form definition), the application
// object that runs the message loop, and the screen's geometry.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/LinesReader.h"
#include "platform/Power.h"

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TDisplayStateEvent = std::function<void(TObject* sender, TDisplayState state)>;

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class TForm : public TWinControl {
public:
  // className names the window class, after the form's class ("TFormCfg").
  TForm(TComponent* owner, std::string className);
  ~TForm() override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);

  // The form sees the keys of its controls before they do.
  bool KeyPreview = false;

  // The resolution the definition was laid out at. 0: the form is laid out
  // in pixels and never scaled. Otherwise it is laid out again, fonts
  // included, for the monitor it will be on: at loading end, when its
  // window is made, and when the window moves to a monitor of another
  // resolution (it then takes the place and size the system suggests).
  int PixelsPerInch = 0;
  // The resolution the layout is at now; the screen's for a form that
  // never scales.
  int CurrentPixelsPerInch() const;
  // Lays the form out for another resolution, from its design.
  void ScaleForPixelsPerInch(int pixelsPerInch);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnActivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  // The console display turned off, on or dim: reported to a form whose
  // window has been registered for it (RegisterForDisplayState).
  TDisplayStateEvent OnDisplayStateChange;
  // The desktop changed: a monitor added or removed, or one of them given
  // another resolution or place.
  TNotifyEvent OnDisplayChange;
  // A LinesReader of this form's window has a result to take.
  TNotifyEvent OnLinesRead;

  // Canvas bound to the window's context while OnPaint runs.
  TCanvas& Canvas() { return canvas_; }

  void Show();
  void Hide() { SetVisible(false); }
  // Asks the form to close: OnClose decides the action; closing the main
  // form ends the application; a modal form just ends its modal loop.
  void Close();
  // Shows the form with every other window of the program disabled and
  // returns its modal result once set.
  int ShowModal();
  // Frees the form once the messages already queued for it are handled.
  void Release();

  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }

  // Runs OnCreate; the application calls it right after construction.
  void AfterConstruction();
  void BeforeDestruction() override;

protected:
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PaintWindow(HDC dc) override;
  void VisibleChanged() override;
  void Loaded() override;
  void CreateWnd() override;
  // The client area, the controls and the font scale; the form's place on
  // the screen does not.
  void ChangeScale(const Rescaling& step) override;

private:
  LRESULT WMActivate(UINT state, bool minimized, HWND other);
  LRESULT WMClose();
  LRESULT WMDisplayChange();
  LRESULT CMLinesRead();
  LRESULT WMDpiChanged(int pixelsPerInch, const RECT* suggested);
  LRESULT WMPowerBroadcast(UINT event, const POWERBROADCAST_SETTING* setting);
  // The dialog keys ask for a control (`given`) or the next or previous
  // tab stop after the focus.
  LRESULT WMNextDlgCtl(bool given, HWND control, bool previous);
  void ScaleContents(const Rescaling& step);
  // The client size of the layout at the step's new resolution.
  SIZE ScaledClientSize(const Rescaling& step);
  void ApplyStyles();
  // A form that holds controls gives the focus back to the control that had
  // it last, or to its first tab stop, whenever the form is activated.
  void FocusControlInside();
  friend class TWinControl;
  void ControlFocused(HWND control) { lastFocus_ = control; }

  std::string className_;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  int modalResult_ = mrNone;
  bool modal_ = false;
  HWND lastFocus_ = nullptr;
  int currentPixelsPerInch_ = 0;
  DesignLength designClientWidth_, designClientHeight_;
  TCanvas canvas_;
};

class TApplication : public TComponent {
public:
  // Makes the application's hidden window, whose text is the title.
  TApplication();
  ~TApplication() override;

  HWND Handle() const { return window_.get(); }
  HINSTANCE Instance() const { return ::GetModuleHandleA(nullptr); }

  // Loads the common controls.
  void Initialize();
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);

  // Creates a form owned by the application; the first one becomes the
  // main form.
  template <class TFormClass>
  TFormClass* CreateForm() {
    auto* form = new TFormClass(this);
    form->AfterConstruction();
    if (!mainForm_) {
      mainForm_ = form;
      form->HandleNeeded();
    }
    return form;
  }
  TForm* MainForm() const { return mainForm_; }
  bool ShowMainForm = true;

  // Shows the main form when asked to, then handles messages, at least one,
  // until the application is told to terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles one message, waiting for one when none is queued.
  void HandleMessage();
  // Handles every message queued now.
  void ProcessMessages();

  // A message box above the active form, with the program's other windows
  // disabled while it is open.
  int MessageBox(const std::string& text, const std::string& caption, UINT flags);
  // The standard report of an exception nobody caught: call inside a catch.
  // One report at a time: the report's own message loop keeps delivering
  // timer ticks, and a fault that recurs must not stack a new box on the
  // last one every tick. Failures while a report is shown go unreported.
  void HandleException();

  TForm* ActiveForm() const { return activeForm_; }

private:
  friend class TForm;
  bool ProcessMessage(MSG& msg);
  void FormActivated(TForm* form);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  WindowHandle window_;
  std::string title_;
  TForm* mainForm_ = nullptr;
  TForm* activeForm_ = nullptr;
  std::vector<TForm*> forms_;
  bool terminated_ = false;
  bool reporting_ = false;
};

// The one application object of the process, set while it exists.
extern TApplication* Application;

// Disables the program's enabled top-level windows for as long as it lives.
class TaskWindowsDisabled {
public:
  explicit TaskWindowsDisabled(HWND except = nullptr);
  TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
  TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;
  ~TaskWindowsDisabled();

private:
  std::vector<HWND> disabled_;
};

// The virtual desktop and the monitors, in the system's order, with each
// monitor's resolution.
class TScreen {
public:
  static int DesktopLeft() { return ::GetSystemMetrics(SM_XVIRTUALSCREEN); }
  static int DesktopTop() { return ::GetSystemMetrics(SM_YVIRTUALSCREEN); }
  static int DesktopWidth() { return ::GetSystemMetrics(SM_CXVIRTUALSCREEN); }
  static int DesktopHeight() { return ::GetSystemMetrics(SM_CYVIRTUALSCREEN); }
  static std::vector<TMonitor> Monitors();
  static int PixelsPerInch() { return ScreenPixelsPerInch(); }
};
