// The window's text areas and the line sequencer that drives them all: each
// area is a view of the one sequence, its frames decided by the portable
// frame core (fader::FrameComposer) and drawn by an AreaDevice; around the
// areas the window shows its background.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fader/FrameComposer.h"
#include "fader/LineSequencer.h"
#include "text/LineList.h"
#include "x11/AreaDevice.h"
#include "x11/Background.h"
#include "x11/MonitorPlace.h"
#include "x11/PangoText.h"
#include "x11/Presenter.h"
#include "x11/StateFile.h"

namespace x11 {

// The options that time and lay out the sequence, as the sequencer takes
// them.
struct SequenceSettings {
  std::uint16_t fadeDelay;
  TProgressStep fadeStep;
  std::uint16_t lineDelay;
  settings::MonitorMode monitors;
  unsigned driftEvery = 0;  // ms between steps of drift at rest; 0: the text stays still
};

class WindowAreas {
public:
  WindowAreas(const TextFont& font, Rgb fontColour, const BackgroundPainter& background, Presenter& presenter,
              const SequenceSettings& settings);

  // The window's size and its text areas. The next frame paints the whole
  // window. When the number of areas on all monitors changes while the
  // lines run, the sequence is told (no line is skipped or shown twice);
  // its answer is returned.
  fader::Answer Place(int width, int height, const Placement& placement);

  // Whether the window has a text area at all.
  bool ShowsText() const { return !areas_.empty(); }

  // Shows `message` alone, at rest, in every text area, instead of lines.
  void ShowMessage(std::string message);

  // Takes the file's lines and starts the sequence by the run's rules
  // (saver/Resume.h): in the order and after the position `beginning`
  // gives, its first line change one line delay from now. The answers come in the order
  // they are to be carried out.
  std::vector<fader::Answer> Start(std::unique_ptr<text::LineList> lines, const RunBeginning& beginning);

  // Whether the sequence has its lines (Start was called).
  bool HasLines() const { return lines_ != nullptr; }
  // Other lines altogether, as an edited file's: the place is kept,
  // wrapped to the new count; the texts on screen, a fade under way and
  // the countdown stay (LineSequencer::ReplacingLines).
  fader::Answer ReplaceLines(text::LineList lines);

  // One tick of the sequencer's timer.
  fader::Answer Tick();

  // Paints the frame of the present state, in each area what its frame
  // core decides and around them the background when the whole window is
  // due, and presents the union of what changed in one copy.
  void Paint();
  // The window's contents were lost: the next frame paints it all.
  void Exposed() { wholeDue_ = true; }
  // The background looks otherwise: nothing drawn over it holds.
  void BackgroundChanged();

  // What to store when the program ends (saver::PositionToStore); nothing
  // before the first line change or in a window without text.
  std::optional<Position> PositionToStore() const;

private:
  struct Area {
    AreaPlace place;
    AreaDevice device;
    fader::FrameComposer frames;
  };

  // What an area shows now: the sequence's frame of it, or the message.
  fader::FrameValue FrameOf(const Area& area) const;
  // The box of the window the area's frame changed.
  fader::Box PaintArea(Area& area);

  const TextFont& font_;
  Rgb fontColour_;
  const BackgroundPainter& background_;
  Presenter& presenter_;
  SequenceSettings settings_;

  int width_ = 0;
  int height_ = 0;
  std::vector<std::unique_ptr<Area>> areas_;
  int areasInAll_ = 1;
  bool wholeDue_ = true;

  std::optional<std::string> message_;
  std::unique_ptr<text::LineList> lines_;
  std::unique_ptr<fader::LineSequencer> sequencer_;
};

}  // namespace x11
