// The saver with a web address for its file, against the test's own HTTP
// server on 127.0.0.1 (tests/harness/feed-server.py, started by the web
// fixture): a feed's titles show and are kept; the next run shows the kept
// lines at once and asks conditionally; a server that never answers leaves
// the window answering and a key ends it; with the server gone the kept
// lines show, and an address with nothing kept brings a message naming it.
// Over HTTPS (the fixture's second server), a certificate of an authority
// nothing trusts is refused, and with the authority trusted by the prefix
// the feed shows and a redirect to http is refused.
// The order of the tests is the order of that story.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Handles.h"
#include "platform/WebFetch.h"
#include "tests/e2e/ModuleProcess.h"
#include "tests/e2e/SaverSetup.h"
#include "tests/e2e/ScreenShot.h"
#include "text/LineListTesting.h"

namespace e2e {
namespace {

constexpr COLORREF kBackground = RGB(0x20, 0x40, 0x80);
constexpr COLORREF kInk = RGB(0xFF, 0xFF, 0x00);
const TRect kScreen{0, 0, 1024, 768};

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  return whole.str();
}

std::string Folder() {
  const char* folder = std::getenv("GLIMMERLINE_WEB_FOLDER");
  return folder ? folder : "";
}

// The server's address: http://127.0.0.1:PORT.
std::string Server() { return "http://127.0.0.1:" + ReadWhole(Folder() + "/port"); }

// The HTTPS server's folder and address: https://127.0.0.1:PORT.
std::string SecureFolder() { return Folder() + "/secure"; }
std::string SecureServer() { return "https://127.0.0.1:" + ReadWhole(SecureFolder() + "/port"); }

// The requests a server (by default the HTTP one) took, one line each, of
// one path.
std::vector<std::string> Requests(const std::string& path, const std::string& folder = Folder()) {
  std::vector<std::string> found;
  std::istringstream lines(ReadWhole(folder + "/requests"));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(path + " ", 0) == 0) found.push_back(line);
  return found;
}

void StoreAddress(const std::string& address) {
  StoreSettings({{"Filename", address},
                 {"Color", std::int32_t{kBackground}},
                 {"FontBold", 1},
                 {"FontColor", std::int32_t{kInk}},
                 {"FontItalic", 0},
                 {"FontName", std::string("Liberation Sans")},
                 {"FontSize", 20},
                 {"FadeDelay", 20},
                 {"FadeStep", 50},
                 {"LineDelay", 1},
                 {"LineIndex", -1}});
}

long long Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// One run: the times from the start to the covered screen and to the first
// ink, with no message box on the way; then a key ends it.
struct Times {
  long long covered = -1;
  long long firstLine = -1;
};
Times RunUntilALineShows() {
  Times run;
  ::SetCursorPos(500, 400);
  const auto started = std::chrono::steady_clock::now();
  ModuleProcess saver("/s");
  HWND window = saver.WaitForWindow("TFormScrn", 10s);
  EXPECT_TRUE(window);
  if (WaitUntil([] { return ScreenShot().Count(kScreen, kBackground) > 1000 * 700; }, 10s))
    run.covered = Ms(std::chrono::steady_clock::now() - started);
  if (WaitUntil([] { return ScreenShot().Count(kScreen, kInk) > 0; }, 20s))
    run.firstLine = Ms(std::chrono::steady_clock::now() - started);
  EXPECT_FALSE(saver.FindWindowOfClass("#32770")) << "no message";
  PressKey(VK_SPACE);
  EXPECT_TRUE(saver.WaitForExit(10s));
  return run;
}

// A saver run that brings a message box: its text, then OK ends the run.
std::string MessageOfARun() {
  ModuleProcess saver("/s");
  HWND box = saver.WaitForWindow("#32770", 20s);
  EXPECT_TRUE(box) << "a message";
  char text[512] = {};
  if (box) {
    ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  EXPECT_TRUE(saver.WaitForExit(10s));
  return text;
}

void CloseStore(HCERTSTORE store) { ::CertCloseStore(store, 0); }
using CertStore = UniqueHandle<handle_traits::Simple<HCERTSTORE, CloseStore>>;
using Certificate = UniqueHandle<handle_traits::Simple<PCCERT_CONTEXT, ::CertFreeCertificateContext>>;

// The user's own Root store in the registry, without the machine's stores
// that the system store adds to it (under Wine 8 a certificate found through
// that whole store could not be deleted).
CertStore UsersRootStore() {
  return CertStore(
      ::CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, "Root"));
}

// The fixture's test authority (a PEM file), trusted by this prefix's user
// while it lives: Wine keeps the user's Root store in the prefix's registry,
// so only processes of this prefix trust it, and the machine's own trust is
// never touched. Wine reads that store once per process, when it first checks
// a certificate: processes started meanwhile trust the authority, a process
// that has checked one before keeps its old view. A change reaches the
// registry when the store is closed and no certificate of it is held.
class TrustedAuthority {
public:
  explicit TrustedAuthority(const std::string& pemFile) {
    const std::string pem = ReadWhole(pemFile);
    std::vector<BYTE> der(pem.size());
    DWORD size = static_cast<DWORD>(der.size());
    if (!::CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                                &size, nullptr, nullptr))
      return;
    der.resize(size);
    CertStore root = UsersRootStore();
    if (root && ::CertAddEncodedCertificateToStore(root.get(), X509_ASN_ENCODING, der.data(), size,
                                                   CERT_STORE_ADD_REPLACE_EXISTING, nullptr))
      der_ = std::move(der);
  }
  ~TrustedAuthority() {
    if (der_.empty()) return;
    const Certificate authority(
        ::CertCreateCertificateContext(X509_ASN_ENCODING, der_.data(), static_cast<DWORD>(der_.size())));
    CertStore root = UsersRootStore();
    PCCERT_CONTEXT stored =
        ::CertFindCertificateInStore(root.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, authority.get(), nullptr);
    const bool deleted = stored && ::CertDeleteCertificateFromStore(stored);  // frees `stored` too
    EXPECT_TRUE(deleted) << "the test authority stays trusted by the prefix";
  }
  TrustedAuthority(const TrustedAuthority&) = delete;
  TrustedAuthority& operator=(const TrustedAuthority&) = delete;
  explicit operator bool() const { return !der_.empty(); }

private:
  std::vector<BYTE> der_;  // empty: not added
};

class WebTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(Folder().empty()) << "no web fixture";
    ASSERT_FALSE(ReadWhole(Folder() + "/port").empty()) << "the server did not come up";
  }
};

// One ask's bounds, through the module's own WinHTTP code against the
// server: redirects, sizes, packed answers and what an answer shows.
TEST_F(WebTest, AnAskKeepsItsBoundsAndTheAnswerDecides) {
  const std::string server = Server();
  struct Case {
    const char* path;
    long status;
    const char* problem;  // a part of it; empty: none
    std::vector<std::string> lines;
  };
  // Unpacked where the system can (Windows 8.1 on), else refused, never
  // shown as noise.
  const char* const kPackedOrShown = "packed";
  const Case cases[] = {
      {"/feed.xml", 200, "", {"Glimmer from the web", "Second & last"}},
      {"/redirect/5", 200, "", {"Glimmer from the web", "Second & last"}},
      {"/redirect/6", 0, "a redirect that is not allowed", {}},
      {"/large", 0, "larger than 16 MB", {}},
      {"/large-unsized", 0, "larger than 16 MB", {}},
      {"/gzip.txt", 200, "", {"Packed line", "Zw\xC3\xB6lf"}},
      {"/gzip-always.txt", 0, kPackedOrShown, {}},
      {"/page.html", 200, "it is neither text nor a feed (text/html)", {}},
      {"/nothing-here", 0, "the server answered 404", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string address = server + c.path;
    const auto started = std::chrono::steady_clock::now();
    text::WebAnswer answer = Fetch(address, {});
    const long long took = Ms(std::chrono::steady_clock::now() - started);
    const text::WebLines lines =
        answer.problem.empty() ? text::LinesOfAnswer(address, answer.contentType, answer.body, DecodingHere())
                               : text::WebLines{{}, answer.problem};
    if (c.status != 0) {
      EXPECT_EQ(answer.status, c.status);
    }
    if (c.problem == kPackedOrShown && lines.problem.empty()) {
      EXPECT_EQ(text::Entries(lines.lines), std::vector<std::string>{"Packed anyway"});
    } else if (*c.problem) {
      EXPECT_EQ(text::Entries(lines.lines), c.lines);
      EXPECT_NE(lines.problem.find(c.problem), std::string::npos) << lines.problem;
    } else {
      EXPECT_EQ(text::Entries(lines.lines), c.lines);
      EXPECT_EQ(lines.problem, "");
    }
    std::printf("%s: status %ld, %d lines, \"%s\", %lld ms\n", c.path, answer.status, lines.lines.Count(),
                lines.problem.c_str(), took);
  }
  std::printf("asked: %s\n", Requests("/gzip.txt").back().c_str());
}

TEST_F(WebTest, AFeedsTitlesShowAreKeptAndTheNextRunShowsThemAtOnceAndAsksConditionally) {
  const std::string address = Server() + "/feed.xml";
  StoreAddress(address);
  const std::size_t before = Requests("/feed.xml").size();
  const Times fresh = RunUntilALineShows();
  EXPECT_GE(fresh.covered, 0) << "covered";
  EXPECT_GE(fresh.firstLine, 0) << "the feed's titles show";
  ASSERT_EQ(Requests("/feed.xml").size(), before + 1);
  EXPECT_NE(Requests("/feed.xml")[before].find("if-none-match= "), std::string::npos) << "nothing kept, nothing named";

  // Kept: the next run shows the lines before its ask could bring any, and
  // asks with the kept copy's validators (the server answers 304).
  const Times kept = RunUntilALineShows();
  EXPECT_GE(kept.firstLine, 0) << "the kept lines show";
  WaitUntil([&] { return Requests("/feed.xml").size() >= before + 2; }, 10s);
  const std::vector<std::string> asks = Requests("/feed.xml");
  ASSERT_GE(asks.size(), before + 2);
  EXPECT_NE(asks[before + 1].find("if-none-match=\"v1\""), std::string::npos) << asks[before + 1];
  std::printf("a feed from 127.0.0.1: covered %lld ms, first fresh line %lld ms; next run: covered %lld ms, "
              "first kept line %lld ms\n",
              fresh.covered, fresh.firstLine, kept.covered, kept.firstLine);
}

// HTTPS against the fixture's own authority, which nothing here trusts:
// refused, and in a saver run with nothing kept, a message naming the
// address.
TEST_F(WebTest, HttpsWithAnUntrustedCertificateIsRefused) {
  const std::string address = SecureServer() + "/feed.xml";
  const text::WebAnswer untrusted = Fetch(address, {});
  EXPECT_NE(untrusted.problem, "");
  EXPECT_EQ(untrusted.status, 0);
  EXPECT_EQ(untrusted.body, "");

  StoreAddress(address);
  const std::string text = MessageOfARun();
  EXPECT_NE(text.find(address + ": "), std::string::npos) << text;
  std::printf("https, untrusted: \"%s\"\n", text.c_str());
}

// HTTPS with the fixture's authority trusted by the prefix: a saver run
// shows the feed's titles, asked over HTTPS, and an HTTPS address that
// redirects to the HTTP server is refused with a message naming it, the
// HTTP server never asked. (Saver runs only: this process met the authority
// untrusted above.)
TEST_F(WebTest, HttpsWithATrustedAuthorityShowsTheFeedAndARedirectToHttpIsRefused) {
  const TrustedAuthority trust(Folder() + "/tls/ca.pem");
  ASSERT_TRUE(trust) << "the test authority was not added to the prefix's Root store";

  StoreAddress(SecureServer() + "/feed.xml");
  const std::size_t before = Requests("/feed.xml", SecureFolder()).size();
  const Times secure = RunUntilALineShows();
  EXPECT_GE(secure.covered, 0) << "covered";
  EXPECT_GE(secure.firstLine, 0) << "the feed's titles show";
  EXPECT_EQ(Requests("/feed.xml", SecureFolder()).size(), before + 1) << "asked over HTTPS";

  const std::size_t plainAsks = Requests("/feed.xml").size();
  const std::string redirected = SecureServer() + "/elsewhere";
  StoreAddress(redirected);
  const std::string text = MessageOfARun();
  EXPECT_NE(text.find(redirected + ": "), std::string::npos) << text;
  EXPECT_NE(text.find("a redirect that is not allowed"), std::string::npos) << text;
  EXPECT_EQ(Requests("/elsewhere", SecureFolder()).size(), 1u) << "the redirect was asked for";
  EXPECT_EQ(Requests("/feed.xml").size(), plainAsks) << "the HTTP server was asked";
  std::printf("https, trusted: covered %lld ms, first fresh line %lld ms; to http: \"%s\"\n", secure.covered,
              secure.firstLine, text.c_str());
}

TEST_F(WebTest, AServerThatNeverAnswersLeavesTheWindowAnsweringAndAKeyEndsIt) {
  StoreAddress(Server() + "/stall");
  ::SetCursorPos(500, 400);
  const auto started = std::chrono::steady_clock::now();
  ModuleProcess saver("/s");
  HWND window = saver.WaitForWindow("TFormScrn", 10s);
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitUntil([] { return ScreenShot().All(kScreen, kBackground); }, 10s)) << "covered while it asks";
  const long long covered = Ms(std::chrono::steady_clock::now() - started);
  DWORD slowest = 0;
  for (int i = 0; i < 10; ++i) {
    const DWORD sent = ::GetTickCount();
    DWORD_PTR result = 0;
    EXPECT_NE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &result), 0) << i;
    slowest = std::max(slowest, ::GetTickCount() - sent);
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_FALSE(saver.FindWindowOfClass("#32770")) << "no message while it asks";
  const auto pressed = std::chrono::steady_clock::now();
  PressKey(VK_SPACE);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(window) || !::IsWindowVisible(window); }, 10s));
  const long long gone = Ms(std::chrono::steady_clock::now() - pressed);
  EXPECT_LT(gone, 2000);
  ASSERT_TRUE(saver.WaitForExit(10s));
  std::printf("a server that never answers: covered %lld ms, slowest answer %lu ms, window gone %lld ms and "
              "process ended %lld ms after the key\n",
              covered, static_cast<unsigned long>(slowest), gone, Ms(std::chrono::steady_clock::now() - pressed));
}

TEST_F(WebTest, WithTheServerGoneTheKeptLinesShowAndAnAddressWithNothingKeptIsNamed) {
  const std::string server = Server();
  EXPECT_EQ(Fetch(server + "/shutdown", {}).status, 200);
  ASSERT_NE(Fetch(server + "/feed.xml", {}).problem, "") << "the server is gone";

  StoreAddress(server + "/feed.xml");
  const Times offline = RunUntilALineShows();
  EXPECT_GE(offline.firstLine, 0) << "the kept lines show";

  const std::string never = server + "/never-kept.xml";
  StoreAddress(never);
  const std::string text = MessageOfARun();
  EXPECT_NE(text.find("Please select a file in Settings."), std::string::npos) << text;
  EXPECT_NE(text.find(never), std::string::npos) << text;
  std::printf("the server gone: covered %lld ms, first kept line %lld ms; with nothing kept: \"%s\"\n",
              offline.covered, offline.firstLine, text.c_str());
}

}  // namespace
}  // namespace e2e
