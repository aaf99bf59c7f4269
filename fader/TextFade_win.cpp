#include "fader/TextFade.h"

const char DefaultBannerText[] = "TTextFader\r\nVersion " GLIMMERLINE_VERSION "\r\nCross-fading lines of text\r\n";

TTextFader::TTextFader(TComponent* owner) : TTextArea(owner), sequencer_(lines_.Lines()) {
  lines_.OnChange = [this](TObject*) { Apply(sequencer_.LinesChanged()); };
  lines_.SetText(DefaultBannerText);
  FadeTimer = new TTimer(this);
  FadeTimer->SetEnabled(false);
  FadeTimer->SetOnTimer([this](TObject* sender) { TimerTick(sender); });
  SetWidth(200);
  SetHeight(16);
}

// Stops the timer before anything is freed, and frees the further areas
// while the list they leave still exists; the timer goes with the
// components the control owns.
TTextFader::~TTextFader() {
  SetActive(false);
  while (!areas_.empty()) TComponent::Free(areas_.back());
}

void TTextFader::Loaded() {
  TTextArea::Loaded();
  Apply(sequencer_.LoadingEnded());
}

void TTextFader::Apply(const fader::Answer& answer) {
  if (answer.timer.enabled) FadeTimer->SetEnabled(*answer.timer.enabled);
  if (answer.timer.interval) FadeTimer->SetInterval(*answer.timer.interval);
  if (answer.invalidate) {
    Invalidate();
    for (TFaderArea* area : areas_) area->Invalidate();
  }
  if (answer.paintNow) {
    Refresh();
    for (TFaderArea* area : areas_) area->Refresh();
  }
  if (answer.intervalAfterPaint) FadeTimer->SetInterval(*answer.intervalAfterPaint);
  // Through a copy, touching no member afterwards: the handler may free the
  // control, and with it OnComplete itself.
  if (answer.completed)
    if (const TNotifyEvent handler = OnComplete) handler(this);
}

void TTextFader::TimerTick(TObject*) { Apply(sequencer_.Tick(FadeStep, RepeatCount)); }

void TTextFader::SetAreas(int count, bool linePerArea) {
  const std::size_t further = static_cast<std::size_t>(std::max(count, 1) - 1);
  // A freed area leaves the list itself.
  while (areas_.size() > further) TComponent::Free(areas_.back());
  while (areas_.size() < further) {
    auto* area = new TFaderArea(*this, static_cast<int>(areas_.size()) + 1);
    area->SetParent(Parent());
    areas_.push_back(area);
  }
  Apply(sequencer_.SetAreas(count, linePerArea));
}

std::vector<TTextArea*> TTextFader::TextAreas() {
  std::vector<TTextArea*> areas{this};
  areas.insert(areas.end(), areas_.begin(), areas_.end());
  return areas;
}

void TTextFader::SetLines(const TStringList& value) { lines_.Assign(value); }

void TTextFader::ReplaceLines(text::LineList entries) {
  Apply(sequencer_.ReplacingLines(entries.Count()));
  lines_.SetLines(std::move(entries));
}

bool TTextFader::LinesStored() const { return lines_.Text() != DefaultBannerText; }
