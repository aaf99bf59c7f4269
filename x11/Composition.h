// The frames of a window's text areas, for now: the line sequencer that
// drives all of them and the composition of each frame (layouts and their
// cache, the part to paint, the two text pictures of a fade, the blend),
// made from the front-end's pieces (TextFont, BackgroundPainter, Presenter).
// The portable frame core (fader::FrameComposer, through a FrameDevice of
// those pieces) is to take this unit's place; nothing else holds any of it.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fader/Box.h"
#include "fader/LineSequencer.h"
#include "platform/StringList.h"
#include "x11/Background.h"
#include "x11/MonitorPlace.h"
#include "x11/PangoText.h"
#include "x11/Presenter.h"

namespace x11 {

struct SequenceSettings {
  std::uint16_t fadeDelay = 10;
  TProgressStep fadeStep = 50;
  std::uint16_t lineDelay = 3000;
  settings::MonitorMode monitors = settings::MonitorMode::PrimaryOnly;
};

class Composition {
public:
  Composition(const TextFont& font, Rgb fontColour, const BackgroundPainter& background, Presenter& presenter,
              const SequenceSettings& settings);

  // The window's size and its text areas. The next frame paints the whole
  // window. When the number of areas on all monitors changes while the
  // lines run, the sequence is told (as on Windows, no line is skipped or
  // shown twice); its answer is returned.
  fader::Answer Place(int width, int height, const Placement& placement);

  // Whether the window has a text area at all.
  bool ShowsText() const { return !areas_.empty(); }

  // Shows `message` alone, at rest, in every text area, instead of lines.
  void ShowMessage(std::string message);

  // Takes the file's lines and starts the sequence as the Windows saver
  // does: its first line change shows the line after `storedIndex` (a
  // stored LineIndex: -1, or one past the end, means the first line), one
  // line delay from now. The answers come in the order they are to be
  // carried out.
  std::vector<fader::Answer> Start(std::unique_ptr<TStringList> lines, std::int32_t storedIndex);

  // One tick of the sequencer's timer.
  fader::Answer Tick();

  // Paints the frame of the present state, only the parts that differ from
  // the last frame on screen unless the whole window is due.
  void Paint();
  // The window's contents were lost: the next frame paints it all.
  void Exposed() { wholeDue_ = true; }

  // What to store when the program ends: one before the first area's line
  // on all monitors, as on Windows, and nothing before the first line
  // change or in a window without text.
  std::optional<std::int32_t> IndexToStore() const;

private:
  struct Layout {
    LaidOutText text;
    int top = 0;      // of the layout box, in the area
    fader::Box ink;   // what it may ink, in the window
  };
  struct Picture {
    PixelBuffer pixels;
    std::optional<std::pair<std::string, fader::Box>> holds;  // the text and the box
  };
  struct Area {
    AreaPlace place;
    // The last two texts laid out; a deque, so that laying out a second
    // text leaves the first one's reference valid.
    std::deque<std::pair<std::string, Layout>> layouts;
    fader::Box onScreen;  // what the last frame on screen may have inked
    Picture oldText;
    Picture newText;
  };

  // What an area shows now: the sequence's frame of it, or the message.
  fader::FrameValue FrameOf(const Area& area) const;
  const Layout& LayoutFor(Area& area, std::string_view text);
  fader::Box PaintArea(Area& area, const PixelBuffer& frame, bool whole);
  void KeepPicture(Picture& picture, const Area& area, std::string_view text, const Layout& layout,
                   const fader::Box& box);

  const TextFont& font_;
  Rgb fontColour_;
  const BackgroundPainter& background_;
  Presenter& presenter_;
  SequenceSettings settings_;

  int width_ = 0;
  int height_ = 0;
  std::vector<Area> areas_;
  int areasInAll_ = 1;
  bool wholeDue_ = true;

  std::optional<std::string> message_;
  std::unique_ptr<TStringList> lines_;
  std::unique_ptr<fader::LineSequencer> sequencer_;
};

}  // namespace x11
