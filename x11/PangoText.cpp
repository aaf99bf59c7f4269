#include "x11/PangoText.h"

#include <pango/pangocairo.h>

#include <stdexcept>

namespace x11 {

namespace {

constexpr int kDefaultPoints = 24;

// A context of the font map at `pixelsPerInch` whose paragraphs read in
// `direction` unless their text says otherwise.
GObjectOwner<PangoContext> ContextFor(PangoDirection direction, double pixelsPerInch,
                                      const PangoFontDescription* font) {
  GObjectOwner<PangoContext> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
  if (!context) throw std::runtime_error("Pango has no font map");
  pango_cairo_context_set_resolution(context.get(), pixelsPerInch);
  // Grey edges, never coloured ones: a frame is the same on any screen, and
  // a fade blends no colour fringes.
  const FontOptionsOwner options(cairo_font_options_create());
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context.get(), options.get());
  pango_context_set_font_description(context.get(), font);
  pango_context_set_base_dir(context.get(), direction);
  return context;
}

PangoAlignment AlignmentOf(fader::Across across) {
  switch (across) {
    case fader::Across::left: return PANGO_ALIGN_LEFT;
    case fader::Across::right: return PANGO_ALIGN_RIGHT;
    case fader::Across::centre: break;
  }
  return PANGO_ALIGN_CENTER;
}

}  // namespace

TextFont::TextFont(const std::string& description, double pixelsPerInch)
    : font_(pango_font_description_from_string(description.c_str())) {
  if (pango_font_description_get_size(font_.get()) <= 0)
    pango_font_description_set_size(font_.get(), kDefaultPoints * PANGO_SCALE);
  leftToRight_ = ContextFor(PANGO_DIRECTION_LTR, pixelsPerInch, font_.get());
  rightToLeft_ = ContextFor(PANGO_DIRECTION_RTL, pixelsPerInch, font_.get());

  const FontMetricsOwner metrics(pango_context_get_metrics(leftToRight_.get(), font_.get(), nullptr));
  sizes_.rowHeight = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics.get()) +
                                       pango_font_metrics_get_descent(metrics.get()));
  sizes_.averageCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics.get()));
}

std::unique_ptr<LaidOutText> TextFont::LayOut(std::string_view text, int width,
                                              const fader::TextSetting& setting) const {
  auto laidOut = std::make_unique<LaidOutText>();
  const bool rightToLeft = setting.direction == fader::Direction::rightToLeft;
  laidOut->layout_.reset(pango_layout_new(rightToLeft ? rightToLeft_.get() : leftToRight_.get()));
  PangoLayout* layout = laidOut->layout_.get();
  pango_layout_set_font_description(layout, font_.get());
  // Wrapped between words only: a word wider than the width alone stays
  // whole and is cut at the area's edges. Unwrapped, the lines are set in
  // the width of the widest, which is then placed in the area's width.
  pango_layout_set_width(layout, setting.wrap ? std::max(width, 1) * PANGO_SCALE : -1);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  pango_layout_set_alignment(layout, AlignmentOf(setting.across));
  pango_layout_set_auto_dir(layout, setting.direction == fader::Direction::fromText);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  PangoRectangle logical{};
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  laidOut->width = text.empty() ? 0 : logical.width;
  laidOut->height = text.empty() ? 0 : logical.height;
  laidOut->across = setting.across;
  if (!setting.wrap && setting.across != fader::Across::left)
    laidOut->left_ = setting.across == fader::Across::right ? width - logical.width : (width - logical.width) / 2;
  return laidOut;
}

void TextFont::Draw(const LaidOutText& text, PixelBuffer& into, int left, int top, const fader::Box& clip,
                    Rgb colour) const {
  if (!text.layout_ || clip.Empty() || into.Empty()) return;
  const CairoOwner cr(cairo_create(into.Surface()));
  cairo_rectangle(cr.get(), clip.columns.first, clip.rows.first, clip.columns.Length(), clip.rows.Length());
  cairo_clip(cr.get());
  cairo_set_source_rgb(cr.get(), colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
  cairo_move_to(cr.get(), left + text.left_, top);
  pango_cairo_show_layout(cr.get(), text.layout_.get());
  cairo_surface_flush(into.Surface());
}

}  // namespace x11
