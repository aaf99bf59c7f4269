#include "fader/TextFade.h"

#include "fader/CarryOut.h"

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

// The answer's steps on FadeTimer and on this control and every further
// area.
class TTextFader::Taker final : public fader::AnswerTaker {
public:
  explicit Taker(TTextFader& fader) : fader_(fader) {}
  void OrderTimer(const fader::TimerOrder& order) override {
    if (order.enabled) fader_.FadeTimer->SetEnabled(*order.enabled);
    if (order.interval) fader_.FadeTimer->SetInterval(*order.interval);
  }
  void PaintLater() override {
    fader_.Invalidate();
    for (TFaderArea* area : fader_.areas_) area->Invalidate();
  }
  void PaintNow() override {
    fader_.Refresh();
    for (TFaderArea* area : fader_.areas_) area->Refresh();
  }
  void SetIntervalAfterPaint(unsigned milliseconds) override { fader_.FadeTimer->SetInterval(milliseconds); }
  void Completed() override {
    // Through a copy, touching no member afterwards: the handler may free
    // the control, and with it OnComplete itself.
    if (const TNotifyEvent handler = fader_.OnComplete) handler(&fader_);
  }

private:
  TTextFader& fader_;
};

void TTextFader::Apply(const fader::Answer& answer) {
  Taker taker(*this);
  fader::CarryOut(answer, taker);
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
