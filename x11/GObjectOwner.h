// The one owner of a GObject reference (Pango's layouts and contexts,
// gdk-pixbuf's loaders and pictures), given back on every path.
#pragma once
#include <glib-object.h>

#include <memory>

namespace x11 {

struct GObjectRelease {
  void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using GObjectOwner = std::unique_ptr<T, GObjectRelease>;

}  // namespace x11
