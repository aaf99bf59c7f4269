// The frame core's device for one text area of the window, a drawing
// surface: Pango measures and draws the texts, the background painter
// paints, the frame is the area's part of the window-wide frame (in shared
// memory where the server has it), and the two text pictures of a fade are
// buffers of the area's own. It presents nothing: the window puts what its
// areas changed on screen once a frame.
#pragma once
#include <memory>
#include <string_view>

#include "fader/FrameDevice.h"
#include "fader/TextLayout.h"
#include "values/Types.h"
#include "x11/Background.h"
#include "x11/Colour.h"
#include "x11/PangoText.h"
#include "x11/PixelBuffer.h"

namespace x11 {

class AreaDevice : public fader::FrameDevice {
public:
  // `bounds` is the area in the window, whose frame is `windowFrame`;
  // everything given must outlive the device.
  AreaDevice(const TextFont& font, const fader::TextSetting& setting, Rgb textColour,
             const BackgroundPainter& background, PixelBuffer& windowFrame, const TRect& bounds);

  fader::FontSizes Font() override { return font_.Sizes(); }
  std::unique_ptr<fader::TextBlock> LayOut(std::string_view text, int width) override;
  fader::PixelRows Pixels(fader::Layer layer, int width, int height) override;
  void PaintBackground(const fader::Box& part) override;
  void DrawText(fader::Layer layer, const fader::PlacedText& text, const fader::Box& clip,
                TPoint origin) override;

  // A box of the area in the window's coordinates.
  fader::Box InWindow(const fader::Box& part) const;

private:
  const TextFont& font_;
  fader::TextSetting setting_;
  Rgb textColour_;
  const BackgroundPainter& background_;
  // The window's frame, whose pixel (0, 0) is the area's point
  // (-bounds.Left, -bounds.Top).
  PixelBuffer& windowFrame_;
  TRect bounds_;
  // Made again only when their size changes.
  PixelBuffer oldText_;
  PixelBuffer newText_;
};

}  // namespace x11
