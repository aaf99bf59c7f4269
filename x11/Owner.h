// One owner template for every resource the X11 front-end holds, and one
// line for each kind: here the GObjects, Cairo's surfaces, contexts and font
// options, Pango's font descriptions and metrics and GLib's errors; the X
// server's and Xlib's in x11/XOwners.h. Each is given back on every path by
// a destructor, never by a cleanup a failure path repeats.
#pragma once
#include <cairo.h>
#include <glib-object.h>
#include <pango/pango.h>

#include <memory>
#include <type_traits>

// Xlib's Display, without Xlib's macros in every unit that owns something.
struct _XDisplay;

namespace x11 {

// Gives a T back with `Release(resource)`, or for a resource of the X
// server's with `Release(display, resource)`, on the display it holds.
template <class T, auto Release>
struct Releaser {
  _XDisplay* display = nullptr;
  void operator()(T* resource) const {
    if constexpr (std::is_invocable_v<decltype(Release), _XDisplay*, T*>)
      Release(display, resource);
    else
      Release(resource);
  }
};

// A T owned alone; one whose release needs the display is made with
// `Owner<...>(resource, {display})`.
template <class T, auto Release>
using Owner = std::unique_ptr<T, Releaser<T, Release>>;

template <class T>
using GObjectOwner = Owner<T, g_object_unref>;
using SurfaceOwner = Owner<cairo_surface_t, cairo_surface_destroy>;
using CairoOwner = Owner<cairo_t, cairo_destroy>;
using FontOptionsOwner = Owner<cairo_font_options_t, cairo_font_options_destroy>;
using FontDescriptionOwner = Owner<PangoFontDescription, pango_font_description_free>;
using FontMetricsOwner = Owner<PangoFontMetrics, pango_font_metrics_unref>;
using GErrorOwner = Owner<GError, g_error_free>;

}  // namespace x11
