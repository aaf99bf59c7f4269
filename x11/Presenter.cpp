#include "x11/Presenter.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <stdexcept>
#include <utility>
#include <vector>

#include "x11/XDisplay.h"

namespace x11 {

namespace {

// The server's pixels are ours when they are 32 bits of blue, green, red and
// one more byte, lowest address first.
bool TakesOurPixels(Display* display, Visual* visual, int depth) {
  if (visual->c_class != TrueColor || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF || ImageByteOrder(display) != LSBFirst || (depth != 24 && depth != 32))
    return false;
  int count = 0;
  const XFreeOwner<XPixmapFormatValues> formats(XListPixmapFormats(display, &count));
  bool thirtyTwo = false;
  for (int i = 0; i < count; ++i)
    if (formats.get()[i].depth == depth) thirtyTwo = formats.get()[i].bits_per_pixel == 32;
  return thirtyTwo;
}

// An 8-bit channel (the low byte of `channel`) in the bits of `mask`, as a
// true-colour visual of another layout (16 bits, say) holds it.
unsigned long Scaled(std::uint32_t channel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = channel & 0xFF;
  const unsigned long fitted = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
  return fitted << shift & mask;
}

}  // namespace

Presenter::Presenter(Display* display, Window window, Visual* visual, int depth)
    : display_(display),
      window_(window),
      visual_(visual),
      depth_(depth),
      gc_(XCreateGC(display, window, 0, nullptr), {display}),
      nativeFormat_(TakesOurPixels(display, visual, depth)) {
  shared_ = nativeFormat_ && XShmQueryExtension(display);
}

void Presenter::Release() {
  frame_ = PixelBuffer();
  image_.reset();
  attachment_.reset();
  memory_.reset();
}

bool Presenter::AttachShared(int width, int height) {
  ImageOwner image(XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &segment_,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height)));
  if (!image) return false;
  segment_.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (segment_.shmid < 0) return false;
  void* at = shmat(segment_.shmid, nullptr, 0);
  // Marked for removal now: it goes when both sides have let go of it,
  // whatever way this program ends.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (at == reinterpret_cast<void*>(-1)) return false;
  SharedMemory memory(at);
  segment_.shmaddr = image->data = static_cast<char*>(at);
  segment_.readOnly = False;
  ErrorTrap trap(display_);
  if (!XShmAttach(display_, &segment_) || trap.Failed()) return false;
  attachment_ = SegmentAttachment(&segment_, {display_});
  memory_ = std::move(memory);
  image_ = std::move(image);
  frame_ = PixelBuffer(reinterpret_cast<std::uint8_t*>(image_->data), width, height, image_->bytes_per_line);
  return true;
}

void Presenter::Resize(int width, int height) {
  if (!frame_.Empty() && frame_.Width() == width && frame_.Height() == height) return;
  Release();
  if (width <= 0 || height <= 0) return;
  if (shared_ && AttachShared(width, height)) return;
  // A server that cannot reach our memory (across a network, say):
  // requests from now on.
  shared_ = false;
  frame_.Resize(width, height);
  if (nativeFormat_) {
    const fader::PixelRows rows = frame_.Rows();
    image_ = ImageOwner(XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                     reinterpret_cast<char*>(rows.bits), static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 32, static_cast<int>(rows.stride)));
    if (!image_) throw std::runtime_error("Cannot describe the frame to the X server");
  }
}

void Presenter::Present(const fader::Box& box) {
  if (box.Empty() || frame_.Empty()) return;
  const fader::PixelRows rows = frame_.Rows();
  const int x = box.columns.first;
  const int y = box.rows.first;
  const auto w = static_cast<unsigned>(box.columns.Length());
  const auto h = static_cast<unsigned>(box.rows.Length());
  if (shared_) {
    XShmPutImage(display_, window_, gc_.get(), image_.get(), x, y, x, y, w, h, False);
    // The next frame is drawn into the same memory: the server must have
    // read this one first.
    XSync(display_, False);
    return;
  }
  if (nativeFormat_) {
    XPutImage(display_, window_, gc_.get(), image_.get(), x, y, x, y, w, h);
    XFlush(display_);
    return;
  }
  // The converted pixels are ours, the image only describes them.
  const ImageOwner converted(XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr, w,
                                          h, 32, 0));
  if (!converted) return;
  std::vector<char> pixels(static_cast<std::size_t>(converted->bytes_per_line) * h);
  converted->data = pixels.data();
  for (unsigned row = 0; row < h; ++row) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(rows.Row(y + static_cast<int>(row))) + x;
    for (unsigned column = 0; column < w; ++column) {
      const std::uint32_t p = from[column];
      XPutPixel(converted.get(), static_cast<int>(column), static_cast<int>(row),
                Scaled(p >> 16, visual_->red_mask) | Scaled(p >> 8, visual_->green_mask) | Scaled(p, visual_->blue_mask));
    }
  }
  XPutImage(display_, window_, gc_.get(), converted.get(), 0, 0, x, y, w, h);
  XFlush(display_);
}

}  // namespace x11
