// Counts the frames any X client puts on one window for a while, for
// `make bench`: through the X RECORD extension, the requests that bring
// pixels to the window (PutImage, CopyArea and MIT-SHM's ShmPutImage with
// the window as destination, a DOUBLE-BUFFER swap or a Present of it). The
// server copies only those requests to this program, so recording adds
// little to what the X server's time is measured at.
//   usage: glimmerline_frame_count SECONDS WINDOW   (prints "frames N")
#include <X11/Xlib.h>
#include <X11/extensions/record.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint8_t kCopyArea = 62;
constexpr std::uint8_t kPutImage = 72;
constexpr std::uint8_t kShmPutImage = 3;
constexpr std::uint8_t kDbeSwapBuffers = 3;
constexpr std::uint8_t kPresentPixmap = 1;

struct Counting {
  unsigned long window;
  int shm = -1;
  int dbe = -1;
  int present = -1;
  long frames = 0;
};

std::uint32_t Word(const unsigned char* request, std::size_t at) {
  std::uint32_t w;
  std::memcpy(&w, request + at, sizeof w);  // the client's order: this machine's
  return w;
}

bool Presents(const Counting& c, const unsigned char* r, std::size_t length) {
  if (length < 12) return false;
  if (r[0] == kPutImage || (c.shm >= 0 && r[0] == c.shm && r[1] == kShmPutImage) ||
      (c.present >= 0 && r[0] == c.present && r[1] == kPresentPixmap))
    return Word(r, 4) == c.window;
  if (r[0] == kCopyArea) return Word(r, 8) == c.window;
  if (c.dbe >= 0 && r[0] == c.dbe && r[1] == kDbeSwapBuffers) {
    const std::uint32_t windows = Word(r, 4);
    for (std::uint32_t i = 0; i < windows && 8 + 8 * i + 4 <= length; ++i)
      if (Word(r, 8 + 8 * i) == c.window) return true;
  }
  return false;
}

void Intercept(XPointer closure, XRecordInterceptData* data) {
  auto* counting = reinterpret_cast<Counting*>(closure);
  if (data->category == XRecordFromClient && Presents(*counting, data->data, data->data_len * 4u))
    ++counting->frames;
  XRecordFreeData(data);
}

int Opcode(Display* display, const char* extension) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  return XQueryExtension(display, extension, &opcode, &event, &error) ? opcode : -1;
}

XRecordRange* Range(int major, int minor) {
  XRecordRange* range = XRecordAllocRange();
  if (major < 128) {
    range->core_requests.first = range->core_requests.last = static_cast<unsigned char>(major);
  } else {
    range->ext_requests.ext_major.first = range->ext_requests.ext_major.last = static_cast<unsigned char>(major);
    range->ext_requests.ext_minor.first = range->ext_requests.ext_minor.last = static_cast<unsigned short>(minor);
  }
  return range;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SECONDS WINDOW\n", argv[0]);
    return 2;
  }
  Display* control = XOpenDisplay(nullptr);
  Display* data = XOpenDisplay(nullptr);
  if (!control || !data) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  Counting counting{std::strtoul(argv[2], nullptr, 0)};
  counting.shm = Opcode(control, "MIT-SHM");
  counting.dbe = Opcode(control, "DOUBLE-BUFFER");
  counting.present = Opcode(control, "Present");
  std::vector<XRecordRange*> ranges = {Range(kCopyArea, 0), Range(kPutImage, 0)};
  if (counting.shm >= 0) ranges.push_back(Range(counting.shm, kShmPutImage));
  if (counting.dbe >= 0) ranges.push_back(Range(counting.dbe, kDbeSwapBuffers));
  if (counting.present >= 0) ranges.push_back(Range(counting.present, kPresentPixmap));
  XRecordClientSpec clients = XRecordAllClients;
  const XRecordContext context =
      XRecordCreateContext(control, 0, &clients, 1, ranges.data(), static_cast<int>(ranges.size()));
  XSync(control, False);
  if (!context || !XRecordEnableContextAsync(data, context, Intercept, reinterpret_cast<XPointer>(&counting))) {
    std::fprintf(stderr, "the X server does not record\n");
    return 1;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[1]));
  while (std::chrono::steady_clock::now() < end) {
    pollfd readable{ConnectionNumber(data), POLLIN, 0};
    ::poll(&readable, 1, 50);
    XRecordProcessReplies(data);
  }
  XRecordDisableContext(control, context);
  XSync(control, False);
  XRecordProcessReplies(data);
  std::printf("frames %ld\n", counting.frames);
  return 0;
}
