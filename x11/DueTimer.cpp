/*
 * Keeps the sequencer's timer as a countdown start and an interval, and carries sequencer answers
 * out against it at given instants. Apply and SetInterval restart the countdown only on a real
 * change, Due gives the next instant, and TakeTick moves the start on. ApplyToTimer routes an
 * answer's steps through a local AnswerTaker; CatchUp repeats tick and apply until nothing is due
 * by now.
 */
#include "x11/DueTimer.h"

#include "fader/CarryOut.h"

namespace x11 {

void DueTimer::Apply(const fader::TimerOrder& order, Instant at) {
  // An order without an enabled state, or with the present one, leaves a running countdown alone.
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
  // Interval 30 started at 0 and taken at 42: due is 30 and 12 late, so the next countdown starts
  // at 30, due at 60. Taken at 1031 or later, it starts at now instead.
  countdownStart_ = now - due > kMostLateness ? now : due;
  return countdownStart_;
}

namespace {

// The answer's steps: the timer's orders given at one instant, the paints,
// now or later alike, by the caller's drawing; nothing completes here.
class DueTaker final : public fader::AnswerTaker {
public:
  DueTaker(DueTimer& timer, Instant at, const std::function<void()>& paint) : timer_(timer), at_(at), paint_(paint) {}
  void OrderTimer(const fader::TimerOrder& order) override { timer_.Apply(order, at_); }
  void PaintLater() override { PaintNow(); }
  void PaintNow() override {
    if (paint_) paint_();
  }
  void SetIntervalAfterPaint(unsigned milliseconds) override { timer_.SetInterval(milliseconds, at_); }
  void Completed() override {}

private:
  DueTimer& timer_;
  Instant at_;
  const std::function<void()>& paint_;
};

}  // namespace

void ApplyToTimer(DueTimer& timer, const fader::Answer& answer, Instant at, const std::function<void()>& paint) {
  DueTaker taker(timer, at, paint);
  fader::CarryOut(answer, taker);
}

void CatchUp(DueTimer& timer, Instant now, const std::function<fader::Answer()>& tick) {
  // Each tick is taken at its due instant, so the loop ends once the timer is disabled, its
  // interval is 0, or the next instant is after now.
  for (std::optional<Instant> due = timer.Due(); due && *due <= now; due = timer.Due())
    ApplyToTimer(timer, tick(), timer.TakeTick(*due));
}

}  // namespace x11
