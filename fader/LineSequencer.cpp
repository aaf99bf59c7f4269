#include "fader/LineSequencer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace fader {

namespace {
// The first tick after activation comes almost at once.
constexpr unsigned kStartKick = 5;
}  // namespace

std::string ExpandEscapes(std::string_view source) {
  std::string result;
  result.reserve(source.size());
  bool escaped = false;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (escaped) {
      escaped = false;
      switch (c) {
        case '\\': result += '\\'; break;
        case 'n': result += "\r\n"; break;
        case 't': result += '\t'; break;
        default:
          // The escaped character vanishes whole: in UTF-8 that is its
          // first byte and the continuation bytes (10xxxxxx) after it.
          while (i + 1 < source.size() && (static_cast<unsigned char>(source[i + 1]) & 0xC0) == 0x80) ++i;
          break;
      }
    } else if (c == '\\') {
      escaped = true;
    } else {
      result += c;
    }
  }
  return result;
}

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
  phase_ = Phase::starting;
  if (loading) return answer;  // LoadingEnded starts the timer
  passes_ = PassCounter();
  answer.timer = {!paused_, kStartKick};
  return answer;
}

void LineSequencer::Deactivate(Answer& answer) {
  active_ = false;
  progress_ = 100;
  phase_ = Phase::stopped;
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
  // which is the one of the phase the sequence stopped in.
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
  if (phase_ == Phase::starting) phase_ = Phase::resting;
  answer.timer.interval = lineDelay_;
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

std::string LineSequencer::AdvanceLine(TBorderWidth repeatCount, int lineStep, Answer& answer) {
  const int count = lines_.Count();
  // In 64 bits: an index near the largest int plus a step must not wrap.
  const std::int64_t next = static_cast<std::int64_t>(lineIndex_) + std::max(lineStep, 1);
  if (next >= count) {
    passes_.Count();
    if (passes_.Reached(repeatCount))
      Deactivate(answer);  // LineIndex stays on the last entry
    else
      MoveTo(count > 0 ? static_cast<int>(next % count) : 0, answer);
  } else {
    MoveTo(static_cast<int>(next), answer);
  }
  if (lineIndex_ < 0) return {};
  return ExpandEscapes(lines_[lineIndex_]);
}

Answer LineSequencer::Tick(TProgressStep step, TBorderWidth repeatCount, int lineStep) {
  Answer answer;
  if (AtRest()) {
    std::swap(previousText_, currentText_);
    ++lineChanges_;
    currentText_ = AdvanceLine(repeatCount, lineStep, answer);
    if (active_) {
      progress_ = 0;
      phase_ = Phase::fading;
      answer.timer.interval = fadeDelay_;
    }
  }
  // The step is at most 100, so the byte never wraps.
  progress_ = static_cast<std::uint8_t>(std::min(progress_ + step, 100));
  answer.paintNow = true;
  if (AtRest()) {
    if (active_) phase_ = Phase::resting;
    answer.intervalAfterPaint = lineDelay_;
    answer.completed = true;
  }
  return answer;
}

Answer LineSequencer::ShowFrame(std::uint8_t progress, std::string previous, std::string current) {
  Answer answer;
  progress_ = std::min<std::uint8_t>(progress, 100);
  previousText_ = std::move(previous);
  currentText_ = std::move(current);
  if (active_) {
    phase_ = AtRest() ? Phase::resting : Phase::fading;
    answer.timer.interval = AtRest() ? lineDelay_ : fadeDelay_;
  }
  answer.invalidate = true;
  return answer;
}

}  // namespace fader
