/*
 * Decodes picture bytes with gdk-pixbuf into a Cairo image surface and paints a frame's
 * background. The colour fills the whole clip first; then the picture is drawn in each monitor box
 * where fader::PlacePicture puts it. BackgroundPainter holds the decoded picture (shared, never
 * changed), the colour, the mode and the boxes. Stretched copies are cached by size in stretched_.
 * SetPicture empties that cache, and SetPictureBoxes removes sizes no box still has. Paint is
 * const but may add to the cache.
 */
#include "x11/Background.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "x11/Owner.h"

namespace x11 {

namespace {

// gdk-pixbuf's rows (red, green, blue and perhaps alpha, not premultiplied)
// as a Cairo picture (native 32-bit pixels, alpha premultiplied).
SurfaceOwner SurfaceOf(GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  // The loop below reads red, green and blue at offsets 0 to 2 and alpha at offset 3. So only
  // 8-bit samples with at least three channels are accepted.
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3)
    throw std::runtime_error("the picture has a pixel format that cannot be shown");
  // RGB24 when the picture has no alpha, so Cairo treats it as opaque. The status check catches
  // sizes Cairo cannot allocate.
  SurfaceOwner surface(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("the picture is too large");
  const guint8* from = gdk_pixbuf_read_pixels(pixbuf);
  const int fromStride = gdk_pixbuf_get_rowstride(pixbuf);
  unsigned char* to = cairo_image_surface_get_data(surface.get());
  const int toStride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    const guint8* p = from + static_cast<std::ptrdiff_t>(y) * fromStride;
    auto* q = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(y) * toStride);
    for (int x = 0; x < width; ++x, p += channels) {
      const std::uint32_t a = alpha ? p[3] : 255;
      // Premultiplication with rounding. For example, red 200 at alpha 128 gives (25600 + 127) /
      // 255 = 100. Without alpha, a is 255 and every channel stays as it is.
      const auto premultiplied = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      // One native 32-bit word per pixel: alpha in the top byte, then red, green and blue, which
      // is the layout of Cairo's image formats.
      q[x] = a << 24 | premultiplied(p[0]) << 16 | premultiplied(p[1]) << 8 | premultiplied(p[2]);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

fader::Box BoxOf(const TRect& r) { return {{r.Left, r.Right}, {r.Top, r.Bottom}}; }

}  // namespace

BackgroundPicture::BackgroundPicture(SurfaceOwner surface)
    : surface_(std::move(surface)),
      width_(cairo_image_surface_get_width(surface_.get())),
      height_(cairo_image_surface_get_height(surface_.get())) {}

std::shared_ptr<const BackgroundPicture> DecodePicture(const std::string& bytes) {
  const GObjectOwner<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  GError* error = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()),
                                               bytes.size(), &error);
  // The write's error is taken over and `error` is reset to null, so the close can report into it
  // afresh.
  const GErrorOwner writeError(std::exchange(error, nullptr));
  // Closing is needed in any case; its error matters only after a good write.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
  const GErrorOwner closeError(error);
  // If the write failed, the close was given no error to fill, so only the write's message can
  // exist. If the close alone failed, its message is used, and otherwise a generic reason.
  if (!written || !closed)
    throw std::runtime_error(writeError ? writeError->message : closeError ? closeError->message : "unknown format");
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) throw std::runtime_error("no picture in the file");
  // Turned the way its camera says, as every viewer shows it.
  const GObjectOwner<GdkPixbuf> upright(gdk_pixbuf_apply_embedded_orientation(pixbuf));
  return std::make_shared<const BackgroundPicture>(SurfaceOf(upright ? upright.get() : pixbuf));
}

BackgroundPainter::BackgroundPainter(Rgb colour, std::shared_ptr<const BackgroundPicture> picture, TBackgroundMode mode)
    : colour_(colour), picture_(std::move(picture)), mode_(mode) {}

void BackgroundPainter::SetPicture(std::shared_ptr<const BackgroundPicture> picture) {
  picture_ = std::move(picture);
  stretched_.clear();
}

void BackgroundPainter::SetPictureBoxes(std::vector<TRect> boxes) {
  boxes_ = std::move(boxes);
  // A cached size stays only if some box still has exactly that width and height. For example,
  // going from a 100 x 10 box to a 200 x 10 box drops the 100 x 10 copy.
  std::erase_if(stretched_, [&](const auto& scaled) {
    return std::none_of(boxes_.begin(), boxes_.end(), [&](const TRect& box) {
      return box.Width() == scaled.first.X && box.Height() == scaled.first.Y;
    });
  });
}

void BackgroundPainter::Paint(PixelBuffer& into, TPoint origin, const fader::Box& clip) const {
  if (clip.Empty()) return;
  // The clip in the buffer's own coordinates. With origin (23, 9), window column 23 becomes buffer
  // column 0. Cairo is translated instead, so that it can take window coordinates.
  const fader::Box local{{clip.columns.first - origin.X, clip.columns.end - origin.X},
                         {clip.rows.first - origin.Y, clip.rows.end - origin.Y}};
  into.Fill(local, colour_);
  if (!HasPicture()) return;
  const CairoOwner cr(cairo_create(into.Surface()));
  cairo_translate(cr.get(), -origin.X, -origin.Y);
  for (const TRect& box : boxes_) {
    // Only the part of each box inside the clip is drawn, but the placement comes from the whole
    // box. So a part painted alone matches that part of a full paint.
    const fader::Box part = fader::Overlap(BoxOf(box), clip);
    if (part.Empty()) continue;
    const std::optional<fader::PicturePlacement> placed =
        fader::PlacePicture(mode_, picture_->Width(), picture_->Height(), BoxOf(box));
    if (!placed) continue;
    const fader::Box& first = placed->first;
    const int width = first.columns.Length();
    const int height = first.rows.Length();
    // At its own size the decoded surface is drawn directly. Any other size uses the cached
    // stretched copy, so nothing is scaled during a paint.
    const bool ownSize = width == picture_->Width() && height == picture_->Height();
    // Each box's clip is undone by cairo_restore, so it never limits the next box.
    cairo_save(cr.get());
    cairo_rectangle(cr.get(), part.columns.first, part.rows.first, part.columns.Length(), part.rows.Length());
    cairo_clip(cr.get());
    cairo_set_source_surface(cr.get(), ownSize ? picture_->Surface() : Stretched(width, height), first.columns.first,
                             first.rows.first);
    // When tiling, the source repeats in every direction from the placement's top-left corner.
    // Otherwise only the placed rectangle is drawn, and the rest of the clip keeps the colour.
    if (placed->repeated) cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_REPEAT);
    cairo_paint(cr.get());
    cairo_restore(cr.get());
  }
  cairo_surface_flush(into.Surface());
}

cairo_surface_t* BackgroundPainter::Stretched(int width, int height) const {
  // Scaled once for each size of monitor, then copied like any picture:
  // scaling every frame's part would cost far more, and a part scaled on its
  // own could differ by a shade from the same part of the whole.
  for (const auto& [size, surface] : stretched_)
    if (size.X == width && size.Y == height) return surface.get();
  SurfaceOwner scaled(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  const CairoOwner cr(cairo_create(scaled.get()));
  cairo_scale(cr.get(), static_cast<double>(width) / picture_->Width(),
              static_cast<double>(height) / picture_->Height());
  cairo_set_source_surface(cr.get(), picture_->Surface(), 0, 0);
  // Padding rather than transparency beyond the edges: the border pixels
  // stay as full as the rest.
  cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
  // SOURCE stores the scaled pixels, alpha included, rather than compositing them over the empty
  // new surface.
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr.get());
  cairo_surface_flush(scaled.get());
  // The returned surface stays owned by the cache until SetPicture or SetPictureBoxes removes its
  // size.
  stretched_.emplace_back(TPoint{width, height}, std::move(scaled));
  return stretched_.back().second.get();
}

}  // namespace x11
