// The X server's resources and what Xlib hands out, each a one-line alias
// over the one owner template of x11/Owner.h: the display, XRandR's
// monitors, a GC, an XImage over pixels of ours, the shared-memory segment
// and the server's attachment to it.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <sys/shm.h>

#include <type_traits>

#include "x11/Owner.h"

namespace x11 {

// An XImage over pixels someone else owns (a frame, the shared segment):
// the image goes, the pixels stay.
inline void DestroyImageOnly(XImage* image) {
  image->data = nullptr;
  XDestroyImage(image);
}

// The server lets go of the segment before this returns, so that our side
// may let go of it next.
inline void DetachFromServer(Display* display, XShmSegmentInfo* segment) {
  XShmDetach(display, segment);
  XSync(display, False);
}

template <class T>
using XFreeOwner = Owner<T, XFree>;  // what Xlib hands out to be freed with XFree
using DisplayOwner = Owner<Display, XCloseDisplay>;
using MonitorsOwner = Owner<XRRMonitorInfo, XRRFreeMonitors>;  // XRRGetMonitors
using GcOwner = Owner<std::remove_pointer_t<GC>, XFreeGC>;
using ImageOwner = Owner<XImage, DestroyImageOnly>;
using SharedMemory = Owner<void, shmdt>;  // shmat's address in this process
using SegmentAttachment = Owner<XShmSegmentInfo, DetachFromServer>;

}  // namespace x11
