/*
 * Carries out one GET through WinHTTP for Fetch, and turns bytes in a named charset into UTF-8
 * through the system's code pages. Fetch cracks the address and opens a session with the system's
 * automatic proxy, or a proxy-less session whose request UseUsersProxy then points at the user's
 * proxy. It sets the redirect and decompression options, sends conditional headers built from the
 * kept validators, and reads the status, caching headers and body into one text::WebAnswer. Before
 * the connection, the response and each read, TimeLeft cuts the timeouts down to what is left of
 * one deadline. Any status but 200 leaves the body empty, and every failure and every status but
 * 200 and 304 fills answer.problem.
 */
#include "platform/WebFetch.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <chrono>
#include <cwctype>
#include <vector>

#include "platform/FeedReading.h"
#include "platform/Handles.h"
#include "text/WideText.h"

namespace {

using InternetHandle = UniqueHandle<handle_traits::Simple<HINTERNET, ::WinHttpCloseHandle>>;
using GlobalText = UniqueHandle<handle_traits::Simple<LPWSTR, ::GlobalFree>>;  // WinHTTP's proxy strings

using Clock = std::chrono::steady_clock;

// A header of the final answer as UTF-8; empty when it was not sent.
std::string Header(HINTERNET request, DWORD which) {
  // The first call has no buffer and only asks for the size in bytes. A header that was sent makes
  // it fail with ERROR_INSUFFICIENT_BUFFER, so any other error, or a zero size, means the header
  // is missing.
  DWORD size = 0;
  ::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                        WINHTTP_NO_HEADER_INDEX);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  // size counts bytes, not characters: 20 bytes give a string of 10 wide characters.
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
    return {};
  // On success the second call sets size to the bytes written without the terminating null, so
  // this trims the terminator that the first size counted.
  value.resize(size / sizeof(wchar_t));
  return Utf8FromWide(value);
}

// Turns a WinHTTP error into the words shown to the user. An error without words of its own keeps
// its number in the text.
std::string Why(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_TIMEOUT: return "no whole answer within a minute";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "the server's name is not known";
    case ERROR_WINHTTP_CANNOT_CONNECT: return "the server cannot be reached";
    case ERROR_WINHTTP_REDIRECT_FAILED: return "a redirect that is not allowed (to http, or more than 5)";
    case ERROR_WINHTTP_SECURE_FAILURE: return "its certificate is not trusted";
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR: return "no secure connection (is its certificate trusted?)";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
    case ERROR_WINHTTP_INVALID_URL: return "it is no web address";
    default: return "the web cannot be reached (error " + std::to_string(error) + ")";
  }
}

// Compares without regard to case: the name localhost, any host that begins with "127.", and the
// IPv6 loopback with or without brackets. A name that only resolves to a loopback address is not
// matched.
bool IsLoopback(std::wstring_view host) {
  std::wstring lower(host);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  return lower == L"localhost" || lower.rfind(L"127.", 0) == 0 || lower == L"[::1]" || lower == L"::1";
}

// The user's proxy for `address`, for a session that could not ask the
// system to work it out (before Windows 8.1): the browser's settings, with
// a configuration script or automatic detection asked for this address.
// Nothing set: direct.
void UseUsersProxy(HINTERNET session, HINTERNET request, const std::wstring& address) {
  // The caller must free the structure's strings with GlobalFree. The GlobalText wrappers take
  // them over, so they are freed on every return path.
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
  if (!::WinHttpGetIEProxyConfigForCurrentUser(&user)) return;
  const GlobalText autoConfig(user.lpszAutoConfigUrl);
  const GlobalText proxy(user.lpszProxy);
  const GlobalText bypass(user.lpszProxyBypass);
  WINHTTP_PROXY_INFO chosen{};
  // Automatic configuration is tried first. With a script address the script is asked, otherwise
  // detection is used, and the detection flags are set whenever detection is on.
  if (user.fAutoDetect || autoConfig) {
    WINHTTP_AUTOPROXY_OPTIONS options{};
    options.dwFlags = autoConfig ? WINHTTP_AUTOPROXY_CONFIG_URL : WINHTTP_AUTOPROXY_AUTO_DETECT;
    if (user.fAutoDetect) options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    options.lpszAutoConfigUrl = autoConfig.get();
    // Lets WinHTTP log on with the user's credentials when the server that holds the script asks
    // for them.
    options.fAutoLogonIfChallenged = TRUE;
    // On success WinHTTP allocates chosen's two strings. They are wrapped so that they are freed
    // when this block ends, after the option has been set.
    if (::WinHttpGetProxyForUrl(session, address.c_str(), &options, &chosen)) {
      const GlobalText chosenProxy(chosen.lpszProxy);
      const GlobalText chosenBypass(chosen.lpszProxyBypass);
      ::WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &chosen, sizeof chosen);
      return;
    }
  }
  // When the script or detection fails, or neither is set up, the named proxy and its bypass list
  // are used. With no named proxy either, the request keeps the session's direct access.
  if (proxy) {
    chosen.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    chosen.lpszProxy = proxy.get();
    chosen.lpszProxyBypass = bypass.get();
    ::WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &chosen, sizeof chosen);
  }
}

// Each blocking call may take what is left of the minute, no more: so the
// whole ask ends within it however the server trickles.
bool TimeLeft(HINTERNET handle, Clock::time_point deadline) {
  // Milliseconds left before the deadline: 42.5 s left gives 42500.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  // Capped at 60000 ms so the value fits the int the call takes. All four timeouts (resolve,
  // connect, send, receive) get this same limit.
  const int ms = static_cast<int>(std::min<long long>(left, 60000));
  return ::WinHttpSetTimeouts(handle, ms, ms, ms, ms) != FALSE;
}

// Code pages of the charsets servers name; the rest are not decoded.
UINT CodePageOf(std::string_view charset) {
  struct Name {
    std::string_view name;
    UINT codePage;
  };
  static constexpr Name kNames[] = {
      {"iso-8859-1", 28591}, {"latin1", 28591},       {"iso-8859-2", 28592},   {"iso-8859-5", 28595},
      {"iso-8859-7", 28597}, {"iso-8859-9", 28599},   {"iso-8859-15", 28605},  {"us-ascii", 20127},
      {"koi8-r", 20866},     {"koi8-u", 21866},       {"shift_jis", 932},      {"euc-jp", 20932},
      {"gb2312", 936},       {"gbk", 936},            {"gb18030", 54936},      {"big5", 950},
      {"euc-kr", 949},       {"windows-1250", 1250},  {"windows-1251", 1251},  {"windows-1252", 1252},
      {"windows-1253", 1253}, {"windows-1254", 1254}, {"windows-1255", 1255},  {"windows-1256", 1256},
      {"windows-1257", 1257}, {"windows-1258", 1258}, {"windows-874", 874},
  };
  // The match is exact and case-sensitive, so a name in another case or with spaces round it finds
  // nothing.
  for (const Name& name : kNames)
    if (name.name == charset) return name.codePage;
  // 0 marks an unknown charset, and Utf8FromCharset turns it into nothing.
  return 0;
}

}  // namespace

std::optional<std::string> Utf8FromCharset(std::string_view charset, std::string_view bytes) {
  const UINT codePage = CodePageOf(charset);
  if (codePage == 0) return std::nullopt;
  // A known charset with no bytes gives an empty string, not nothing, so callers can tell it apart
  // from an unknown charset.
  if (bytes.empty()) return std::string();
  // Keeps the byte count well within the int that MultiByteToWideChar takes. Larger input is
  // refused.
  if (bytes.size() > INT_MAX / 2) return std::nullopt;
  const int size = static_cast<int>(bytes.size());
  // With no buffer the call returns how many UTF-16 units are needed, and 0 means the bytes could
  // not be converted at all.
  const int wide = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring text(static_cast<std::size_t>(wide), L'\0');
  ::MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), wide);
  return Utf8FromWide(text);
}

text::WebDecoding DecodingHere() { return {Utf8FromCharset, Utf8FromCodePage, ReadFeed}; }

text::WebAnswer Fetch(const std::string& address, const text::Validators& kept) {
  text::WebAnswer answer;
  // One deadline for the whole ask. Every later TimeLeft measures against it, so slow early steps
  // leave less time for the later ones.
  const Clock::time_point deadline = Clock::now() + text::kLongestAnswer;
  const std::wstring wideAddress = WideFromUtf8(address);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 with a null pointer makes WinHttpCrackUrl point into wideAddress instead of
  // copying, so these parts are valid only while wideAddress lives.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  // Both checks must pass: text::IsWebAddress on the UTF-8 form, then WinHTTP's own parse of the
  // wide form.
  if (!text::IsWebAddress(address) || !::WinHttpCrackUrl(wideAddress.c_str(), 0, 0, &parts)) {
    answer.problem = "it is no web address";
    return answer;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The query part follows the path, so the request asks for both: /feed with ?x=1 becomes
  // /feed?x=1.
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  // The system's own choice of proxy where it has one (Windows 8.1 on);
  // before that, the user's settings asked by hand. A loopback address is
  // never sent through a proxy, nor a proxy looked for it.
  const bool loopback = IsLoopback(host);
  // For a loopback host the session never uses a proxy. Any other host asks for the system's
  // automatic choice, which WinHttpOpen refuses where the system lacks it.
  InternetHandle session(::WinHttpOpen(L"glimmerline",
                                       loopback ? WINHTTP_ACCESS_TYPE_NO_PROXY : WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  // Only that refusal leads to the hand-made proxy path. A loopback session that failed to open
  // stays failed.
  const bool askProxyByHand = !session && !loopback;
  if (askProxyByHand)
    session.reset(::WinHttpOpen(L"glimmerline", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session || !TimeLeft(session.get(), deadline)) {
    answer.problem = Why(::GetLastError());
    return answer;
  }
  const InternetHandle connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  // If the connection failed, no request is opened, so the last error reported below is still the
  // one from WinHttpConnect.
  const InternetHandle request(connection ? ::WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
                                                                 WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                                 secure ? WINHTTP_FLAG_SECURE : 0)
                                          : nullptr);
  if (!request) {
    answer.problem = Why(::GetLastError());
    return answer;
  }
  // The proxy is set on the request before it is sent, so it applies to this ask only.
  if (askProxyByHand) UseUsersProxy(session.get(), request.get(), wideAddress);
  // Redirects are still followed automatically, but never from https to http, and no more than
  // text::kMostRedirects of them.
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  ::WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
  DWORD redirects = text::kMostRedirects;
  ::WinHttpSetOption(request.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects, sizeof redirects);
  // Windows 8.1 on: without it the server is not told that packed answers
  // are welcome, and sends them plain.
  DWORD decompression = WINHTTP_DECOMPRESSION_FLAG_ALL;
  // Records whether WinHTTP will unpack answers itself. When it will not, a packed answer is
  // turned away further down.
  const bool unpacks =
      ::WinHttpSetOption(request.get(), WINHTTP_OPTION_DECOMPRESSION, &decompression, sizeof decompression) != FALSE;

  std::wstring headers;
  // Each conditional header from the kept validators ends in CRLF. With no validators, no extra
  // headers are sent.
  for (const std::string& header : text::ConditionalHeaders(kept)) headers += WideFromUtf8(header) + L"\r\n";
  // The steps are: send, narrow the timeouts, then wait for the response. The first one that fails
  // stops the ask, and its last error names the problem.
  if (!::WinHttpSendRequest(request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !TimeLeft(request.get(), deadline) || !::WinHttpReceiveResponse(request.get(), nullptr)) {
    answer.problem = Why(::GetLastError());
    return answer;
  }
  // If the status cannot be read it stays 0, which goes down the path for statuses other than 200.
  DWORD status = 0;
  DWORD size = sizeof status;
  ::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  answer.status = static_cast<long>(status);
  // These headers are read before the status is checked, so a 304 still brings back its validators
  // and caching hints.
  answer.contentType = Header(request.get(), WINHTTP_QUERY_CONTENT_TYPE);
  answer.validators.etag = Header(request.get(), WINHTTP_QUERY_ETAG);
  answer.validators.lastModified = Header(request.get(), WINHTTP_QUERY_LAST_MODIFIED);
  answer.caching.cacheControl = Header(request.get(), WINHTTP_QUERY_CACHE_CONTROL);
  answer.caching.expires = Header(request.get(), WINHTTP_QUERY_EXPIRES);
  answer.caching.date = Header(request.get(), WINHTTP_QUERY_DATE);
  // A 304 means the kept copy still holds: there is no problem and no body. Any other status but
  // 200 is reported with its number.
  if (status != 200) {
    if (status != 304) answer.problem = "the server answered " + std::to_string(status);
    return answer;
  }
  // A server that packs what nobody asked to be packed: its bytes would
  // show as noise.
  const std::string packing = Header(request.get(), WINHTTP_QUERY_CONTENT_ENCODING);
  // "identity" means the body is not packed, so it is accepted just like a missing header.
  if (!unpacks && !packing.empty() && packing != "identity") {
    answer.problem = "it came packed (" + packing + "), which cannot be unpacked here";
    return answer;
  }
  const std::string length = Header(request.get(), WINHTTP_QUERY_CONTENT_LENGTH);
  // A declared length over the limit is refused before anything is read. A missing length, or one
  // that is not a number and so parses as 0, is left to the read loop's own count.
  if (!length.empty() && std::strtoull(length.c_str(), nullptr, 10) > text::kLargestAnswer) {
    answer.problem = "the answer is larger than 16 MB";
    return answer;
  }
  // The body is read in chunks of 64 KiB, and each read may take only what is left before the
  // deadline.
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    DWORD got = 0;
    if (!TimeLeft(request.get(), deadline)) {
      answer.problem = Why(ERROR_WINHTTP_TIMEOUT);
      break;
    }
    if (!::WinHttpReadData(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got)) {
      answer.problem = Why(::GetLastError());
      break;
    }
    // A read of zero bytes means the whole body has arrived.
    if (got == 0) break;
    // The check comes before the append, so the body never goes past text::kLargestAnswer. With a
    // limit of 100 and 90 bytes held, a read of 20 ends the loop.
    if (answer.body.size() + got > text::kLargestAnswer) {
      answer.problem = "the answer is larger than 16 MB";
      break;
    }
    answer.body.append(buffer.data(), got);
  }
  // A failure in the middle of the body throws away the part already received, so the caller never
  // gets a body that was cut off.
  if (!answer.problem.empty()) answer.body.clear();
  return answer;
}
