/*
 * Runs each WebReader's asking loop on a thread of its own and keeps the last good answer on disk.
 * The constructor hands a Shared block to Run through a heap-allocated shared_ptr. Run first posts
 * the lines of any kept copy, then loops: Fetch, text::WebAsking::Answered, write any copy to
 * keep, post lines or a problem, then wait on the stop event until the next ask. Shared's mutex
 * guards stopped and waiting, which Post fills and Take empties. The destructor marks Shared as
 * stopped and sets the event without joining, and the thread's own reference keeps Shared alive
 * until Run returns.
 */
#include "platform/WebReader.h"

#include <process.h>
#include <shlobj.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/WebFetch.h"
#include "text/WideText.h"

namespace {

// Seconds since the Unix epoch by the system clock, the same scale on which step.nextAsk is
// compared.
std::int64_t UnixSecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::wstring KeptCopyPath(const std::string& folder, const std::string& address) {
  return WideFromUtf8(folder + "\\" + text::KeptCopyName(address));
}

}  // namespace

std::string KeptCopyFolder() {
  PWSTR local = nullptr;
  // The path the system returns must be freed with CoTaskMemFree. On failure nothing is allocated,
  // and the empty result means there is no folder.
  if (FAILED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &local))) return {};
  const std::string folder = Utf8FromWide(local) + "\\Glimmerline\\Web";
  ::CoTaskMemFree(local);
  return folder;
}

std::optional<text::KeptCopy> ReadKeptCopy(const std::string& folder, const std::string& address) {
  const FileHandle file(::CreateFileW(KeptCopyPath(folder, address).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  // A file larger than the answer limit plus 64 KiB is refused before anything is read.
  if (!file || !::GetFileSizeEx(file.get(), &size) ||
      size.QuadPart > static_cast<LONGLONG>(text::kLargestAnswer + 64 * 1024))
    return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  // An empty file skips ReadFile and is passed straight to KeptCopyOf.
  if (!bytes.empty() && (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
                         got != bytes.size()))
    return std::nullopt;
  return text::KeptCopyOf(bytes, address);
}

bool WriteKeptCopy(const std::string& folder, const std::string& address, const text::KeptCopy& copy) {
  const std::optional<std::string> bytes = text::KeptCopyBytes(address, copy);
  // A copy that KeptCopyBytes cannot encode, or a missing folder, writes nothing and leaves the
  // old file as it was.
  if (!bytes || folder.empty()) return false;
  // The folder and its parent, made where missing.
  const std::wstring wideFolder = WideFromUtf8(folder);
  ::CreateDirectoryW(wideFolder.substr(0, wideFolder.rfind(L'\\')).c_str(), nullptr);
  ::CreateDirectoryW(wideFolder.c_str(), nullptr);
  const std::wstring path = KeptCopyPath(folder, address);
  // The temporary name carries the process id, so two processes writing the same address never
  // share a temporary file.
  const std::wstring temporary = path + L"." + std::to_wstring(::GetCurrentProcessId()) + L".new";
  {
    // CREATE_ALWAYS overwrites a leftover temporary from an earlier failure. The block closes the
    // handle before the move.
    const FileHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD put = 0;
    if (!::WriteFile(file.get(), bytes->data(), static_cast<DWORD>(bytes->size()), &put, nullptr) ||
        put != bytes->size() || !::FlushFileBuffers(file.get())) {
      ::DeleteFileW(temporary.c_str());
      return false;
    }
  }
  // With MOVEFILE_WRITE_THROUGH the call returns only once the move is on disk. If the move fails,
  // the temporary is deleted so that only the final file is left.
  if (!::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

// What the thread works from and hands back. The thread holds a reference
// of its own, so it never outlives what it touches.
struct WebReader::Shared {
  Shared(HWND window_, std::string address, std::string folder_, double phase)
      : window(window_), folder(std::move(folder_)), asking(std::move(address), phase, DecodingHere()) {}

  // Keeps news for the window and tells it; false once stopped.
  bool Post(std::optional<text::LineList> lines, std::string problem) {
    const std::lock_guard lock(mutex);
    // After the destructor has run, nothing is kept or posted, and the false return tells Run to
    // end.
    if (stopped) return false;
    // Several posts before one Take are merged. Newer lines replace older ones, a newer problem
    // replaces an older one, and an empty problem leaves the old one in place.
    if (!waiting) waiting.emplace();
    if (lines) waiting->lines = std::move(lines);
    if (!problem.empty()) waiting->problem = std::move(problem);
    ::PostMessageW(window, CM_LINESREAD, 0, 0);
    return true;
  }

  const HWND window;
  const std::string folder;
  text::WebAsking asking;
  // Manual-reset and initially unset: once the destructor sets it, every later wait in Run returns
  // at once.
  const KernelHandle stopEvent{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::mutex mutex;
  bool stopped = false;
  std::optional<News> waiting;
};

WebReader::WebReader(HWND window, std::string address, std::string folder, double phase)
    : shared_(std::make_shared<Shared>(window, std::move(address), std::move(folder), phase)) {
  // The thread gets a heap copy of the shared_ptr. The unique_ptr frees it if the thread cannot
  // start, and release hands it over only once the thread has started.
  auto handed = std::make_unique<std::shared_ptr<Shared>>(shared_);
  thread_.reset(reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &Run, handed.get(), 0, nullptr)));
  if (!thread_) throw std::runtime_error("Cannot start asking \"" + shared_->asking.Address() + "\"");
  handed.release();  // the thread's now
}

WebReader::~WebReader() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopped = true;
    // Throws away news that nobody will take.
    shared_->waiting.reset();
  }
  ::SetEvent(shared_->stopEvent.get());
}

std::optional<WebReader::News> WebReader::Take() {
  const std::lock_guard lock(shared_->mutex);
  // Leaves nothing waiting, so a second Take with no Post in between gets nothing.
  return std::exchange(shared_->waiting, std::nullopt);
}

unsigned __stdcall WebReader::Run(void* handed) {
  // Takes ownership of the heap pointer the constructor passed and frees it, keeping this thread's
  // own reference to Shared.
  const std::shared_ptr<Shared> shared = std::move(*std::unique_ptr<std::shared_ptr<Shared>>(
      static_cast<std::shared_ptr<Shared>*>(handed)));
  text::WebAsking& asking = shared->asking;
  const std::string& address = asking.Address();
  // A kept copy is offered before the first ask so the window has lines at once. With no folder,
  // nothing is read.
  if (std::optional<text::LineList> kept =
          asking.Kept(shared->folder.empty() ? std::nullopt : ReadKeptCopy(shared->folder, address)))
    if (!shared->Post(std::move(kept), {})) return 0;
  for (;;) {
    text::WebAsking::Step step = asking.Answered(Fetch(address, asking.ToAsk()), UnixSecondsNow());
    // Kept even when the window is gone: the next run starts from it.
    if (step.keep) WriteKeptCopy(shared->folder, address, *step.keep);
    if ((step.lines || !step.problem.empty()) && !shared->Post(std::move(step.lines), std::move(step.problem)))
      return 0;
    // Seconds until the next ask, never negative. It is capped at 86400 and turned into
    // milliseconds: a nextAsk 300 s away gives a wait of 300000 ms.
    const std::int64_t wait = std::max<std::int64_t>(step.nextAsk - UnixSecondsNow(), 0);
    // Any result other than a timeout, meaning the stop event or a failed wait, ends the thread.
    if (::WaitForSingleObject(shared->stopEvent.get(), static_cast<DWORD>(std::min<std::int64_t>(wait, 86400) * 1000)) !=
        WAIT_TIMEOUT)
      return 0;
  }
}
