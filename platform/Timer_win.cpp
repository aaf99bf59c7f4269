#include "platform/Timer.h"

#include "platform/Controls.h"

namespace {

const char kTimerWindowClass[] = "GlimmerlineTimer";
constexpr UINT_PTR kTimerId = 1;

}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  RegisterWindowClass(kTimerWindowClass, &WindowProc);
  window_.reset(::CreateWindowExA(0, kTimerWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr));
  if (!window_) throw std::runtime_error("Cannot create the timer window");
  ::SetWindowLongPtrA(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The window goes with its timer, and no tick is delivered after it.
TTimer::~TTimer() { ::KillTimer(window_.get(), kTimerId); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

// SetTimer on a running timer would restart its countdown too, which is
// why the setters compare first.
void TTimer::UpdateTimer() {
  ::KillTimer(window_.get(), kTimerId);
  if (!enabled_ || interval_ == 0 || !onTimer_) return;
  if (!::SetTimer(window_.get(), kTimerId, interval_, nullptr))
    throw EOutOfResources("Not enough timers available");
}

void TTimer::WMTimer() {
  // A copy: the handler may replace itself, or free this timer.
  const TNotifyEvent handler = onTimer_;
  if (handler) handler(this);
}

LRESULT CALLBACK TTimer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* timer = reinterpret_cast<TTimer*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message != WM_TIMER || !timer || wParam != kTimerId)
    return ::DefWindowProcA(window, message, wParam, lParam);
  // The timer keeps ticking after a failed tick: report and go on.
  try {
    timer->WMTimer();
  } catch (...) {
    ReportException();
  }
  return 0;
}
