// A component that calls its OnTimer handler at a fixed interval, through
// the message loop of the thread that made it.
#pragma once
#include <stdexcept>

#include "platform/Classes.h"
#include "platform/Handles.h"

// The system has no timer left to give.
class EOutOfResources : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TTimer : public TComponent {
public:
  // Starts enabled, at 1000 ms, without a handler (so not yet ticking).
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  // Setting a property to the value it has does nothing: a countdown in
  // progress is neither restarted nor delayed. A different value stops the
  // timer and, when it is enabled with a handler and a non-zero interval,
  // starts a full new countdown. Throws EOutOfResources when the system has
  // no timer to give.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned milliseconds);
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);

private:
  void UpdateTimer();
  void WMTimer();
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  bool enabled_ = true;
  unsigned interval_ = 1000;
  TNotifyEvent onTimer_;
  // A message-only window of its own receives the ticks.
  WindowHandle window_;
};
