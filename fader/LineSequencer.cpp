#include "fader/LineSequencer.h"

#include <cstdint>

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

LineSequencer::LineSequencer(const TStringList& lines, SequencerTimer& timer, SequencerView& view,
                             TObject* sender)
    : lines_(lines), timer_(timer), view_(view), sender_(sender) {}

void LineSequencer::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  progress_ = 100;
  if (view_.BeingLoaded()) return;  // LoadingEnded starts the timer
  timer_.SetEnabled(value && !paused_);
  if (value) {
    passCount_ = 0;
    timer_.SetInterval(kStartKick);
  } else {
    // At 100 percent the repaint shows the incoming line alone.
    view_.InvalidateView();
  }
}

void LineSequencer::SetPaused(bool value) {
  if (value == paused_) return;
  paused_ = value;
  if (view_.BeingLoaded()) return;  // LoadingEnded starts the timer
  // Enabling again restarts the countdown of the interval the timer holds,
  // which is the one of the phase the sequence stopped in.
  timer_.SetEnabled(active_ && !paused_);
}

void LineSequencer::LoadingEnded() {
  if (!active_) return;
  timer_.SetEnabled(!paused_);
  timer_.SetInterval(kStartKick);
}

void LineSequencer::SetLineIndex(int value) {
  if (value < 0) value = 0;
  if (value >= lines_.Count()) value = lines_.Count() - 1;
  if (value == lineIndex_) return;
  lineIndex_ = value;
  if (progress_ == 100) timer_.SetInterval(lineDelay_);
}

void LineSequencer::SetLineDelay(std::uint16_t value) {
  if (value == lineDelay_) return;
  lineDelay_ = value;
  if (progress_ == 100) timer_.SetInterval(value);
}

void LineSequencer::SetFadeDelay(std::uint16_t value) {
  if (value == fadeDelay_) return;
  fadeDelay_ = value;
  if (progress_ < 100) timer_.SetInterval(value);
}

void LineSequencer::LinesChanged(TObject*) {
  if (lines_.Count() <= lineIndex_) SetLineIndex(lines_.Count() - 1);
}

std::string LineSequencer::AdvanceLine() {
  if (lines_.Count() - 1 == lineIndex_) {
    if (passCount_ < INT32_MAX) ++passCount_;
    if (RepeatCount != 0 && passCount_ >= RepeatCount)
      SetActive(false);  // LineIndex stays on the last entry
    else
      SetLineIndex(0);
  } else {
    SetLineIndex(lineIndex_ + 1);
  }
  if (lineIndex_ < 0) return {};
  return ExpandEscapes(lines_[lineIndex_]);
}

void LineSequencer::TimerTick(TObject*) {
  if (progress_ == 100) {
    previousText_ = currentText_;
    ++lineChanges_;
    std::string text = AdvanceLine();
    currentText_ = std::move(text);
    if (active_) {
      progress_ = 0;
      timer_.SetInterval(fadeDelay_);
    }
  }
  // FadeStep is at most 100, so the byte never wraps.
  progress_ = static_cast<std::uint8_t>(progress_ + FadeStep);
  if (progress_ > 100) progress_ = 100;
  view_.RepaintNow();
  if (progress_ == 100) {
    timer_.SetInterval(lineDelay_);
    // Through copies, touching no member afterwards: the handler may free
    // the control, and with it this sequencer and OnComplete itself.
    if (const TNotifyEvent handler = OnComplete) handler(sender_);
  }
}

}  // namespace fader
