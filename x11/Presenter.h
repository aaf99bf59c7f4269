// Puts boxes of the frame on the window. Where the server has the X
// shared-memory extension (a local server) the frame's pixels live in a
// segment the server reads them from, with no copy in the request;
// otherwise they go in XPutImage requests. A window whose pixel format is
// not 32-bit blue, green, red gets each pixel converted, slowly but right.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "fader/Box.h"
#include "x11/XOwners.h"
#include "x11/PixelBuffer.h"

namespace x11 {

class Presenter {
public:
  Presenter(Display* display, Window window, Visual* visual, int depth);
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Makes the frame `width` x `height` pixels, the window's size, when it
  // is not that size already (its pixels are then undefined).
  void Resize(int width, int height);
  // The frame the window's areas and background are drawn into.
  PixelBuffer& Frame() { return frame_; }

  // Copies `box` of the frame to the same place in the window, once a
  // frame; returns when the server has read it, so the frame may be drawn
  // into again.
  void Present(const fader::Box& box);

private:
  // The frame in a shared-memory segment `width` x `height` that the server
  // has attached; false, holding nothing, when it cannot be made or the
  // server cannot reach it.
  bool AttachShared(int width, int height);
  // Lets go of the frame and what describes it, the frame first.
  void Release();

  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GcOwner gc_;
  bool nativeFormat_ = false;  // the server takes our pixels as they are
  bool shared_ = false;
  // Each over the one before: they go in the reverse order, the server's
  // hold on the segment before ours.
  XShmSegmentInfo segment_{};
  SharedMemory memory_;
  SegmentAttachment attachment_;
  ImageOwner image_;  // over the frame's pixels
  PixelBuffer frame_;
};

}  // namespace x11
