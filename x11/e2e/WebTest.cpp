// Text from a web address: an HTTP server of the test's own on 127.0.0.1
// (x11/e2e/feed-server.py) serves a feed, pages that are no text, answers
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

  void SetUp() override { StartServer(); }

  void StartServer() {
    const char* harness = std::getenv("GLIMMERLINE_WEB_SERVER");
    ASSERT_NE(harness, nullptr);
    std::filesystem::remove(folder_.Path() / "port");
    web_ = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/python3", harness, folder_.Path().string()},
                                     std::vector<std::string>{}, (folder_.Path() / "server-errors.txt").string());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(folder_.Path() / "port"); }, 10s))
        << "the server did not come up";
    base_ = "http://127.0.0.1:" + ReadWhole(folder_.Path() / "port");
  }
  void StopServer() { web_->End(SIGKILL, 5s); }

  std::unique_ptr<Process> Start(const std::string& file) {
    std::vector<std::string> environment = {"DISPLAY=" + server_->Name(),
                                            "XDG_STATE_HOME=" + (folder_.Path() / "state").string(),
                                            "XDG_CACHE_HOME=" + (folder_.Path() / "cache").string()};
    environment.insert(environment.end(), kNoProxy.begin(), kNoProxy.end());
    return std::make_unique<Process>(
        std::vector<std::string>{ProgramPath(), "--font", "Liberation Sans 28", "--color", "navy", "--font-color",
                                 "#ffd040", "--line-delay", "300", "--file", file},
        environment, (folder_.Path() / "errors.txt").string());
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
    const WebAnswer answer = Fetch(base_ + c.path, {}, going);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.body.substr(0, c.body.size()), c.body);
    EXPECT_EQ(answer.problem.substr(0, c.problem.size()), c.problem) << answer.problem;
  }
  // The validators come back and make the next request conditional.
  const WebAnswer first = Fetch(base_ + "/feed.xml", {}, going);
  EXPECT_EQ(first.validators.etag, "\"v1\"");
  EXPECT_EQ(first.caching.cacheControl, "max-age=600");
  const WebAnswer again = Fetch(base_ + "/feed.xml", first.validators, going);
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
  const WebAnswer answer = Fetch(base_ + "/stall", {}, stop);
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
    EXPECT_EQ(hack->End(SIGTERM, 5s), 0);
  }
  const std::string address = base_ + "/feed.xml";
  {
    auto hack = Start(address);
    const std::optional<Shot> shown = SteadyText();
    ASSERT_TRUE(shown) << "nothing showed";
    EXPECT_TRUE(*shown == *reference) << "the feed's first title is not what shows";
    EXPECT_EQ(hack->End(SIGTERM, 5s), 0);
  }
  // The next run asks conditionally, with the kept copy's validators.
  {
    auto hack = Start(address);
    const std::optional<Shot> shown = SteadyText();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(*shown == *reference);
    ASSERT_TRUE(WaitUntil([&] { return Requests().find("if-none-match=\"v1\"") != std::string::npos; }, 10s))
        << Requests();
    EXPECT_EQ(hack->End(SIGTERM, 5s), 0);
  }
  // With the server gone, the kept lines.
  StopServer();
  {
    auto hack = Start(address);
    const std::optional<Shot> shown = SteadyText();
    ASSERT_TRUE(shown) << "the kept lines did not show";
    EXPECT_TRUE(*shown == *reference);
    EXPECT_EQ(hack->End(SIGTERM, 5s), 0);
  }
}

TEST_F(Web, WithNothingKeptAndNoAnswerTheMessageNamesTheAddress) {
  StopServer();
  const std::string address = base_ + "/feed.xml";
  auto hack = Start(address);
  ASSERT_TRUE(WaitUntil([&] { return screen_->Grab(kOwnWindow).Count(kGold) > 100; }, 15s)) << "no message showed";
  EXPECT_TRUE(hack->Running());
  EXPECT_EQ(hack->End(SIGTERM, 5s), 0);
  const std::string errors = ReadWhole(folder_.Path() / "errors.txt");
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
  EXPECT_EQ(hack->End(SIGTERM, 10s), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s);
}

}  // namespace
}  // namespace x11::e2e
