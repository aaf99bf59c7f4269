// Text through Pango and Cairo, as the frame core asks for it: the font's
// sizes, a UTF-8 text laid out in a given width as its setting says (the
// side, wrapping, reading direction) with its logical size, and
// drawing such a text into a pixel buffer, nothing outside a clip box.
// Shaping, bidirectional text and font fallback come from Pango and
// fontconfig.
#pragma once
#include <pango/pango.h>

#include <memory>
#include <string>
#include <string_view>

#include "fader/FrameDevice.h"
#include "fader/TextLayout.h"
#include "x11/Colour.h"
#include "x11/Owner.h"
#include "x11/PixelBuffer.h"

namespace x11 {

// A text laid out: its logical size (the width of its widest line and its
// height, in pixels) and Pango's layout, kept to draw it again.
class LaidOutText : public fader::TextBlock {
private:
  friend class TextFont;
  GObjectOwner<PangoLayout> layout_;
  // Where the layout's box starts in the width it was laid out in: an
  // unwrapped layout is only as wide as its widest line.
  int left_ = 0;
};

class TextFont {
public:
  // `description` is Pango's ("Sans Bold 28"); a size it leaves out is 24
  // points. Points become pixels at `pixelsPerInch`.
  TextFont(const std::string& description, double pixelsPerInch);

  // The row height (ascent and descent) and the average character width.
  fader::FontSizes Sizes() const { return sizes_; }

  // `text` laid out in `width` pixels as `setting` says: each line at its
  // side, wrapped between words or not; a word wider than the width stays
  // whole (and wider). Pango swaps left and right for a paragraph that
  // reads against its context, so where the direction comes from the text
  // only a centred setting keeps every paragraph to its side.
  std::unique_ptr<LaidOutText> LayOut(std::string_view text, int width, const fader::TextSetting& setting) const;

  // Draws `text` with the top-left corner of its layout box (the width it
  // was laid out in, its height) at (left, top) of `into`, in `colour`;
  // no pixel outside `clip`, a box of `into`, changes.
  void Draw(const LaidOutText& text, PixelBuffer& into, int left, int top, const fader::Box& clip,
            Rgb colour) const;

private:
  // One for each direction the paragraphs take when the text does not say.
  GObjectOwner<PangoContext> leftToRight_;
  GObjectOwner<PangoContext> rightToLeft_;
  FontDescriptionOwner font_;
  fader::FontSizes sizes_;
};

}  // namespace x11
