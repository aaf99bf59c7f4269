#include "platform/LinesReader.h"

#include <process.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "text/CheckPhase.h"

namespace {

// How long the reader's end waits for its thread, in slices: a cancelled
// read returns at once, a check or a decode soon.
constexpr int kEndWaitSlices = 25;
constexpr DWORD kEndWaitSlice = 10;  // milliseconds

}  // namespace

// What the thread works from and hands back. The thread holds a reference of
// its own, so it never outlives what it touches.
struct LinesReader::Shared {
  Shared(HWND window_, std::string fileName_, DWORD checkEvery_, FileReading read_)
      : window(window_), fileName(std::move(fileName_)), checkEvery(checkEvery_), read(std::move(read_)) {}

  // Keeps a result for the window and tells it; false once stopped.
  bool Post(Result result) {
    const std::lock_guard lock(mutex);
    if (stopped) return false;
    waiting = std::move(result);
    ::PostMessageW(window, CM_LINESREAD, 0, 0);
    return true;
  }

  const HWND window;
  const std::string fileName;
  const DWORD checkEvery;
  const FileReading read;
  // Set when stopped: ends the wait between two checks.
  const KernelHandle stopEvent{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::mutex mutex;
  bool stopped = false;
  std::optional<Result> waiting;
};

LinesReader::LinesReader(HWND window, std::string fileName, std::chrono::milliseconds checkEvery, FileReading read)
    : shared_(std::make_shared<Shared>(
          window, std::move(fileName),
          static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(checkEvery.count(), 1, INFINITE - 1)),
          std::move(read))) {
  auto handed = std::make_unique<std::shared_ptr<Shared>>(shared_);
  thread_.reset(reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &Run, handed.get(), 0, nullptr)));
  if (!thread_) throw std::runtime_error("Cannot start reading the file \"" + shared_->fileName + "\"");
  handed.release();  // the thread's now
}

LinesReader::~LinesReader() {
  Stop();
  // Cancelled again in every slice: a read may have begun just after the
  // last cancel.
  for (int i = 0; i < kEndWaitSlices && ::WaitForSingleObject(thread_.get(), kEndWaitSlice) == WAIT_TIMEOUT; ++i)
    ::CancelSynchronousIo(thread_.get());
}

std::optional<LinesReader::Result> LinesReader::Take() {
  const std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->waiting, std::nullopt);
}

void LinesReader::Stop() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopped = true;
    shared_->waiting.reset();
  }
  ::SetEvent(shared_->stopEvent.get());
  ::CancelSynchronousIo(thread_.get());
}

bool LinesReader::Ended() const { return ::WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0; }

unsigned __stdcall LinesReader::Run(void* handed) {
  const std::shared_ptr<Shared> shared = std::move(*std::unique_ptr<std::shared_ptr<Shared>>(
      static_cast<std::shared_ptr<Shared>*>(handed)));
  FileStamp readStamp;
  try {
    TextFileLines file = shared->read(shared->fileName);
    readStamp = file.stamp;
    if (!shared->Post({true, std::move(file.lines)})) return 0;
  } catch (const std::exception&) {
    // Missing, a folder, a device, unreadable or too large: all the same to
    // the window, and nothing to watch.
    shared->Post({false, {}});
    return 0;
  }
  // The first check comes at this run's own phase within the period, the
  // later ones a period apart: the machines that show one file check it at
  // times spread over the period (text/CheckPhase.h).
  DWORD wait = static_cast<DWORD>(text::DrawCheckPhase(std::chrono::milliseconds{shared->checkEvery}).count());
  while (::WaitForSingleObject(shared->stopEvent.get(), std::exchange(wait, shared->checkEvery)) == WAIT_TIMEOUT) {
    const std::optional<FileStamp> now = StampOfFile(shared->fileName);
    if (!now || *now == readStamp) continue;
    try {
      TextFileLines file = shared->read(shared->fileName);
      readStamp = file.stamp;
      if (!shared->Post({true, std::move(file.lines)})) return 0;
    } catch (const std::exception&) {
      // The lines read last stay; the next check tries again.
    }
  }
  return 0;
}
