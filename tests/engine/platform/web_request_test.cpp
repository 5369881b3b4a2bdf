/*
 * Drives the shared WebRequests object against an HTTP server on the loopback address and checks
 * what each request reports once it is finished. A request is created by get() and moves on while
 * the test calls poll(), so the tests run their own polling loop in place of a frame loop. After a
 * request has finished, it is polled and aborted again to prove that its result stays as it was.
 * The shared object outlives each fixture, so requests left over from one test have to be aborted
 * before the next one counts what is pending.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Text.h"
#include "engine/platform/WebRequest.h"
#include "support/TestHttpServer.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// A local HTTP server on a free port, run in a thread for the life of the fixture.
class WebRequestTest : public ::testing::Test {
protected:
  void SetUp() override {
    _http.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello, world", "text/plain"); });
    _http.server().Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      // The explicit length 5 keeps the zero bytes: built from the bare literal, the string would
      // end at the first one and be empty.
      res.set_content(std::string("\0\1\2\xff\0", 5), "application/octet-stream");
    });
    _http.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    _http.server().Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Probe"), "text/plain");
    });
    _http.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the answer back, so that a timeout of 0.3 seconds or an abort finds the request
      // still unanswered.
      _http.waitWhileRunning();
      res.set_content("late", "text/plain");
    });
    _http.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(200000, 'z'), "text/plain");
    });
    _http.server().Get("/bigChunked", [](const httplib::Request&, httplib::Response& res) {
      // No Content-Length: only the running count can catch it.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        // The offset is the number of body bytes already sent, so twenty chunks of 10000 go out
        // and the call at offset 200000 ends the body.
        if (offset >= 200000) {
          sink.done();
          return true;
        }
        std::string chunk(10000, 'c');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    _http.server().Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    _http.server().Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    _http.server().Get("/toFile", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });

    // The routes are all registered before the server starts. A failed start is fatal here, so the
    // test body does not run.
    ASSERT_TRUE(_http.start());
  }

  void TearDown() override {
    // Requests are ended while the server still exists, and none stays pending in the shared
    // object for the next test.
    WebRequests::shared().abortAll();
    _http.stop();
  }

  std::string url(const char* path) const { return _http.url(path); }

  // Polls like the frame loop until the request finishes; false when it never does.
  static bool waitDone(const std::shared_ptr<WebRequest>& request, std::chrono::seconds bound = 20s) {
    // The steady clock keeps the bound right even if the system time is changed during the wait.
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (!request->isDone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      WebRequests::shared().poll();
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  // Further polls must not change a finished request: it answers once.
  static void expectSettled(const std::shared_ptr<WebRequest>& request) {
    const int status = request->status();
    const std::string error = request->error();
    const auto bytes = request->bytes();
    const bool timedOut = request->timedOut();
    for (int i = 0; i < 5; ++i) {
      WebRequests::shared().poll();
      std::this_thread::sleep_for(1ms);
    }
    // Aborting a finished request must change nothing: one that ended with "HTTP 404" keeps that
    // error and does not turn to "aborted".
    request->abort();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->status(), status);
    EXPECT_EQ(request->error(), error);
    EXPECT_EQ(request->bytes(), bytes);
    EXPECT_EQ(request->timedOut(), timedOut);
    // Progress is full for failed and aborted requests too, since this check runs for them as
    // well.
    EXPECT_EQ(request->progress(), 1.0f);
  }

  testsupport::TestHttpServer _http;
};

// A port nobody listens on: bound once and closed again.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, which asks the system to choose a free one; getsockname then reads back
  // which it was.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace

TEST_F(WebRequestTest, AnswersCarryBodyStatusAndError) {
  struct Case {
    const char* path;
    int status;
    std::string body;
    std::string error;
  };
  // An HTTP error keeps its body: the 404 has both the page text and an error. A followed redirect
  // gives the target's status and body, while url() still returns the address first asked for.
  const Case cases[] = {
      {"/hello", 200, "hello, world", ""},
      {"/bytes", 200, std::string("\0\1\2\xff\0", 5), ""},
      {"/missing", 404, "no such page", "HTTP 404"},
      {"/redirect", 200, "hello, world", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = WebRequests::shared().get(url(c.path));
    EXPECT_EQ(request->url(), url(c.path));
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->status(), c.status);
    EXPECT_EQ(request->text(), c.body);
    EXPECT_EQ(request->bytes(), std::vector<uint8_t>(c.body.begin(), c.body.end()));
    EXPECT_EQ(request->error(), c.error);
    EXPECT_FALSE(request->timedOut());
    expectSettled(request);
  }
  EXPECT_EQ(WebRequests::shared().pendingCount(), 0);
}

TEST_F(WebRequestTest, FailuresAreReportedOnce) {
  struct Case {
    std::string url;
    WebRequestOptions options;
    std::string errorPart;
    bool timedOut;
  };
  WebRequestOptions small;
  // Both 200000-byte bodies exceed this limit. In the chunked one the running count passes 65536
  // within the seventh chunk, at 70000.
  small.maxBytes = 65536;
  WebRequestOptions quick;
  quick.timeoutSeconds = 0.3;
  const Case cases[] = {
      {url("/slow"), quick, "timed out", true},
      {url("/big"), small, "response too large", false},
      {url("/bigChunked"), small, "response too large", false},
      {cat("http://127.0.0.1:", closedPort(), "/hello"), {}, "", false},
      {url("/loop"), {}, "", false},    // more than 5 redirects
      {url("/toFile"), {}, "", false},  // a redirect may not leave http/https
      {"ftp://127.0.0.1/file", {}, "unsupported address", false},
      {"file:///etc/hostname", {}, "unsupported address", false},
      {"no address at all", {}, "unsupported address", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto request = WebRequests::shared().get(c.url, c.options);
    EXPECT_FALSE(request->isDone());  // even a refused address answers on a poll, never inside get
    ASSERT_TRUE(waitDone(request));
    EXPECT_FALSE(request->error().empty());
    // An empty errorPart is found in every string, so for those cases the check before this one,
    // that there is some error, is what counts.
    EXPECT_NE(request->error().find(c.errorPart), std::string::npos) << request->error();
    EXPECT_EQ(request->timedOut(), c.timedOut) << request->error();
    // A failed request hands out no partial body, even when chunks had arrived before the limit
    // was passed.
    EXPECT_TRUE(request->bytes().empty());
    expectSettled(request);
  }
  EXPECT_EQ(WebRequests::shared().pendingCount(), 0);
}

TEST_F(WebRequestTest, HeadersAreSentAndLineBreaksRefused) {
  WebRequestOptions options;
  options.headers = {{"X-Probe", "probe value"}};
  auto request = WebRequests::shared().get(url("/echo"), options);
  ASSERT_TRUE(waitDone(request));
  EXPECT_EQ(request->text(), "probe value");

  // Sent as it is, this value would end its own line and add a second header, so the request must
  // fail with an error instead.
  options.headers = {{"X-Probe", "a\r\nX-Injected: 1"}};
  auto refused = WebRequests::shared().get(url("/echo"), options);
  ASSERT_TRUE(waitDone(refused));
  EXPECT_NE(refused->error().find("bad request header"), std::string::npos) << refused->error();
}

TEST_F(WebRequestTest, AbortFinishesAtOnceAndOnlyOnce) {
  auto slow = WebRequests::shared().get(url("/slow"));
  auto other = WebRequests::shared().get(url("/slow"));
  auto refused = WebRequests::shared().get("gopher://x");
  // These polls let the unsupported address finish with its error while both slow requests stay
  // open, hence two pending of the three.
  for (int i = 0; i < 5; ++i) WebRequests::shared().poll();
  EXPECT_EQ(WebRequests::shared().pendingCount(), 2);
  slow->abort();
  // No poll comes between abort() and this check: the abort itself finishes the request and takes
  // it off the pending count, from 2 to 1.
  EXPECT_TRUE(slow->isDone());
  EXPECT_EQ(slow->error(), "aborted");
  EXPECT_EQ(slow->status(), 0);
  EXPECT_EQ(WebRequests::shared().pendingCount(), 1);
  expectSettled(slow);

  // No poll follows this get, so abortAll() reaches the request before its address is refused and
  // it ends as "aborted". The earlier one with the same kind of address was polled and keeps
  // "unsupported address".
  auto late = WebRequests::shared().get("gopher://y");
  WebRequests::shared().abortAll();
  EXPECT_EQ(other->error(), "aborted");
  EXPECT_EQ(late->error(), "aborted");
  EXPECT_EQ(refused->error(), "unsupported address");
  EXPECT_EQ(WebRequests::shared().pendingCount(), 0);
  expectSettled(other);
  expectSettled(late);
}
