/*
 * Fetches a web address with libcurl on a background thread, keeps its latest answer as a file in
 * a cache folder, and hands the resulting lines to the main thread. WebSource builds a Shared
 * object that its detached thread co-owns. That thread first posts the lines of any kept copy,
 * then loops: Fetch asks with the kept validators, text::WebAsking turns the answer into lines, a
 * copy to keep and the next time to ask, and the thread sleeps until then. The destructor only
 * raises the stop flag and wakes the sleep, and a request in flight sees the flag through the
 * progress callback.
 */
#include "x11/WebSource.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "x11/CodePage1252.h"
#include "x11/FeedParsing.h"
#include "x11/Owner.h"
#include "x11/UniqueFd.h"

namespace x11 {

namespace {


// substr clamps to the text's length, so a shorter text never matches: "HTT" against "HTTP/"
// compares "HTT" with "HTTP/" and gives false.
bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Header lines arrive from libcurl with their CR LF, so the end is stripped of line breaks as well
// as blanks, while the start loses only blanks and tabs.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// What a request gathers while it runs.
struct Transfer {
  text::WebAnswer answer;
  // Points at the caller's flag, which must outlive curl_easy_perform because Progress reads it on
  // every call.
  const std::atomic<bool>* stop = nullptr;
  // Tells a refusal by TakeBody apart from other write errors, since libcurl reports both the same
  // way.
  bool tooLarge = false;
};

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  // A chunk that would cross the limit is refused whole, not cut to the part that fits. Returning
  // fewer bytes than offered makes libcurl abort the transfer with an error.
  if (transfer.answer.body.size() + bytes > text::kLargestAnswer) {
    transfer.tooLarge = true;
    return 0;  // ends the transfer
  }
  transfer.answer.body.append(data, bytes);
  return bytes;
}

// libcurl calls this once per header line, including each status line and the blank line that ends
// a block. Lines without a colon are passed over.
std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* context) {
  auto& answer = static_cast<Transfer*>(context)->answer;
  const std::string_view line(data, size * count);
  if (StartsWith(line, "HTTP/")) {
    // A new response (after a redirect): only the last one's headers count.
    answer.validators = {};
    answer.caching = {};
    return line.size();
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return line.size();
  const std::string_view name = line.substr(0, colon);
  const std::string value(Trimmed(line.substr(colon + 1)));
  if (SameLetters(name, "ETag")) answer.validators.etag = value;
  else if (SameLetters(name, "Last-Modified")) answer.validators.lastModified = value;
  else if (SameLetters(name, "Cache-Control")) answer.caching.cacheControl = value;
  else if (SameLetters(name, "Expires")) answer.caching.expires = value;
  else if (SameLetters(name, "Date")) answer.caching.date = value;
  return line.size();
}

// Called only because CURLOPT_NOPROGRESS is cleared. A nonzero return aborts the transfer, which
// then ends in Fetch's last error branch.
int Progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(context)->stop->load() ? 1 : 0;
}

using CurlOwner = Owner<CURL, curl_easy_cleanup>;
using HeaderListOwner = Owner<curl_slist, curl_slist_free_all>;
using IconvOwner = Owner<void, iconv_close>;  // an iconv_t that iconv_open gave

// Charsets beyond the Unicode ones, through the C library's iconv.
std::optional<std::string> FromCharset(std::string_view charset, std::string_view bytes) {
  const iconv_t opened = iconv_open("UTF-8", std::string(charset).c_str());
  if (opened == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  const IconvOwner convert(opened);
  std::string out;
  std::string in(bytes);
  char* inAt = in.data();
  std::size_t inLeft = in.size();
  char buffer[4096];
  // On E2BIG the converted part is kept and the loop goes on with an emptied buffer. Other
  // failures are met by skipping one input byte.
  while (inLeft > 0) {
    char* outAt = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = iconv(convert.get(), &inAt, &inLeft, &outAt, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outAt - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A byte the charset has no character for: one U+FFFD, and on.
      out += "\xEF\xBF\xBD";
      ++inAt;
      --inLeft;
    }
  }
  return out;
}

// One file per address, named by text::KeptCopyName, directly inside the cache folder.
std::string KeptCopyPath(const std::string& directory, const std::string& address) {
  return directory + "/" + text::KeptCopyName(address);
}

// Real-time seconds, the same scale as the nextAsk that SleepUntil waits for.
std::int64_t UnixSecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

text::WebAnswer Fetch(const std::string& address, const text::Validators& kept, const std::atomic<bool>& stop) {
  Transfer transfer;
  transfer.stop = &stop;
  const CurlOwner curl(curl_easy_init());
  if (!curl) {
    transfer.answer.problem = "the web cannot be reached (no libcurl handle)";
    return transfer.answer;
  }
  HeaderListOwner headers;
  for (const std::string& header : text::ConditionalHeaders(kept)) {
    // The list's head, the same after the first; nothing when it could not
    // grow, and the list is as it was.
    curl_slist* head = curl_slist_append(headers.get(), header.c_str());
    if (!head) break;
    // Only the first successful append gives the owner its list. Later heads are the same pointer,
    // so resetting to them would free the list.
    if (!headers) headers.reset(head);
  }
  // A string shorter than 8 bytes has another size and so never matches.
  const bool secure = SameLetters(address.substr(0, 8), "https://");
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  // Keeps libcurl from using signals for its timeouts, which is needed because this runs on a
  // thread of its own.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A secure address stays secure through its redirects.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(text::kMostRedirects));
  // The empty string offers every encoding this libcurl can decode, and the body arrives already
  // decoded.
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(text::kLongestAnswer.count()));
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(text::kLargestAnswer));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "glimmerline");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, TakeBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, TakeHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  // Without this, Progress is never called and the stop flag could not end a running request.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  const CURLcode result = curl_easy_perform(c);
  text::WebAnswer& answer = transfer.answer;
  if (result != CURLE_OK) {
    // A failed transfer may have stored part of a body. Clearing it leaves only the problem.
    answer.body.clear();
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) answer.problem = "the answer is larger than 16 MB";
    else if (result == CURLE_OPERATION_TIMEDOUT) answer.problem = "no whole answer within a minute";
    else if (result == CURLE_TOO_MANY_REDIRECTS) answer.problem = "more than 5 redirects";
    else if (result == CURLE_UNSUPPORTED_PROTOCOL) answer.problem = "a redirect to an address that is not allowed";
    else answer.problem = error[0] ? error : curl_easy_strerror(result);
    return answer;
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  const char* type = nullptr;
  curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
  answer.contentType = type ? type : "";
  // A 304 keeps its status so that WebAsking can reuse the kept copy. Every other status but 200
  // becomes a problem with no body.
  if (answer.status != 200 && answer.status != 304) {
    answer.problem = "the server answered " + std::to_string(answer.status);
    answer.body.clear();
  }
  return answer;
}

text::WebDecoding DecodingHere() { return {FromCharset, Utf8FromWindows1252, ReadFeed}; }

std::string CacheDirectory(const char* xdgCacheHome, const char* home) {
  // The same rules as StateDirectory: an absolute XDG_CACHE_HOME wins. ("x/cache", "/home/a")
  // gives "/home/a/.cache/glimmerline", and (null, "") gives an empty string, meaning nothing is
  // kept.
  if (xdgCacheHome && xdgCacheHome[0] == '/') return std::string(xdgCacheHome) + "/glimmerline";
  if (home && home[0] != '\0') return std::string(home) + "/.cache/glimmerline";
  return {};
}

std::optional<text::KeptCopy> ReadKeptCopy(const std::string& directory, const std::string& address) {
  // A missing or unreadable file gives no copy, never an error.
  const UniqueFd fd(::open(KeptCopyPath(directory, address).c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // Reading stops once the file passes the largest answer plus 64 KiB, so an oversized file is
    // dropped instead of being read into memory.
    if (bytes.size() > text::kLargestAnswer + 64 * 1024) return std::nullopt;
  }
  return text::KeptCopyOf(bytes, address);
}

void WriteKeptCopy(const std::string& directory, const std::string& address, const text::KeptCopy& copy) {
  const std::optional<std::string> text = text::KeptCopyBytes(address, copy);
  if (!text) throw std::system_error(EINVAL, std::generic_category(), "a header with a line break");
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw std::system_error(error, directory);
  const std::string path = KeptCopyPath(directory, address);
  std::string temporary = path + ".XXXXXX";
  // The temporary file lies beside the target, in the same folder, so the rename below replaces
  // the target at once and readers see the old copy or the new one, never half of either.
  const UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd) throw std::system_error(errno, std::generic_category(), directory);
  std::string_view left = *text;
  while (!left.empty()) {
    const ssize_t put = ::write(fd.Get(), left.data(), left.size());
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes would loop forever and is taken as EIO.
    if (put <= 0) {
      const int failed = put < 0 ? errno : EIO;
      ::unlink(temporary.c_str());
      throw std::system_error(failed, std::generic_category(), temporary);
    }
    left.remove_prefix(static_cast<std::size_t>(put));
  }
  // fsync before rename, so the name never points at a file whose bytes are not yet on disk. On
  // either failure the temporary file is removed.
  if (::fsync(fd.Get()) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int failed = errno;
    ::unlink(temporary.c_str());
    throw std::system_error(failed, std::generic_category(), path);
  }
}

struct WebSource::Shared {
  Shared(std::string address, std::string cacheDirectory_, double phase)
      : asking(std::move(address), phase, DecodingHere()), cacheDirectory(std::move(cacheDirectory_)) {}

  text::WebAsking asking;
  const std::string cacheDirectory;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable wake;
  NewsBox news;

  // Sleeps until `when` (seconds since 1970) or the stop; true when stopped.
  bool SleepUntil(std::int64_t when) {
    // The destructor sets stop while holding this mutex, so the flag cannot change between the
    // predicate's check and the wait, and the wake-up is not lost.
    std::unique_lock hold(mutex);
    // nextAsk counts Unix seconds, hence the system clock. The predicate also absorbs spurious
    // wake-ups.
    const auto deadline = std::chrono::system_clock::time_point(std::chrono::seconds(when));
    return wake.wait_until(hold, deadline, [this] { return stop.load(); });
  }

  void Run();
};

void WebSource::Shared::Run() {
  const std::string& address = asking.Address();
  if (std::optional<text::LineList> kept =
          asking.Kept(cacheDirectory.empty() ? std::nullopt : ReadKeptCopy(cacheDirectory, address)))
    news.Post(std::move(kept), {});
  while (!stop.load()) {
    text::WebAnswer answer = Fetch(address, asking.ToAsk(), stop);
    text::WebAsking::Step step = asking.Answered(std::move(answer), UnixSecondsNow());
    if (step.keep && !cacheDirectory.empty()) {
      try {
        WriteKeptCopy(cacheDirectory, address, *step.keep);
      } catch (const std::exception&) {
        // Shown, not kept: the next run asks again.
      }
    }
    // A stop during the request posts nothing. A copy to keep has already been written by this
    // point.
    if (stop.load()) return;
    // Lines or a problem are posted only when there is one of them. An answer with neither, such
    // as one that changed nothing, stays silent.
    if (step.lines || !step.problem.empty()) news.Post(std::move(step.lines), std::move(step.problem));
    if (SleepUntil(step.nextAsk)) return;
  }
}

WebSource::WebSource(std::string address, std::string cacheDirectory, double phase)
    : shared_(std::make_shared<Shared>(std::move(address), std::move(cacheDirectory), phase)) {
  // On the main thread, before any request: neither library's global
  // set-up may run on two threads at once.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  InitFeedParsing();
  // The lambda holds its own shared_ptr, so Shared lives until Run returns even after WebSource is
  // gone. That is why the thread can be detached and is never joined.
  std::thread([shared = shared_] { shared->Run(); }).detach();
}

WebSource::~WebSource() {
  {
    const std::lock_guard hold(shared_->mutex);
    // Set under the mutex to pair with SleepUntil's wait. A request in flight learns of it from
    // Progress instead.
    shared_->stop = true;
  }
  shared_->wake.notify_all();
}

// Both calls go to the NewsBox that Run posts to from its thread.
int WebSource::ReadyFd() const { return shared_->news.ReadyFd(); }

SourceNews WebSource::Take() { return shared_->news.Take(); }

}  // namespace x11
