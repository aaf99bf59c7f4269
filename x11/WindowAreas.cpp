#include "x11/WindowAreas.h"

#include "saver/Resume.h"

namespace x11 {

namespace {

// Each line centred, wrapped between words, reading as its text says.
constexpr fader::TextSetting kLineSetting{fader::Across::centre, true, fader::Direction::fromText};

// A colour as the frame core keys what it keeps by: 0x00BBGGRR.
std::uint32_t ColourValue(Rgb c) {
  return static_cast<std::uint32_t>(c.blue) << 16 | static_cast<std::uint32_t>(c.green) << 8 | c.red;
}

}  // namespace

WindowAreas::WindowAreas(const TextFont& font, Rgb fontColour, const BackgroundPainter& background,
                         Presenter& presenter, const SequenceSettings& settings)
    : font_(font), fontColour_(fontColour), background_(background), presenter_(presenter), settings_(settings) {}

fader::Answer WindowAreas::Place(int width, int height, const Placement& placement) {
  width_ = width;
  height_ = height;
  presenter_.Resize(width, height);
  // Another size or place: nothing an area's frame core kept holds.
  areas_.clear();
  for (const AreaPlace& place : placement.areas)
    areas_.push_back(std::make_unique<Area>(
        Area{place, AreaDevice(font_, kLineSetting, fontColour_, background_, presenter_.Frame(), place.bounds), {}}));
  wholeDue_ = true;
  areasInAll_ = placement.areasInAll;
  // The areas show the lines after the first one's as ever, and the next
  // change goes on after the last line any area has shown
  // (LineSequencer::SetAreas).
  if (!sequencer_) return {};
  return sequencer_->SetAreas(areasInAll_, settings_.monitors == settings::MonitorMode::OwnLine);
}

void WindowAreas::ShowMessage(std::string message) {
  message_ = std::move(message);
  wholeDue_ = true;
}

void WindowAreas::BackgroundChanged() {
  for (const auto& area : areas_) area->frames.Forget();
  wholeDue_ = true;
}

std::vector<fader::Answer> WindowAreas::Start(std::unique_ptr<text::LineList> lines, const RunBeginning& beginning) {
  message_.reset();
  lines_ = std::move(lines);
  sequencer_ = std::make_unique<fader::LineSequencer>(*lines_);
  std::vector<fader::Answer> answers;
  // Active (the start kick), the delays, the areas, then the run's order
  // and the line to start after (saver::Resume), each of which puts the
  // first change a line delay away.
  answers.push_back(sequencer_->SetActive(true, false));
  answers.push_back(sequencer_->SetFadeDelay(settings_.fadeDelay));
  answers.push_back(sequencer_->SetLineDelay(settings_.lineDelay));
  answers.push_back(sequencer_->SetDriftEvery(settings_.driftEvery));
  answers.push_back(sequencer_->SetAreas(areasInAll_, settings_.monitors == settings::MonitorMode::OwnLine));
  answers.push_back(saver::Resume(*sequencer_, lines_->Count(), beginning.storedIndex, beginning.shufflePass));
  wholeDue_ = true;
  return answers;
}

fader::Answer WindowAreas::ReplaceLines(text::LineList lines) {
  const fader::Answer answer = sequencer_->ReplacingLines(lines.Count());
  *lines_ = std::move(lines);
  return answer;
}

fader::Answer WindowAreas::Tick() {
  if (!sequencer_) return {};
  return sequencer_->Tick(settings_.fadeStep, 0);
}

std::optional<Position> WindowAreas::PositionToStore() const {
  if (!sequencer_ || areas_.empty()) return std::nullopt;
  return saver::PositionToStore(*sequencer_);
}

fader::FrameValue WindowAreas::FrameOf(const Area& area) const {
  if (message_ || !sequencer_) return {{}, message_ ? std::string_view(*message_) : std::string_view(), 100};
  return sequencer_->FrameOf(area.place.index);
}

void WindowAreas::Paint() {
  if (width_ <= 0 || height_ <= 0) return;
  fader::Box changed;
  if (wholeDue_) {
    // The background around the areas only: each area, its screen no
    // longer known, paints the whole of its own.
    const fader::Box whole{{0, width_}, {0, height_}};
    std::vector<fader::Box> areas;
    for (const auto& area : areas_) {
      area->frames.Exposed();
      areas.push_back(area->device.InWindow({{0, area->place.bounds.Width()}, {0, area->place.bounds.Height()}}));
    }
    PixelBuffer& frame = presenter_.Frame();
    frame.Written();
    for (const fader::Box& part : fader::Outside(whole, areas)) background_.Paint(frame, {0, 0}, part);
    changed = whole;
    wholeDue_ = false;
  }
  for (const auto& area : areas_) changed = fader::Cover(changed, PaintArea(*area));
  // One copy of all that changed, and one wait for the server to read it.
  presenter_.Present(fader::Overlap(changed, {{0, width_}, {0, height_}}));
}

fader::Box WindowAreas::PaintArea(Area& area) {
  const TRect& bounds = area.place.bounds;
  const fader::AreaLook look{bounds.Width(),
                             bounds.Height(),
                             {ColourValue(background_.Colour()), ColourValue(fontColour_)},
                             false,
                             &presenter_,
                             bounds};
  return area.device.InWindow(area.frames.Paint(FrameOf(area), area.device, look));
}

}  // namespace x11
