#include "x11/AreaDevice.h"

namespace x11 {

namespace {

fader::Box Shifted(const fader::Box& b, int dx, int dy) {
  if (b.Empty()) return {};
  return {{b.columns.first + dx, b.columns.end + dx}, {b.rows.first + dy, b.rows.end + dy}};
}

}  // namespace

AreaDevice::AreaDevice(const TextFont& font, const fader::TextSetting& setting, Rgb textColour,
                       const BackgroundPainter& background, PixelBuffer& windowFrame, const TRect& bounds)
    : font_(font),
      setting_(setting),
      textColour_(textColour),
      background_(background),
      windowFrame_(windowFrame),
      bounds_(bounds) {}

std::unique_ptr<fader::TextBlock> AreaDevice::LayOut(std::string_view text, int width) {
  return font_.LayOut(text, width, setting_);
}

fader::Box AreaDevice::InWindow(const fader::Box& part) const { return Shifted(part, bounds_.Left, bounds_.Top); }

fader::PixelRows AreaDevice::Pixels(fader::Layer layer, int width, int height) {
  switch (layer) {
    case fader::Layer::oldText:
      oldText_.Resize(width, height);
      return oldText_.Rows();
    case fader::Layer::newText:
      newText_.Resize(width, height);
      return newText_.Rows();
    default:
      // The frame is the area's part of the window's, the area's size.
      return windowFrame_.Rows().Part(InWindow({{0, width}, {0, height}}));
  }
}

void AreaDevice::PaintBackground(const fader::Box& part) {
  // The frame core may have written the pixels straight (a blend).
  windowFrame_.Written();
  background_.Paint(windowFrame_, {0, 0}, InWindow(part));
}

void AreaDevice::DrawText(fader::Layer layer, const fader::PlacedText& text, const fader::Box& clip,
                          TPoint origin) {
  PixelBuffer& into = layer == fader::Layer::oldText   ? oldText_
                      : layer == fader::Layer::newText ? newText_
                                                       : windowFrame_;
  // The buffer's pixel (0, 0) is the area's point `origin`; the window's
  // frame lies further by the area's place in the window.
  int dx = -origin.X;
  int dy = -origin.Y;
  if (layer == fader::Layer::frame) {
    dx += bounds_.Left;
    dy += bounds_.Top;
  }
  // The frame core copied the background into a picture straight.
  into.Written();
  font_.Draw(static_cast<const LaidOutText&>(*text.block), into, text.rect.Left + dx, text.rect.Top + dy,
             Shifted(fader::Overlap(clip, text.ink), dx, dy), textColour_);
}

}  // namespace x11
