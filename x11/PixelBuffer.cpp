/*
 * Wraps a Cairo RGB24 surface, either over memory the caller owns or over memory of its own made
 * by Resize. Direct pixel access goes through Rows, which flushes Cairo's pending drawing first,
 * and must end with Written, which marks the surface dirty so Cairo rereads the bytes; Fill
 * follows that order.
 */
#include "x11/PixelBuffer.h"

#include <algorithm>
#include <stdexcept>

namespace x11 {

namespace {

// Ownership is taken before the status check, so the throw still destroys the error surface Cairo
// hands back.
SurfaceOwner Checked(cairo_surface_t* surface) {
  SurfaceOwner owner(surface);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("Cannot make a picture: ") +
                             cairo_status_to_string(cairo_surface_status(surface)));
  return owner;
}

}  // namespace

PixelBuffer::PixelBuffer(std::uint8_t* bits, int width, int height, int stride)
    : surface_(Checked(cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_RGB24, width, height, stride))),
      width_(width),
      height_(height) {}

void PixelBuffer::Resize(int width, int height) {
  // Negative sizes clamp to zero: Resize(-5, 10) makes a 0 x 10 surface.
  width = std::max(width, 0);
  height = std::max(height, 0);
  // A default-constructed buffer has no surface, so even a 0 x 0 request creates one.
  if (surface_ && width == width_ && height == height_) return;
  surface_ = Checked(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  width_ = width;
  height_ = height;
}

fader::PixelRows PixelBuffer::Rows() {
  if (!surface_) return {};
  cairo_surface_flush(surface_.get());
  return {cairo_image_surface_get_data(surface_.get()), width_, height_,
          cairo_image_surface_get_stride(surface_.get()), 4};
}

void PixelBuffer::Written() {
  if (surface_) cairo_surface_mark_dirty(surface_.get());
}

void PixelBuffer::Fill(const fader::Box& box, Rgb colour) {
  const fader::PixelRows part = Rows().Part(box);
  const std::uint32_t pixel = PixelOf(colour);
  for (int y = 0; y < part.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(part.Row(y));
    std::fill(row, row + part.width, pixel);
  }
  Written();
}

}  // namespace x11
