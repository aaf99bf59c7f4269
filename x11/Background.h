// The background of a frame: the colour, and a picture (PNG, JPEG or
// whatever gdk-pixbuf reads) tiled, stretched or centred on each monitor's
// part of the window, painted into any box of a pixel buffer.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fader/Box.h"
#include "values/Types.h"
#include "x11/Colour.h"
#include "x11/Options.h"
#include "x11/PixelBuffer.h"

namespace x11 {

// A decoded picture, as Cairo draws it.
class BackgroundPicture {
public:
  explicit BackgroundPicture(SurfaceOwner surface);
  int Width() const { return width_; }
  int Height() const { return height_; }
  cairo_surface_t* Surface() const { return surface_.get(); }

private:
  SurfaceOwner surface_;
  int width_;
  int height_;
};

// The picture in a file's bytes; throws std::runtime_error saying why not.
// Safe on any thread.
std::shared_ptr<const BackgroundPicture> DecodePicture(const std::string& bytes);

class BackgroundPainter {
public:
  BackgroundPainter(Rgb colour, std::shared_ptr<const BackgroundPicture> picture, TBackgroundMode mode);

  // The picture, once it has been read.
  void SetPicture(std::shared_ptr<const BackgroundPicture> picture);

  // Where the picture goes: each monitor's part of the window, in the
  // window's coordinates. Scaled copies for sizes no box has any more go.
  void SetPictureBoxes(std::vector<TRect> boxes);

  // True when a picture is drawn: the background then differs from place
  // to place.
  bool HasPicture() const { return picture_ != nullptr && mode_ != TBackgroundMode::bmNone; }
  Rgb Colour() const { return colour_; }

  // Paints the background of `clip` (window coordinates) into `into`,
  // whose pixel (0, 0) is the window's `origin`. `clip` must lie within
  // the buffer; nothing outside it changes.
  void Paint(PixelBuffer& into, TPoint origin, const fader::Box& clip) const;

private:
  // The picture scaled to `width` x `height`, made once for each size of
  // box.
  cairo_surface_t* Stretched(int width, int height) const;

  Rgb colour_;
  std::shared_ptr<const BackgroundPicture> picture_;
  TBackgroundMode mode_;
  std::vector<TRect> boxes_;
  mutable std::vector<std::pair<TPoint, SurfaceOwner>> stretched_;
};

}  // namespace x11
