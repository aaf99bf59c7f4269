#include "x11/DueTimer.h"

namespace x11 {

void DueTimer::Apply(const fader::TimerOrder& order, Instant at) {
  if (order.enabled && *order.enabled != enabled_) {
    enabled_ = *order.enabled;
    countdownStart_ = at;
  }
  if (order.interval) SetInterval(*order.interval, at);
}

void DueTimer::SetInterval(unsigned milliseconds, Instant at) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  countdownStart_ = at;
}

std::optional<Instant> DueTimer::Due() const {
  if (!enabled_ || interval_ == 0) return std::nullopt;
  return countdownStart_ + std::chrono::milliseconds(interval_);
}

Instant DueTimer::TakeTick(Instant now) {
  const Instant due = countdownStart_ + std::chrono::milliseconds(interval_);
  countdownStart_ = now - due > kMostLateness ? now : due;
  return countdownStart_;
}

void ApplyToTimer(DueTimer& timer, const fader::Answer& answer, Instant at) {
  timer.Apply(answer.timer, at);
  if (answer.intervalAfterPaint) timer.SetInterval(*answer.intervalAfterPaint, at);
}

void CatchUp(DueTimer& timer, Instant now, const std::function<fader::Answer()>& tick) {
  for (std::optional<Instant> due = timer.Due(); due && *due <= now; due = timer.Due())
    ApplyToTimer(timer, tick(), timer.TakeTick(*due));
}

}  // namespace x11
