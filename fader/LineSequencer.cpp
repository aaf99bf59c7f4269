#include "fader/LineSequencer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "text/Escapes.h"

namespace fader {

namespace {

// The first tick after activation comes almost at once.
constexpr unsigned kStartKick = 5;

}  // namespace

Answer LineSequencer::SetActive(bool value, bool loading) {
  Answer answer;
  if (value == active_) return answer;
  if (!value) {
    Deactivate(answer);
    if (loading) answer = {};  // nothing to stop or to show yet
    return answer;
  }
  active_ = true;
  progress_ = 100;
  if (loading) return answer;  // LoadingEnded starts the timer
  passes_ = PassCounter();
  answer.timer = {!paused_, kStartKick};
  return answer;
}

void LineSequencer::Deactivate(Answer& answer) {
  active_ = false;
  progress_ = 100;
  answer.timer.enabled = false;
  // At 100 percent the repaint shows the incoming line alone.
  answer.invalidate = true;
}

Answer LineSequencer::SetPaused(bool value, bool loading) {
  Answer answer;
  if (value == paused_) return answer;
  paused_ = value;
  if (loading) return answer;  // LoadingEnded starts the timer
  // Enabling again restarts the countdown of the interval the timer holds,
  // which is the one of the stage the sequence stopped at.
  answer.timer.enabled = active_ && !paused_;
  return answer;
}

Answer LineSequencer::LoadingEnded() {
  Answer answer;
  if (active_) answer.timer = {!paused_, kStartKick};
  return answer;
}

void LineSequencer::WaitLineDelay(Answer& answer) {
  // The start kick, too, gives way to a whole line delay from now.
  answer.timer.interval = FirstRestWait();
}

unsigned LineSequencer::FirstRestWait() {
  // Before the first line there is nothing to move: the wait for it is
  // the whole line delay, as without drift.
  const bool drifting = driftEvery_ != 0 && changes_ > 0;
  const unsigned wait = drifting ? std::min<unsigned>(driftEvery_, lineDelay_) : lineDelay_;
  restLeft_ = lineDelay_ - wait;
  return wait;
}

Answer LineSequencer::SetDriftEvery(unsigned value) {
  Answer answer;
  if (value == driftEvery_) return answer;
  driftEvery_ = value;
  if (AtRest()) WaitLineDelay(answer);
  answer.invalidate = true;
  return answer;
}

void LineSequencer::MoveTo(int value, Answer& answer) {
  if (value < 0) value = 0;
  if (value >= lines_.Count()) value = lines_.Count() - 1;
  if (value == lineIndex_) return;
  lineIndex_ = value;
  if (AtRest()) WaitLineDelay(answer);
}

Answer LineSequencer::SetLineIndex(int value) {
  Answer answer;
  MoveTo(value, answer);
  return answer;
}

int LineSequencer::EntriesPerChange() const { return linePerArea_ ? Areas() : 1; }

void LineSequencer::MoveToStart(Answer& answer) {
  order_ = startOrder_;
  const int count = lines_.Count();
  if (count <= 0) return MoveTo(-1, answer);
  // The first change moves step_ entries on from here and lands on the
  // position after the start; a place before the pass lies in the passes
  // before it.
  std::int64_t position = static_cast<std::int64_t>(*startAfter_) + 1 - step_;
  if (position < 0) {
    const std::int64_t back = (-position + count - 1) / count;
    order_.Advance(-back);
    position += back * count;
  }
  MoveTo(static_cast<int>(position), answer);
}

Answer LineSequencer::StartAfter(int position) {
  Answer answer;
  startAfter_ = position;
  startOrder_ = order_;
  takenSinceStart_ = false;
  step_ = EntriesPerChange();
  MoveToStart(answer);
  return answer;
}

Answer LineSequencer::SetAreas(int count, bool linePerArea) {
  Answer answer;
  const std::size_t areas = static_cast<std::size_t>(std::max(count, 1));
  if (areas == texts_.size() && linePerArea == linePerArea_) return answer;
  // The areas kept show what they showed; a mode of another kind shows
  // other entries in every area but the first.
  const std::size_t kept = linePerArea == linePerArea_ ? std::min(areas, texts_.size()) : 1;
  linePerArea_ = linePerArea;
  texts_.resize(areas);
  for (std::size_t area = kept; area < areas; ++area)
    texts_[area] = {TextOf(static_cast<int>(area), shownBefore_), TextOf(static_cast<int>(area), shown_)};
  if (takenSinceStart_) {
    step_ = std::max(step_, EntriesPerChange());
  } else {
    // Nothing is on screen yet: the first change still shows the entry
    // after the start in the first area.
    step_ = EntriesPerChange();
    if (startAfter_) MoveToStart(answer);
  }
  answer.invalidate = true;
  return answer;
}

Answer LineSequencer::SetLineDelay(std::uint16_t value) {
  Answer answer;
  if (value == lineDelay_) return answer;
  lineDelay_ = value;
  if (AtRest()) WaitLineDelay(answer);
  return answer;
}

Answer LineSequencer::SetFadeDelay(std::uint16_t value) {
  Answer answer;
  if (value == fadeDelay_) return answer;
  fadeDelay_ = value;
  if (!AtRest()) answer.timer.interval = value;
  return answer;
}

Answer LineSequencer::LinesChanged() {
  Answer answer;
  if (lines_.Count() <= lineIndex_) MoveTo(lines_.Count() - 1, answer);
  return answer;
}

Answer LineSequencer::ReplacingLines(int count) {
  // Not through MoveTo: the timer's countdown goes on untouched.
  lineIndex_ = lineIndex_ < 0 || count <= 0 ? -1 : lineIndex_ % count;
  if (startAfter_ && *startAfter_ >= 0) startAfter_ = count <= 0 ? -1 : *startAfter_ % count;
  // The positions on screen go on in the new entries as the index does, the
  // one before the same way back from it: areas laid out again before the
  // next change show the entries after the first area's in the same pass.
  if (shown_ && count > 0) {
    const std::int64_t wrapped = *shown_ % count;
    if (shownBefore_) *shownBefore_ += wrapped - *shown_;
    shown_ = wrapped;
  } else {
    shown_.reset();
    shownBefore_.reset();
  }
  return {};
}

int LineSequencer::AdvanceLine(TBorderWidth repeatCount, Answer& answer) {
  const int count = lines_.Count();
  // In 64 bits: an index near the largest int plus a step must not wrap.
  const std::int64_t next = static_cast<std::int64_t>(lineIndex_) + step_;
  if (next < count) {
    MoveTo(static_cast<int>(next), answer);
    return 0;
  }
  passes_.Count();
  if (passes_.Reached(repeatCount)) {
    Deactivate(answer);  // LineIndex stays on the last entry
    return 0;
  }
  if (count <= 0) return 0;
  const int passes = static_cast<int>(next / count);
  order_.Advance(passes);
  MoveTo(static_cast<int>(next % count), answer);
  return passes;
}

std::string LineSequencer::TextOf(int area, std::optional<std::int64_t> first) const {
  const int count = lines_.Count();
  if (!first || count <= 0) return {};
  const int offset = linePerArea_ ? area : 0;
  return text::ExpandEscapes(lines_[order_.EntryAt(*first + offset, count)]);
}

Answer LineSequencer::Tick(TProgressStep step, TBorderWidth repeatCount) {
  Answer answer;
  if (AtRest() && restLeft_ > 0) {
    // A step of drift: the line stays and moves a pixel; the line delay
    // goes on with its next wait.
    ++driftSteps_;
    const unsigned wait = std::min(driftEvery_, restLeft_);
    restLeft_ -= wait;
    answer.timer.interval = wait;
    answer.paintNow = true;
    return answer;
  }
  if (AtRest()) {
    ++changes_;
    const int passes = AdvanceLine(repeatCount, answer);
    step_ = EntriesPerChange();
    takenSinceStart_ = true;
    // The positions shown count from the start of the pass now running.
    shownBefore_ = shown_;
    if (shownBefore_) *shownBefore_ -= static_cast<std::int64_t>(passes) * lines_.Count();
    if (lineIndex_ >= 0)
      shown_ = lineIndex_;
    else
      shown_.reset();
    for (std::size_t area = 0; area < texts_.size(); ++area) {
      AreaTexts& texts = texts_[area];
      std::swap(texts.previous, texts.current);
      texts.current = TextOf(static_cast<int>(area), shown_);
    }
    if (active_) {
      progress_ = 0;
      answer.timer.interval = fadeDelay_;
    }
  }
  // The step is at most 100, so the byte never wraps.
  progress_ = static_cast<std::uint8_t>(std::min(progress_ + step, 100));
  answer.paintNow = true;
  if (AtRest()) {
    answer.intervalAfterPaint = FirstRestWait();
    answer.completed = true;
  }
  return answer;
}

FrameValue LineSequencer::FrameOf(int area) const {
  const AreaTexts& texts = texts_.at(static_cast<std::size_t>(area));
  FrameValue value{texts.previous, texts.current, progress_};
  if (driftEvery_ != 0) value.drift = DriftPlace{static_cast<std::uint32_t>(area), changes_, driftSteps_};
  return value;
}

}  // namespace fader
