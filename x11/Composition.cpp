#include "x11/Composition.h"

#include <algorithm>

#include "fader/LineCut.h"
#include "settings/Settings.h"

namespace x11 {

namespace {

fader::Box Shifted(const fader::Box& b, int dx, int dy) {
  if (b.Empty()) return {};
  return {{b.columns.first + dx, b.columns.end + dx}, {b.rows.first + dy, b.rows.end + dy}};
}

fader::Box Meet(const fader::Box& a, const fader::Box& b) {
  const fader::Box m{{std::max(a.columns.first, b.columns.first), std::min(a.columns.end, b.columns.end)},
                     {std::max(a.rows.first, b.rows.first), std::min(a.rows.end, b.rows.end)}};
  return m.Empty() ? fader::Box{} : m;
}

}  // namespace

Composition::Composition(const TextFont& font, Rgb fontColour, const BackgroundPainter& background,
                         Presenter& presenter, const SequenceSettings& settings)
    : font_(font), fontColour_(fontColour), background_(background), presenter_(presenter), settings_(settings) {}

fader::Answer Composition::Place(int width, int height, const Placement& placement) {
  width_ = width;
  height_ = height;
  areas_.clear();
  for (const AreaPlace& place : placement.areas) areas_.push_back(Area{place, {}, {}, {}, {}});
  wholeDue_ = true;
  areasInAll_ = placement.areasInAll;
  // As on Windows when the monitors change: the areas show the lines after
  // the first one's as ever, and the next change goes on after the last
  // line any area has shown.
  if (!sequencer_) return {};
  return sequencer_->SetAreas(areasInAll_, settings_.monitors == settings::MonitorMode::OwnLine);
}

void Composition::ShowMessage(std::string message) {
  message_ = std::move(message);
  wholeDue_ = true;
}

std::vector<fader::Answer> Composition::Start(std::unique_ptr<TStringList> lines, std::int32_t storedIndex) {
  message_.reset();
  lines_ = std::move(lines);
  sequencer_ = std::make_unique<fader::LineSequencer>(*lines_);
  std::vector<fader::Answer> answers;
  // In the order the Windows saver's window sets its control up: active
  // (the start kick), the delays, the areas, then the line to start after,
  // each of which puts the first change a line delay away.
  answers.push_back(sequencer_->SetActive(true, false));
  answers.push_back(sequencer_->SetFadeDelay(settings_.fadeDelay));
  answers.push_back(sequencer_->SetLineDelay(settings_.lineDelay));
  answers.push_back(sequencer_->SetAreas(areasInAll_, settings_.monitors == settings::MonitorMode::OwnLine));
  answers.push_back(sequencer_->StartAfter(settings::ResolveStartIndex(storedIndex, lines_->Count())));
  wholeDue_ = true;
  return answers;
}

fader::Answer Composition::Tick() {
  if (!sequencer_) return {};
  return sequencer_->Tick(settings_.fadeStep, 0);
}

std::optional<std::int32_t> Composition::IndexToStore() const {
  // Before the first line change nothing new has been on screen: storing
  // one before the start line would move every early end a line back.
  if (!sequencer_ || areas_.empty() || !sequencer_->TakenSinceStart()) return std::nullopt;
  return settings::LineIndexToStore(sequencer_->LineIndex());
}

fader::FrameValue Composition::FrameOf(const Area& area) const {
  if (message_ || !sequencer_) return {{}, message_ ? std::string_view(*message_) : std::string_view(), 100};
  return sequencer_->FrameOf(area.place.index);
}

const Composition::Layout& Composition::LayoutFor(Area& area, std::string_view text) {
  for (const auto& [laidOut, layout] : area.layouts)
    if (laidOut == text) return layout;
  const TRect& bounds = area.place.bounds;
  const FontSizes sizes = font_.Sizes();
  // A line longer than the area could ever show is cut before it is laid
  // out: laying out costs more than in proportion to the length.
  const std::string shown = fader::CutLine(
      text, fader::ShowableCharacters(bounds.Width(), bounds.Height(), sizes.rowHeight, sizes.averageCharWidth));
  Layout layout{font_.LayOut(shown, bounds.Width()), 0, {}};
  layout.top = fader::CentredTop(bounds.Height(), layout.text.Height());
  layout.ink = Shifted(fader::InkBox(fader::Across::centre, layout.text.Width(), layout.top,
                                     layout.top + layout.text.Height(), fader::MarginsFor(sizes.rowHeight),
                                     bounds.Width(), bounds.Height()),
                       bounds.Left, bounds.Top);
  if (area.layouts.size() == 2) area.layouts.erase(area.layouts.begin());
  area.layouts.emplace_back(std::string(text), std::move(layout));
  return area.layouts.back().second;
}

void Composition::Paint() {
  if (width_ <= 0 || height_ <= 0) return;
  const PixelBuffer& frame = presenter_.Frame(width_, height_);
  const fader::Box whole{{0, width_}, {0, height_}};
  if (wholeDue_) {
    background_.Paint(frame, {0, 0}, whole);
    for (Area& area : areas_) PaintArea(area, frame, true);
    presenter_.Present(whole);
    wholeDue_ = false;
    return;
  }
  for (Area& area : areas_) {
    const fader::Box part = PaintArea(area, frame, false);
    if (!part.Empty()) presenter_.Present(part);
  }
}

fader::Box Composition::PaintArea(Area& area, const PixelBuffer& frame, bool whole) {
  const fader::FrameValue value = FrameOf(area);
  const Layout& now = LayoutFor(area, value.current);
  fader::Box ink = now.ink;
  const Layout* before = nullptr;
  if (!value.AtRest()) {
    before = &LayoutFor(area, value.previous);
    ink = fader::Cover(ink, before->ink);
  }
  // Outside what this frame and the one on screen ink, both show the
  // background: only that part changes.
  const fader::Box part = whole ? ink : fader::Cover(area.onScreen, ink);
  area.onScreen = ink;
  if (part.Empty()) return {};
  if (!whole) background_.Paint(frame, {0, 0}, part);
  const TRect& bounds = area.place.bounds;
  if (!before || ink.Empty()) {
    font_.Draw(now.text, frame, bounds.Left, bounds.Top + now.top, now.ink, fontColour_);
    return part;
  }
  // Every frame of a fade blends the same two pictures, the old text and
  // the new one over the background of the part either inks: they are
  // drawn once.
  KeepPicture(area.oldText, area, value.previous, *before, ink);
  KeepPicture(area.newText, area, value.current, now, ink);
  fader::Blend(frame.Rows().Part(ink), area.newText.pixels.Rows(), area.oldText.pixels.Rows(),
               100u - value.progress);
  frame.Written();
  return part;
}

void Composition::KeepPicture(Picture& picture, const Area& area, std::string_view text, const Layout& layout,
                              const fader::Box& box) {
  if (picture.holds && picture.holds->first == text && picture.holds->second == box) return;
  picture.holds.reset();
  picture.pixels.Resize(box.columns.Length(), box.rows.Length());
  const TPoint origin{box.columns.first, box.rows.first};
  background_.Paint(picture.pixels, origin, box);
  // The picture's pixel (0, 0) is the window's at the box's corner.
  font_.Draw(layout.text, picture.pixels, area.place.bounds.Left - origin.X,
             area.place.bounds.Top + layout.top - origin.Y,
             Shifted(Meet(layout.ink, box), -origin.X, -origin.Y), fontColour_);
  picture.holds.emplace(std::string(text), box);
}

}  // namespace x11
