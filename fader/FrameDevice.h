// What a platform does for the frame core of a text area: it measures and
// draws text, paints the background and holds the pictures a frame is
// composed in. It presents nothing: the front-end puts the box the composer
// says it changed on the screen, once a frame for all its areas. Everything
// else about a frame is decided by fader::FrameComposer, the same on every
// platform.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fader/Box.h"
#include "fader/PixelRows.h"
#include "fader/TextLayout.h"
#include "values/Types.h"

namespace fader {

// The sizes of the area's font, in pixels.
struct FontSizes {
  int rowHeight = 0;
  int averageCharWidth = 0;
};

// A text as the front-end laid it out: what it needs to draw the text
// again (a subclass of its own holds that), and its size.
class TextBlock {
public:
  virtual ~TextBlock() = default;
  int width = 0;   // of its widest line
  int height = 0;  // of all its lines
  Across across = Across::centre;
};

// A text laid out and placed in its area.
struct PlacedText {
  // The text as it was given (the layouts' key), before any cut.
  std::string text;
  // Shared by the places a drifting text takes.
  std::shared_ptr<const TextBlock> block;
  // Where it is laid out, in the area's coordinates; a text taller than the
  // area reaches beyond it.
  TRect rect;
  // The part of the area its glyphs may ink.
  Box ink;
};

// The layers a frame is composed in, each a picture of the device's: the
// frame itself, the area's size, and the old and the new text over the
// background while a transition runs.
enum class Layer { frame, oldText, newText };

class FrameDevice {
public:
  virtual ~FrameDevice() = default;

  virtual FontSizes Font() = 0;
  // Lays a text (UTF-8) out `width` pixels wide in the area's font,
  // alignment, wrapping and reading order.
  virtual std::unique_ptr<TextBlock> LayOut(std::string_view text, int width) = 0;
  // The pixels of a layer, `width` x `height`; made anew only when the
  // size changes, so that a layer of the same size keeps what it holds.
  virtual PixelRows Pixels(Layer layer, int width, int height) = 0;
  // Paints the area's background over `part` of the frame.
  virtual void PaintBackground(const Box& part) = 0;
  // Draws a placed text into a layer whose pixel (0, 0) is the area's
  // point `origin`, nothing outside the text's ink box or `clip` (both in
  // the area's coordinates).
  virtual void DrawText(Layer layer, const PlacedText& text, const Box& clip, TPoint origin) = 0;
};

}  // namespace fader
