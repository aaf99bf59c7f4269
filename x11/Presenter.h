// Puts boxes of the frame on the window. Where the server has the X
// shared-memory extension (a local server) the frame's pixels live in a
// segment the server reads them from, with no copy in the request;
// otherwise they go in XPutImage requests. A window whose pixel format is
// not 32-bit blue, green, red gets each pixel converted, slowly but right.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "fader/Box.h"
#include "x11/PixelBuffer.h"

namespace x11 {

class Presenter {
public:
  Presenter(Display* display, Window window, Visual* visual, int depth);
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;
  ~Presenter();

  // The frame buffer, `width` x `height` pixels, the window's size; made
  // again only when the size changes (its pixels are then undefined).
  const PixelBuffer& Frame(int width, int height);

  // Copies `box` of the frame to the same place in the window; returns when
  // the server has read it, so the frame may be drawn into again.
  void Present(const fader::Box& box);

private:
  void Release();

  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  bool nativeFormat_ = false;  // the server takes our pixels as they are
  bool shared_ = false;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;  // over the frame's pixels
  PixelBuffer frame_;
};

}  // namespace x11
