// The line sequencer's timer as instants on the monotonic clock rather than
// waits from whenever the loop got round to it: each countdown starts at
// the instant its order was given, and a tick's orders are given at the
// instant the tick was due. So processes that start from the same instant
// with the same settings tick at the same instants, however long each takes
// to draw, and the loop sleeps exactly until the next one.
#pragma once
#include <chrono>
#include <functional>
#include <optional>

#include "fader/LineSequencer.h"

namespace x11 {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

// A tick may come this late before the timer gives up on the instants it
// missed (a process stopped for a while, a screen far too large to draw in
// time) and counts on from the tick itself instead of catching up.
inline constexpr std::chrono::milliseconds kMostLateness{1000};

class DueTimer {
public:
  // Carries out an order given at `at`. As the sequencer asks: an equal
  // interval, or enabling an enabled timer, changes nothing (a countdown
  // in progress goes on); a new interval, or enabling, counts it afresh.
  void Apply(const fader::TimerOrder& order, Instant at);
  void SetInterval(unsigned milliseconds, Instant at);

  // When the next tick is due; nothing while disabled, or while the
  // interval is 0, which gives no ticks at all (as a system timer of 0).
  std::optional<Instant> Due() const;

  // Takes the tick that is due at or before `now` and says at which instant
  // it counts: when it was due, or, when that was more than kMostLateness
  // ago, `now`. The next countdown of the same interval starts there.
  Instant TakeTick(Instant now);

private:
  bool enabled_ = false;
  unsigned interval_ = 1000;
  Instant countdownStart_{};
};

// Carries `answer` out (fader::CarryOut): its timer orders, the interval
// after painting included, given at `at`, so that the time a paint takes
// moves no countdown; its paints, now or later alike (the loop has no
// paint of its own to come back to), by `paint`, and none without one.
void ApplyToTimer(DueTimer& timer, const fader::Answer& answer, Instant at,
                  const std::function<void()>& paint = {});

// Takes every tick due at or before `now`, each at the instant it was due
// however long ago that was, through `tick`, which carries it out without
// drawing and answers it. So a process that starts its lines late (it
// joined a run that other monitors' processes began, or its file or the
// state folder took long to answer) is then where the run's timing puts
// it, and ticks on in step. A few microseconds a tick; every interval is
// at least a millisecond.
void CatchUp(DueTimer& timer, Instant now, const std::function<fader::Answer()>& tick);

}  // namespace x11
