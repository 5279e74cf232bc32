/*
 * Runs the engine's HTTP client against a small server on loopback and checks results, timeouts,
 * cancelling, shutdown and the late opening of libcurl. A request is sent from the test thread,
 * and its completion goes through the main-thread queue, so a test must keep draining that queue
 * to see an answer. The fixture shares one server among its tests, and its counters only grow, so
 * tests compare them with a value read earlier. The libcurl tests run in processes of their own,
 * because an opened library would spoil their starting point.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/store/Http.h"

using engine::Http;
using engine::HttpResult;
using engine::HttpResultKind;

namespace {

// A loopback server with the answers the tests need; /hang answers only when released.
class LoopbackServer {
 public:
  // The handlers run on the server's threads, so what they record for the tests is written under
  // mutex_.
  LoopbackServer() {
    server_.Post("/save", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        lastBody_ = req.body;
        lastToken_ = req.get_header_value("X-Token");
        lastType_ = req.get_header_value("Content-Type");
        // Counted last and under the same lock, so whoever sees the new number through Posts()
        // finds the three strings already written.
        ++posts_;
      }
      res.set_header("X-Reply", "yes");
      res.set_content("ok:" + req.body, "text/plain");
    });
    server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      std::string bytes;
      // Each byte value occurs once, zero included, so a body treated as text would come back
      // changed.
      for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
      res.set_content(bytes, "application/octet-stream");
    });
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    server_.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/bytes"); });
    server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      // Counted before the wait, so Hangs() tells a test that the request has arrived while it is
      // still unanswered.
      ++hangs_;
      // The predicate is checked first, so a request arriving after the release does not wait. Ten
      // seconds is the limit if nobody releases it.
      released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
      res.set_content("late", "text/plain");
    });
    // Binding before the thread starts means port_ is known and final by the time Url can be
    // called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The loop below holds the constructor until the server is running, so a new object can take
    // requests at once.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex so that a handler between its check and its sleep cannot miss the
      // wake-up. The release comes before stop and join, since a waiting /hang handler could hold
      // up the join for seconds.
      release_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Posts() {
    std::lock_guard lock(mutex_);
    return posts_;
  }
  int Hangs() {
    std::lock_guard lock(mutex_);
    return hangs_;
  }
  // Written by /save before it answers; the tests read them directly, after their request has
  // completed.
  std::string lastBody_, lastToken_, lastType_;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  int posts_ = 0;
  int hangs_ = 0;
};

// Plays frames (the main-thread queue, as the loop drains it) until `done`, giving the worker real time between
// them; false when the deadline passes first.
template <class Done>
bool PlayFramesUntil(Done done, double seconds = 10) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the deadline, so one that already holds returns true without
  // playing a frame.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    engine::RunMainThreadQueue();
  }
  return true;
}

class HttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new LoopbackServer(); }
  static void TearDownTestSuite() {
    // Ends the client's requests before the server they talk to is destroyed.
    Http::Shutdown();
    delete server;
    server = nullptr;
  }
  // Completions left over from an earlier test may refer to its local variables, so they are
  // dropped before the next test plays a frame.
  void SetUp() override { engine::ClearMainThreadQueue(); }

  // Sends and plays frames until the completion has run.
  static HttpResult Fetch(engine::HttpRequest request) {
    std::optional<HttpResult> result;
    Http::Send(std::move(request), [&](const HttpResult& r) { result = r; });
    // An ASSERT macro cannot be used in a function that returns a value. Without a completion the
    // test is marked failed and a default result is returned below.
    EXPECT_TRUE(PlayFramesUntil([&] { return result.has_value(); })) << "no completion";
    return result.value_or(HttpResult{});
  }
  static engine::HttpRequest GetOf(const std::string& url, double timeout = 10) {
    engine::HttpRequest r;
    r.url = url;
    r.timeoutSeconds = timeout;
    return r;
  }

  static LoopbackServer* server;
};
LoopbackServer* HttpTest::server = nullptr;

// A port on loopback that nothing listens on.
int ClosedPort() {
  // The zeroed port in addr asks the kernel for a free one, and getsockname reads back its choice.
  // The socket never listens and is closed, so a connection to that port is refused.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace

TEST_F(HttpTest, PostCarriesBodyAndHeadersAndCompletesOnTheMainThreadInALaterFrame) {
  // The Korean text, the zero byte and the tail after it show that the length is carried along: C
  // string handling would lose "tail".
  const std::string body = std::string("{\"GameData\":\"데이터\"}") + std::string(1, '\0') + "tail";
  std::optional<HttpResult> result;
  std::thread::id ranOn;
  // inFrame is true just while the queue is being drained, so ranInFrame records whether the
  // completion ran from there.
  bool inFrame = false, ranInFrame = false;
  Http::Post(server->Url("/save"), body, {{"X-Token", "abc"}, {"Content-Type", "application/json"}},
             [&](const HttpResult& r) {
               result = r;
               ranOn = std::this_thread::get_id();
               ranInFrame = inFrame;
             });
  EXPECT_FALSE(result) << "never inside the call";
  EXPECT_EQ(Http::InFlight(), 1u);
  // Without frames the completion waits in the queue however long the answer has been there.
  auto served = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for the server to have handled the request without draining the queue.
  while (server->Posts() < 1 && std::chrono::steady_clock::now() < served)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Gives the worker time to receive the answer and queue it, so the next check shows a completion
  // held back rather than one still on its way.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(result) << "the answer waits for the next frame";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!result && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    inFrame = true;
    engine::RunMainThreadQueue();
    inFrame = false;
  }
  ASSERT_TRUE(result);
  EXPECT_TRUE(ranInFrame);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(result->kind, HttpResultKind::Ok) << result->error;
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->BodyText(), "ok:" + body);
  EXPECT_TRUE(result->error.empty());
  bool replied = false;
  for (const auto& [name, value] : result->headers) replied |= name == "X-Reply" && value == "yes";
  EXPECT_TRUE(replied);
  EXPECT_EQ(server->lastBody_, body);
  EXPECT_EQ(server->lastToken_, "abc");
  EXPECT_EQ(server->lastType_, "application/json");
  // A request stops counting as in flight once its completion has run.
  EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpTest, AnswersAreToldApartByKind) {
  // An empty body here means the body is not compared. 204 succeeds without being Ok: it has the
  // kind Status, and its error text must still contain the number.
  struct Case {
    std::string path;
    HttpResultKind kind;
    long status;
    std::string body;
  } cases[] = {
      {"/fail", HttpResultKind::HttpError, 500, "boom"},
      {"/nowhere", HttpResultKind::HttpError, 404, ""},
      {"/empty", HttpResultKind::Status, 204, ""},
      {"/moved", HttpResultKind::Ok, 200, ""},  // redirects are followed
  };
  for (const auto& c : cases) {
    HttpResult r = Fetch(GetOf(server->Url(c.path)));
    EXPECT_EQ(r.kind, c.kind) << c.path << ": " << r.error;
    EXPECT_EQ(r.status, c.status) << c.path;
    if (!c.body.empty()) {
      EXPECT_EQ(r.BodyText(), c.body) << c.path;
    }
    if (c.kind != HttpResultKind::Ok) {
      EXPECT_NE(r.error.find(std::to_string(c.status)), std::string::npos) << c.path;
    }
  }
  HttpResult bytes = Fetch(GetOf(server->Url("/bytes")));
  ASSERT_EQ(bytes.body.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(bytes.body[static_cast<std::size_t>(i)], i);
}

TEST_F(HttpTest, AHangingServerHitsTheTimeOut) {
  auto start = std::chrono::steady_clock::now();
  // The server would hold this for up to 10 seconds. Returning within 5 shows that the 0.3 second
  // limit of the request ended it.
  HttpResult r = Fetch(GetOf(server->Url("/hang"), 0.3));
  EXPECT_EQ(r.kind, HttpResultKind::Timeout) << r.error;
  // No response arrived, so there is no status to report.
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HttpTest, NoAnswerIsANetworkError) {
  struct Case {
    std::string what;
    engine::HttpRequest request;
  } cases[] = {
      {"refused", GetOf("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/")},
      {"bad url", GetOf("http://[::1")},
      {"file scheme", GetOf("file:///etc/hostname")},
  };
  // The line break in the value would start a second header, X-Admin, if it were sent as it
  // stands. The request must be refused as a whole.
  engine::HttpRequest injected = GetOf(server->Url("/save"));
  injected.method = "POST";
  injected.headers = {{"X-Token", "abc\r\nX-Admin: 1"}};
  engine::HttpRequest method = GetOf(server->Url("/bytes"));
  method.method = "DELETE";
  for (auto& c : cases) {
    HttpResult r = Fetch(c.request);
    EXPECT_EQ(r.kind, HttpResultKind::NetworkError) << c.what;
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
  }
  // Just the request with the line break is aimed at /save, the path that counts, so an unchanged
  // number shows it was stopped before sending.
  int posts = server->Posts();
  for (auto* request : {&injected, &method}) {
    HttpResult r = Fetch(*request);
    EXPECT_EQ(r.kind, HttpResultKind::NetworkError) << request->method;
    EXPECT_FALSE(r.error.empty());
  }
  EXPECT_EQ(server->Posts(), posts) << "a refused request never reaches the server";
}

TEST_F(HttpTest, CancelledAndShutDownRequestsNeverComplete) {
  int completions = 0;
  // The server is shared, and the time-out test may already have raised this count, so the wait
  // below looks for two more.
  int hangs = server->Hangs();
  auto cancelled = Http::Get(server->Url("/hang"), [&](const HttpResult&) { ++completions; }, 30);
  Http::Get(server->Url("/hang"), [&](const HttpResult&) { ++completions; }, 30);
  // Both requests must be inside the handler first, so that cancelling and shutting down meet
  // transfers already under way.
  ASSERT_TRUE(PlayFramesUntil([&] { return server->Hangs() == hangs + 2; }));
  Http::Cancel(cancelled);
  // Cancelling lowers the count at once, leaving the second request for Shutdown.
  EXPECT_EQ(Http::InFlight(), 1u);
  auto start = std::chrono::steady_clock::now();
  Http::Shutdown();
  // The handler's 10 seconds and the requests' 30 are both longer, so finishing within 3 means the
  // transfer was broken off.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "shutdown waits for nothing";
  EXPECT_EQ(Http::InFlight(), 0u);
  // Draining the queue repeatedly gives a completion queued by mistake its chance to run and be
  // counted.
  for (int frame = 0; frame < 20; ++frame) engine::RunMainThreadQueue();
  EXPECT_EQ(completions, 0);

  // The worker comes back for the next request.
  HttpResult r = Fetch(GetOf(server->Url("/bytes")));
  EXPECT_EQ(r.kind, HttpResultKind::Ok);
}

namespace {

// Linux lists the files mapped into the process here, so a loaded library shows up by part of its
// path.
bool Mapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(part) != std::string::npos) return true;
  return false;
}

HttpResult FetchOnce(const std::string& url) {
  std::optional<HttpResult> result;
  Http::Get(url, [&](const HttpResult& r) { result = r; }, 10);
  // Prints instead of using a gtest check: this runs in the child of a death test, whose error
  // output the parent compares.
  if (!PlayFramesUntil([&] { return result.has_value(); })) std::fprintf(stderr, "no completion\n");
  return result.value_or(HttpResult{});
}

}  // namespace

// Each case runs in a process of its own (re-executed), where no request has been made before.
TEST(HttpLibraryTest, LibcurlIsOpenedByTheFirstRequestNotAtStart) {
  // The "threadsafe" style runs the test program again for the child, instead of just forking a
  // process in which earlier tests may have opened libcurl.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through stderr, and the parent matches that text and the exit code. "Before"
  // counts as mapped if either sign shows, but "after" needs both, so the memory map and
  // LibraryOpened must agree.
  EXPECT_EXIT(
      {
        const bool before = Mapped("libcurl") || Http::LibraryOpened();
        LoopbackServer server;
        const HttpResult r = FetchOnce(server.Url("/bytes"));
        const bool after = Mapped("libcurl") && Http::LibraryOpened();
        Http::Shutdown();
        std::fprintf(stderr, "before the first request: %s; after it: %s; answer: %s\n", before ? "mapped" : "not mapped",
                     after ? "mapped" : "not mapped", r.Ok() ? "ok" : r.error.c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "before the first request: not mapped; after it: mapped; answer: ok");
}

TEST(HttpLibraryTest, WithoutLibcurlEveryRequestCompletesLaterAsANetworkErrorNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The library name is replaced before the first request, since that is what opens it. The
  // in-flight count is taken before the second request exists, hence 1. That second request is
  // cancelled at once, and the extra frames after the first completion show that it stays silent.
  EXPECT_EXIT(
      {
        engine::SetConsoleLogging(true);
        Http::SetLibraryFileForTests("libcurl-not-installed.so.4");
        bool completedInside = false;
        bool inside = true;
        std::optional<HttpResult> first;
        Http::Get("http://127.0.0.1:1/", [&](const HttpResult& r) {
          // inside turns false as soon as Get has returned, so this records whether the failure
          // was reported during the call itself.
          completedInside = inside;
          first = r;
        });
        inside = false;
        const std::size_t inFlight = Http::InFlight();
        int cancelledRuns = 0;
        Http::Cancel(Http::Get("http://127.0.0.1:1/", [&](const HttpResult&) { ++cancelledRuns; }));
        PlayFramesUntil([&] { return first.has_value(); }, 5);
        for (int frame = 0; frame < 5; ++frame) engine::RunMainThreadQueue();
        const bool networkError = first && first->kind == HttpResultKind::NetworkError && first->status == 0;
        std::fprintf(stderr, "network error: %s; in the call: %s; in flight: %zu; cancelled ran: %d; left: %zu; %s\n",
                     networkError ? "yes" : "no", completedInside ? "yes" : "no", inFlight, cancelledRuns,
                     Http::InFlight(), first ? first->error.c_str() : "no completion");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      "network error: yes; in the call: no; in flight: 1; cancelled ran: 0; left: 0; cannot open "
      "libcurl-not-installed.so.4: ");
}
