// The frame core's device for one text area of the window: Pango measures
// and draws the texts, the background painter paints, the frame is the
// area's part of the window-wide frame that the presenter puts on screen
// (in shared memory where the server has it), and the two text pictures of
// a fade are buffers of the area's own.
#pragma once
#include <memory>
#include <string_view>

#include "fader/FrameDevice.h"
#include "fader/TextLayout.h"
#include "platform/Types.h"
#include "x11/Background.h"
#include "x11/Colour.h"
#include "x11/PangoText.h"
#include "x11/PixelBuffer.h"
#include "x11/Presenter.h"

namespace x11 {

class AreaDevice : public fader::FrameDevice {
public:
  // `bounds` is the area in the window, `windowWidth` x `windowHeight`;
  // everything given must outlive the device.
  AreaDevice(const TextFont& font, const fader::TextSetting& setting, Rgb textColour,
             const BackgroundPainter& background, Presenter& presenter, const TRect& bounds, int windowWidth,
             int windowHeight);

  // While held, Present leaves the frame for the window to put on screen
  // whole, in one copy with what lies around the areas.
  void HoldPresents(bool held) { held_ = held; }

  fader::FontSizes Font() override { return font_.Sizes(); }
  std::unique_ptr<fader::TextBlock> LayOut(std::string_view text, int width) override;
  fader::PixelRows Pixels(fader::Layer layer, int width, int height) override;
  void PaintBackground(const fader::Box& part) override;
  void DrawText(fader::Layer layer, const fader::PlacedText& text, const fader::Box& clip,
                TPoint origin) override;
  void Present(const fader::Box& part) override;

private:
  // The window's frame, whose pixel (0, 0) is the area's point
  // (-bounds.Left, -bounds.Top).
  const PixelBuffer& WindowFrame() const;
  // A box of the area in the window's coordinates.
  fader::Box InWindow(const fader::Box& part) const;

  const TextFont& font_;
  fader::TextSetting setting_;
  Rgb textColour_;
  const BackgroundPainter& background_;
  Presenter& presenter_;
  TRect bounds_;
  int windowWidth_;
  int windowHeight_;
  bool held_ = false;
  // Made again only when their size changes.
  PixelBuffer oldText_;
  PixelBuffer newText_;
};

}  // namespace x11
