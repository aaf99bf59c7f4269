// Text from a web address: an HTTP server of the test's own on 127.0.0.1
// (tests/harness/feed-server.py) serves a feed, pages that are no text, answers
// too large, redirects and a request it never answers. The fetch's own
// bounds are checked against it directly; the program's runs show the
// feed's titles, keep them for a run with the server gone, ask again
// conditionally, and stay answering while the server stalls.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "x11/WebSource.h"
#include "x11/e2e/XSession.h"

namespace x11::e2e {
namespace {

constexpr std::uint32_t kNavy = 0x000080;
constexpr std::uint32_t kGold = 0xFFD040;
const TRect kOwnWindow = Bounds(0, 0, 800, 600);

// No proxy of the machine's may see the tests' requests: they go to
// 127.0.0.1 only.
const std::vector<std::string> kNoProxy = {"http_proxy=", "https_proxy=", "HTTPS_PROXY=", "ALL_PROXY=", "all_proxy=",
                                           "no_proxy=*"};

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream whole;
  whole << in.rdbuf();
  return whole.str();
}

class Web : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    for (const std::string& setting : kNoProxy) {
      const std::size_t equals = setting.find('=');
      ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    server_ = std::make_unique<Xvfb>(1024, 768);
    screen_ = std::make_unique<Screen>(server_->Name());
  }
  static void TearDownTestSuite() {
    screen_.reset();
    server_.reset();
  }

  void SetUp() override { base_ = StartServer(web_, folder_.Path(), {}); }

  // A feed server in `folder`, with `more` arguments (HTTPS); its address.
  static std::string StartServer(std::unique_ptr<Process>& server, const std::filesystem::path& folder,
                                 const std::vector<std::string>& more) {
    const char* harness = std::getenv("GLIMMERLINE_WEB_SERVER");
    EXPECT_NE(harness, nullptr);
    if (!harness) return {};
    std::filesystem::create_directories(folder);
    std::vector<std::string> arguments = {"/usr/bin/python3", harness, folder.string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    server = std::make_unique<Process>(arguments, std::vector<std::string>{}, (folder / "server-errors.txt").string());
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(folder / "port"); }, 10s)) << "the server did not come up";
    return (more.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + ReadWhole(folder / "port");
  }
  void StopServer() { web_->End(SIGKILL, 5s); }

  // The program with `file`, run through `wrapper` (a command that runs the
  // rest of its arguments) when one is given.
  std::unique_ptr<Process> Start(const std::string& file, std::vector<std::string> wrapper = {},
                                 const std::string& lineDelay = "300") {
    std::vector<std::string> environment = {"DISPLAY=" + server_->Name(),
                                            "XDG_STATE_HOME=" + (folder_.Path() / "state").string(),
                                            "XDG_CACHE_HOME=" + (folder_.Path() / "cache").string()};
    environment.insert(environment.end(), kNoProxy.begin(), kNoProxy.end());
    std::vector<std::string> command = std::move(wrapper);
    command.push_back(ProgramPath());
    for (const char* argument : {"--font", "Liberation Sans 28", "--color", "navy", "--font-color", "#ffd040"})
      command.push_back(argument);
    for (const std::string& argument : {std::string("--line-delay"), lineDelay, std::string("--file"), file})
      command.push_back(argument);
    return std::make_unique<Process>(command, environment, (folder_.Path() / "errors.txt").string());
  }
  // The window, once it shows text and holds still for a moment.
  std::optional<Shot> SteadyText() {
    std::optional<Shot> steady;
    WaitUntil(
        [&] {
          const Shot shot = screen_->Grab(kOwnWindow);
          if (shot.Count(kGold) < 100) return false;
          std::this_thread::sleep_for(300ms);
          if (screen_->Grab(kOwnWindow) != shot) return false;
          steady = shot;
          return true;
        },
        15s);
    return steady;
  }
  std::string Requests() const { return ReadWhole(folder_.Path() / "requests"); }
  std::string Errors() const { return ReadWhole(folder_.Path() / "errors.txt"); }
  // What a file whose first line is `line` shows.
  std::optional<Shot> ShotOfLine(const std::string& line) {
    const std::string file = (folder_.Path() / "reference.txt").string();
    WriteFile(file, line + "\n");
    auto hack = Start(file);
    std::optional<Shot> shot = SteadyText();
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
    return shot;
  }
  // The kept copies' text, all of them.
  std::string Kept() const {
    std::string kept;
    const std::filesystem::path folder = folder_.Path() / "cache" / "glimmerline";
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder)) kept += ReadWhole(entry.path());
    return kept;
  }

  static inline std::unique_ptr<Xvfb> server_;
  static inline std::unique_ptr<Screen> screen_;
  TemporaryFolder folder_;
  std::unique_ptr<Process> web_;
  std::string base_;
};

TEST_F(Web, TheFetchKeepsItsBounds) {
  const std::atomic<bool> going{false};
  struct Case {
    const char* path;
    long status;
    std::string body;     // the start of it
    std::string problem;  // the start of it
  };
  const Case cases[] = {
      {"/feed.xml", 200, "<?xml", ""},
      {"/gzip.txt", 200, "Packed line\nZw\xC3\xB6lf\n", ""},
      {"/redirect/5", 200, "<?xml", ""},
      {"/redirect/6", 0, "", "more than 5 redirects"},
      {"/large", 0, "", "the answer is larger than 16 MB"},
      {"/large-unsized", 0, "", "the answer is larger than 16 MB"},
      {"/missing", 404, "", "the server answered 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const text::WebAnswer answer = Fetch(base_ + c.path, {}, going);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.body.substr(0, c.body.size()), c.body);
    EXPECT_EQ(answer.problem.substr(0, c.problem.size()), c.problem) << answer.problem;
  }
  // The validators come back and make the next request conditional.
  const text::WebAnswer first = Fetch(base_ + "/feed.xml", {}, going);
  EXPECT_EQ(first.validators.etag, "\"v1\"");
  EXPECT_EQ(first.caching.cacheControl, "max-age=600");
  const text::WebAnswer again = Fetch(base_ + "/feed.xml", first.validators, going);
  EXPECT_EQ(again.status, 304);
  EXPECT_NE(Requests().find("/feed.xml if-none-match=\"v1\" if-modified-since=Sun, 06 Nov 1994 08:49:37 GMT"),
            std::string::npos)
      << Requests();
}

TEST_F(Web, AStoppedFetchOfAServerThatNeverAnswersEndsSoon) {
  std::atomic<bool> stop{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(1s);
    stop = true;
  });
  const auto asked = std::chrono::steady_clock::now();
  const text::WebAnswer answer = Fetch(base_ + "/stall", {}, stop);
  const auto took = std::chrono::steady_clock::now() - asked;
  stopper.join();
  EXPECT_EQ(answer.status, 0);
  EXPECT_FALSE(answer.problem.empty());
  EXPECT_LT(took, 10s);  // a second and a little, against the minute the server would take
}

TEST_F(Web, AFeedsTitlesShowAreKeptAndShowWithTheServerGone) {
  // What the first title looks like, from a file.
  const std::string file = (folder_.Path() / "same.txt").string();
  WriteFile(file, "Glimmer from the web\nSecond & last\n");
  std::optional<Shot> reference;
  {
    auto hack = Start(file);
    reference = SteadyText();
    ASSERT_TRUE(reference) << "the file's first line did not show";
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
  const std::string address = base_ + "/feed.xml";
  {
    auto hack = Start(address);
    const std::optional<Shot> shown = SteadyText();
    ASSERT_TRUE(shown) << "nothing showed";
    EXPECT_TRUE(*shown == *reference) << "the feed's first title is not what shows";
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
  // The next run asks conditionally, with the kept copy's validators.
  {
    auto hack = Start(address);
    const std::optional<Shot> shown = SteadyText();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(*shown == *reference);
    ASSERT_TRUE(WaitUntil([&] { return Requests().find("if-none-match=\"v1\"") != std::string::npos; }, 10s))
        << Requests();
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
  // With the server gone, the kept lines.
  StopServer();
  {
    auto hack = Start(address);
    const std::optional<Shot> shown = SteadyText();
    ASSERT_TRUE(shown) << "the kept lines did not show";
    EXPECT_TRUE(*shown == *reference);
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
}

// Fresh lines that come while the kept ones show take their place as an
// edited file's do: the line on screen stays, and the next change shows the
// line after its place in the new lines. The kept copy becomes the new one.
TEST_F(Web, FreshLinesReplaceTheKeptOnesAndKeepThePlace) {
  const std::optional<Shot> keptFirst = ShotOfLine("Glimmer from the web");
  const std::optional<Shot> newSecond = ShotOfLine("Two of the new");
  ASSERT_TRUE(keptFirst && newSecond);
  const std::string address = base_ + "/feed.xml";
  {
    auto hack = Start(address);
    ASSERT_TRUE(WaitUntil([&] { return Kept().find("Glimmer from the web") != std::string::npos; }, 15s));
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
  // The feed changes, and its answer waits until the kept lines show.
  WriteFile(folder_.Path() / "version", "2");
  auto hack = Start(address, {}, "8");
  const std::optional<Shot> first = SteadyText();
  ASSERT_TRUE(first);
  EXPECT_TRUE(*first == *keptFirst) << "the kept lines did not show first";
  WriteFile(folder_.Path() / "release", "");
  ASSERT_TRUE(WaitUntil([&] { return Kept().find("Two of the new") != std::string::npos; }, 15s)) << Requests();
  EXPECT_NE(Requests().find("if-none-match=\"v1\""), std::string::npos) << Requests();
  EXPECT_TRUE(screen_->Grab(kOwnWindow) == *keptFirst) << "the line on screen changed when the lines came";
  EXPECT_TRUE(WaitUntil([&] { return screen_->Grab(kOwnWindow) == *newSecond; }, 20s))
      << "the next line is not the one after the place in the new lines";
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
}

// An answer that shows nothing (the address now gives a page) is said on
// standard error and replaces neither the kept copy nor the lines on screen.
TEST_F(Web, AnUnusableAnswerLeavesTheKeptCopyAndItsLines) {
  const std::optional<Shot> keptFirst = ShotOfLine("Glimmer from the web");
  ASSERT_TRUE(keptFirst);
  const std::string address = base_ + "/feed.xml";
  {
    auto hack = Start(address);
    ASSERT_TRUE(WaitUntil([&] { return Kept().find("Glimmer from the web") != std::string::npos; }, 15s));
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
  const std::string kept = Kept();
  WriteFile(folder_.Path() / "version", "3");
  std::filesystem::remove(folder_.Path() / "errors.txt");
  auto hack = Start(address);
  const std::optional<Shot> shown = SteadyText();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(*shown == *keptFirst);
  ASSERT_TRUE(WaitUntil([&] { return Errors().find("neither text nor a feed (text/html)") != std::string::npos; }, 15s))
      << Errors();
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(screen_->Grab(kOwnWindow) == *keptFirst);
  EXPECT_EQ(Kept(), kept);
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
}

TEST_F(Web, WithNothingKeptAndNoAnswerTheMessageNamesTheAddress) {
  StopServer();
  const std::string address = base_ + "/feed.xml";
  auto hack = Start(address);
  ASSERT_TRUE(WaitUntil([&] { return screen_->Grab(kOwnWindow).Count(kGold) > 100; }, 15s)) << "no message showed";
  EXPECT_TRUE(hack->Running());
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  const std::string errors = Errors();
  EXPECT_NE(errors.find("glimmerline: Please select a file in Settings.\n" + address + ": "), std::string::npos)
      << errors;
}

TEST_F(Web, AServerThatNeverAnswersLeavesTheWindowAnsweringAndSigtermEndsItAtOnce) {
  auto hack = Start(base_ + "/stall");
  ASSERT_TRUE(WaitUntil([] { return screen_->FindWindow("Glimmerline").has_value(); }, 5s));
  ASSERT_TRUE(WaitUntil([&] { return screen_->Grab(kOwnWindow).Count(kNavy) == 800u * 600u; }, 5s))
      << "the window was not covered while the request waits";
  ASSERT_TRUE(WaitUntil([&] { return Requests().find("/stall") != std::string::npos; }, 5s));
  // Still answering: a window laid over it and taken away is painted again.
  const Window over = screen_->MakeWindow(Bounds(100, 100, 200, 200), 0xFF0000);
  XSync(screen_->Get(), False);
  std::this_thread::sleep_for(200ms);
  XDestroyWindow(screen_->Get(), over);
  XSync(screen_->Get(), False);
  EXPECT_TRUE(WaitUntil([&] { return screen_->Grab(kOwnWindow).Count(kNavy) == 800u * 600u; }, 5s))
      << "the window did not paint again";
  const auto sent = std::chrono::steady_clock::now();
  EXPECT_EQ(hack->End(SIGTERM, 10s), 128 + SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s);
}

// Runs `command` and says whether it succeeded.
bool Succeeds(const std::vector<std::string>& command) { return Process(command, {}).End(0, 60s) == 0; }

// HTTPS against a certificate authority of the test's own, which only the
// program's run trusts: it runs in a mount namespace of its own where that
// authority's certificate lies over the system's bundle (libcurl reads the
// bundle it was built with; nothing else points it elsewhere).
TEST_F(Web, HttpsIsVerifiedAndNeverRedirectedToHttp) {
  const std::filesystem::path bundle = "/etc/ssl/certs/ca-certificates.crt";
  if (!std::filesystem::exists(bundle) || !Succeeds({"/usr/bin/unshare", "--user", "--map-root-user", "--mount", "true"}))
    GTEST_SKIP() << "no system bundle, or no user namespaces, to trust a test authority in";
  const std::filesystem::path tls = folder_.Path() / "tls";
  std::filesystem::create_directories(tls);
  const std::string ca = (tls / "ca.pem").string();
  const std::string key = (tls / "server.key").string();
  const std::string certificate = (tls / "server.pem").string();
  WriteFile(tls / "server.ext", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  ASSERT_TRUE(Succeeds({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                        (tls / "ca.key").string(), "-out", ca, "-days", "2", "-subj", "/CN=Glimmerline test authority",
                        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"}));
  ASSERT_TRUE(Succeeds({"/usr/bin/openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                        (tls / "server.csr").string(), "-subj", "/CN=127.0.0.1"}));
  ASSERT_TRUE(Succeeds({"/usr/bin/openssl", "x509", "-req", "-in", (tls / "server.csr").string(), "-CA", ca, "-CAkey",
                        (tls / "ca.key").string(), "-CAcreateserial", "-out", certificate, "-days", "2", "-extfile",
                        (tls / "server.ext").string()}));
  std::unique_ptr<Process> secureServer;
  const std::string secure = StartServer(secureServer, folder_.Path() / "secure", {certificate, key, base_});
  const std::vector<std::string> trusting = {
      "/usr/bin/unshare", "--user", "--map-root-user", "--mount", "/bin/sh", "-c",
      "bundle=$1; shift; mount --bind \"$bundle\" " + bundle.string() + " && exec \"$@\"", "trusting", ca};

  // What the feed's first title looks like, from plain HTTP.
  std::optional<Shot> reference;
  {
    auto hack = Start(base_ + "/feed.xml");
    reference = SteadyText();
    ASSERT_TRUE(reference);
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
  // Trusted inside the run: the feed shows.
  {
    auto hack = Start(secure + "/feed.xml", trusting);
    const std::optional<Shot> shown = SteadyText();
    ASSERT_TRUE(shown) << Errors();
    EXPECT_TRUE(*shown == *reference) << Errors();
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
  // Outside it the authority is no one's: the certificate is refused.
  std::filesystem::remove_all(folder_.Path() / "cache");
  std::filesystem::remove(folder_.Path() / "errors.txt");
  {
    auto hack = Start(secure + "/feed.xml");
    EXPECT_TRUE(WaitUntil([&] { return Errors().find(secure + "/feed.xml: ") != std::string::npos; }, 15s)) << Errors();
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
  // A redirect from HTTPS to HTTP is not followed.
  std::filesystem::remove(folder_.Path() / "errors.txt");
  std::filesystem::remove(folder_.Path() / "requests");
  {
    auto hack = Start(secure + "/elsewhere", trusting);
    EXPECT_TRUE(WaitUntil(
        [&] { return Errors().find("a redirect to an address that is not allowed") != std::string::npos; }, 15s))
        << Errors();
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
  EXPECT_EQ(Requests(), "") << "the plain server was asked";
  secureServer->End(SIGKILL, 5s);
}

}  // namespace
}  // namespace x11::e2e
